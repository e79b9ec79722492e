// Figures of a benchmark's own samples, for those that time each call themselves.
#pragma once
#include <algorithm>
#include <vector>

// The middle sample (the upper of the two middle ones for an even count); 0 for none.
inline double Bench_Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  return samples[samples.size() / 2];
}
