#include "runtime/language/random.h"

#include <cmath>
#include <cstdlib>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/convert.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/timing.h"

bool Random_SeedReadOnly = false;

namespace {
// Constant-initialised to the state Random_SetSeed(0) gives, so the generator is on the seed-0
// sequence before any code runs.
constexpr RandomState SeedState(uint32_t s) {
  RandomState st{};
  uint32_t x = s;
  for (int k = 0; k < 16; ++k) {
    x = (x * 214013u + 2531011u) >> 16;
    st.words[k] = x;
  }
  st.index = 0;
  st.seed = s;
  return st;
}
constinit RandomState g_state = SeedState(0);

// Each game draws from the sequence a new process starts on, whatever the game before it drew or
// seeded (a game that seeds from the clock still does so itself).
const GameReset kFreshSequence("random generator", [] { g_state = SeedState(0); });

}  // namespace

uint32_t Random_SetSeed(uint32_t seed) {
  g_state = SeedState(seed);
  return seed;
}

uint32_t Random_Next() {
  uint32_t* W = g_state.words;
  uint32_t i = g_state.index;
  uint32_t a = W[i];
  uint32_t c = W[(i + 13) & 15];
  uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
  c = W[(i + 9) & 15];
  c ^= c >> 11;
  a = b ^ c;
  W[i] = a;
  uint32_t d = a ^ ((a << 5) & 0xDA442D24u);
  i = (i + 15) & 15;
  a = W[i];
  W[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
  g_state.index = i;
  return W[i];
}

double Random_Real(double x) { return (double(Random_Next()) * (1.0 / 4294967296.0)) * x; }

uint32_t Random_IntBelow(int32_t n) {
  uint32_t m = n < 0 ? 0u - uint32_t(n) : uint32_t(n);
  return Random_Next() % m;
}

int64_t Random_Int64Below(int64_t n) {
  uint64_t lo = Random_Next();
  int64_t sign = n < 0 ? -1 : 1;
  uint64_t hi = Random_Next();
  int64_t v = int64_t(((hi << 32) | lo) & 0x7FFFFFFFFFFFFFFFull);
  // sign * n is |n|; INT64_MIN has no positive form, so its remainder is taken unsigned.
  uint64_t m = n < 0 ? 0ull - uint64_t(n) : uint64_t(n);
  int64_t r = int64_t(uint64_t(v) % m);
  return r * sign;
}

void Random_SaveState(RandomState& out) { out = g_state; }
void Random_RestoreState(const RandomState& in) { g_state = in; }
uint32_t Random_GetSeed() { return g_state.seed; }

uint32_t Random_SeedOfClock(int64_t t) {
  // Arithmetic shifts of the signed value; the left shift is done unsigned to stay defined.
  int64_t mixed = ((t >> 32) + t) ^ ((t >> 16) & 0xFFFF) ^ int64_t(uint64_t(t) << 16);
  return uint32_t(uint64_t(mixed));
}

uint32_t Random_SeedFromClock() {
  if (Random_SeedReadOnly) Error_Report("The random number seed is set to be read-only");
  uint32_t seed = Random_SeedOfClock(Timing_Time() + Timing_StartCount());
  Random_SetSeed(seed);
  return seed;
}

// ---- direct entries -----------------------------------------------------------------------------

double Math_Random(double x) { return x * Random_Real(1.0); }

double Math_RandomRange(double a, double b) {
  if (b > a) return a + Random_Real(1.0) * (b - a);
  return b + Random_Real(1.0) * (a - b);
}

namespace {
// irandom(n) covers 0..n inclusive: one step away from zero before the remainder.
double IRandomOf(int64_t m) { return double(Random_Int64Below(m)); }

double IRandomRangeOf(int64_t a, int64_t b) {
  int64_t lo = a < b ? a : b;
  // abs(a - b) + 1 in wrapping 64-bit arithmetic, as the generated code computes it; the result
  // is never 0, so the remainder is always defined.
  int64_t d = int64_t(uint64_t(a) - uint64_t(b));
  int64_t span = d < 0 ? int64_t(0ull - uint64_t(d)) : d;
  int64_t m = int64_t(uint64_t(span) + 1);
  return double(int64_t(uint64_t(lo) + uint64_t(Random_Int64Below(m))));
}
}  // namespace

double Math_IRandom(int64_t n) {
  double wide = n >= 0 ? double(n) + 1.0 : double(n) - 1.0;
  int64_t m;
  if (wide >= 9223372036854775807.0)
    m = INT64_MAX;
  else if (wide <= -9223372036854775808.0)
    m = INT64_MIN;
  else
    m = int64_t(wide);
  return IRandomOf(m);
}

double Math_IRandomRange(int64_t a, int64_t b) { return IRandomRangeOf(a, b); }

void Math_Choose(RValue& result, int argc, RValue* args[]) {
  if (argc <= 0) {
    result.SetReal(0.0);
    return;
  }
  uint32_t k = Random_IntBelow(argc);
  result = *args[k];
}

char* Common_WideToNarrow(const char16_t* text) {
  size_t n = 0;
  while (text[n]) ++n;
  char* out = static_cast<char*>(MemoryManager_Alloc(n + 1, "Files/Base/Common", __LINE__, false));
  if (!out) return nullptr;
  for (size_t i = 0; i < n; ++i) out[i] = char(text[i] & 0xFF);
  out[n] = '\0';
  return out;
}

// ---- builtins
// ------------------------------------------------------------------------------------

namespace {
void F_Random(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  result.kind = VALUE_REAL;
  double n = TdGR(args, 0);
  result.val = n * Random_Real(1.0);
}

void F_RandomRange(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  result.kind = VALUE_REAL;
  double b = TdGR(args, 1);
  double a = TdGR(args, 0);
  result.val = Math_RandomRange(a, b);
}

// irandom(n): a whole number from 0 to n inclusive (n's sign).
double IRandomUpTo(int64_t n) {
  int64_t m = n >= 0 ? int64_t(uint64_t(n) + 1) : int64_t(uint64_t(n) - 1);
  // INT64_MAX + 1 wraps to INT64_MIN, whose magnitude still covers every non-negative draw.
  return IRandomOf(m);
}

void F_IRandom(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  result.kind = VALUE_REAL;
  result.val = IRandomUpTo(Arg_GetInt64(args, 0));
}

void F_IRandomRange(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  result.kind = VALUE_REAL;
  int64_t a = Arg_GetInt64(args, 0);
  int64_t b = Arg_GetInt64(args, 1);
  result.val = IRandomRangeOf(a, b);
}

void F_RandomSetSeed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  result.kind = VALUE_REAL;
  result.val = 0.0;
  uint32_t seed = TdGU32(args, 0);
  if (Random_SeedReadOnly) Error_Report("The random number seed is set to be read-only");
  Random_SetSeed(seed);
}

void F_RandomGetSeed(RValue& result, CInstance*, CInstance*, int, RValue*) {
  result.kind = VALUE_REAL;
  result.val = double(g_state.seed);
}

void F_Randomize(RValue& result, CInstance*, CInstance*, int, RValue*) {
  result.kind = VALUE_REAL;
  result.val = double(Random_SeedFromClock());
}

void F_Choose(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc <= 0) {
    result.kind = VALUE_REAL;
    result.val = 0.0;
    return;
  }
  // The index passes through single precision and is limited to the last argument.
  int k = int(std::floor(float(Random_IntBelow(argc))));
  if (k > argc - 1) k = argc - 1;
  result = args[k];
}
}  // namespace

namespace {
const BuiltinFunctionEntry kRandomBuiltins[] = {
    // The real forms draw as the routines do (a real argument is read as it is, or truncated
    // where the routine reads a whole number).
    {"random", F_Random, 1, [](const double* a) { return a[0] * Random_Real(1.0); }},
    {"random_range", F_RandomRange, 2, [](const double* a) { return Math_RandomRange(a[0], a[1]); }},
    {"irandom", F_IRandom, 1, [](const double* a) { return IRandomUpTo(Real_TruncInt64(a[0])); }},
    {"irandom_range", F_IRandomRange, 2,
     [](const double* a) { return IRandomRangeOf(Real_TruncInt64(a[0]), Real_TruncInt64(a[1])); }},
    {"random_set_seed", F_RandomSetSeed, 1},
    {"random_get_seed", F_RandomGetSeed, 0},
    {"randomize", F_Randomize, 0},
    {"randomise", F_Randomize, 0},
    {"choose", F_Choose, -1},
};
}  // namespace

BuiltinTable Random_Builtins() { return BuiltinTable_Of(kRandomBuiltins); }
