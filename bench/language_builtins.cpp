// Language builtins against plain std:: code doing the same work in the same run:
// string_replace_all and string_split on a 1 MB text, a million irandom draws, 100,000
// array_push calls one value at a time, array_sort of 100,000 numbers, and string_repeat of
// texts of 1, 7 and 1,000 bytes into about 10 MB against one memcpy of as many bytes.
#include "runtime/language/language.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/object_world.h"
#include "bench/ratio_reporter.h"
#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/core/array.h"
#include "runtime/core/convert.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/language/random.h"

namespace {
// The runtime's own object world: real arrays, freed by a full collection.
void Setup() {
  // The library may enter a benchmark function several times while it settles the iteration count,
  // and several benchmarks call Setup, so the flag keeps the world and the builtin table from
  // being set up twice.
  static bool done = false;
  if (done) return;
  done = true;
  Bench_SetupObjectWorld();
  Language_RegisterBuiltins();
}

// About 1 MB of mixed text: ASCII words with some two- and three-byte characters.
const std::string& Text1MB() {
  static const std::string text = [] {
    std::string t;
    // Ten entries, matching the % 10 below. The euro sign and "42" are separate literals because a
    // hex escape takes in every hex digit after it; joined, the 42 would become part of the last
    // escape.
    const char* words[] = {"lorem",
                           "ipsum",
                           "dolor",
                           "sit",
                           "amet",
                           "caf\xC3\xA9",
                           "na\xC3\xAFve",
                           "\xE2\x82\xAC"
                           "42",
                           "consectetur",
                           "adipiscing"};
    // Stops at the first size of 1 MiB or more, so the text runs over by a few bytes at most.
    for (size_t i = 0; t.size() < (1u << 20); ++i) {
      // The i / 3 term shifts the step of 7 so the words do not simply repeat every ten: i = 0, 1,
      // 2, 3 picks entries 0, 7, 4, 2.
      t += words[(i * 7 + i / 3) % 10];
      // Every eleventh word ends in a full stop and newline instead, so a split on ", " leaves
      // that word and the next in one piece.
      t += (i % 11 == 10) ? ".\n" : ", ";
    }
    return t;
  }();
  return text;
}

int BuiltinId(const char* name) {
  // Stays -1 if the lookup stores nothing. Callers look the id up before their loop, so the timing
  // covers calls by id and not the search by name.
  int id = -1;
  BuiltinFunction_Find(name, &id);
  return id;
}

void CallBuiltin(int id, std::vector<RValue>& args, RValue& result) {
  // The builtin takes pointers to its arguments, so the values stay with the caller and serve
  // again in the next iteration. Building this small vector is part of each timed call.
  std::vector<RValue*> argv;
  for (RValue& a : args) argv.push_back(&a);
  result.ConstructUndefined();
  Code_CallBuiltin(nullptr, nullptr, &result, int(argv.size()), id, argv.data());
}

std::vector<RValue> StringValues(std::initializer_list<std::string> texts) {
  std::vector<RValue> values(texts.size());
  size_t i = 0;
  for (const std::string& s : texts) {
    RValue& v = values[i++];
    // Each value holds a counted string created here. Whoever receives the vector has to pass
    // these values to RValue::FreeIfOwning, as the benchmarks do after their loops.
    v.pString = SharedString::Create(s.data(), s.size());
    v.flags = 0;
    v.kind = VALUE_STRING;
  }
  return values;
}

void BM_ReplaceAll_Builtin(benchmark::State& state) {
  Setup();
  int id = BuiltinId("string_replace_all");
  // The replacement is one byte longer than the word it replaces, so the result cannot have the
  // length of the input.
  std::vector<RValue> args = StringValues({Text1MB(), "dolor", "DOLOR!"});
  for (auto _ : state) {
    RValue r;
    CallBuiltin(id, args, r);
    benchmark::DoNotOptimize(r.pString->text);
    // Freed inside the loop, so the release is timed as the destructor of the baseline's string
    // is.
    RValue::FreeIfOwning(r);
  }
  for (RValue& a : args) RValue::FreeIfOwning(a);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Text1MB().size()));
}

void BM_ReplaceAll_StdString(benchmark::State& state) {
  const std::string& text = Text1MB();
  const std::string from = "dolor", to = "DOLOR!";
  for (auto _ : state) {
    std::string out;
    // Room for the input only: each match adds a byte, so the string still has to grow once the
    // matches outrun the reserve.
    out.reserve(text.size());
    size_t last = 0;
    // Everything before last is already in out. The search resumes after the match, so matches
    // never overlap and replaced text is not searched again.
    for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, last)) {
      out.append(text, last, p - last);
      out += to;
      last = p + from.size();
    }
    out.append(text, last, std::string::npos);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_Split_Builtin(benchmark::State& state) {
  Setup();
  int id = BuiltinId("string_split");
  std::vector<RValue> args = StringValues({Text1MB(), ", "});
  for (auto _ : state) {
    RValue r;
    CallBuiltin(id, args, r);
    benchmark::DoNotOptimize(r.pArray);
    // The array has to be let go before the collection, or it would still be referenced and its
    // memory would pile up from one iteration to the next.
    r.SetUndefined();
    GC_Collect();  // frees the array and its strings, as the baseline frees its vector
  }
  for (RValue& a : args) RValue::FreeIfOwning(a);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Text1MB().size()));
}

