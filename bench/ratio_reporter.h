// A console reporter that keeps each run's time per iteration, so that a benchmark program can
// print the ratio of two runs measured in the same process.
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
  void Ratio(const char* what, const char* a, const char* b, const char* target) {
    auto ia = perIteration.find(a), ib = perIteration.find(b);
    if (ia == perIteration.end() || ib == perIteration.end()) return;
    printf("%s: %.2fx (%s)\n", what, ia->second / ib->second, target);
  }
};

