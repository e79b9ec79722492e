// A console reporter that keeps each benchmark's time per iteration, so that a program can
// print the engine-to-baseline ratios of one run after the table.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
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
  // For every run whose name begins with an engine prefix, the ratio baseline time / engine time
  // against the baseline prefix's run with the same arguments ("BM_A/64" against "BM_B/64").
  void PrefixRatios(const std::vector<std::pair<const char*, const char*>>& enginesAndBaselines) {
    printf("\nratio = baseline time / engine time\n");
    for (const auto& run : perIteration) {
      const std::string& name = run.first;
      for (const auto& [engine, baseline] : enginesAndBaselines) {
        if (name.rfind(engine, 0) != 0) continue;
        std::string base = baseline + name.substr(strlen(engine));
        Ratio((name + " vs " + base).c_str(), base, name);
      }
    }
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
