// Emitters, the listener and the falloff model.
#include <cmath>

#include "tests/audio/core_fixture.h"

namespace {

class EmitterTest : public AudioCoreTest {
 protected:
  // Kind 2 sends the request through an emitter, while the kind 1 request in FalloffModels carries
  // its own position. The result is a voice id, above 0 when the sound plays, which SourceOf and
  // Audio_FindVoice take.
  int32_t PlayOn(int32_t emitter, int32_t sound) {
    AudioPlayRequest r;
    r.kind = 2;
    r.emitter = emitter;
    r.sound = sound;
    return Audio_PlaySound(r);
  }
  AudioMixBus* MainBus() { return AudioBusManager_Get()->GetMainBus(); }
};

// Moves slot 0 away from its defaults, frees it and creates again: the new emitter must get index
// 0 with none of the old settings.
TEST_F(EmitterTest, AFreedSlotIsReusedWithTheDefaults) {
  AudioBusManager* buses = AudioBusManager_Get();
  const uint32_t busId = buses->CreateBus();
  const int32_t e = Audio_CreateEmitter();
  EXPECT_EQ(e, 0);
  // This second emitter holds slot 1 throughout, so freeing slot 0 leaves a gap below a live one.
  EXPECT_EQ(Audio_CreateEmitter(), 1);
  Audio_SetEmitterPosition(e, 1, 2, 3);
  Audio_SetEmitterFalloff(e, 5, 50, 2);
  Audio_SetEmitterGain(e, -1);  // below 0 is 0
  Audio_SetEmitterPitch(e, 3);
  Audio_SetEmitterListenerMask(e, 4);
  EXPECT_EQ(Audio_SetEmitterBus(e, busId), 0);
  float gain = -1;
  EXPECT_EQ(Audio_GetEmitterGain(e, &gain), 0);
  EXPECT_EQ(gain, 0.0f);
  std::vector<int32_t> onBus;
  Audio_GetBusEmitters(busId, &onBus);
  EXPECT_EQ(onBus, std::vector<int32_t>{0});

  EXPECT_EQ(Audio_FreeEmitter(e), 0);
  EXPECT_FALSE(Audio_EmitterExists(e));
  // A second free of the same index is refused with 1; success is 0.
  EXPECT_EQ(Audio_FreeEmitter(e), 1);
  // Freeing also takes the emitter off its bus, otherwise the count would still be 1.
  EXPECT_EQ(Audio_GetBusEmitterCount(busId), 0);
  EXPECT_EQ(Audio_CreateEmitter(), 0);
  const AudioEmitter* again = Audio_GetEmitter(0);
  EXPECT_EQ(again->x, 0.0f);
  EXPECT_EQ(again->falloffReference, 100.0f);
  EXPECT_EQ(again->falloffMaximum, 100000.0f);
  EXPECT_EQ(again->falloffFactor, 1.0f);
  EXPECT_EQ(again->gain, 1.0f);
  EXPECT_EQ(again->pitch, 1.0f);
  EXPECT_EQ(again->listenerMask, 1u);
  EXPECT_EQ(again->GetBus(), MainBus());

  int32_t last = 0, size = 0;
  EXPECT_EQ(Audio_GetEmitterCounts(&last, &size), 2);
  EXPECT_EQ(last, 1);
  // A setter given a bad index warns and returns 1, while the existence query below answers for -1
  // without printing.
  EXPECT_EQ(Printed([] { EXPECT_EQ(Audio_SetEmitterGain(5, 1), 1); }),
            "Warning: Invalid audio emitter index (5)\n");
  EXPECT_EQ(Printed([] { EXPECT_FALSE(Audio_EmitterExists(-1)); }), "");
  EXPECT_EQ(Audio_SetEmitterBus(0, 999), 1);
}

TEST_F(EmitterTest, VoicesFollowTheirEmitterAndFadeWhenItIsFreed) {
  const int32_t s = AddWav("snd_a.wav", 1000);
  const int32_t e = Audio_CreateEmitter();
  Audio_SetEmitterPosition(e, 10, 20, 30);
  Audio_SetEmitterGain(e, 0.5f);
  const int32_t v = PlayOn(e, s);
  ASSERT_GT(v, 0);
  const ALuint src = SourceOf(v);
  // A new voice takes the emitter's position, gain and bus at once, before any tick.
  EXPECT_EQ(Source(src)->position[0], 10.0f);
  EXPECT_EQ(Source(src)->headRelative, 0);
  EXPECT_EQ(SourceGain(src), 0.5f);
  EXPECT_EQ(Source(src)->bus, MainBus());
  Audio_SetEmitterPosition(e, -1, -2, -3);  // reaches the source at the tick
  EXPECT_EQ(Source(src)->position[0], 10.0f);
  Tick();
  EXPECT_EQ(Source(src)->position[1], -2.0f);
  // Unlike position, pitch reaches the playing source without a tick.
  Audio_SetEmitterPitch(e, 2);
  float pitch = 0;
  alGetSourcef(src, AL_PITCH, &pitch);
  EXPECT_EQ(pitch, 2.0f);

  EXPECT_EQ(Audio_FreeEmitter(e), 0);
  EXPECT_EQ(SourceGain(src), 0.0f);  // fading
  EXPECT_EQ(Audio_FindVoice(v), nullptr);
  // The id stops resolving as soon as the emitter is freed, so the fading voice is reached through
  // its slot instead.
  AudioVoice* voice = AudioCore().voices[0];
  EXPECT_TRUE(voice->active);
  Tick();
  Tick();
  EXPECT_FALSE(voice->active);
  EXPECT_EQ(voice->emitter, nullptr);
  // The emitter's record is still readable after the free, and its entry for the voice is now
  // null.
  EXPECT_EQ(AudioCore().emitters[0]->Voices()[0], nullptr);
}

TEST_F(EmitterTest, TheTickDropsVoicesThatFinishedByThemselves) {
  const int32_t s = AddWav("snd_short.wav", 100);
  const int32_t e = Audio_CreateEmitter();
  const int32_t v = PlayOn(e, s);
  AudioVoice* voice = Audio_FindVoice(v);
  // Mixing 960 frames plays the short sound to its end without running a tick.
  MixFloat(960);
  EXPECT_TRUE(voice->active);  // ended in the library, not yet seen by the core
  Tick();
  EXPECT_FALSE(voice->active);
  EXPECT_EQ(AudioCore().emitters[0]->Voices()[0], nullptr);
  // The next voice on the emitter takes the emptied slot.
  PlayOn(e, s);
  // The size stays 1 because the null entry is filled again rather than a new one appended.
  EXPECT_EQ(AudioCore().emitters[0]->Voices().size(), 1u);
}

TEST_F(EmitterTest, FalloffModels) {
  const int32_t s = AddWav("snd_a.wav");
  AudioPlayRequest at;
  at.kind = 1;
  at.sound = s;
  at.x = 5;
  at.falloffReference = 10;
  at.falloffMaximum = 200;
  at.falloffFactor = 2;
  // Until a model is chosen positional voices get no distance model.
  int32_t v = Audio_PlaySound(at);
  // The distances are set on the source even while its model is AL_NONE.
  EXPECT_EQ(Source(SourceOf(v))->distanceModel, AL_NONE);
  EXPECT_EQ(Source(SourceOf(v))->maxDistance, 200.0f);
  EXPECT_EQ(Source(SourceOf(v))->referenceDistance, 10.0f);
  // Model 4 reaches the context at once, and voices played afterwards take it.
  Audio_SetFalloffModel(4);
  EXPECT_EQ(context->distanceModel, AL_LINEAR_DISTANCE_CLAMPED);
  v = Audio_PlaySound(at);
  EXPECT_EQ(Source(SourceOf(v))->distanceModel, AL_LINEAR_DISTANCE_CLAMPED);

  EXPECT_EQ(Printed([] { Audio_SetFalloffModel(9); }), "Attempting to set audio falloff to unknown model\n");
  EXPECT_EQ(context->distanceModel, AL_LINEAR_DISTANCE_CLAMPED);  // kept
  // The refused 9 leaves the context's model alone but still affects later plays: the next
  // positional voice prints this line and gets model -1.
  EXPECT_EQ(Printed([&] { v = Audio_PlaySound(at); }), "Audio falloff is an unknown model\n");
  EXPECT_EQ(Source(SourceOf(v))->distanceModel, -1);
  // Plain plays stay listener-relative at the origin.
  AudioPlayRequest plain;
  plain.sound = s;
  v = Audio_PlaySound(plain);
  EXPECT_EQ(Source(SourceOf(v))->headRelative, 1);
  EXPECT_EQ(Source(SourceOf(v))->maxDistance, 100000.0f);
}

TEST_F(EmitterTest, TheListener) {
  Audio_SetListenerPosition(1, 2, 3);
  Audio_SetListenerOrientation(0, 0, -1, 0, 1, 0);
  EXPECT_EQ(context->listenerPosition[0], 0.0f);  // at the tick
  Tick();
  EXPECT_EQ(context->listenerPosition[2], 3.0f);
  EXPECT_EQ(context->listenerAt[2], -1.0f);
  Audio_SetMasterGain(0, -2);  // at once, and not below 0
  EXPECT_EQ(context->listenerGain, 0.0f);
  // Index 1 is ignored, so the gain stays at the 0 that clamping -2 gave.
  Audio_SetMasterGain(1, 0.5f);  // one listener only
  EXPECT_EQ(Audio_GetMasterGain(0), 0.0f);
  Audio_SetMasterGain(0, 0.7f);
  EXPECT_EQ(Audio_GetMasterGain(0), 0.7f);
  EXPECT_EQ(Audio_GetMasterGain(1), 0.0f);
  float data[12];
  EXPECT_EQ(Audio_GetListenerData(1, data), 1);
  // A fatal check, since data is uninitialised until a call succeeds. Position comes first, so
  // data[1] is its y, 2.
  ASSERT_EQ(Audio_GetListenerData(0, data), 0);
  EXPECT_EQ(data[1], 2.0f);
  EXPECT_EQ(data[10], 1.0f);  // up y
  const char* name = nullptr;
  uint32_t mask = 0;
  int32_t index = -1;
  EXPECT_EQ(Audio_GetListenerInfo(1, &name, &mask, &index), 1);
  ASSERT_EQ(Audio_GetListenerInfo(0, &name, &mask, &index), 0);
  EXPECT_STREQ(name, "default");
  EXPECT_EQ(mask, 1u);
}

}  // namespace
