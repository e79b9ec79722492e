// The filter, EQ, delay, reverb and tremolo effects: their limits and what they do to sound.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/audio/mixer/effect_factory.h"
#include "runtime/audio/mixer/filter_effects.h"
#include "runtime/audio/mixer/time_effects.h"

namespace {

std::shared_ptr<AudioEffect> MakeDsp(int32_t type, std::vector<double> params, AudioFormat format = {48000, 2}) {
  return AudioEffect_Create(type, params.data(), int32_t(params.size()), format);
}
template <class T>
T& As(const std::shared_ptr<AudioEffect>& e) {
  return *static_cast<T*>(e.get());
}

std::vector<float> Sine(float hz, int32_t rate, int32_t frames, int32_t channels = 1) {
  std::vector<float> s(size_t(frames) * size_t(channels));
  for (int32_t f = 0; f < frames; ++f)
    for (int32_t c = 0; c < channels; ++c) s[size_t(f) * size_t(channels) + size_t(c)] = std::sin(6.2831853f * hz * float(f) / float(rate));
  return s;
}
float Peak(const std::vector<float>& s, size_t from) {
  float p = 0;
  for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::fabs(s[i]));
  return p;
}

TEST(FilterEffectTest, LowAndHighPassShapeTheSignal) {
  auto lpf = MakeDsp(AUDIO_EFFECT_LPF2, {0, 1000, 1}, {48000, 1});
  auto hpf = MakeDsp(AUDIO_EFFECT_HPF2, {0, 1000, 1}, {48000, 1});
  std::vector<float> dcL(4800, 0.5f), dcH(4800, 0.5f);
  lpf->Process(dcL.data(), 1, 4800);
  hpf->Process(dcH.data(), 1, 4800);
  EXPECT_NEAR(dcL.back(), 0.5f, 1e-4);
  EXPECT_NEAR(dcH.back(), 0.0f, 1e-4);
  auto lpf2 = MakeDsp(AUDIO_EFFECT_LPF2, {0, 1000, 1}, {48000, 1});
  std::vector<float> high = Sine(10000, 48000, 4800);
  lpf2->Process(high.data(), 1, 4800);
  EXPECT_LT(Peak(high, 2400), 0.02f);  // about -40 dB
}

TEST(FilterEffectTest, FrequencyLimitsFollowTheRate) {
  const struct {
    int32_t rate;
    float set, stored;
  } cases[] = {{44100, 30000, 20000}, {22050, 30000, 11025}, {48000, 5, 10},
               {48000, std::nanf(""), 10}, {0, 500, 10}, {16, 500, 10}};
  for (int type : {AUDIO_EFFECT_HPF2, AUDIO_EFFECT_LPF2, AUDIO_EFFECT_PEAKEQ, AUDIO_EFFECT_LOSHELF, AUDIO_EFFECT_HISHELF}) {
    for (const auto& c : cases) {
      auto e = MakeDsp(type, {0, 1000, 1, 1}, {c.rate, 2});
      e->SetParam(1, c.set);
      EXPECT_EQ(As<BiquadEffect>(e).Frequency(), c.stored) << type << " " << c.rate << " " << c.set;
    }
  }
  auto peak = MakeDsp(AUDIO_EFFECT_PEAKEQ, {0, 1000, 0.5, 0});
  EXPECT_EQ(As<BiquadEffect>(peak).Q(), 1.0f);
  EXPECT_EQ(As<BiquadEffect>(peak).Gain(), 0.000001f);
  // A format change keeps the stored frequency (not clamped again to the new half rate).
  auto lpf = MakeDsp(AUDIO_EFFECT_LPF2, {0, 20000, 1}, {48000, 2});
  lpf->SetFormat({22050, 2});
  EXPECT_EQ(As<BiquadEffect>(lpf).Frequency(), 20000.0f);
}

TEST(FilterEffectTest, UnityGainPeaksAndShelvesAreIdentity) {
  for (int type : {AUDIO_EFFECT_PEAKEQ, AUDIO_EFFECT_LOSHELF, AUDIO_EFFECT_HISHELF}) {
    auto e = MakeDsp(type, {0, 1500, 2, 1});
    float k[5];
    As<BiquadEffect>(e).Coefficients(k);
    EXPECT_NEAR(k[0], 1.0f, 1e-6) << type;
    EXPECT_NEAR(k[1], k[3], 1e-6) << type;
    EXPECT_NEAR(k[2], k[4], 1e-6) << type;
  }
  // A gain of 4 lifts the peak by 12 dB (x 4 in amplitude at the centre).
  auto peak = MakeDsp(AUDIO_EFFECT_PEAKEQ, {0, 1000, 1, 4}, {48000, 1});
  std::vector<float> s = Sine(1000, 48000, 9600);
  peak->Process(s.data(), 1, 9600);
  EXPECT_NEAR(Peak(s, 4800), 4.0f, 0.05f);
}

