// What debugger code makes in the audio, video, input, graphics and debug-view tables is taken
// back when its run fails, unless the game names it: on the real packed game, with audio (a
// capture device among the outputs), each row's code makes one thing (or starts an input
// recording or playback) and then asks for more memory than the run's bound. Kept in a local of
// the run, what it made goes and every table the areas count holds what it held before (or, when
// the game happens to hold a number equal to a thing's index, it stays, and its own take-back
// afterwards leaves the tables as they were); stored in a global, what the game can name stays
// and the global names a live one. What a kept thing names stays with it: the bus an older
// emitter is put on, a kept recording's buffer, the buffer the video is drawn through.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/test/test_output.h"
#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/mixer/playback_end_tracker.h"
#include "runtime/core/array.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/error_report.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/extensions/video/video_player.h"
#include "runtime/files/save_area.h"
#include "tests/support/game_driver.h"
#include "tests/support/game_names.h"
#include "tests/support/test_waits.h"
#include "tests/support/watch_runs.h"

// (A namespace of its own: the test programs are compiled several files to a unit.)
namespace other_tables {

// Past a bound of 16 MB, the array of a hundred million elements is refused.
const char* const kRefused = "push.d 100000000\nconv.d.v\ncall.i array_create 1\npopz.v\npush.d 1\nconv.d.v\nret.v";
const char* const kGlyphs = "glyphs.ttf";
// The texts and the sound the rows name, set in globals before the runs (code run in process has
// no string table of its own).
const std::string kSound = "push.v global.ot_sound\n";
const std::string kMapping = "push.v global.ot_mapping\n";
const std::string kGlyphFile = "push.v global.ot_glyphs\n";
const std::string kClip = "push.v global.ot_clip\n";
const std::string kRecording = "push.v global.ot_recording\n";

// The live entries of every table the areas count, by name.
using Tables = std::map<std::string, size_t>;
Tables Now() {
  struct Collect final : MeteredTables {
    Tables tables;
    void Table(const char* name, size_t live) override { tables[name] = live; }
  } collect;
  Core_Hooks().reportTables(collect);
  return collect.tables;
}

class OtherTables : public testing::Test {
 protected:
  void SetUp() override {
    m_backend.captureEndpoints = {{"Desk microphone", {16000, 1, plat::AudioSampleType::F32}}};
    plat::SetAudioOutputBackend(&m_backend);
    m_driver.emplace();
    ASSERT_TRUE(Game().Boot("", true)) << Game().Error();
    ASSERT_TRUE(Game().Step(2));
    m_runs.emplace("other_tables", 3200000);
    m_self = m_runs->MakeSelf();
    const char glyphs[] = "not really a font";
    ASSERT_TRUE(LoadSave_WriteSaveFile(kGlyphs, glyphs, int32_t(sizeof glyphs)));
    Game().SetGlobal("ot_sound", Game().Call("asset_get_index", {GameValue::Text("snd_menu_click1")}));
    Game().SetGlobal("ot_mapping", GameValue::Text("03000000aa0000000b0c000000000000,Watch pad,a:b0,b:b1,platform:Linux,"));
    Game().SetGlobal("ot_glyphs", GameValue::Text(kGlyphs));
    // An input recording of no frames, saved, for the playback row.
    Game().SetGlobal("ot_recording", GameValue::Text("watch_input.rec"));
    Game().Call("bgs_input_record_start", {GameValue(4.0)});
    Game().Call("bgs_input_record_save", {Game().Global("ot_recording")});
#ifdef SW_TEST_CLIP
    Game().SetGlobal("ot_clip", GameValue::Text(SW_TEST_CLIP));
#endif
  }
  void TearDown() override {
    m_runs.reset();    // (its hidden self goes before the game)
    m_driver.reset();  // (the game ends with its audio on the test output)
    plat::SetAudioOutputBackend(nullptr);
  }
  GameDriver& Game() { return *m_driver; }
  // Runs the code as a debugger's watch with a 16 MB bound; whether it was answered.
  bool Run(const std::string& text) { return m_runs->Run(text, m_self); }