void BM_Split_StdString(benchmark::State& state) {
  const std::string& text = Text1MB();
  const std::string delim = ", ";
  for (auto _ : state) {
    std::vector<std::string> pieces;
    size_t last = 0;
    for (size_t p = text.find(delim); p != std::string::npos; p = text.find(delim, last)) {
      pieces.emplace_back(text, last, p - last);
      last = p + delim.size();
    }
    // The text after the last delimiter is a piece too, so n delimiters give n + 1 pieces.
    pieces.emplace_back(text, last, std::string::npos);
    benchmark::DoNotOptimize(pieces.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The floor under string_split: making and releasing one counted string per piece, without the
// search or the array (what the std::string baseline does not pay with its short-string buffer).
void BM_Split_StringRecordsOnly(benchmark::State& state) {
  Setup();
  const std::string& text = Text1MB();
  // Offset and length of each piece, worked out ahead of the loop to keep the search off the
  // clock.
  std::vector<std::pair<size_t, size_t>> pieces;
  size_t last = 0;
  for (size_t p = text.find(", "); p != std::string::npos; p = text.find(", ", last)) {
    pieces.emplace_back(last, p - last);
    last = p + 2;
  }
  // All the strings are made before the first is released, so the allocator has to hold the full
  // set at once, as it does for a real split.
  std::vector<SharedString*> made(pieces.size());
  for (auto _ : state) {
    for (size_t i = 0; i < pieces.size(); ++i)
      made[i] = SharedString::Create(text.data() + pieces[i].first, pieces[i].second);
    for (SharedString* s : made) SharedString::Release(s);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

constexpr int kDraws = 1000000;

void BM_IRandom_DirectEntry(benchmark::State& state) {
  // Seeded once per entry and not per iteration, so the draws carry on along one sequence through
  // the whole loop.
  Random_SetSeed(1);
  for (auto _ : state) {
    // The sum gives every draw a use; without it the compiler could drop baseline draws whose
    // results nobody reads.
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) sum += Math_IRandom(100);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}

void BM_IRandom_Builtin(benchmark::State& state) {
  Setup();
  int id = BuiltinId("irandom");
  Random_SetSeed(1);
  // The argument and its pointer array are built once, so the loop below measures the dispatch by
  // id plus the draw, where BM_IRandom_DirectEntry measures the draw alone.
  RValue arg;
  arg.ConstructFromDouble(100);
  RValue* argv[] = {&arg};
  for (auto _ : state) {
    double sum = 0;
    RValue r;
    r.ConstructUndefined();
    for (int i = 0; i < kDraws; ++i)
      sum += Code_CallBuiltin(nullptr, nullptr, &r, 1, id, argv)->val;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}

void BM_IRandom_StdMt19937(benchmark::State& state) {
  // The 64-bit engine with a 64-bit distribution. Both bounds are inclusive, so there are 101
  // possible values, 0 to 100.
  std::mt19937_64 gen(1);
  std::uniform_int_distribution<int64_t> dist(0, 100);
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) sum += double(dist(gen));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}
constexpr int kElements = 100000;

void BM_ArrayPush_Builtin(benchmark::State& state) {
  Setup();
  int id = BuiltinId("array_push");
  for (auto _ : state) {
    RValue array;
    array.ConstructUndefined();
    // Starts empty, so growing the array is part of the measured cost, as it is for the vector,
    // which reserves nothing.
    Objects().createArray(&array, 0);
    RValue value;
    RValue r;
    r.ConstructUndefined();
    RValue* argv[] = {&array, &value};
    for (int i = 0; i < kElements; ++i) {
      // The slot is overwritten in place, which is fine for a number because it owns nothing to
      // release; argv keeps pointing at the same value.
      value.ConstructFromDouble(i);
      Code_CallBuiltin(nullptr, nullptr, &r, 2, id, argv);
    }
    benchmark::DoNotOptimize(array.pArray->items);
    array.SetUndefined();
    GC_Collect();  // frees the array, as the baseline frees its vector
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kElements);
}

void BM_ArrayPush_StdVector(benchmark::State& state) {
  for (auto _ : state) {
    // Holds RValue and not double, so both sides store elements of the same size.
    std::vector<RValue> values;
    RValue value;
    for (int i = 0; i < kElements; ++i) {
      value.ConstructFromDouble(i);
      values.push_back(value);
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kElements);
}

// The same 100,000 numbers in a scrambled order for both sorts.
double Scrambled(int i) { return double((int64_t(i) * 7919) % kElements); }

void BM_ArraySort_Builtin(benchmark::State& state) {
  Setup();
  int id = BuiltinId("array_sort");
  for (auto _ : state) {
    // The sort works in place, so each iteration needs a freshly scrambled array. Filling it and
    // collecting it afterwards are kept off the clock, leaving just the builtin call.
    state.PauseTiming();
    RValue array;
    array.ConstructUndefined();
    Objects().createArray(&array, kElements);
    // 7919 shares no factor with 100,000, so Scrambled yields every number from 0 to 99,999
    // exactly once: i = 1 gives 7919 and i = 13 gives 102,947 % 100,000 = 2947.
    for (int i = 0; i < kElements; ++i) array.pArray->items[i].ConstructFromDouble(Scrambled(i));
    RValue ascending;
    // Asks for ascending order, the order std::sort produces by default.
    ascending.ConstructFromBool(true);
    RValue r;
    r.ConstructUndefined();
    RValue* argv[] = {&array, &ascending};
    state.ResumeTiming();
    Code_CallBuiltin(nullptr, nullptr, &r, 2, id, argv);
    benchmark::DoNotOptimize(array.pArray->items);
    state.PauseTiming();
    array.SetUndefined();
    GC_Collect();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kElements);
}

void BM_ArraySort_StdSort(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // Plain doubles, so the baseline compares bare numbers, while the builtin sorts values that
    // also carry a kind.
    std::vector<double> values(kElements);
    for (int i = 0; i < kElements; ++i) values[size_t(i)] = Scrambled(i);
    state.ResumeTiming();
    std::sort(values.begin(), values.end());
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kElements);
}
}  // namespace

// string_repeat(text of range(0) bytes, range(1)): its time should follow the bytes it makes,
// whatever the count, as one copy of that many bytes does.
void BM_Repeat_Builtin(benchmark::State& state) {
  Setup();
  const int id = BuiltinId("string_repeat");
  std::vector<RValue> args = StringValues({std::string(size_t(state.range(0)), 'x')});
  // Adds the slot for the repeat count, which goes in as a double like other numbers here.
  args.resize(2);
  args[1].ConstructFromDouble(double(state.range(1)));
  args[1].flags = 0;
  for (auto _ : state) {
    RValue r;
    CallBuiltin(id, args, r);
    benchmark::DoNotOptimize(r.pString->text);
    RValue::FreeIfOwning(r);
  }
  // Only the text needs releasing; the count is a number.
  RValue::FreeIfOwning(args[0]);
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * state.range(1));
}

// The same bytes made by one memcpy into a fresh block.
void BM_Repeat_Memcpy(benchmark::State& state) {
  const size_t total = size_t(state.range(0) * state.range(1));
  // The source is made before the loop, so only the allocation, the copy and the release are
  // timed.
  const std::string made(total, 'x');
  for (auto _ : state) {
    // new char[] leaves the block uninitialised, so no time goes on clearing bytes that memcpy
    // then overwrites. The extra byte is for the terminating zero.
    std::unique_ptr<char[]> out(new char[total + 1]);
    memcpy(out.get(), made.data(), total);
    out[total] = 0;
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
}

BENCHMARK(BM_ReplaceAll_Builtin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplaceAll_StdString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Split_Builtin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Split_StdString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Split_StringRecordsOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IRandom_DirectEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IRandom_Builtin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IRandom_StdMt19937)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrayPush_Builtin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrayPush_StdVector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArraySort_Builtin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArraySort_StdSort)->Unit(benchmark::kMillisecond);
// The product stays near 10 MB (7 * 1,500,000 is 10.5 MB) while the count falls from 10,000,000 to
// 10,000, so a cost per repeat would show as a worse ratio for the short texts.
BENCHMARK(BM_Repeat_Builtin)->Args({1, 10000000})->Args({7, 1500000})->Args({1000, 10000})->Unit(benchmark::kMicrosecond);
// Needs the same argument pairs as the builtin, so that each builtin run has a copy of equal size
// to be compared with.
BENCHMARK(BM_Repeat_Memcpy)->Args({1, 10000000})->Args({7, 1500000})->Args({1000, 10000})->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& r) {
    // The engine's benchmark comes first and its baseline second, by registered name; renaming a
    // function above means changing it here too.
    r.Ratio("string_replace_all / std::string", "BM_ReplaceAll_Builtin", "BM_ReplaceAll_StdString");
    r.Ratio("string_split / std::string", "BM_Split_Builtin", "BM_Split_StdString");
    r.Ratio("irandom builtin / std::mt19937", "BM_IRandom_Builtin", "BM_IRandom_StdMt19937");
    r.Ratio("irandom entry called directly / std::mt19937", "BM_IRandom_DirectEntry", "BM_IRandom_StdMt19937");
    r.Ratio("array_push / std::vector", "BM_ArrayPush_Builtin", "BM_ArrayPush_StdVector");
    r.Ratio("array_sort / std::sort", "BM_ArraySort_Builtin", "BM_ArraySort_StdSort");
    // Matched by prefix because Args puts the arguments in the names, as in
    // BM_Repeat_Builtin/7/1500000.
    r.PrefixRatios({{"BM_Repeat_Builtin", "BM_Repeat_Memcpy"}});
  });
}
