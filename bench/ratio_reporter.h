// A console reporter that keeps each benchmark's wall and CPU time per iteration, so that a program
// can print the engine-to-baseline ratios of one run after the table. A ratio is printed for wall
// time with the CPU-time ratio beside it: on a shared machine the two part when the process waits.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> perIteration;     // wall time per iteration
  std::map<std::string, double> cpuPerIteration;  // CPU time per iteration
  std::map<std::string, std::map<std::string, double>> counters;  // user counters by run
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the benchmark; a single run stands for itself.
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      if (r.run_type == Run::RT_Iteration && r.iterations == 0) continue;
      perIteration[r.run_name.str()] = r.GetAdjustedRealTime();
      cpuPerIteration[r.run_name.str()] = r.GetAdjustedCPUTime();
      for (const auto& [key, counter] : r.counters) counters[r.run_name.str()][key] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Prints "what: <wall time of a / wall time of b>x wall, <same for CPU time>x cpu", with
  // " (note)" when a note is given; nothing when either benchmark did not run.
  void Ratio(const char* what, const std::string& a, const std::string& b, const char* note = nullptr) {
    auto ia = perIteration.find(a), ib = perIteration.find(b);
    if (ia == perIteration.end() || ib == perIteration.end()) return;
    double cpuA = cpuPerIteration[a], cpuB = cpuPerIteration[b];
    printf("%s: %.2fx wall, %.2fx cpu", what, ia->second / ib->second, cpuB > 0 ? cpuA / cpuB : 0.0);
    if (note) printf(" (%s)", note);
    printf("\n");
  }
  // Prints "<name> / the 16.7 ms frame: <wall time per iteration / 16.7 ms>x" for each of the
  // named benchmarks that ran: the game benchmarks' yardstick, a frame at 60 frames a second.
  void AgainstFrame(std::initializer_list<std::string> names) {
    for (const std::string& name : names) {
      auto it = perIteration.find(name);
      if (it != perIteration.end() && it->second > 0)
        printf("%s / the 16.7 ms frame: %.4fx\n", name.c_str(), it->second / (1000.0 / 60));
    }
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
