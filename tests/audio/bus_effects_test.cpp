// Audio buffers, mix buses and the level effects (gain, bitcrusher, compressor).
#include <cfloat>
#include <cmath>

#include "runtime/audio/core/audio_emitter.h"
#include "runtime/audio/core/audio_voice.h"
#include "runtime/audio/mixer/effect_factory.h"
#include "runtime/audio/mixer/level_effects.h"
#include "tests/audio/audio_fixture.h"

namespace {

const AudioFormat kFormat{48000, 2};

std::shared_ptr<AudioEffect> Make(int32_t type, std::vector<double> params) {
  return AudioEffect_Create(type, params.data(), int32_t(params.size()), kFormat);
}

// Runs `effect` over `frames` frames of one channel holding `value`, in blocks of `block`.
std::vector<float> Process(AudioEffect& effect, std::vector<float> samples, int32_t channels = 1,
                           int32_t block = 0) {
  const int32_t frames = int32_t(samples.size()) / channels;
  if (block <= 0) block = frames;
  for (int32_t f = 0; f < frames; f += block)
    effect.Process(samples.data() + size_t(f) * size_t(channels), channels,
                   std::min(block, frames - f));
  return samples;
}

TEST(AudioBufferTest, ResizeKeepsCapacityAndClears) {
  AudioBuffer b;
  b.Resize(0, 0);
  EXPECT_EQ(b.Channels(), 1);
  EXPECT_EQ(b.Frames(), 1);
  EXPECT_EQ(b.Get(0, 0), 0.0f);
  b.Resize(2, 512);
  b.Set(1, 511, 3.0f);
  EXPECT_EQ(b.Data()[1 + 511 * 2], 3.0f);
  b.Resize(2, 1024);  // more frames than the capacity: new storage, all of it usable
  for (int i = 0; i < 2048; ++i) ASSERT_EQ(b.Data()[i], 0.0f);
  for (int i = 0; i < 2048; ++i) b.Data()[i] = 1.0f;
  const float* before = b.Data();
  b.Resize(2, 256);  // fits: same storage, the 512 samples of the new shape cleared
  EXPECT_EQ(b.Data(), before);
  for (int i = 0; i < 512; ++i) ASSERT_EQ(b.Data()[i], 0.0f) << i;
  EXPECT_EQ(b.Data()[512], 1.0f);
  EXPECT_EQ(b.Get(2, 0), 0.0f);  // outside the shape
  EXPECT_EQ(b.Get(0, 256), 0.0f);
  b.Set(0, 300, 5.0f);
  EXPECT_EQ(b.Data()[600], 1.0f);
}

TEST(AudioEffectTest, FactoryIdsAndBypass) {
  EXPECT_EQ(Make(12, {0, 1}), nullptr);
  EXPECT_EQ(Make(-1, {0, 1}), nullptr);
  EXPECT_EQ(Make(AUDIO_EFFECT_GAIN, {0}), nullptr);  // too few parameters
  const auto first = Make(AUDIO_EFFECT_GAIN, {0, 1});
  const auto second = Make(AUDIO_EFFECT_COMPRESSOR, {0, 1, 0.5, 2, 0.01, 0.1, 1});
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second->GetId(), first->GetId() + 1);  // the refused ones took no id

  const struct {
    float value;
    bool bypassed;
  } bypass[] = {{0.5f, true}, {0.0f, false}, {std::nanf(""), true}, {-1.0f, true}};
  for (const auto& c : bypass) {
    first->SetParam(0, c.value);
    EXPECT_EQ(first->IsBypassed(), c.bypassed) << c.value;
  }
  first->SetParam(0, 0);
  first->SetParam(9, 0.0f);  // past the parameters: nothing
  EXPECT_EQ(Process(*first, {0.5f})[0], 0.5f);
}

