// The process-wide WELL512 generator behind every random decision scripts can observe. Its
// state layout and draw order are part of reproducibility (rollback and input recording save
// and restore it), so the field order below is fixed.
#pragma once
#include <cstdint>

#include "runtime/code/builtins.h"
#include "runtime/core/value.h"

// Saved generator state: the 16 words, then the index, then the seed.
struct RandomState {
  uint32_t words[16];
  uint32_t index;
  uint32_t seed;
};

// Set by the rollback session while it simulates a frame on its own state: reseeding from
// scripts is then an error. Main thread only, like the whole generator.
extern bool Random_SeedReadOnly;

uint32_t Random_SetSeed(uint32_t seed);
uint32_t Random_Next();
// Random_Next() * 2^-32 * x: [0, x) for x > 0, (x, 0] for x < 0.
double Random_Real(double x);
// Random_Next() modulo |n|; n must not be 0.
uint32_t Random_IntBelow(int32_t n);
// A 63-bit draw (two Random_Next calls, low half first) modulo |n|, with the sign of n; n != 0.
int64_t Random_Int64Below(int64_t n);
void Random_SaveState(RandomState& out);
void Random_RestoreState(const RandomState& in);
// The seed field (what random_get_seed reports).
uint32_t Random_GetSeed();
// The seed randomize derives from the timer value t (microseconds plus the timer's start count).
uint32_t Random_SeedOfClock(int64_t t);
// Seeds from the clock as randomize does (raising the read-only error first when set); returns
// the seed.
uint32_t Random_SeedFromClock();

// Direct entries for compiled scripts.
double Math_Random(double x);
double Math_RandomRange(double a, double b);
double Math_IRandom(int64_t n);
double Math_IRandomRange(int64_t a, int64_t b);
void Math_Choose(RValue& result, int argc, RValue* args[]);

// Low byte of each 16-bit unit, zero-terminated, from the memory manager (caller frees); null
// without memory for it.
char* Common_WideToNarrow(const char16_t* text);

// The random builtins of the Function_Math family.
BuiltinTable Random_Builtins();
