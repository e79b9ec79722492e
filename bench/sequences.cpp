// Animation-curve evaluation: the animcurve_channel_evaluate builtin on a 100-point catmull-rom
// channel (16 samples a segment, sampled once, then bisected), called the way generated code
// calls a builtin, against a plain linear interpolation of the same 100 points in a std::vector
// (binary search and a lerp), at the same 1,024 positions spread over 0..1. Both answer "the
// value at x"; the ratio is what the builtin's argument checks, the struct channel and the
// denser sampled polyline cost over the bare search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/object_world.h"
#include "bench/ratio_reporter.h"
#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/data/general_info.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/sequence_builtins.h"

namespace {

constexpr int kPoints = 100;
constexpr int kPositions = 1024;

float PointValue(int i) { return std::sin(float(i) * 0.37f) * 40.0f + float(i % 7); }
float PointX(int i) { return float(i) / float(kPoints - 1); }

std::vector<float> Positions() {
  std::vector<float> p(kPositions);
  for (int i = 0; i < kPositions; ++i) p[size_t(i)] = float((i * 389) % kPositions) / float(kPositions - 1);
  return p;
}

CAnimCurveChannel* CatmullChannel() {
  auto* ch = new CAnimCurveChannel();
  GC_KeepAlive(ch);
  std::vector<CCurvePoint*> points;
  for (int i = 0; i < kPoints; ++i) {
    auto* p = new CCurvePoint();
    p->posx = PointX(i);
    p->value = PointValue(i);
    points.push_back(p);
  }
  ch->SetPoints(points.data(), kPoints);
  ch->type = CAnimCurveChannel::kCatmullRom;
  return ch;
}

void BM_AnimCurveChannelEvaluate(benchmark::State& state) {
  Bench_SetupObjectWorld();
  GeneralInfo_Get().newerBehaviour = true;
  BuiltinFunction_Clear();
  SequenceBuiltins_Register();
  int id = -1;
  BuiltinFunction_Find("animcurve_channel_evaluate", &id);
  CAnimCurveChannel* ch = CatmullChannel();
  const std::vector<float> positions = Positions();
  RValue args[2];
  args[0].ConstructFromObject(ch);
  args[0].flags = 0;
  RValue* argv[2] = {&args[0], &args[1]};
  RValue result;
  result.ConstructFromDouble(0);
  double sum = 0;
  for (auto _ : state) {
    for (float x : positions) {
      args[1].ConstructFromDouble(x);
      Code_CallBuiltin(nullptr, nullptr, &result, 2, id, argv);
      sum += result.val;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kPositions);
  GCObjectContainer_Remove(ch);
  BuiltinFunction_Clear();
}
BENCHMARK(BM_AnimCurveChannelEvaluate);

// The baseline: the 100 points as (x, y) pairs, std::upper_bound for the segment, then a lerp.
void BM_PlainLinearInterpolation(benchmark::State& state) {
  std::vector<float> xs(kPoints), ys(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    xs[size_t(i)] = PointX(i);
    ys[size_t(i)] = PointValue(i);
  }
  const std::vector<float> positions = Positions();
  double sum = 0;
  for (auto _ : state) {
    for (float x : positions) {
      const float t = std::clamp(x, 0.0f, 1.0f);
      const size_t hi = size_t(std::upper_bound(xs.begin() + 1, xs.end() - 1, t) - xs.begin());
      const size_t lo = hi - 1;
      const float h = (t - xs[lo]) / (xs[hi] - xs[lo]);
      sum += double(ys[lo] + h * (ys[hi] - ys[lo]));
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kPositions);
}
BENCHMARK(BM_PlainLinearInterpolation);

void Report(RatioReporter& r) {
  r.Ratio("animcurve_channel_evaluate (catmull-rom, 100 points) / plain linear interpolation",
          "BM_AnimCurveChannelEvaluate", "BM_PlainLinearInterpolation");
}

}  // namespace

int main(int argc, char** argv) { return RatioReporter_Main(argc, argv, Report); }