  // Fills the lowest buffer slots until the next one is at an index no number the game holds
  // equals (a buffer at a small index stays, as often as not, by a number equal to it): a failed
  // run's buffer that stays holds its slot, one taken back leaves the slot to the next buffer.
  void NextBufferUnnamed() {
    for (int tries = 0; tries < 1000; ++tries) {
      EXPECT_FALSE(Run("push.d 1\nconv.d.v\npush.d 0\nconv.d.v\npush.d 1\nconv.d.v\ncall.i buffer_create 3\npopz.v\n" +
                       std::string(kRefused)));
      if (Metered_LastTakeBack().kept == 0) return;
    }
    ADD_FAILURE() << "every buffer index is a number the game holds";
  }

  plat::TestAudioBackend m_backend;
  std::optional<GameDriver> m_driver;
  std::optional<WatchRuns> m_runs;
  CInstance* m_self = nullptr;
};

TEST_F(OtherTables, WhatAFailedRunMadeGoesAndWhatTheGameNamesStays) {
  const struct {
    const char* table;
    std::string code;  // leaves what it made (or its answer) on the stack
    bool named;        // the answer names what it made
  } rows[] = {
      {"audio emitters", "call.i audio_emitter_create 0\n", true},
      {"audio sync groups", "push.d 0\nconv.d.v\ncall.i audio_create_sync_group 1\n", true},
      {"audio buses", "call.i audio_bus_create 0\n", true},
      {"audio play queues", "push.d 0\nconv.d.v\npush.d 44100\nconv.d.v\npush.d 4\nconv.d.v\ncall.i audio_create_play_queue 3\n",
       true},
      {"audio voices", "push.d 1\nconv.d.v\npush.d 10\nconv.d.v\n" + kSound + "call.i audio_play_sound 3\n", true},
      {"audio recorders", "push.d 0\nconv.d.v\ncall.i audio_start_recording 1\n", true},
      {"gif recordings", "push.d 8\nconv.d.v\npush.d 8\nconv.d.v\ncall.i gif_open 2\n", true},
      {"virtual keys", "push.d 65\nconv.d.v\npush.d 10\nconv.d.v\npush.d 10\nconv.d.v\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\n"
       "call.i virtual_key_add 5\n", true},
      {"gamepad mappings", kMapping + "call.i gamepad_add_hardware_mapping_from_string 1\n", false},
      {"vertex formats being built", "call.i vertex_format_begin 0\n", false},
      {"debug font requests", kGlyphFile + "call.i dbg_add_font_glyphs 1\n", false},
      {"input recordings", "push.d 4\nconv.d.v\ncall.i bgs_input_record_start 1\n", false},
      {"input playbacks", kRecording + "call.i bgs_input_playback_start 1\n", false},
#ifdef SW_TEST_CLIP
      {"video players", kClip + "call.i video_open 1\n", false},
#endif
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.table);
    const Tables before = Now();
    // Kept in a local of the run, it goes: unless a number the game holds equals its index, and
    // then its own take-back leaves the tables as they were.
    EXPECT_FALSE(Run(r.code + "pop.v.v local.made\n" + kRefused));
    const MeteredTakeBackCounts took = Metered_LastTakeBack();
    EXPECT_GE(took.takenBack + took.kept, 1u) << "nothing was made: " << Error_LastReport();
    if (took.kept > 0) Metered_UndoLastKept();
    EXPECT_EQ(Now(), before);
    // Stored in a global, it stays where the game can name it, and goes with its own take-back.
    EXPECT_FALSE(Run(r.code + "pop.v.v global.made\n" + kRefused));
    EXPECT_EQ(Now().at(r.table), before.at(r.table) + (r.named ? 1 : 0));
    EXPECT_EQ(GameNames::Now({m_self}).Dead(), std::vector<std::string>{});
    Metered_UndoLastKept();
    Game().SetGlobal("made", GameValue());
    EXPECT_EQ(Now(), before);
  }
}

// A voice a failed run started is stopped at once, a looping one too, and the stop raises no
// "audio playback ended" event of a play the game never knew.
TEST_F(OtherTables, AVoiceAFailedRunStartedStopsWithoutAnEvent) {
  const uint32_t first = AudioCore().nextVoiceId;
  EXPECT_FALSE(Run("push.d 1\nconv.d.v\npush.d 10\nconv.d.v\n" + kSound + "call.i audio_play_sound 3\npopz.v\n" + kRefused));
  ASSERT_EQ(AudioCore().nextVoiceId, first + 1) << "nothing was played";
  if (Metered_LastTakeBack().kept > 0) Metered_UndoLastKept();
  EXPECT_EQ(Game().Call("audio_is_playing", {GameValue(double(first))}).AsReal(), 0);
  PlaybackEndTracker_Get().Collect();
  for (const PlaybackEndRecord& ended : PlaybackEndTracker_Get().Ready()) EXPECT_NE(ended.voiceId, first);
}

