// Data structures against plain std:: containers doing the same work in the same run: map
// string-key set and get against std::unordered_map<std::string, RValue>, list append and index
// against std::vector<RValue>, and reading back a 10 MB map text against decoding the same hex
// into a std::unordered_map by hand. JSON: json_stringify and json_parse of a 5 MB nested struct
// against json-c alone writing and parsing the same document. json_parse reads the text straight
// into the game's values (json-c only for text beyond the plain grammar, which this document is
// not); it is reported against two json-c baselines: its parse and the tree's release together,
// and its parse alone (the tree released untimed). The engine is timed the same two ways: the
// result's structs collected inside the timed part, and collected outside it (the builtin's own
// time). json_stringify of an array of a million reals, plain and pretty, has no baseline: it is
// run by builds of the writer before and after a change, alternately on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <json-c/json.h>

#include "bench/object_world.h"
#include "bench/ratio_reporter.h"
#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/object_model.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/ds/ds_list.h"
#include "runtime/ds/ds_map.h"
#include "runtime/ds/json/json.h"
#include "runtime/ds/json/json_builtins.h"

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

// A real value.
RValue Real(double d) { return RValue(d, 0, VALUE_REAL); }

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
  const std::pair<int64_t, int64_t> shapes[] = {{100, 0}, {10000, 0}, {65536, 0}, {65536, 65536}, {1000000, 0}};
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
    double s = 0;  // a local of the loop: `sum` has escaped, so it would go through memory
    for (int i = 0; i < n; ++i) s += l->GetItem(i)->val;
    sum += s;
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
    double s = 0;
    for (int i = 0; i < n; ++i) s += (*v)[size_t(i)].val;
    sum += s;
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

// ---- JSON ----------------------------------------------------------------------------------------

// The object world the JSON builtins make structs in (its hook tables give Struct_ToJsonObject
// the JSON value writer), and the builtins themselves.
void SetupObjects() {
  static bool done = false;
  if (done) return;
  done = true;
  Bench_SetupObjectWorld();
  ObjectModel_Install();
  Json_RegisterBuiltins();
}

// About 5 MB of JSON: a root struct with a list of units, each a struct of numbers, strings, a
// nested struct and a small array. The plain data, and json-c writing it (numbers as doubles,
// as the engine holds them).
struct Unit {
  std::string name;
  double id, hp, alive, x, y, tag;
  const char* side;
};
const std::vector<Unit>& Units() {
  static const std::vector<Unit> units = [] {
    std::vector<Unit> v;
    std::mt19937 rng(11);
    for (int i = 0; i < 33000; ++i) {
      char name[32];
      snprintf(name, sizeof name, "unit_%d_%u", i, unsigned(rng() % 1000));
      Unit u{name, double(i), double(rng() % 10000) / 7.0, double(i % 3 != 0), 0, 0, 0, i % 2 ? "enemy" : "ally"};
      u.x = double(rng() % 4096) / 3.0;
      u.y = double(rng() % 4096) / 3.0;
      u.tag = double(rng() % 50);
      v.push_back(u);
    }
    return v;
  }();
  return units;
}

json_object* BuildDocument() {
  json_object* root = json_object_new_object();
  json_object* units = json_object_new_array();
  for (const Unit& u : Units()) {
    json_object* o = json_object_new_object();
    json_object_object_add(o, "name", json_object_new_string(u.name.c_str()));
    json_object_object_add(o, "id", json_object_new_double(u.id));
    json_object_object_add(o, "hp", json_object_new_double(u.hp));
    json_object_object_add(o, "alive", json_object_new_double(u.alive));
    json_object* pos = json_object_new_object();
    json_object_object_add(pos, "x", json_object_new_double(u.x));
    json_object_object_add(pos, "y", json_object_new_double(u.y));
    json_object_object_add(o, "pos", pos);
    json_object* tags = json_object_new_array();
    json_object_array_add(tags, json_object_new_string(u.side));
    json_object_array_add(tags, json_object_new_string("wave"));
    json_object_array_add(tags, json_object_new_double(u.tag));
    json_object_object_add(o, "tags", tags);
    json_object_array_add(units, o);
  }
  json_object_object_add(root, "units", units);
  json_object_object_add(root, "version", json_object_new_double(3));
  return root;
}

const std::string& Document5MB() {
  static const std::string text = [] {
    json_object* root = BuildDocument();
    std::string s = json_object_to_json_string_ext(root, JSON_C_TO_STRING_PLAIN);
    json_object_put(root);
    return s;
  }();
  return text;
}

// Calls a registered builtin by name with one argument.
void CallBuiltin(const char* name, RValue& result, RValue& arg) {
  static std::map<std::string, int> ids;
  int& id = ids[name];
  if (!id) BuiltinFunction_Find(name, &id);
  RValue* argv[] = {&arg};
  Code_CallBuiltin(nullptr, nullptr, &result, 1, id, argv);
}

void BM_Json_Stringify5MB(benchmark::State& state) {
  SetupObjects();
  RValue text, value;
  RValue::InitString(text, Document5MB().c_str());
  value.ConstructUndefined();
  CallBuiltin("json_parse", value, text);
  RValue out;
  out.ConstructUndefined();
  for (auto _ : state) {
    CallBuiltin("json_stringify", out, value);
    benchmark::DoNotOptimize(out.pString);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Document5MB().size()));
  RValue::FreeIfOwning(out);
  RValue::FreeIfOwning(text);
  value.SetUndefined();
  GC_Collect();
}

