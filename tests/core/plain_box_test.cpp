// The plain-box test: a deep overlap answered at once agrees with the overlap and pixel-centre
// rounding it skips, for boxes near and past two pixels of overlap, at small and large
// coordinates, with NaN and infinite edges; the steps two boxes are sure to go on meeting do meet;
// runs of float steps taken at once land where the steps one by one do.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "runtime/core/plain_box.h"

namespace {

bool FullTest(const PlainBox& a, const PlainBox& b) {
  return PlainBox_Overlap(a, b, 0.0f) && PlainBox_OverlapHoldsCentres(a, b);
}

TEST(PlainBoxTest, ADeepOverlapMeetsExactlyWhereTheRoundedTestDoes) {
  std::mt19937 rng(99);
  const float kBases[] = {0.0f, 0.37f, -517.25f, 4095.5f, 4194303.0f, 8388600.0f, 3.0e7f};
  int deep = 0;
  for (float base : kBases) {
    std::uniform_real_distribution<float> offset(-3.0f, 70.0f), size(0.0f, 66.0f);
    for (int i = 0; i < 20000; ++i) {
      const float al = base + offset(rng), at = base + offset(rng);
      PlainBox a{al, at, al + size(rng), at + size(rng)};
      // The other box's edges close to two pixels inside or outside a's, often exactly there.
      const auto near = [&](float edge) {
        const float d = std::uniform_real_distribution<float>(-2.5f, 2.5f)(rng);
        return rng() % 4 == 0 ? edge + std::round(d * 2) / 2 : edge + d;
      };
      PlainBox b{near(a.left), near(a.top), near(a.right), near(a.bottom)};
      if (rng() % 2) b = PlainBox{near(a.right) - 2, near(a.bottom) - 2, a.right + size(rng), a.bottom + size(rng)};
      const auto boxes = [&] {
        return testing::Message() << base << ": " << a.left << "," << a.top << "," << a.right << "," << a.bottom
                                  << " / " << b.left << "," << b.top << "," << b.right << "," << b.bottom;
      };
      ASSERT_EQ(PlainBox_Meet(a, b, false), FullTest(a, b)) << boxes();
      ASSERT_EQ(PlainBox_Meet(b, a, false), FullTest(b, a)) << boxes();
      deep += PlainBox_DeepOverlap(a, b);
    }
  }
  EXPECT_GT(deep, 10000);  // the shortcut was taken, not only the full test
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const PlainBox box{0, 0, 10, 10};
  for (const PlainBox& odd : {PlainBox{nan, 0, 10, 10}, PlainBox{0, 0, nan, 10}, PlainBox{-inf, 0, inf, 10},
                              PlainBox{0, -inf, 10, inf}, PlainBox{inf, 0, inf, 10}}) {
    EXPECT_EQ(PlainBox_Meet(box, odd, false), FullTest(box, odd));
    EXPECT_EQ(PlainBox_Meet(odd, box, false), FullTest(odd, box));
  }
}

// Pairs pushed apart step by step, as a push apart moves them: every step the bound calls sure
// meets, at whole and real bounds, mirrored and scaled shapes, small and large positions, and the
// bound is no empty promise (it covers most of the steps where the boxes overlap deeply).
TEST(PlainBoxTest, TheStepsSureToMeetDoMeet) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float kBases[] = {0.0f, 613.3f, -2047.75f, 70000.5f, 3.0e6f};
  int64_t sureSteps = 0, meetingSteps = 0;
  for (float base : kBases) {
    for (int i = 0; i < 4000; ++i) {
      const bool whole = rng() % 2;
      const auto shape = [&] {
        const float w = 2 + 40 * unit(rng), h = 2 + 40 * unit(rng);
        const float sx = (rng() % 3 == 0 ? -1.0f : 1.0f) * (0.5f + 1.5f * unit(rng)), sy = 0.5f + 1.5f * unit(rng);
        return PlainBoxShape::Of(0, 0, std::round(w), std::round(h), std::round(w / 2), std::round(h / 2), sx, sy, whole);
      };
      const PlainBoxShape as = shape(), bs = shape();
      float ax = base + 30 * unit(rng), ay = base + 30 * unit(rng);
      float bx = ax + 10 * (unit(rng) - 0.5f), by = ay + 10 * (unit(rng) - 0.5f);
      const double angle = 6.283185307179586 * unit(rng), share = unit(rng);
      const double dx = std::cos(angle), dy = std::sin(angle);
      const double adx = -dx * share * (0.2 + unit(rng)), ady = -dy * share * (0.2 + unit(rng));
      const double bdx = dx * (1 - share), bdy = dy * (1 - share);
      int sure = 0;  // steps from here on the last bound called sure
      for (int step = 0; step < 300; ++step) {
        const bool meets = PlainBox_Meet(as.At(ax, ay), bs.At(bx, by), whole);
        meetingSteps += meets;
        if (sure > 0) {
          --sure;
          ++sureSteps;
          ASSERT_TRUE(meets) << "base " << base << " pair " << i << " step " << step << " whole " << whole;
        } else {
          sure = PlainBox_SureMeetingSteps(as, ax, ay, adx, ady, bs, bx, by, bdx, bdy, whole, 4096);
        }
        ax = float(ax + adx), ay = float(ay + ady), bx = float(bx + bdx), by = float(by + bdy);
      }
    }
  }
  EXPECT_GT(sureSteps, meetingSteps / 2);
  // Nothing is sure of boxes that do not overlap, or of NaN positions.
  const PlainBoxShape box = PlainBoxShape::Of(0, 0, 9, 9, 0, 0, 1, 1, false);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(PlainBox_SureMeetingSteps(box, 0, 0, 1, 0, box, 20, 0, -1, 0, false, 4096), 0);
  EXPECT_EQ(PlainBox_SureMeetingSteps(box, nan, 0, 1, 0, box, 2, 0, -1, 0, false, 4096), 0);
  EXPECT_EQ(PlainBox_SureMeetingSteps(box, 0, 0, 0.5, 0, box, 1, 0, 0.5, 0, false, 4), 4);
}

