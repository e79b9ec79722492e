// How many things a side of a drawing benchmark holds within a frame time: the counts it runs
// grow until its mean frame passes the target or the counts reach a ceiling, and the count at the
// target is read from the curve it measured. A curve that never passed the target gives only a
// bound (the real count is at least the last one run), and so does every ratio taken with it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// Mean frame times (ms) by count, in the order run (counts only grow); a count without a measure
// (its run failed, or the filter left it out) has a negative time.
using FrameCurve = std::vector<std::pair<int64_t, double>>;

// The count after n: a quarter more and at least a thousand more, rounded up to a thousand, at
// most the ceiling.
inline int64_t FrameReach_NextCount(int64_t n, int64_t ceiling) {
  return std::min(ceiling, (std::max(n * 5 / 4, n + 1000) + 999) / 1000 * 1000);
}

// Whether the side is to run at the next count: measured within the target at its last count,
// which is below the ceiling.
inline bool FrameReach_GoesOn(const FrameCurve& curve, double target, int64_t ceiling) {
  return !curve.empty() && curve.back().second >= 0 && curve.back().second <= target && curve.back().first < ceiling;
}

// Runs every side at each of the fixed counts, then each side that goes on at the counts after
// the last (FrameReach_NextCount) until none does. `measure(n, sides)` runs the listed sides
// (indices into `curves`, in order) at n and gives each one's mean frame, negative for none.
template <class Measure>
void FrameReach_Run(std::vector<FrameCurve>& curves, const std::vector<int64_t>& fixed, double target,
                    int64_t ceiling, Measure&& measure) {
  int64_t n = 0;
  for (size_t round = 0;; ++round) {
    const bool inFixed = round < fixed.size();
    n = inFixed ? fixed[round] : FrameReach_NextCount(n, ceiling);
    std::vector<size_t> running;
    for (size_t i = 0; i < curves.size(); ++i)
      if (inFixed || FrameReach_GoesOn(curves[i], target, ceiling)) running.push_back(i);
    if (running.empty()) return;
    const std::vector<double> ms = measure(n, running);
    for (size_t k = 0; k < running.size(); ++k) curves[running[k]].emplace_back(n, k < ms.size() ? ms[k] : -1.0);
  }
}

// A count at the target; `bound` when no count run after it went over the target (the side's
// counts ended within it), so that the real count is at least this one.
struct FrameReach {
  double n = 0;
  bool bound = true;
};

// The largest count whose mean frame is within the target, interpolated towards the next count
// when that one is over it (frame times on a shared machine are noisy: a count above a slower one
// can still be within the target). With `firstCrossing` the count where the curve first goes over
// the target instead (interpolated from the count before): a quiet moment at a high count then
// cannot lift it.
inline FrameReach FrameReach_At(const FrameCurve& curve, double target, bool firstCrossing = false) {
  FrameReach best;
  for (size_t k = 0; k < curve.size(); ++k) {
    const double t = curve[k].second;
    if (t > target) best.bound = false;  // a count past the best one went over the target
    if (t < 0 || t > target) {
      if (firstCrossing) break;
      continue;
    }
    best = {double(curve[k].first), true};
    if (k + 1 < curve.size()) {
      const double next = curve[k + 1].second;
      if (next > target) best.n += double(curve[k + 1].first - curve[k].first) * (target - t) / (next - t);
    }
  }
  return best;
}

// "4395", or ">= 16000 (the range's end, not a measured limit)".
inline std::string FrameReach_Text(const FrameReach& r) {
  char text[96];
  snprintf(text, sizeof text, r.bound ? ">= %.0f (the range's end, not a measured limit)" : "%.0f", r.n);
  return text;
}

// a / b: measured when both are; at least the quotient when only a is a bound, at most it when
// only b is; none when both are bounds or b is no count.
inline std::string FrameReach_RatioText(const FrameReach& a, const FrameReach& b) {
  if (a.bound && b.bound) return "not measured (neither figure is a measured limit)";
  if (b.n <= 0) return "none (the second figure is 0)";
  char text[96];
  snprintf(text, sizeof text, "%s%.2f%s", a.bound ? ">= " : b.bound ? "<= " : "", a.n / b.n,
           a.bound || b.bound ? " (a bound, not measured)" : "");
  return text;
}
