// The plain-box test: a deep overlap answered at once agrees with the overlap and pixel-centre
// rounding it skips, for boxes near and past two pixels of overlap, at small and large
// coordinates, with NaN and infinite edges.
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

}  // namespace
