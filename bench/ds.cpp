// Data structures against plain std:: containers doing the same work in the same run: map
// string-key set and get against std::unordered_map<std::string, RValue>, list append and index
// against std::vector<RValue>, and reading back a 10 MB map text against decoding the same hex
// into a std::unordered_map by hand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/ratio_reporter.h"
#include "runtime/core/memory.h"
#include "runtime/ds/ds_list.h"
#include "runtime/ds/ds_map.h"

namespace {
void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  MemoryManager_Init();  // program entry switches the pools on
}

// n distinct keys as engine string values and as std::strings, and a shuffled probe order.
struct Keys {
  explicit Keys(int n) {
    Setup();
    std::mt19937 rng(7);
    for (int i = 0; i < n; ++i) {
      char buf[32];
      snprintf(buf, sizeof buf, "enemy_%d_%u", i, unsigned(rng() % 100000));
      text.emplace_back(buf);
      RValue v;
      RValue::InitString(v, buf);
      values.push_back(v);
    }
    order.resize(size_t(n));
    for (int i = 0; i < n; ++i) order[size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), rng);
  }
  ~Keys() {
    for (RValue& v : values) RValue::FreeIfOwning(v);
  }
  std::vector<std::string> text;
  std::vector<RValue> values;
  std::vector<int> order;
};

// A real value (built in place: RValue has no copy constructor of its own).
RValue Real(double d) { return RValue{{d}, 0, VALUE_REAL}; }

// Args: key count, bucket count of the map (0: the default 256).
void BM_DsMap_Set(benchmark::State& state) {
  const int n = int(state.range(0));
  Keys keys(n);
  const RValue one = Real(1);
  for (auto _ : state) {
    auto* m = new CDS_Map(int32_t(state.range(1)));
    for (int i : keys.order) m->Set(keys.values[size_t(i)], one, nullptr);
    for (int i : keys.order) m->Set(keys.values[size_t(i)], one, nullptr);  // overwrite
    delete m;
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n * 2);
}
void BM_UnorderedMap_Set(benchmark::State& state) {
  const int n = int(state.range(0));
  Keys keys(n);
  const RValue one = Real(1);
  for (auto _ : state) {
    auto* m = new std::unordered_map<std::string, RValue>;
    for (int i : keys.order) (*m)[keys.text[size_t(i)]] = one;
    for (int i : keys.order) (*m)[keys.text[size_t(i)]] = one;
    delete m;
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n * 2);
}

