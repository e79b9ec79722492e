// mp_grid_path's search against a plain A* over the same grid, in the same run: a 128 x 128 grid
// with 30% of its cells blocked (fixed seed), the same 64 start and goal pairs for both, four
// neighbours each. Before timing, both must find a path for every pair and agree on each path's
// number of steps, or the run is skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <queue>
#include <random>
#include <utility>
#include <vector>

#include "bench/ratio_reporter.h"
#include "runtime/core/memory/memory.h"
#include "runtime/world/motion/mp_grid.h"
#include "runtime/world/paths/path.h"

namespace {

constexpr int32_t kSize = 128, kCell = 16;

struct World {
  int32_t grid = -1;
  std::vector<uint8_t> blocked;  // row-major, for the baseline
  std::vector<std::pair<int32_t, int32_t>> pairs;  // (start cell, goal cell), row-major indices
  bool agreed = false;
};

// Steps of a shortest four-neighbour path by a plain A* (Manhattan distance), with its path of
// cell centres written out as the engine writes its path; -1 when there is none.
int32_t AStar(const std::vector<uint8_t>& blocked, int32_t start, int32_t goal, std::vector<std::pair<float, float>>& out) {
  static std::vector<int32_t> g, parent;
  g.assign(size_t(kSize) * kSize, INT32_MAX);
  parent.assign(size_t(kSize) * kSize, -1);
  using Node = std::pair<int32_t, int32_t>;  // (f, cell)
  std::priority_queue<Node, std::vector<Node>, std::greater<Node>> open;
  const int32_t gx = goal % kSize, gy = goal / kSize;
  auto h = [&](int32_t c) { return std::abs(c % kSize - gx) + std::abs(c / kSize - gy); };
  g[size_t(start)] = 0;
  open.push({h(start), start});
  while (!open.empty()) {
    const auto [f, c] = open.top();
    open.pop();
    if (c == goal) break;
    if (f - h(c) > g[size_t(c)]) continue;  // a stale entry
    const int32_t x = c % kSize, y = c / kSize;
    const int32_t next[4] = {x > 0 ? c - 1 : -1, x < kSize - 1 ? c + 1 : -1, y > 0 ? c - kSize : -1,
                             y < kSize - 1 ? c + kSize : -1};
    for (int32_t n : next) {
      if (n < 0 || blocked[size_t(n)] || g[size_t(c)] + 1 >= g[size_t(n)]) continue;
      g[size_t(n)] = g[size_t(c)] + 1;
      parent[size_t(n)] = c;
      open.push({g[size_t(n)] + h(n), n});
    }
  }
  if (g[size_t(goal)] == INT32_MAX) return -1;
  out.clear();
  for (int32_t c = goal; c >= 0; c = parent[size_t(c)])
    out.push_back({float(c % kSize * kCell) + kCell / 2.0f, float(c / kSize * kCell) + kCell / 2.0f});
  std::reverse(out.begin(), out.end());
  return g[size_t(goal)];
}

World& TheWorld() {
  static World w = [] {
    World w;
    MemoryManager_Init();
    w.grid = MPGrid_Create(0, 0, kSize, kSize, kCell, kCell);
    w.blocked.assign(size_t(kSize) * kSize, 0);
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int32_t y = 0; y < kSize; ++y)
      for (int32_t x = 0; x < kSize; ++x)
        if (unit(rng) < 0.3f) {
          w.blocked[size_t(y * kSize + x)] = 1;
          MPGrid_AddCell(w.grid, x, y);
        }
    // Pairs of free cells far apart that a path joins.
    std::uniform_int_distribution<int32_t> cell(0, kSize * kSize - 1);
    std::vector<std::pair<float, float>> scratch;
    while (w.pairs.size() < 64) {
      const int32_t s = cell(rng), g = cell(rng);
      if (w.blocked[size_t(s)] || w.blocked[size_t(g)]) continue;
      if (std::abs(s % kSize - g % kSize) + std::abs(s / kSize - g / kSize) < kSize / 2) continue;
      if (AStar(w.blocked, s, g, scratch) < 0) continue;
      w.pairs.push_back({s, g});
    }
    // Both searches must agree on every path's length before anything is timed.
    CPath path;
    w.agreed = true;
    for (auto [s, g] : w.pairs) {
      const bool found = MPGrid_Get(w.grid)->FindPath(&path, s % kSize * kCell + 8, s / kSize * kCell + 8,
                                                      g % kSize * kCell + 8, g / kSize * kCell + 8, false);
      // Points: start, the cells between, goal; the steps are one fewer.
      if (!found || path.GetNumberOfPoints() - 1 != AStar(w.blocked, s, g, scratch)) w.agreed = false;
    }
    return w;
  }();
  return w;
}

void BM_MpGridPath(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.agreed) {
    state.SkipWithError("the grid search and A* disagree");
    return;
  }
  CPath path;
  CGrid* grid = MPGrid_Get(w.grid);
  for (auto _ : state) {
    for (auto [s, g] : w.pairs) {
      const bool found = grid->FindPath(&path, s % kSize * kCell + 8, s / kSize * kCell + 8, g % kSize * kCell + 8,
                                        g / kSize * kCell + 8, false);
      benchmark::DoNotOptimize(found);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(w.pairs.size()));
}

void BM_PlainAStar(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.agreed) {
    state.SkipWithError("the grid search and A* disagree");
    return;
  }
  std::vector<std::pair<float, float>> out;
  for (auto _ : state) {
    for (auto [s, g] : w.pairs) benchmark::DoNotOptimize(AStar(w.blocked, s, g, out));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(w.pairs.size()));
}

BENCHMARK(BM_MpGridPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainAStar)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    reporter.Ratio("mp_grid_path / plain A* (64 paths on 128x128, 30% blocked)", "BM_MpGridPath", "BM_PlainAStar");
  });
}
