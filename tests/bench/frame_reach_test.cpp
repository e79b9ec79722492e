// The drawing benchmarks' count at a frame time: the counts a side runs until its frame passes
// the target, the count read from its curve, and which figures and ratios are only bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench/frame_reach.h"

namespace {

constexpr double kTarget = 16.7;

TEST(FrameReach, TheCountAtTheTargetIsMeasuredOnlyWhenALargerCountWentOverIt) {
  struct Case {
    const char* what;
    FrameCurve curve;
    double largest;
    bool largestBound;
    double first;
    bool firstBound;
  };
  const Case cases[] = {
      {"over between two counts", {{0, 1}, {4000, 10}, {5000, 20}}, 4670, false, 4670, false},
      {"within at the last count run", {{0, 1}, {12000, 9}, {16000, 11.75}}, 16000, true, 16000, true},
      // A quiet count above a slow one lifts the largest count within, not the first crossing.
      {"noisy", {{1000, 10}, {2000, 18}, {3000, 16}, {4000, 20}}, 3175, false, 1837.5, false},
      {"within, over, then within again at the end", {{1000, 10}, {2000, 18}, {3000, 16}}, 3000, true, 1837.5, false},
      {"no measure after the last within", {{1000, 10}, {2000, -1}}, 1000, true, 1000, true},
      {"over at once", {{0, 20}, {250, 30}}, 0, false, 0, false},
  };
  for (const Case& c : cases) {
    const FrameReach largest = FrameReach_At(c.curve, kTarget), first = FrameReach_At(c.curve, kTarget, true);
    EXPECT_NEAR(largest.n, c.largest, 0.01) << c.what;
    EXPECT_EQ(largest.bound, c.largestBound) << c.what;
    EXPECT_NEAR(first.n, c.first, 0.01) << c.what;
    EXPECT_EQ(first.bound, c.firstBound) << c.what;
  }
}

TEST(FrameReach, AFigureAtTheRangesEndAndEveryRatioWithItArePrintedAsBounds) {
  const FrameReach measured{4000, false}, other{1000, false}, atEnd{16000, true};
  EXPECT_EQ(FrameReach_Text(measured), "4000");
  EXPECT_EQ(FrameReach_Text(atEnd), ">= 16000 (the range's end, not a measured limit)");
  EXPECT_EQ(FrameReach_RatioText(measured, other), "4.00");
  EXPECT_EQ(FrameReach_RatioText(atEnd, measured), ">= 4.00 (a bound, not measured)");
  EXPECT_EQ(FrameReach_RatioText(measured, atEnd), "<= 0.25 (a bound, not measured)");
  EXPECT_EQ(FrameReach_RatioText(atEnd, atEnd), "not measured (neither figure is a measured limit)");
  EXPECT_EQ(FrameReach_RatioText(measured, FrameReach{0, false}), "none (the second figure is 0)");
}

// Sides whose frame grows by the given ms per thousand counts, each measured at every count it is
// run at; the counts each side ran, in order.
std::vector<FrameCurve> Stepped(const std::vector<double>& msPerThousand, const std::vector<int64_t>& fixed,
                                int64_t ceiling, std::vector<int64_t>* rounds = nullptr) {
  std::vector<FrameCurve> curves(msPerThousand.size());
  FrameReach_Run(curves, fixed, kTarget, ceiling, [&](int64_t n, const std::vector<size_t>& running) {
    if (rounds) rounds->push_back(n);
    std::vector<double> ms;
    for (size_t i : running) ms.push_back(double(n) / 1000 * msPerThousand[i]);
    return ms;
  });
  return curves;
}

TEST(FrameReach, EachSideRunsPastTheFixedCountsUntilItsFramePassesTheTargetOrTheCeiling) {
  const std::vector<int64_t> fixed = {0, 4000, 8000, 16000};
  std::vector<int64_t> rounds;
  // Over within the fixed counts; over just past them; never over.
  const std::vector<FrameCurve> curves = Stepped({3.8, 0.9, 0.01}, fixed, 64000, &rounds);
  EXPECT_EQ(rounds, (std::vector<int64_t>{0, 4000, 8000, 16000, 20000, 25000, 32000, 40000, 50000, 63000, 64000}));
  // Every side runs every fixed count, even past the target; after them only those still within.
  ASSERT_EQ(curves[0].size(), 4u);
  EXPECT_EQ(curves[0].back().first, 16000);
  ASSERT_EQ(curves[1].size(), 5u);
  EXPECT_EQ(curves[1].back().first, 20000);
  EXPECT_EQ(curves[2].back().first, 64000);
  EXPECT_EQ(curves[2].size(), rounds.size());
  const FrameReach slow = FrameReach_At(curves[0], kTarget), quick = FrameReach_At(curves[1], kTarget),
                   never = FrameReach_At(curves[2], kTarget);
  EXPECT_NEAR(slow.n, 16700 / 3.8, 0.5);
  EXPECT_FALSE(slow.bound);
  EXPECT_NEAR(quick.n, 16700 / 0.9, 0.5);
  EXPECT_FALSE(quick.bound);
  EXPECT_EQ(never.n, 64000);
  EXPECT_TRUE(never.bound);
  EXPECT_EQ(FrameReach_RatioText(quick, slow), "4.22");
  EXPECT_EQ(FrameReach_RatioText(never, slow), ">= 14.56 (a bound, not measured)");
}

TEST(FrameReach, ASideWithNoMeasureAtACountStopsThere) {
  std::vector<FrameCurve> curves(2);
  FrameReach_Run(curves, {0, 1000}, kTarget, 100000, [](int64_t n, const std::vector<size_t>& running) {
    std::vector<double> ms;
    for (size_t i : running) ms.push_back(i == 0 && n >= 2000 ? -1.0 : 1.0);
    return ms;
  });
  EXPECT_EQ(curves[0].back(), (std::pair<int64_t, double>{2000, -1.0}));
  EXPECT_EQ(curves[1].back().first, 100000);
  EXPECT_TRUE(FrameReach_At(curves[0], kTarget).bound);
}

TEST(FrameReach, CountsAfterTheFixedOnesGrowFromZeroAndStopAtTheCeiling) {
  const std::vector<FrameCurve> curves = Stepped({0}, {0}, 3000);
  const FrameCurve expected = {{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}};
  EXPECT_EQ(curves[0], expected);
}

}  // namespace
