// A console reporter that keeps each benchmark's time per iteration, so that a program can
// print the engine-to-baseline ratios of one run after the table.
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
    // With repetitions the median stands for the benchmark; a single run stands for itself.
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      if (r.run_type == Run::RT_Iteration && r.iterations == 0) continue;
      perIteration[r.run_name.str()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Prints "what: <time of a / time of b>x", with " (note)" when a note is given; nothing when
  // either benchmark did not run.
  void Ratio(const char* what, const std::string& a, const std::string& b, const char* note = nullptr) {
    auto ia = perIteration.find(a), ib = perIteration.find(b);
    if (ia == perIteration.end() || ib == perIteration.end()) return;
    if (note)
      printf("%s: %.2fx (%s)\n", what, ia->second / ib->second, note);
    else
      printf("%s: %.2fx\n", what, ia->second / ib->second);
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
