// Runtime core: pooled allocation, CHashMap lookups and value copies, each beside a baseline
// measured in the same run (glibc malloc/free, std::unordered_map, std::shared_ptr/std::string).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench/ratio_reporter.h"
#include "runtime/core/hash_map.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/mutex.h"
#include "runtime/core/value.h"

namespace {

struct Setup {
  Setup() {
    Thread_MarkMainThread();
    MemoryManager_Init();
    // The engine always runs worker threads; once a thread has existed, the standard library
    // also counts shared_ptr references atomically, as it would in the game.
    std::thread([] {}).join();
  }
} g_setup;

// ---- allocate + free ------------------------------------------------------------------------

void BM_Pool_AllocFree(benchmark::State& state) {
  const uint64_t size = uint64_t(state.range(0));
  for (auto _ : state) {
    void* p = MemoryManager_Alloc(size, "bench", 1, false);
    benchmark::DoNotOptimize(p);
    MemoryManager_Free(p);
  }
}
void BM_Malloc_AllocFree(benchmark::State& state) {
  const size_t size = size_t(state.range(0));
  for (auto _ : state) {
    void* p = malloc(size);
    benchmark::DoNotOptimize(p);
    free(p);
  }
}
// 256 live blocks at a time, freed in allocation order (a container's life, not one hot block).
void BM_Pool_Batch256(benchmark::State& state) {
  const uint64_t size = uint64_t(state.range(0));
  void* blocks[256];
  for (auto _ : state) {
    for (auto& b : blocks) b = MemoryManager_Alloc(size, "bench", 1, false);
    benchmark::DoNotOptimize(blocks);
    for (auto& b : blocks) MemoryManager_Free(b);
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
void BM_Malloc_Batch256(benchmark::State& state) {
  const size_t size = size_t(state.range(0));
  void* blocks[256];
  for (auto _ : state) {
    for (auto& b : blocks) b = malloc(size);
    benchmark::DoNotOptimize(blocks);
    for (auto& b : blocks) free(b);
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
int RegisterAllocs() {
  for (int64_t size : {8, 16, 32, 64, 128, 256, 512}) {
    benchmark::RegisterBenchmark("BM_Malloc_AllocFree", BM_Malloc_AllocFree)->Arg(size);
    benchmark::RegisterBenchmark("BM_Pool_AllocFree", BM_Pool_AllocFree)->Arg(size);
  }
  for (int64_t size : {16, 128, 512}) {
    benchmark::RegisterBenchmark("BM_Malloc_Batch256", BM_Malloc_Batch256)->Arg(size);
    benchmark::RegisterBenchmark("BM_Pool_Batch256", BM_Pool_Batch256)->Arg(size);
  }
  return 0;
}
const int g_allocs = RegisterAllocs();

// ---- int-key lookup -------------------------------------------------------------------------

struct Keys {
  std::vector<int32_t> present, absent;
  explicit Keys(int n) {
    std::mt19937 rng(42);
    std::unordered_map<int32_t, bool> used;
    while (int(present.size()) < n) {
      int32_t k = int32_t(rng() & 0x7FFFFFFF);
      if (used.emplace(k, true).second) present.push_back(k);
    }
    while (int(absent.size()) < n) {
      int32_t k = int32_t(rng() & 0x7FFFFFFF);
      if (used.emplace(k, true).second) absent.push_back(k);
    }
    // Probes visit the keys in an order unrelated to insertion, so neither table gains from
    // nodes or entries laid out in insertion order.
    hitOrder = present;
    std::shuffle(hitOrder.begin(), hitOrder.end(), rng);
  }
  std::vector<int32_t> hitOrder;
};

void BM_CHashMap_Lookup(benchmark::State& state) {
  const int n = int(state.range(0));
  const bool hit = state.range(1) != 0;
  Keys keys(n);
  CHashMap<int32_t, int32_t> map;
  for (int i = 0; i < n; ++i) map.Insert(keys.present[size_t(i)], i);
  const std::vector<int32_t>& probe = hit ? keys.hitOrder : keys.absent;
  int64_t sum = 0;  // the found values are used, as a caller would
  // One iteration looks up every probe key, so the harness's own per-iteration cost does not
  // dilute the comparison; time is reported per lookup.
  for (auto _ : state) {
    for (int32_t key : probe) {
      auto* e = map.Find(key);
      sum += e ? e->value : -1;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(probe.size()));
}
void BM_UnorderedMap_Lookup(benchmark::State& state) {
  const int n = int(state.range(0));
  const bool hit = state.range(1) != 0;
  Keys keys(n);
  std::unordered_map<int32_t, int32_t> map;
  for (int i = 0; i < n; ++i) map.emplace(keys.present[size_t(i)], i);
  const std::vector<int32_t>& probe = hit ? keys.hitOrder : keys.absent;
  int64_t sum = 0;
  for (auto _ : state) {
    for (int32_t key : probe) {
      auto it = map.find(key);
      sum += it != map.end() ? it->second : -1;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(probe.size()));
}
// Args: key count, 1 = hit / 0 = miss. Each map runs right after its baseline with the same
// arguments, so the two see the same machine load.
int RegisterLookups() {
  for (int64_t n : {64, 4096, 262144})
    for (int64_t hit : {1, 0}) {
      benchmark::RegisterBenchmark("BM_UnorderedMap_Lookup", BM_UnorderedMap_Lookup)->Args({n, hit});
      benchmark::RegisterBenchmark("BM_CHashMap_Lookup", BM_CHashMap_Lookup)->Args({n, hit});
    }
  return 0;
}
const int g_lookups = RegisterLookups();

// ---- value copies ---------------------------------------------------------------------------

void BM_RValue_CopyString(benchmark::State& state) {
  RValue src;
  RValue::InitString(src, "a string value of some thirty-odd bytes");
  RValue dst;
  dst.ConstructFromDouble(0);
  for (auto _ : state) {
    dst = src;  // reference +1 (and the previous copy's -1)
    benchmark::DoNotOptimize(dst);
  }
  RValue::Free(dst);
  RValue::Free(src);
}
void BM_RValue_CopyConstructAndFree(benchmark::State& state) {
  RValue src;
  RValue::InitString(src, "a string value of some thirty-odd bytes");
  for (auto _ : state) {
    RValue dst;
    dst.CopyConstruct(src);
    benchmark::DoNotOptimize(dst);
    RValue::FreeIfOwning(dst);
  }
  RValue::Free(src);
}
// Copy and release of a reference-counted handle (assignment of the same pointer would be
// skipped by shared_ptr, so this copies into a fresh one, like CopyConstructAndFree).
void BM_SharedPtr_CopyAndRelease(benchmark::State& state) {
  auto src = std::make_shared<std::string>("a string value of some thirty-odd bytes");
  for (auto _ : state) {
    std::shared_ptr<std::string> dst(src);
    benchmark::DoNotOptimize(dst);
  }
}
void BM_StdString_Copy(benchmark::State& state) {
  std::string src = "a string value of some thirty-odd bytes";
  std::string dst;
  for (auto _ : state) {
    dst.clear();
    dst.shrink_to_fit();
    dst = src;
    benchmark::DoNotOptimize(dst);
  }
}
void BM_RValue_CopyReal(benchmark::State& state) {
  RValue src;
  src.ConstructFromDouble(2.5);
  src.flags = 0;
  RValue dst;
  dst.ConstructFromDouble(0);
  for (auto _ : state) {
    dst = src;
    benchmark::DoNotOptimize(dst);
  }
}
BENCHMARK(BM_RValue_CopyString);
BENCHMARK(BM_RValue_CopyReal);
BENCHMARK(BM_RValue_CopyConstructAndFree);
BENCHMARK(BM_SharedPtr_CopyAndRelease);
BENCHMARK(BM_StdString_Copy);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    reporter.PrefixRatios({
        {"BM_Pool_AllocFree", "BM_Malloc_AllocFree"},
        {"BM_Pool_Batch256", "BM_Malloc_Batch256"},
        {"BM_CHashMap_Lookup", "BM_UnorderedMap_Lookup"},
        {"BM_RValue_CopyConstructAndFree", "BM_SharedPtr_CopyAndRelease"},
        {"BM_RValue_CopyString", "BM_StdString_Copy"},
    });
  });
}