// json_stringify of an array of a million reals (the numbers of the document's units, in turn),
// in the plain and the pretty style.
void Json_StringifyArray(benchmark::State& state, bool pretty) {
  SetupObjects();
  RValue array, out, style;
  Objects().createArray(&array, 0);
  const std::vector<Unit>& units = Units();
  constexpr int32_t kCount = 1000000;
  for (int32_t i = kCount - 1; i >= 0; --i) {  // the array takes its whole length at the first write
    const Unit& u = units[size_t(i) % units.size()];
    const double values[] = {u.hp, u.x, u.id, u.tag};
    RValue e = Real(values[i % 4]);
    Objects().setElement(&array, i, &e);
  }
  out.ConstructUndefined();
  style = Real(pretty ? 1 : 0);
  static int id = 0;
  if (!id) BuiltinFunction_Find("json_stringify", &id);
  RValue* argv[] = {&array, &style};
  size_t bytes = 0;
  for (auto _ : state) {
    Code_CallBuiltin(nullptr, nullptr, &out, 2, id, argv);
    benchmark::DoNotOptimize(out.pString);
    bytes = size_t(out.pString->Length());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  RValue::FreeIfOwning(out);
  array.SetUndefined();
  GC_Collect();
}
void BM_Json_StringifyArray1M(benchmark::State& state) { Json_StringifyArray(state, false); }
void BM_Json_StringifyArray1MPretty(benchmark::State& state) { Json_StringifyArray(state, true); }

// json-c alone writing the same document from the plain data: its objects built, the text
// written and copied out (as the builtin's result is), the objects released.
void BM_JsonC_Stringify5MB(benchmark::State& state) {
  for (auto _ : state) {
    json_object* json = BuildDocument();
    std::string copy(json_object_to_json_string_ext(json, JSON_C_TO_STRING_PLAIN));
    benchmark::DoNotOptimize(copy.data());
    json_object_put(json);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Document5MB().size()));
}

// The results of each round released inside the timed part (`releaseTimed`) or outside it.
// json_parse: its result's structs collected (the json-c tree the builtin reads through is
// released inside the builtin, so inside the timed part either way).
void JsonParse(benchmark::State& state, bool releaseTimed) {
  SetupObjects();
  RValue text, value;
  RValue::InitString(text, Document5MB().c_str());
  value.ConstructUndefined();
  for (auto _ : state) {
    CallBuiltin("json_parse", value, text);
    benchmark::DoNotOptimize(value.pObj);
    if (!releaseTimed) state.PauseTiming();
    value.SetUndefined();
    GC_Collect();  // the structs of this round
    if (!releaseTimed) state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Document5MB().size()));
  RValue::FreeIfOwning(text);
}
// json-c parsing the same text into its own objects, its tree released.
void JsonCParse(benchmark::State& state, bool releaseTimed) {
  const std::string& text = Document5MB();
  for (auto _ : state) {
    json_object* json = json_tokener_parse(text.c_str());
    benchmark::DoNotOptimize(json);
    if (!releaseTimed) state.PauseTiming();
    json_object_put(json);
    if (!releaseTimed) state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
void BM_Json_Parse5MB(benchmark::State& state) { JsonParse(state, true); }
void BM_Json_ParseAlone5MB(benchmark::State& state) { JsonParse(state, false); }
void BM_JsonC_ParseAndFree5MB(benchmark::State& state) { JsonCParse(state, true); }
void BM_JsonC_ParseAlone5MB(benchmark::State& state) { JsonCParse(state, false); }
// A few seconds each: the first rounds over a 5 MB document mostly measure the C heap warming up.
BENCHMARK(BM_JsonC_Stringify5MB)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_Json_Stringify5MB)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_Json_StringifyArray1M)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_Json_StringifyArray1MPretty)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_JsonC_ParseAndFree5MB)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_JsonC_ParseAlone5MB)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_Json_Parse5MB)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_Json_ParseAlone5MB)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    reporter.PrefixRatios({
        {"BM_DsMap_Set", "BM_UnorderedMap_Set"},
        {"BM_DsMap_Get", "BM_UnorderedMap_Get"},
        {"BM_DsList_AppendIndex", "BM_Vector_AppendIndex"},
        {"BM_DsMap_ReadText10MB", "BM_UnorderedMap_ReadText10MB"},
        {"BM_Json_Stringify5MB", "BM_JsonC_Stringify5MB"},
        {"BM_Json_Parse5MB", "BM_JsonC_ParseAndFree5MB"},
        {"BM_Json_ParseAlone5MB", "BM_JsonC_ParseAlone5MB"},
    });
    // json_parse against the json-c baselines as engine time / baseline time.
    const std::string runs = "/min_time:3.000";
    const std::pair<const char*, const char*> kPairs[] = {
        {"BM_Json_Parse5MB", "BM_JsonC_ParseAndFree5MB"},     // both build and release a tree
        {"BM_Json_ParseAlone5MB", "BM_JsonC_ParseAlone5MB"},  // both build one (results released untimed)
        {"BM_Json_Parse5MB", "BM_JsonC_ParseAlone5MB"},       // ours with its release against json-c's without
    };
    printf("\n");
    for (const auto& [engine, baseline] : kPairs)
      reporter.Ratio((std::string(engine) + " / " + baseline).c_str(), engine + runs, baseline + runs);
  });
}