// Bypass leaves the samples alone while the memories follow the input, so un-bypassing resumes
// exactly where an always-on filter would be.
TEST(FilterEffectTest, BypassedFilterKeepsItsMemories) {
  auto a = MakeDsp(AUDIO_EFFECT_LPF2, {1, 800, 2}, {48000, 1});
  auto b = MakeDsp(AUDIO_EFFECT_LPF2, {0, 800, 2}, {48000, 1});
  std::vector<float> sa = Sine(300, 48000, 960), sb = sa;
  const std::vector<float> in = sa;
  a->Process(sa.data(), 1, 960);
  b->Process(sb.data(), 1, 960);
  EXPECT_EQ(sa, in);
  a->SetParam(0, 0);
  std::vector<float> ta = Sine(500, 48000, 100), tb = ta;
  a->Process(ta.data(), 1, 100);
  b->Process(tb.data(), 1, 100);
  EXPECT_EQ(ta, tb);
}

TEST(FilterEffectTest, EqRunsItsLiveBandsAndBypassesExactly) {
  auto eq = MakeDsp(AUDIO_EFFECT_EQ, {0});
  std::vector<float> s = Sine(440, 48000, 480, 2);
  const std::vector<float> in = s;
  eq->Process(s.data(), 2, 480);
  EXPECT_EQ(s, in);  // no bands: unchanged

  auto cut = MakeDsp(AUDIO_EFFECT_HPF2, {0, 5000, 1});
  auto boost = MakeDsp(AUDIO_EFFECT_PEAKEQ, {0, 440, 1, 4});
  As<EQEffect>(eq).SetBand(0, cut);
  As<EQEffect>(eq).SetBand(3, boost);
  boost.reset();  // band 3 freed: skipped
  s = in;
  eq->Process(s.data(), 2, 480);
  EXPECT_LT(Peak(s, 480), 0.2f);  // only the high-pass ran

  eq->SetParam(0, 1);
  s = in;
  eq->Process(s.data(), 2, 480);
  EXPECT_EQ(s, in);  // bypassed: exactly the input, though the band ran
}

TEST(TimeEffectTest, DelayReturnsTheInputOneFrameLateAndFeedsBack) {
  auto delay = MakeDsp(AUDIO_EFFECT_DELAY, {0, 0, 0, 1}, {48000, 1});
  std::vector<float> s = {1, 2, 3, 4};
  delay->Process(s.data(), 1, 4);
  EXPECT_EQ(s, (std::vector<float>{0, 1, 2, 3}));

  // Feedback 1: an impulse comes back every d + 1 frames without decay.
  auto echo = MakeDsp(AUDIO_EFFECT_DELAY, {0, 9.0 / 48000, 1, 1}, {48000, 1});
  std::vector<float> imp(40, 0.0f);
  imp[0] = 1;
  echo->Process(imp.data(), 1, 40);
  for (int i = 0; i < 40; ++i) EXPECT_NEAR(imp[i], (i > 0 && i % 10 == 0) ? 1.0f : 0.0f, 1e-5) << i;

  // Mix 0: the output is the input exactly while the line fills.
  auto dry = MakeDsp(AUDIO_EFFECT_DELAY, {0, 0.001, 0.5, 0}, {48000, 2});
  std::vector<float> t = Sine(200, 48000, 500, 2);
  const std::vector<float> in = t;
  dry->Process(t.data(), 2, 500);
  EXPECT_EQ(t, in);

  dry->SetFormat({44100, 2});
  EXPECT_EQ(As<DelayEffect>(dry).Line().Frames(), 44100 * 5 + 1);
  EXPECT_EQ(As<DelayEffect>(dry).Line().Channels(), 2);
}