// Runs of float steps taken at once land where the steps one by one do, for deltas at, near and
// between half spacings, across binade ends and zero; and a run that would cross them is refused.
TEST(PlainBoxTest, StepsAtOneSpacingLandWhereTheStepsDo) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  int taken = 0, refused = 0;
  for (int i = 0; i < 200000; ++i) {
    const float c = (rng() % 2 ? -1.0f : 1.0f) * std::ldexp(1.0f + unit(rng), int(rng() % 24) - 4);
    int e;
    (void)std::frexp(c, &e);
    const double q = std::ldexp(1.0, e - 24);
    double d = (unit(rng) - 0.5) * std::ldexp(1.0, int(rng() % 8) - 2);
    if (rng() % 4 == 0) d = (std::round(d / q) + 0.5) * q;  // a tie at the spacing
    if (rng() % 4 == 1) d = (std::round(d / q) + 0.5) * q * (1 + 1e-9);
    const int n = 1 + int(rng() % 40);
    float stepped = c;
    bool changed = false;
    for (int k = 0; k < n; ++k) {
      const float next = float(stepped + d);
      changed |= next != stepped;
      stepped = next;
    }
    float atOnce = 0;
    bool moves = false;
    if (PlainBox_StepsAtOneSpacing(c, d, n, &atOnce, &moves)) {
      ++taken;
      ASSERT_EQ(atOnce, stepped) << c << " + " << d << " x " << n;
      ASSERT_EQ(moves, changed) << c << " + " << d << " x " << n;
    } else {
      ++refused;
    }
  }
  EXPECT_GT(taken, 50000);
  EXPECT_GT(refused, 10000);
  float out;
  bool moves;
  EXPECT_FALSE(PlainBox_StepsAtOneSpacing(1023.5f, 0.25, 4, &out, &moves));  // reaches 1024
  EXPECT_FALSE(PlainBox_StepsAtOneSpacing(0.0f, 0.25, 4, &out, &moves));
  EXPECT_TRUE(PlainBox_StepsAtOneSpacing(600.0f, 0.25, 4, &out, &moves));
  EXPECT_EQ(out, 601.0f);
}

}  // namespace