// Gain and delay process every channel; the other effects only the first eight.
TEST(AudioEffectTest, ChannelsPastEightAreLeftAlone) {
  std::vector<float> ten(20);
  for (size_t i = 0; i < ten.size(); ++i) ten[i] = 0.5f;
  auto gain = Make(AUDIO_EFFECT_GAIN, {0, 2});
  for (float v : Process(*gain, ten, 10)) EXPECT_EQ(v, 1.0f);
  auto crusher = Make(AUDIO_EFFECT_BITCRUSHER, {0, 0, 1, 16, 1});  // gain 0: crushes to 0
  const std::vector<float> out = Process(*crusher, ten, 10);
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], i % 10 < 8 ? 0.0f : 0.5f) << i;
}

TEST(AudioEffectTest, GainValues) {
  GainEffect stage;  // a bus gain stage starts at unity
  EXPECT_EQ(stage.GetGain(), 1.0f);
  EXPECT_EQ(Process(stage, {0.25f, -0.5f}), (std::vector<float>{0.25f, -0.5f}));
  stage.SetParam(1, 0.0f);  // silent from the next frame on, without a glide
  EXPECT_EQ(Process(stage, {0.25f, -0.5f}), (std::vector<float>{0.0f, -0.0f}));
  const struct {
    float set, stored;
  } clamps[] = {{-1, 0}, {std::nanf(""), 0}, {INFINITY, FLT_MAX}, {2.5f, 2.5f}};
  for (const auto& c : clamps) {
    stage.SetGain(c.set);
    EXPECT_EQ(stage.GetGain(), c.stored) << c.set;
  }
}

TEST(AudioEffectTest, BitcrusherValues) {
  // Full resolution at full mix: within one step of the input, clipped to ±1.
  auto fine = Make(AUDIO_EFFECT_BITCRUSHER, {0, 1, 1, 16, 1});
  const std::vector<float> in = {0.3f, -0.7f, 1.5f, -2.0f, 0.0001f};
  const std::vector<float> out = Process(*fine, in);
  for (size_t i = 0; i < in.size(); ++i)
    EXPECT_NEAR(out[i], std::max(-1.0f, std::min(1.0f, in[i])), 1.0f / 32767) << i;
  // No mix: the input exactly.
  auto dry = Make(AUDIO_EFFECT_BITCRUSHER, {0, 1, 1, 16, 0});
  EXPECT_EQ(Process(*dry, in), in);
  // Two bits: positives to 0 or 1, negatives to −1, −0.5 or 0 (halves away from zero).
  auto coarse = Make(AUDIO_EFFECT_BITCRUSHER, {0, 1, 1, 2, 1});
  EXPECT_EQ(Process(*coarse, {0.4f, 0.6f, -0.25f, -0.2f, -0.8f, 0.0f}),
            (std::vector<float>{0.0f, 1.0f, -0.5f, 0.0f, -1.0f, 0.0f}));
  // Factor 4 holds each sample for four frames, across block boundaries.
  auto hold = Make(AUDIO_EFFECT_BITCRUSHER, {0, 1, 4, 16, 1});
  std::vector<float> ramp(10);
  for (int i = 0; i < 10; ++i) ramp[size_t(i)] = float(i) / 16;
  const std::vector<float> held = Process(*hold, ramp, 1, 3);
  const int source[10] = {0, 0, 0, 0, 4, 4, 4, 4, 8, 8};
  for (int i = 0; i < 10; ++i)
    EXPECT_NEAR(held[size_t(i)], float(source[i]) / 16, 1.0f / 32767) << i;
  // A mix change ramps over 720 frames instead of jumping: two bits crush 0.25 to 0, so the
  // output falls from the dry 0.25 to 0 along the ramp.
  auto blend = Make(AUDIO_EFFECT_BITCRUSHER, {0, 1, 1, 2, 0});
  blend->SetParam(4, 1.0f);
  const std::vector<float> mixing = Process(*blend, std::vector<float>(800, 0.25f));
  EXPECT_GT(mixing[0], 0.249f);
  EXPECT_NEAR(mixing[359], 0.125f, 1e-3);
  EXPECT_EQ(mixing[799], 0.0f);
}

