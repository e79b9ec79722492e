// A console reporter that keeps each benchmark's time per iteration (the median when repeated)
// so that main() can print engine figures as ratios to their baselines of the same run.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> perIteration;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      if (r.run_type == Run::RT_Iteration && r.iterations == 0) continue;
      perIteration[r.run_name.str()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Prints time(a) / time(b).
  void Ratio(const char* what, const char* a, const char* b, const char* target) {
    auto ia = perIteration.find(a), ib = perIteration.find(b);
    if (ia == perIteration.end() || ib == perIteration.end()) return;
    printf("%s: %.2fx (%s)\n", what, ia->second / ib->second, target);
  }
};

// A benchmark program's main: runs the benchmarks the command line selects through a
// RatioReporter, then `report` prints the program's ratios from it.
inline int RatioReporter_Main(int argc, char** argv, void (*report)(RatioReporter&)) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  report(reporter);
  benchmark::Shutdown();
  return 0;
}