// What a kept thing or an older engine thing names stays with it.
TEST_F(OtherTables, WhatAKeptOrOlderThingNamesStays) {
  ASSERT_TRUE(Run("call.i audio_emitter_create 0\npop.v.v global.ws_emitter\npush.d 1\nconv.d.v\nret.v"));
  // A bus the run made and put an older emitter on.
  {
    const Tables before = Now();
    EXPECT_FALSE(Run("call.i audio_bus_create 0\npush.v global.ws_emitter\ncall.i audio_emitter_bus 2\npopz.v\n" +
                     std::string(kRefused)));
    EXPECT_EQ(Now().at("audio buses"), before.at("audio buses") + 1);
    EXPECT_NE(Game().Call("audio_emitter_get_bus", {Game().Global("ws_emitter")}).Kind(), VALUE_UNDEFINED);
  }
  // A recording kept in a global writes to its own buffer: the one it hands over is live.
  NextBufferUnnamed();
  EXPECT_FALSE(Run("push.d 8\nconv.d.v\npush.d 8\nconv.d.v\ncall.i gif_open 2\npop.v.v global.ws_gif\n" + std::string(kRefused)));
  const GameValue file = Game().Call("gif_save_buffer", {Game().Global("ws_gif")});
  ASSERT_GE(file.AsReal(), 0);
  EXPECT_EQ(Game().Call("buffer_exists", {file}).AsReal(), 1);
  EXPECT_EQ(GameNames::Now({m_self}).Dead(), std::vector<std::string>{});
}

// Failing watches that keep each virtual key they add, or each file they open, in an older array
// (so that each stays) take the last free records and stop short of the records kept for the
// game: its own virtual_key_add and file_text_open_write still have one.
TEST_F(OtherTables, FailingWatchesLeaveTheGameItsOwnVirtualKeysAndFiles) {
  const struct {
    const char* what;
    std::string make;  // leaves the handle on the stack
    const char* builtin;
    std::vector<GameValue> args;
  } rows[] = {
      {"virtual keys", "push.d 65\nconv.d.v\npush.d 10\nconv.d.v\npush.d 10\nconv.d.v\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\n"
                       "call.i virtual_key_add 5\n",
       "virtual_key_add", {GameValue(0.0), GameValue(0.0), GameValue(10.0), GameValue(10.0), GameValue(65.0)}},
      {"open files", "push.ds \"watch_file.txt\"\nconv.ds.v\ncall.i file_text_open_write 1\n", "file_text_open_write",
       {GameValue::Text("game_file.txt")}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Game().SetGlobal("ot_kept", Game().Call("array_create", {GameValue(0.0)}));
    for (int i = 0; i < 140; ++i)
      EXPECT_FALSE(Run(r.make + "push.v global.ot_kept\ncall.i array_push 2\npopz.v\n" + kRefused));
    EXPECT_GE(Game().Call(r.builtin, r.args).AsReal(), 1);
  }
}

#ifdef SW_TEST_CLIP
// The buffer the video is drawn through, made by a failed run's video_draw, is the video's: it
// stays, and the video goes on drawing frames into it.
TEST_F(OtherTables, TheVideosDrawingBufferStaysWithIt) {
  ASSERT_TRUE(Run(kClip + "call.i video_open 1\npopz.v\npush.d 1\nconv.d.v\ncall.i video_enable_loop 1\nret.v"));
  ASSERT_TRUE(Test_StepUntil([] { return Video_GetStatus() == 2; }, [] { Video_Update(); }, std::chrono::milliseconds(5)));
  NextBufferUnnamed();
  EXPECT_FALSE(Run("call.i video_draw 0\npopz.v\n" + std::string(kRefused)));
  // A frame comes through (the first draws may come before the first frame).
  EXPECT_TRUE(Test_StepUntil(
      [&] {
        const GameValue drawn = Game().Call("video_draw");
        return drawn.Kind() == VALUE_ARRAY && drawn.v.pArray->length == 3 && drawn.v.pArray->items[0].AsReal() == 0;
      },
      [] { Video_Update(); }, std::chrono::milliseconds(5)));
}
#endif

}  // namespace other_tables