TEST(AudioEffectTest, CompressorValues) {
  // Ratio 1 never reduces: in gain × input × out gain.
  auto unity = Make(AUDIO_EFFECT_COMPRESSOR, {0, 2, 0.1, 1, 0.01, 0.1, 0.5});
  for (float v : Process(*unity, std::vector<float>(4800, 0.9f))) ASSERT_FLOAT_EQ(v, 0.9f);

  // Threshold 0.1, ratio 4, a steady peak of 1.0 (20 dB over): the envelope settles at 20 dB
  // and the gain at 10^-0.75; below the threshold it returns to 1 at the release rate.
  auto comp = Make(AUDIO_EFFECT_COMPRESSOR, {0, 1, 0.1, 4, 0.001, 0.01, 1});
  auto* c = static_cast<CompressorEffect*>(comp.get());
  std::vector<float> loud = Process(*comp, std::vector<float>(48000, 1.0f));
  EXPECT_NEAR(c->Envelope(), 20.0f, 1e-3);
  EXPECT_NEAR(loud.back(), std::pow(10.0f, -0.75f), 1e-4);
  std::vector<float> quiet = Process(*comp, std::vector<float>(48000, 0.01f));
  EXPECT_LT(c->Envelope(), 1e-3);
  EXPECT_NEAR(quiet.back(), 0.01f, 1e-5);
  EXPECT_LT(quiet[10], quiet[2000]);  // recovering, not jumping

  // Silence keeps unity gain and makes no NaN.
  auto silent = Make(AUDIO_EFFECT_COMPRESSOR, {0, 1, 0.5, 8, 0.01, 0.1, 1});
  for (float v : Process(*silent, std::vector<float>(100, 0.0f))) ASSERT_EQ(v, 0.0f);
  EXPECT_EQ(static_cast<CompressorEffect*>(silent.get())->Envelope(), 0.0f);

  // Bypassed: the input unchanged, in gain not applied either.
  auto bypassed = Make(AUDIO_EFFECT_COMPRESSOR, {1, 2, 0.1, 4, 0.01, 0.1, 1});
  EXPECT_EQ(Process(*bypassed, {0.9f, -0.3f}), (std::vector<float>{0.9f, -0.3f}));
}

class BusTest : public AudioTest {
 protected:
  AudioBusManager* Manager() { return AudioBusManager_Get(); }
};

TEST_F(BusTest, IdsGainAndLookup) {
  AudioBusManager* m = Manager();
  const uint32_t main = m->GetMainBus()->GetId();
  const uint32_t first = m->CreateBus();
  EXPECT_EQ(first, main + 1);
  m->DestroyBus(m->FindBus(first));
  EXPECT_EQ(m->FindBus(first), nullptr);
  const uint32_t second = m->CreateBus();
  EXPECT_EQ(second, main + 2);  // ids are never reused
  EXPECT_EQ(m->FindBus(main), m->GetMainBus());
  m->DestroyBus(m->GetMainBus());  // the main bus is not in the array: left alone
  EXPECT_EQ(m->FindBus(main), m->GetMainBus());

  AudioMixBus* bus = m->FindBus(second);
  bus->SetGain(-1.0f);
  EXPECT_EQ(bus->GetGain(), 0.0f);
  EXPECT_EQ(bus->GetEffect(8), nullptr);
  bus->SetEffect(8, Make(AUDIO_EFFECT_GAIN, {0, 1}));  // out of range: ignored
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bus->GetEffect(i), nullptr);
}

TEST_F(BusTest, EffectRegistry) {
  AudioBusManager* m = Manager();
  const double params[2] = {0, 0.5};
  const int32_t id = m->CreateEffect(AUDIO_EFFECT_GAIN, params, 2);
  ASSERT_GE(id, 0);
  std::shared_ptr<AudioEffect> effect = m->FindEffect(id);
  ASSERT_TRUE(effect);
  EXPECT_EQ(m->CreateEffect(77, params, 2), -1);
  m->GetMainBus()->SetEffect(0, effect);
  std::weak_ptr<AudioEffect> watch = effect;
  effect.reset();
  m->DestroyEffect(id);
  EXPECT_EQ(m->FindEffect(id), nullptr);
  EXPECT_FALSE(watch.expired());  // the slot keeps it
  m->GetMainBus()->SetEffect(0, nullptr);
  EXPECT_TRUE(watch.expired());
}