void BM_DsMap_Get(benchmark::State& state) {
  const int n = int(state.range(0));
  Keys keys(n);
  CDS_Map m(int32_t(state.range(1)));
  for (int i = 0; i < n; ++i) m.Set(keys.values[size_t(i)], Real(i), nullptr);
  double sum = 0;
  for (auto _ : state)
    for (int i : keys.order) sum += m.Find(keys.values[size_t(i)])->value.val;
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
void BM_UnorderedMap_Get(benchmark::State& state) {
  const int n = int(state.range(0));
  Keys keys(n);
  std::unordered_map<std::string, RValue> m;
  for (int i = 0; i < n; ++i) m[keys.text[size_t(i)]] = Real(i);
  double sum = 0;
  for (auto _ : state)
    for (int i : keys.order) sum += m.find(keys.text[size_t(i)])->second.val;
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

// Each engine figure runs right after its baseline with the same arguments.
int RegisterMaps() {
  const std::pair<int64_t, int64_t> shapes[] = {{256, 0}, {4096, 0}, {65536, 65536}};
  for (auto [n, buckets] : shapes) {
    benchmark::RegisterBenchmark("BM_UnorderedMap_Set", BM_UnorderedMap_Set)->Args({n, buckets});
    benchmark::RegisterBenchmark("BM_DsMap_Set", BM_DsMap_Set)->Args({n, buckets});
    benchmark::RegisterBenchmark("BM_UnorderedMap_Get", BM_UnorderedMap_Get)->Args({n, buckets});
    benchmark::RegisterBenchmark("BM_DsMap_Get", BM_DsMap_Get)->Args({n, buckets});
  }
  return 0;
}
const int g_maps = RegisterMaps();

// ---- lists ----------------------------------------------------------------------------------
// Appends n reals to a new list, then reads every item back by index.
void BM_DsList_AppendIndex(benchmark::State& state) {
  Setup();
  const int n = int(state.range(0));
  double sum = 0;
  for (auto _ : state) {
    auto* l = new CDS_List;
    for (int i = 0; i < n; ++i) l->Add(Real(i));
    for (int i = 0; i < n; ++i) sum += l->GetItem(i)->val;
    delete l;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
void BM_Vector_AppendIndex(benchmark::State& state) {
  const int n = int(state.range(0));
  double sum = 0;
  for (auto _ : state) {
    auto* v = new std::vector<RValue>;
    for (int i = 0; i < n; ++i) v->push_back(Real(i));
    for (int i = 0; i < n; ++i) sum += (*v)[size_t(i)].val;
    delete v;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
int RegisterLists() {
  for (int64_t n : {100, 10000, 1000000}) {
    benchmark::RegisterBenchmark("BM_Vector_AppendIndex", BM_Vector_AppendIndex)->Arg(n);
    benchmark::RegisterBenchmark("BM_DsList_AppendIndex", BM_DsList_AppendIndex)->Arg(n);
  }
  return 0;
}
const int g_lists = RegisterLists();

// ---- a 10 MB map text ----------------------------------------------------------------------------
// String keys and real values; written once by the map's own writer.
const std::string& MapText10MB() {
  static const std::string text = [] {
    Setup();
    CDS_Map m(65536);
    char key[32];
    for (int i = 0; i < 170000; ++i) {
      snprintf(key, sizeof key, "spawn_%07d", i);
      RValue k;
      RValue::InitString(k, key);
      m.Set(k, Real(i * 0.5), nullptr);
      RValue::FreeIfOwning(k);
    }
    char* t = m.Write();
    std::string s = t;
    MemoryManager_Free(t);
    return s;
  }();
  return text;
}

// Arg: bucket count of the map read into (0: the default 256).
void BM_DsMap_ReadText10MB(benchmark::State& state) {
  const std::string& text = MapText10MB();
  for (auto _ : state) {
    auto* m = new CDS_Map(int32_t(state.range(0)));
    if (!m->Read(text.c_str())) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(m->Size());
    delete m;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The same text decoded by hand: hex to bytes, then (string key, real value) pairs into an
// unordered_map.
void BM_UnorderedMap_ReadText10MB(benchmark::State& state) {
  const std::string& text = MapText10MB();
  auto hex = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (auto _ : state) {
    std::vector<uint8_t> bytes(text.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(hex(text[2 * i]) << 4 | hex(text[2 * i + 1]));
    const uint8_t* p = bytes.data();
    auto i32 = [&p] {
      int32_t v;
      memcpy(&v, p, 4);
      p += 4;
      return v;
    };
    i32();  // version
    int32_t count = i32();
    auto* m = new std::unordered_map<std::string, RValue>;
    for (int32_t i = 0; i < count; ++i) {
      i32();  // key kind
      int32_t len = i32();
      std::string key(reinterpret_cast<const char*>(p), size_t(len));
      p += len;
      i32();  // value kind
      double d;
      memcpy(&d, p, 8);
      p += 8;
      m->emplace(std::move(key), Real(d));
    }
    benchmark::DoNotOptimize(m->size());
    delete m;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
int RegisterText() {
  benchmark::RegisterBenchmark("BM_UnorderedMap_ReadText10MB", BM_UnorderedMap_ReadText10MB)
      ->Arg(0)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_DsMap_ReadText10MB", BM_DsMap_ReadText10MB)->Arg(0)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_UnorderedMap_ReadText10MB", BM_UnorderedMap_ReadText10MB)
      ->Arg(65536)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_DsMap_ReadText10MB", BM_DsMap_ReadText10MB)
      ->Arg(65536)
      ->Unit(benchmark::kMillisecond);
  return 0;
}
const int g_text = RegisterText();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter({
      {"BM_DsMap_Set", "BM_UnorderedMap_Set"},
      {"BM_DsMap_Get", "BM_UnorderedMap_Get"},
      {"BM_DsList_AppendIndex", "BM_Vector_AppendIndex"},
      {"BM_DsMap_ReadText10MB", "BM_UnorderedMap_ReadText10MB"},
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