TEST(TimeEffectTest, DelayTimeAndMixGlideOver720Frames) {
  auto d = MakeDsp(AUDIO_EFFECT_DELAY, {0, 0, 0, 0}, {48000, 1});
  d->SetParam(3, 1);
  std::vector<float> s(720, 0.0f);
  s[359] = 1;  // read back at frame 360, where the mix has ramped half way
  d->Process(s.data(), 1, 720);
  EXPECT_NEAR(s[360], 361.0f / 720.0f, 1e-4);
}

TEST(TimeEffectTest, ReverbMixZeroIsExactAndChannelsHaveTheirOwnTails) {
  auto r = MakeDsp(AUDIO_EFFECT_REVERB1, {0, 0.5, 0.5, 0});
  std::vector<float> s = Sine(300, 48000, 3000, 2);
  const std::vector<float> in = s;
  r->Process(s.data(), 2, 3000);
  EXPECT_EQ(s, in);

  auto wet = MakeDsp(AUDIO_EFFECT_REVERB1, {0, 0.5, 0.5, 1});
  std::vector<float> imp(2 * 4000, 0.0f);
  imp[0] = imp[1] = 1;
  wet->Process(imp.data(), 2, 4000);
  int firstL = -1, firstR = -1;
  for (int f = 0; f < 4000 && (firstL < 0 || firstR < 0); ++f) {
    if (firstL < 0 && imp[2 * f] != 0 && f > 0) firstL = f;
    if (firstR < 0 && imp[2 * f + 1] != 0 && f > 0) firstR = f;
  }
  EXPECT_EQ(firstR - firstL, 23);  // the odd channel's tuning is 23 frames longer

  const struct {
    float size, damp, feedback, damp1;
  } cases[] = {{0, 1, 0.7f, 0.4f}, {1, 0, 0.98f, 0}, {2, std::nanf(""), 0.98f, 0}};
  for (const auto& c : cases) {
    r->SetParam(1, c.size);
    r->SetParam(2, c.damp);
    EXPECT_NEAR(As<Reverb1Effect>(r).CombFeedback(), c.feedback, 1e-6);
    EXPECT_NEAR(As<Reverb1Effect>(r).CombDamp1(), c.damp1, 1e-6);
  }
}

TEST(TimeEffectTest, TremoloSquareWaveIsSilentForHalfACycle) {
  auto t = MakeDsp(AUDIO_EFFECT_TREMOLO, {0, 1, 1, 0, 3}, {48000, 1});
  std::vector<float> s(48000, 1.0f);
  t->Process(s.data(), 1, 48000);
  // The table's step: the transition is interpolated over it. The phase accumulates in float
  // (1/48000 a frame), so the edges drift by some tens of frames over the cycle.
  const int step = 48000 / 512, slack = 64;
  for (int f = 0; f < 24000 - step - slack; ++f) ASSERT_EQ(s[f], 0.0f) << f;
  for (int f = 24000 + slack; f < 48000 - step - slack; ++f) ASSERT_NEAR(s[f], 1.0f, 1e-5) << f;
  EXPECT_GT(s[24000 - step / 2], 0.0f);
  EXPECT_LT(s[24000 - step / 2], 1.0f);

  auto still = MakeDsp(AUDIO_EFFECT_TREMOLO, {0, 5, 0, 0, 2}, {48000, 2});
  std::vector<float> u = Sine(100, 48000, 1000, 2);
  const std::vector<float> in = u;
  still->Process(u.data(), 2, 1000);
  EXPECT_EQ(u, in);  // intensity 0: transparent
}

TEST(TimeEffectTest, TremoloOffsetAndShapeLimits) {
  auto t = MakeDsp(AUDIO_EFFECT_TREMOLO, {0, 1, 1, 0.5, 0}, {48000, 2});
  auto& tr = As<TremoloEffect>(t);
  EXPECT_NEAR(tr.Oscillator(1).Phase() - tr.Oscillator(0).Phase(), 0.5f, 1e-6);
  EXPECT_EQ(tr.Oscillator(2).Phase(), tr.Oscillator(0).Phase());
  const float before = tr.Oscillator(1).Phase();
  t->SetParam(3, 0.5f);  // the same offset again moves nothing
  EXPECT_EQ(tr.Oscillator(1).Phase(), before);
  const struct {
    float set;
    int32_t shape;
  } shapes[] = {{3.9f, 3}, {-1, 0}, {7, 4}, {std::nanf(""), 0}};
  for (const auto& c : shapes) {
    t->SetParam(4, c.set);
    EXPECT_EQ(tr.Oscillator(0).Shape(), c.shape) << c.set;
  }
}

}  // namespace
