// The audio builtins over the product's start-up (builtin_fixture.h). Covers -noaudio's neutral answers, the play builtins' arguments, group loads and their
// async events, ended plays, and the bus and effect structs.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/test/test_output.h"
#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_emitter.h"
#include "runtime/audio/core/bus_front.h"
#include "runtime/audio/core/sound_tables.h"
#include "runtime/audio/core/voices.h"
#include "runtime/audio/interface/audio_interface.h"
#include "runtime/audio/interface/audio_structs.h"
#include "runtime/audio/mixer/al_records.h"
#include "runtime/audio/mixer/mix_bus.h"
#include "runtime/audio/mixer/output_devices.h"
#include "runtime/audio/mixer/time_effects.h"
#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/object_model.h"
#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/mutex.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/variable_ids.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/save_area.h"
#include "runtime/net/http_requests.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/sequence.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/startup.h"
#include "tests/audio/builtin_fixture.h"
#include "tests/audio/product_wiring.h"
#include "tests/support/builtin_call.h"
#include "tests/support/meter_scope.h"
#include "tests/support/object_world.h"
#include "tests/support/test_waits.h"
#include "tools/datafile/writer_audio.h"
#include "tools/soundfile/sound_files.h"

namespace {

using testcall::Val;

TEST_F(AudioBuiltinTest, NoAudioAnswersNeutrallyWhileBadReferencesStillRaise) {
  ASSERT_TRUE(LoadGame(true));
  EXPECT_EQ(Audio_GetSoundCount(), 0);  // the chunks were left unread
  EXPECT_EQ(AudioBus_GetMain(), nullptr);
  const struct {
    const char* name;
    std::vector<Val> args;
    double real;
  } reals[] = {
      {"audio_sound_length", {0}, -1},          {"audio_sound_get_pitch", {0}, 1},
      {"audio_sound_get_gain", {0}, 0},         {"db_to_lin", {0}, 0},
      {"audio_system", {}, 1},                  {"audio_system_is_initialised", {}, 1},
      {"audio_system_is_available", {}, 0},     {"audio_emitter_create", {}, -1},
      {"audio_emitter_get_pitch", {0}, 1},      {"audio_listener_get_data", {0}, -1},
      {"audio_get_type", {0}, -1},              {"audio_group_load", {1}, 0},
      {"audio_get_master_gain", {0}, 0},        {"audio_sound_get_audio_group", {0}, -1},
      {"audio_play_sound_on", {0, 0, Val::Bool(false), 0}, -1},
      {"audio_create_play_queue", {4, 8000, 0}, -1}, {"audio_queue_sound", {200000, 0, 0, 4}, -1},
      {"audio_free_play_queue", {200000}, 0},   {"audio_free_buffer_sound", {100000}, 0},
      {"audio_destroy_stream", {300000}, -1},   {"audio_create_sync_group", {1}, -1},
      {"audio_sync_group_get_track_pos", {0}, 0}, {"audio_sync_group_is_playing", {0}, 0},
      {"audio_get_recorder_count", {}, 0},      {"audio_start_recording", {0}, -1},
      {"audio_stop_recording", {0}, -1},        {"audio_get_recorder_info", {0}, -1},
      {"audio_create_stream", {"mus.ogg"}, -1}, {"audio_create_buffer_sound", {0, 4, 8000, 0, 2, 0}, -1},
  };
  for (const auto& c : reals) EXPECT_EQ(Call(c.name, c.args).Real(), c.real) << c.name;
  EXPECT_EQ(Call("lin_to_db", {1}).Real(), -INFINITY);
  EXPECT_EQ(Call("audio_get_name", {0}).Text(), "<undefined>");
  EXPECT_EQ(Call("audio_group_name", {1}).Text(), "<undefined>");
  const Val assets = Call("audio_group_get_assets", {1});
  ASSERT_EQ(assets.v.Kind(), VALUE_ARRAY);
  EXPECT_EQ(assets.v.pArray->length, 0);
  const Val bus = Call("audio_bus_create");
  EXPECT_TRUE(bus.v.Kind() == VALUE_OBJECT && bus.v.pObj == nullptr);
  // The menus' volume and music settings go through without a sound system.
  EXPECT_EQ(ErrorOf("audio_master_gain", {0.5}), "");
  EXPECT_EQ(Call("audio_master_gain", {0.5}).v.Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(Call("audio_get_master_gain", {0}).Real(), 0);
  EXPECT_EQ(ErrorOf("audio_stop_all"), "");
  EXPECT_EQ(Call("audio_stop_all").v.Kind(), VALUE_UNDEFINED);
  // No sound was read, so playing one does nothing (the game goes on); a reference of another
  // kind still raises.
  EXPECT_EQ(ErrorOf("audio_play_sound", {0, 0, Val::Bool(false)}), "");
  EXPECT_EQ(Call("audio_play_sound", {0, 0, Val::Bool(false)}).Real(), -1);
  EXPECT_EQ(ErrorOf("audio_play_sound", {Val::Ref(0, REFTYPE_SPRITE), 0, Val::Bool(false)}),
            "audio_play_sound argument 1 incorrect type (sprite) expecting a sound");
  // The start-up told the game.
  const std::vector<int32_t> status = Events(AUDIO_EVENT_SYSTEM);
  ASSERT_EQ(status.size(), 1u);
  EXPECT_EQ(MapText(status[0], "event_type"), "audio_system_status");
  EXPECT_EQ(MapText(status[0], "status"), "unavailable");
}

TEST_F(AudioBuiltinTest, PlaySoundArgumentsDefaultsAndClamping) {
  ASSERT_TRUE(LoadGame());
  ASSERT_NE(AudioBus_GetMain(), nullptr);  // started: the main bus exists
  EXPECT_EQ(MapText(Events(AUDIO_EVENT_SYSTEM).at(0), "status"), "available");
  const Val undef;
  const struct {
    std::vector<Val> extra;  // after sound 0, priority 0, loop false
    float gain, offset, pitch;
    uint32_t mask;
  } cases[] = {
      {{}, 1, -1, 1, 1},
      {{0.5}, 0.5f, -1, 1, 1},
      {{-2}, 0, -1, 1, 1},
      {{undef, 0.05}, 1, 0.05f, 1, 1},
      {{1, 0, 2, 6}, 1, 0, 2, 6},
      {{0.5, 0.01, -3}, 0.5f, 0.01f, 0, 1},
      {{0.5, 0.01, 2, 6, 7}, 1, -1, 1, 1},  // eight arguments: the optional ones are ignored
  };
  for (const auto& c : cases) {
    std::vector<Val> args = {0, 0, Val::Bool(false)};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const int32_t voice = int32_t(Call("audio_play_sound", args).Real());
    const AudioVoice* v = Audio_FindVoice(voice);
    ASSERT_NE(v, nullptr) << c.extra.size();
    EXPECT_EQ(v->gain.Get(), c.gain) << c.extra.size();
    EXPECT_FLOAT_EQ(v->startOffset, c.offset) << c.extra.size();
    EXPECT_EQ(v->pitch, c.pitch) << c.extra.size();
    EXPECT_EQ(v->listenerMask, c.mask) << c.extra.size();
  }
  EXPECT_EQ(ErrorOf("audio_play_sound", {0, 0}), "audio_play_sound requires at least 3 arguments");
  EXPECT_EQ(ErrorOf("audio_play_sound_at", {0, 0, 0, 0, 0, 0, 0, 0}),
            "audio_play_sound_at requires at least 9 arguments");
  EXPECT_EQ(ErrorOf("audio_play_sound", {Val::Ref(0, REFTYPE_SPRITE), 0, Val::Bool(false)}),
            "audio_play_sound argument 1 incorrect type (sprite) expecting a sound");
  EXPECT_EQ(ErrorOf("audio_play_sound", {7, 0, Val::Bool(false)}),
            "audio_play_sound argument 1 invalid reference to (sound) - requested 7");
  EXPECT_EQ(Call("audio_exists", {Val::Ref(0, REFTYPE_SPRITE)}).Real(), 0);
  EXPECT_EQ(Call("audio_exists", {Val::Ref(0, REFTYPE_SOUND)}).Real(), 1);

  // audio_play_sound_ext: a position with x and y only, and the emitter ignored beside it.
  TdObjectBase* params = ObjectWorld_NewStruct();
  TdObjectBase* position = ObjectWorld_NewStruct();
  GC_KeepAlive(params);
  params->SetMemberReal("sound", 0, MEMBER_ATTR_ALL);
  params->SetMemberReal("emitter", 3, MEMBER_ATTR_ALL);
  position->SetMemberReal("x", 10, MEMBER_ATTR_ALL);
  position->SetMemberReal("y", 20, MEMBER_ATTR_ALL);
  params->SetMemberObject("position", position, MEMBER_ATTR_ALL);
  const int32_t voice = int32_t(Call("audio_play_sound_ext", {Val::Obj(params)}).Real());
  ASSERT_GT(voice, 0);
  ALsource* s = TdAL_FindSource(TdAL_CurrentContext(), Audio_GetVoiceSource(Audio_FindVoice(voice)));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->position[0], 10.0f);
  EXPECT_EQ(s->position[1], 20.0f);
  EXPECT_EQ(s->position[2], 0.0f);
  EXPECT_EQ(ErrorOf("audio_play_sound_ext", {1}), "Error: audio_play_sound_ext -> argument must be a struct");
  GCObjectContainer_Remove(params);

  // The deprecated music builtins only print their line.
  OutputConsole().StartCapture();
  EXPECT_EQ(Call("audio_music_is_playing").v.Kind(), VALUE_BOOL);
  EXPECT_EQ(Call("audio_play_music", {0, Val::Bool(true)}).v.Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(OutputConsole().TakeCapture(),
            "audio_music_is_playing :: deprecated function\naudio_play_music :: deprecated function\n");
}

TEST_F(AudioBuiltinTest, GroupsLoadThroughTheFrameStepAndPostTheirEvents) {
  ASSERT_TRUE(LoadGame());
  EXPECT_EQ(Call("audio_get_name", {1}).Text(), "snd_music");
  EXPECT_EQ(Call("audio_group_name", {1}).Text(), "music");
  EXPECT_EQ(Call("audio_sound_get_audio_group", {1}).Real(), 1);
  const Val assets = Call("audio_group_get_assets", {1});
  ASSERT_EQ(assets.v.pArray->length, 1);
  EXPECT_EQ(RValue_ToReal(&assets.v.pArray->items[0]), 1);

  for (double refused : {0.0, 2.0}) EXPECT_EQ(Call("audio_group_load", {refused}).Real(), 0) << refused;
  EXPECT_EQ(Call("audio_group_load", {1}).Real(), 1);
  EXPECT_EQ(Call("audio_group_load", {1}).Real(), 0);  // read already, still waiting
  // The group's loader reads it on a thread of its own, in its own time (a hang guard only).
  testing::internal::CaptureStdout();
  const bool loaded = Test_StepUntil([&] { return !Events(AUDIO_EVENT_SAVE_LOAD).empty(); },
                                     [] { Startup_FrameAudioStep(); });
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(loaded);
  const int32_t map = Events(AUDIO_EVENT_SAVE_LOAD)[0];
  EXPECT_EQ(MapText(map, "type"), "audiogroup_load");
  EXPECT_EQ(MapReal(map, "group_id"), 1);
  EXPECT_EQ(Call("audio_group_is_loaded", {1}).Real(), 1);
  EXPECT_EQ(Call("audio_group_load", {1}).Real(), 0);  // loaded
}

// A group load a failed bounded run asked for is taken back before the frame step reads it: the
// group stays unloaded, no "audiogroup_load" event comes of it, and the game can load it after.
TEST_F(AudioBuiltinTest, AGroupLoadAFailedRunAskedForIsTakenBack) {
  ASSERT_TRUE(LoadGame());
  {
    MeterScope meter;
    const size_t mark = Metered_Mark();
    EXPECT_EQ(Call("audio_group_load", {1}).Real(), 1);
    EXPECT_EQ(AudioIF_PendingGroupLoads(), 1);
    Metered_Undo(mark);
  }
  EXPECT_EQ(AudioIF_PendingGroupLoads(), 0);
  testing::internal::CaptureStdout();
  for (int i = 0; i < 4; ++i) Startup_FrameAudioStep();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Events(AUDIO_EVENT_SAVE_LOAD).empty());
  EXPECT_EQ(Call("audio_group_is_loaded", {1}).Real(), 0);
  EXPECT_EQ(Call("audio_group_load", {1}).Real(), 1);
  testing::internal::CaptureStdout();
  const bool loaded = Test_StepUntil([&] { return !Events(AUDIO_EVENT_SAVE_LOAD).empty(); },
                                     [] { Startup_FrameAudioStep(); });
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(loaded);
  EXPECT_EQ(Call("audio_group_is_loaded", {1}).Real(), 1);
}

TEST_F(AudioBuiltinTest, ABadGroupFilePrintsTheFormatLine) {
  ASSERT_TRUE(LoadGame());
  std::vector<uint8_t> bad(64, 0);
  memcpy(bad.data() + 8, "AUDX", 4);
  bad[12] = 40;
  std::ofstream((dir / "audiogroup1.dat").string(), std::ios::binary).write(reinterpret_cast<const char*>(bad.data()), 64);
  EXPECT_EQ(Call("audio_group_load", {1}).Real(), 1);
  testing::internal::CaptureStdout();
  Startup_FrameAudioStep();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Format error loading audiogroup1.dat, id=58445541, size=00000028\n");
  EXPECT_EQ(Call("audio_group_is_loaded", {1}).Real(), 0);
  EXPECT_TRUE(Events(AUDIO_EVENT_SAVE_LOAD).empty());
  // A missing file: the line, and no load.
  std::filesystem::remove(dir / "audiogroup1.dat");
  testing::internal::CaptureStdout();
  EXPECT_EQ(Call("audio_group_load", {1}).Real(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to load audiogroup1.dat\n");
}

// On the silent device (the output cannot open) sources still run in real time, so a sound
// ends after its length and the next frame step posts Playback Ended.
TEST_F(AudioBuiltinTest, PlaybackEndedIsPostedAfterTheSoundsLengthOnTheNullDevice) {
  backend.failOpen = true;
  ASSERT_TRUE(LoadGame());
  const auto start = std::chrono::steady_clock::now();
  const int32_t voice = int32_t(Call("audio_play_sound", {0, 0, Val::Bool(false)}).Real());
  ASSERT_GT(voice, 0);
  std::vector<int32_t> ended;
  const auto deadline = Test_HangDeadline();  // a hang guard only: the sound is 0.1 s long
  while (ended.empty() && std::chrono::steady_clock::now() < deadline) {
    // The silent device's thread reads the test clock: it stays put, the sleep is the time.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Startup_FrameAudioStep();
    ended = Events(AUDIO_EVENT_PLAYBACK_ENDED);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_GE(seconds, 0.09);
  EXPECT_EQ(MapReal(ended[0], "sound_id"), voice);
  EXPECT_EQ(MapReal(ended[0], "asset_id"), 0);
  EXPECT_EQ(MapReal(ended[0], "was_stopped"), 0);
}

// ---- bus and effect structs ------------------------------------------------------------------

// A struct property read or written through the prototype's property (index INT_MIN: the whole
// member).
Val Get(TdObjectBase* o, const char* name, int32_t index = INT_MIN) {
  Val out;
  RValue* slot = o->prototype->FindOwnMember(Variable_GetOrAddId(name));
  EXPECT_NE(slot, nullptr) << name;
  if (slot) RValue_GetWithProperty(&out.v, slot, o, index);
  return out;
}
std::string SetError(TdObjectBase* o, const char* name, Val value, int32_t index = INT_MIN) {
  RValue* slot = o->prototype->FindOwnMember(Variable_GetOrAddId(name));
  try {
    RValue_SetWithProperty(slot, &value.v, o, index);
  } catch (TdBDLException& e) {
    RValue::FreeIfOwning(e.value);
    return Error_LastReport();
  }
  return "";
}
std::string GetError(TdObjectBase* o, const char* name, int32_t index) {
  try {
    Get(o, name, index);
  } catch (TdBDLException& e) {
    RValue::FreeIfOwning(e.value);
    return Error_LastReport();
  }
  return "";
}

TdObjectBase* Effect(int32_t type, TdObjectBase* params = nullptr) {
  TdObjectBase* e = AudioIF_EffectCreate(type, params);
  if (e) GC_KeepAlive(e);
  return e;
}

TEST_F(AudioBuiltinTest, EffectParametersAreClampedToTheirTables) {
  ASSERT_TRUE(LoadGame());
  const struct {
    int32_t type;
    const char* name;
    double given;  // NAN: not given (the default)
    double stored;
  } cases[] = {
      {0, "factor", 20.7, 20},     {0, "resolution", 1, 2},     {0, "mix", 1.5, 1},
      {0, "mix", NAN, 0.8f},       {2, "gain", NAN, 0.5},       {7, "freq", NAN, 1500},
      {7, "q", NAN, 1},            {7, "gain", NAN, 0.01f},     {7, "gain", 0, 0.000001f},
      {6, "shape", 3.9, 3},        {6, "shape", -1, 0},         {6, "rate", 25, 20},
      {11, "threshold", 0, 0.001f}, {11, "attack", 1, 0.1f},    {1, "time", 9, 5},
      {5, "size", -1, 0},          {4, "cutoff", 30000, 20000}, {4, "cutoff", 5, 10},
      {3, "q", 1000, 100},         {8, "freq", NAN, 5000},
  };
  for (const auto& c : cases) {
    TdObjectBase* params = ObjectWorld_NewStruct();
    GC_KeepAlive(params);
    if (!std::isnan(c.given)) params->SetMemberReal(c.name, c.given, MEMBER_ATTR_ALL);
    TdObjectBase* e = Effect(c.type, params);
    ASSERT_NE(e, nullptr);
    EXPECT_DOUBLE_EQ(Get(e, c.name).Real(), c.stored) << c.type << " " << c.name << " " << c.given;
    // A script write goes through the same clamp.
    if (!std::isnan(c.given)) {
      SetError(e, c.name, Val(c.given));
      EXPECT_DOUBLE_EQ(Get(e, c.name).Real(), c.stored) << "write " << c.type << " " << c.name;
    }
    GCObjectContainer_Remove(params);
  }
  TdObjectBase* mixNaN = Effect(0);
  SetError(mixNaN, "mix", Val(NAN));
  EXPECT_EQ(Get(mixNaN, "mix").Real(), 0);
  EXPECT_EQ(Get(mixNaN, "type").v.Kind(), VALUE_INT32);
  EXPECT_EQ(Get(mixNaN, "type").Real(), 0);
  EXPECT_STREQ(mixNaN->className, "BitcrusherEffect");
  EXPECT_EQ(AudioIF_EffectCreate(12, nullptr), nullptr);
  EXPECT_EQ(AudioIF_EffectCreate(-1, nullptr), nullptr);
}

TEST_F(AudioBuiltinTest, FilterFrequenciesFollowTheOutputRate) {
  ASSERT_TRUE(LoadGame());
  TdObjectBase* lpf = Effect(4);
  SetError(lpf, "cutoff", Val(30000));
  EXPECT_EQ(Get(lpf, "cutoff").Real(), 20000);
  // The default device changes to a 32000 Hz one: the next frame step re-opens it.
  backend.endpoint = {32000, 2, plat::AudioSampleType::F32};
  TdAL_OnDefaultDeviceChanged();
  Startup_FrameAudioStep();
  EXPECT_EQ(TdAL_GetOutputFormat().sampleRate, 32000);
  SetError(lpf, "cutoff", Val(30000));
  EXPECT_EQ(Get(lpf, "cutoff").Real(), 16000);
  TdObjectBase* peak = Effect(7);
  SetError(peak, "freq", Val(5));
  EXPECT_EQ(Get(peak, "freq").Real(), 10);
}

TEST_F(AudioBuiltinTest, EqBandsStartFromTheirTable) {
  ASSERT_TRUE(LoadGame());
  TdObjectBase* bare = Effect(10);
  TdObjectBase* empty = ObjectWorld_NewStruct();
  GC_KeepAlive(empty);
  TdObjectBase* flat = Effect(10, empty);
  const struct {
    const char* band;
    const char* param;
    double bare, flat;
  } cases[] = {{"loshelf", "gain", std::pow(10.0, 12.0 / 20), 1},
               {"eq1", "gain", std::pow(10.0, -24.0 / 20), 1},
               {"eq2", "gain", 1, 1},
               {"hishelf", "gain", std::pow(10.0, 18.0 / 20), 1},
               {"locut", "cutoff", 10, 10},
               {"hicut", "cutoff", 20000, 20000},
               {"eq3", "freq", 2000, 2000},
               {"hicut", "q", 1, 1}};
  for (const auto& c : cases) {
    const Val b = Get(bare, c.band), f = Get(flat, c.band);
    ASSERT_EQ(b.v.Kind(), VALUE_OBJECT) << c.band;
    EXPECT_NEAR(Get(b.v.pObj, c.param).Real(), c.bare, 1e-5) << c.band;
    EXPECT_NEAR(Get(f.v.pObj, c.param).Real(), c.flat, 1e-5) << c.band;
  }
  GCObjectContainer_Remove(empty);
}

TEST_F(AudioBuiltinTest, BusEffectsBehaveAsAFixedArrayOfEight) {
  ASSERT_TRUE(LoadGame());
  TdObjectBase* bus = Call("audio_bus_create").v.pObj;
  ASSERT_NE(bus, nullptr);
  GC_KeepAlive(bus);
  EXPECT_STREQ(bus->className, "AudioBus");
  EXPECT_EQ(GetError(bus, "effects", 8), "Invalid index 8 for array of size 8.");
  EXPECT_EQ(SetError(bus, "effects", Val(), 8), "Invalid index 8 for array of size 8.");
  EXPECT_EQ(Get(bus, "effects", -1).v.Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(SetError(bus, "effects", Val()), "Cannot overwrite Struct.AudioBus.effects - access elements by index.");
  EXPECT_EQ(SetError(bus, "effects", Val(3), 0),
            "Elements in AudioBus.effects must be either of type Struct.AudioEffect or undefined.");
  const Val whole = Get(bus, "effects");
  ASSERT_EQ(whole.v.Kind(), VALUE_ARRAY);
  EXPECT_EQ(whole.v.pArray->length, 8);

  // One delay in two slots: two running delays, both updated by one write.
  TdObjectBase* delay = Effect(1);
  EXPECT_EQ(SetError(bus, "effects", Val::Obj(delay), 0), "");
  EXPECT_EQ(SetError(bus, "effects", Val::Obj(delay), 5), "");
  auto* d = AudioEffectStruct_From(delay);
  ASSERT_EQ(d->handles.size(), 2u);
  const int32_t busId = AudioBusStruct_From(bus)->busId;
  AudioMixBus* mixer = AudioBusManager_Get()->FindBus(uint32_t(busId));
  EXPECT_EQ(mixer->GetEffect(0)->GetId(), d->handles[0]);
  EXPECT_EQ(mixer->GetEffect(5)->GetId(), d->handles[1]);
  EXPECT_EQ(Get(bus, "effects", 5).v.pObj, delay);
  SetError(delay, "mix", Val(1));
  SetError(delay, "time", Val(0));
  SetError(delay, "feedback", Val(0));
  for (int slot : {0, 5}) {
    // Past the glide, the running delay returns its input one frame late.
    std::vector<float> s(2 * 800, 0.0f);
    mixer->GetEffect(slot)->Process(s.data(), 2, 799);
    s[2 * 799] = 1;
    mixer->GetEffect(slot)->Process(s.data() + 2 * 799, 2, 1);
    std::vector<float> next(2, 0.0f);
    mixer->GetEffect(slot)->Process(next.data(), 2, 1);
    EXPECT_EQ(next[0], 1.0f) << slot;
  }
  // Clearing one slot releases only its instance.
  const int32_t kept = d->handles[1];
  EXPECT_EQ(SetError(bus, "effects", Val(), 0), "");
  EXPECT_EQ(d->handles, std::vector<int32_t>{kept});
  EXPECT_EQ(mixer->GetEffect(0), nullptr);
  EXPECT_NE(AudioBusManager_Get()->FindEffect(kept), nullptr);
  GCObjectContainer_Remove(bus);
}

// Placing an EQ makes nine running effects (the EQ and its bands); taking it out of the slot
// releases all nine.
TEST_F(AudioBuiltinTest, ReleasingAnEqPlacementReleasesItsBands) {
  ASSERT_TRUE(LoadGame());
  TdObjectBase* bus = Call("audio_bus_create").v.pObj;
  GC_KeepAlive(bus);
  TdObjectBase* eq = Effect(10);
  SetError(bus, "effects", Val::Obj(eq), 2);
  auto* e = static_cast<EQEffectStruct*>(AudioEffectStruct_From(eq));
  ASSERT_EQ(e->bandHandles.size(), 1u);
  std::vector<int32_t> all = e->bandHandles[0];
  all.push_back(e->handles[0]);
  for (int32_t h : all) EXPECT_NE(AudioBusManager_Get()->FindEffect(h), nullptr) << h;
  SetError(bus, "effects", Val(), 2);
  for (int32_t h : all) EXPECT_EQ(AudioBusManager_Get()->FindEffect(h), nullptr) << h;
  for (AudioEffectStruct* band : e->bands) EXPECT_TRUE(band->handles.empty());
  GCObjectContainer_Remove(bus);
}

// The collector's thread frees structs; their mixer releases wait for the next frame step on
// the main thread.
TEST_F(AudioBuiltinTest, ReleasesFromAnotherThreadWaitForTheFrameStep) {
  ASSERT_TRUE(LoadGame());
  const int32_t busId = Audio_CreateBus();
  const double params[] = {0, 1};
  const int32_t effect = Audio_CreateEffect(2, params, 2);
  std::thread collector([&] {
    AudioStructs_ReleaseBus(busId);
    AudioStructs_ReleaseEffect(effect);
  });
  collector.join();
  EXPECT_NE(AudioBusManager_Get()->FindBus(uint32_t(busId)), nullptr);
  EXPECT_NE(AudioBusManager_Get()->FindEffect(effect), nullptr);
  Startup_FrameAudioStep();
  EXPECT_EQ(AudioBusManager_Get()->FindBus(uint32_t(busId)), nullptr);
  EXPECT_EQ(AudioBusManager_Get()->FindEffect(effect), nullptr);
}

// A playing instance (head at 1) of a sequence of 120 head units at 60 a second whose one
// audio track holds a key of the named sound from 0 to 6 (0.1 s of head); null when the game has
// no such sound or the key did not go in.
CSequenceInstance* PlaySoundKey(const char* name) {
  const int32_t sound = int32_t(testcall::Call("asset_get_index", {Val(name)}).Real());
  if (sound < 0) return nullptr;
  CSequence* s = CSequenceManager::CreateSequence();
  s->length = 120;
  s->playbackSpeed = 60;  // head units per second
  s->playbackSpeedType = 0;
  CSequenceBaseTrack* track = Track_Create(TRACK_AUDIO);
  s->PushTrack(track);
  auto* key = new CAudioTrackKey();
  key->soundIndex = sound;
  key->playbackMode = 1;
  key->channel = 0;
  auto* map = new KeyChannelMap(1);
  map->Insert(0, key);
  if (!track->keyframeStore->AddKeyframe(0, 6, false, false, map)) return nullptr;
  CSequenceInstance* inst = CSequenceManager::CreateInstance();
  inst->sequenceIndex = s->index;
  inst->headPosition = 1;
  return inst;
}

// A sequence's sound key through the product's audio layer: the voice starts at the head's
// offset into the key, and from the key's far end when the head turns back.
TEST_F(AudioBuiltinTest, ASequenceSoundKeyStartsItsVoiceAtTheHeadsOffset) {
  ASSERT_TRUE(LoadGame());
  CSequenceInstance* inst = PlaySoundKey("snd_click");
  ASSERT_NE(inst, nullptr);
  SequencePlacement place;
  Sequence_UpdatePlacement(inst, &place, false);
  const float head = inst->headPosition;
  ASSERT_GT(head, 1);
  const int32_t voice = inst->rootNode ? inst->rootNode->soundIndex : -1;
  ASSERT_GE(voice, 0) << "the key under the head started a voice";
  EXPECT_EQ(Call("audio_is_playing", {Val(voice)}).Real(), 1);
  EXPECT_NEAR(AudioIF_GetTrackPosition(voice), head / 60.0, 1e-3);

  inst->headDirection = -1;
  Sequence_UpdatePlacement(inst, &place, false);
  const int32_t back = inst->rootNode->soundIndex;
  ASSERT_GE(back, 0);
  EXPECT_NE(back, voice) << "turning back starts the voice again";
  EXPECT_EQ(Call("audio_is_playing", {Val(voice)}).Real(), 0);
  EXPECT_NEAR(AudioIF_GetTrackPosition(back), (6 - 1 - inst->headPosition) / 60.0, 1e-3);
  Sequences_Shutdown();
}

// The same key's voice plays on while the head keeps its direction, starts again on a forced
// update with the head standing still, and stops once the head is past the key.
TEST_F(AudioBuiltinTest, ASequenceSoundKeyPlaysOnUntilTheHeadTurnsOrLeavesTheKey) {
  ASSERT_TRUE(LoadGame());
  CSequenceInstance* inst = PlaySoundKey("snd_click");
  ASSERT_NE(inst, nullptr);
  SequencePlacement place;
  Sequence_UpdatePlacement(inst, &place, false);
  const int32_t first = inst->rootNode ? inst->rootNode->soundIndex : -1;
  ASSERT_GE(first, 0);
  Sequence_UpdatePlacement(inst, &place, false);
  EXPECT_EQ(inst->rootNode->soundIndex, first) << "same direction: the voice plays on";
  EXPECT_EQ(Call("audio_is_playing", {Val(first)}).Real(), 1);

  place.changeMask = ParamBit(PARAM_POSITION);  // a forced update with the head standing still
  Sequence_UpdatePlacement(inst, &place, true);
  const int32_t again = inst->rootNode->soundIndex;
  ASSERT_GE(again, 0);
  EXPECT_NE(again, first);
  EXPECT_EQ(Call("audio_is_playing", {Val(first)}).Real(), 0);

  inst->headPosition = 100;  // past the key: the voice stops
  Sequence_UpdatePlacement(inst, &place, false);
  EXPECT_EQ(Call("audio_is_playing", {Val(again)}).Real(), 0);
  EXPECT_EQ(inst->rootNode->soundIndex, -1);
  Sequences_Shutdown();
}

// A sequence instance that goes (its element released) frees the emitters its sound keys were
// given, so a room that makes sequences again and again does not use up emitter slots.
TEST_F(AudioBuiltinTest, AReleasedSequenceInstanceFreesItsSoundKeysEmitters) {
  ASSERT_TRUE(LoadGame());
  CSequenceInstance* inst = PlaySoundKey("snd_click");
  ASSERT_NE(inst, nullptr);
  SequencePlacement place;
  Sequence_UpdatePlacement(inst, &place, false);
  std::vector<int32_t> emitters;
  inst->audioVoices.ForEach([&](AudioVoiceMap::Entry& e) { emitters.push_back(e.value.emitter); });
  ASSERT_EQ(emitters.size(), 1u);
  EXPECT_EQ(Call("audio_emitter_exists", {Val(emitters[0])}).Real(), 1);
  SequenceInstance_StopVoices(inst);
  SequenceInstance_FreeEmitters(inst);
  EXPECT_EQ(Call("audio_emitter_exists", {Val(emitters[0])}).Real(), 0);
  Sequences_Shutdown();
}

}  // namespace