// A bus runs its effects and gain only while an emitter is routed to it; bypassed, it passes
// its input unchanged; either way its input reaches the main bus.
TEST_F(BusTest, BusesRunIntoTheMainBus) {
  AudioBusManager* m = Manager();
  AudioMixBus* bus = m->FindBus(m->CreateBus());
  bus->SetEffect(2, Make(AUDIO_EFFECT_GAIN, {0, 0.5}));
  bus->SetGain(0.5f);
  const ALuint s = Play(Buffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(20000, 0.5f), 48000));
  alSourceBus(s, bus);

  auto level = [&] { return MixFloat(48)[0]; };
  EXPECT_EQ(level(), 0.5f);  // no emitter: the effects do not run
  AudioEmitter emitter;      // starts on the main bus
  EXPECT_EQ(emitter.GetBus(), m->GetMainBus());
  emitter.SetBus(bus);
  emitter.SetBus(bus);
  EXPECT_EQ(bus->Emitters().size(), 1u);
  EXPECT_TRUE(m->GetMainBus()->Emitters().empty());
  EXPECT_EQ(level(), 0.125f);  // effect 0.5 then gain 0.5
  bus->SetBypass(true);
  EXPECT_EQ(level(), 0.5f);
  bus->SetBypass(false);
  m->GetMainBus()->SetGain(2.0f);
  EXPECT_EQ(level(), 0.25f);
  m->GetMainBus()->SetBypass(true);
  EXPECT_EQ(level(), 0.125f);
  m->GetMainBus()->SetBypass(false);
  m->GetMainBus()->SetGain(1.0f);

  // Destroying the bus moves its emitter and the source routed to it to the main bus.
  m->DestroyBus(bus);
  EXPECT_EQ(emitter.GetBus(), m->GetMainBus());
  EXPECT_EQ(level(), 0.5f);
  emitter.SetBus(m->GetMainBus());
}

// Voices follow their emitter's bus.
TEST_F(BusTest, EmitterMovesItsVoicesSources) {
  AudioBusManager* m = Manager();
  AudioMixBus* bus = m->FindBus(m->CreateBus());
  bus->SetGain(0.25f);
  ALuint names[2] = {};
  alGenSources(2, names);
  g_AudioSourceNames = names;
  g_AudioSourceCount = 2;
  AudioVoice voice{};
  voice.sourceIndex = 1;
  voice.active = 1;
  AudioEmitter emitter;
  EXPECT_EQ(emitter.AddVoice(&voice), 0);
  AudioVoice other{};
  EXPECT_EQ(emitter.AddVoice(&other), 1);
  AudioVoice third{};
  EXPECT_EQ(emitter.AddVoice(&third), 1);  // `other` is inactive: its slot is taken

  const ALuint b = Buffer(AL_FORMAT_MONO_FLOAT32, std::vector<float>(20000, 0.5f), 48000);
  alSourcei(names[1], AL_BUFFER, ALint(b));
  alSourcei(names[1], AL_NO_PANNING, 1);
  alSourcePlay(names[1]);
  emitter.SetBus(bus);
  EXPECT_EQ(MixFloat(16)[0], 0.125f);
  emitter.SetBus(m->GetMainBus());
  EXPECT_EQ(MixFloat(16)[0], 0.5f);  // the voice's source followed to the main bus

  // A voice taken off the emitter no longer follows it (another emitter keeps the bus
  // running, so where the source is can be heard).
  AudioEmitter keeper;
  keeper.SetBus(bus);
  emitter.SetBus(bus);
  EXPECT_EQ(MixFloat(16)[0], 0.125f);
  voice.emitter = &emitter;
  emitter.RemoveVoice(&voice);
  EXPECT_EQ(voice.emitter, nullptr);
  emitter.SetBus(m->GetMainBus());
  EXPECT_EQ(MixFloat(16)[0], 0.125f);
  g_AudioSourceNames = nullptr;
  g_AudioSourceCount = 0;
}

}  // namespace
