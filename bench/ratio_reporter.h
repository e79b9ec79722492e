// Prints the usual table, then each engine figure as a ratio to its baseline of the same run
// (above 1 = the engine's version is faster). Pairs name an engine benchmark and its baseline;
// runs with the same arguments are matched.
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
  explicit RatioReporter(std::vector<std::pair<const char*, const char*>> pairs) : pairs_(std::move(pairs)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      std::string name = r.run_name.str();
      times_[name] = r.GetAdjustedRealTime();
      order_.push_back(name);
    }
  }
  void PrintRatios() {
    printf("\nratio = baseline time / engine time\n");
    for (const std::string& name : order_) {
      for (const auto& [mine, base] : pairs_) {
        if (name.rfind(mine, 0) != 0) continue;
        std::string baseName = base + name.substr(strlen(mine));
        auto it = times_.find(baseName);
        if (it != times_.end())
          printf("%-40s vs %-40s %.2fx\n", name.c_str(), baseName.c_str(), it->second / times_[name]);
      }
    }
  }

 private:
  std::vector<std::pair<const char*, const char*>> pairs_;
  std::map<std::string, double> times_;
  std::vector<std::string> order_;
};
