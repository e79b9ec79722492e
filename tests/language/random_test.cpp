/*
 * Tests the random generator and the builtins drawing from it, mostly by replay: a test saves the
 * state, draws through one entry, restores the state and compares with raw draws or another entry.
 * All of them work on one shared generator, so the order of saves, draws and restores decides what
 * each line sees. The fixture gives builtin tests a fixed seed, while the plain generator tests
 * seed it themselves where the draws matter.
 */
#include "runtime/language/random.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/core/memory/memory.h"
#include "tests/language/lang_fixture.h"
#include "tests/support/meter_refusal.h"

namespace {
// Taken during static initialisation, before any test draws.
RandomState g_stateAtStart = [] {
  RandomState s;
  Random_SaveState(s);
  return s;
}();

// Compares field by field, seed included, so two states with equal words but different seeds count
// as different.
bool SameState(const RandomState& a, const RandomState& b) {
  for (int i = 0; i < 16; ++i)
    if (a.words[i] != b.words[i]) return false;
  return a.index == b.index && a.seed == b.seed;
}

// How many 32-bit draws fn consumed: the state after fn equals the state after that many
// Random_Next calls from the same start.
template <typename F>
int DrawsConsumed(F fn) {
  RandomState before, after, probe;
  Random_SaveState(before);
  fn();
  Random_SaveState(after);
  Random_RestoreState(before);
  // For irandom, which takes two draws, the probe differs at n = 0 and n = 1 and matches at n = 2.
  // The state fn left is put back on both exits, so successive measurements go on along one
  // sequence. More than eight draws give -1, and so does a state that no draw from the start
  // reaches.
  for (int n = 0; n <= 8; ++n) {
    Random_SaveState(probe);
    if (SameState(probe, after)) {
      Random_RestoreState(after);
      return n;
    }
    Random_Next();
  }
  Random_RestoreState(after);
  return -1;
}

}  // namespace

// Clears the read-only flag before and after each test, because one test sets it and the flag
// would otherwise outlive that test.
class RandomTest : public LangTest {
 protected:
  void SetUp() override {
    LangTest::SetUp();
    Random_SeedReadOnly = false;
    Random_SetSeed(12345);
  }
  void TearDown() override {
    Random_SeedReadOnly = false;
    LangTest::TearDown();
  }
};

TEST(RandomGenerator, StartsOnTheSeedZeroSequence) {
  RandomState seeded;
  RandomState saved;
  // The test reseeds the shared generator, so it keeps the state it found and puts it back at the
  // end.
  Random_SaveState(saved);
  Random_SetSeed(0);
  Random_SaveState(seeded);
  EXPECT_TRUE(SameState(g_stateAtStart, seeded));
  EXPECT_EQ(g_stateAtStart.seed, 0u);
  EXPECT_EQ(seeded.words[0], 38u);
  EXPECT_EQ(seeded.words[1], 162u);
  EXPECT_EQ(seeded.words[2], 567u);
  EXPECT_EQ(seeded.words[3], 1890u);
  EXPECT_EQ(seeded.index, 0u);
  for (uint32_t w : seeded.words) EXPECT_LT(w, 65536u);
  EXPECT_EQ(Random_Next(), 3473694700u);
  // The step moves the index back by one (mod 16) and writes two words.
  RandomState afterOne;
  Random_SaveState(afterOne);
  EXPECT_EQ(afterOne.index, 15u);
  // From index 0 the step goes to (0 - 1) mod 16 = 15, and the value returned is the word stored
  // there.
  EXPECT_EQ(afterOne.words[15], 3473694700u);
  Random_RestoreState(saved);
}

TEST(RandomGenerator, SaveAndRestoreRepeatTheDraws) {
  Random_SetSeed(77);
  RandomState s;
  Random_SaveState(s);
  // Forty draws go round the sixteen words more than twice, so words rewritten by earlier draws
  // are replayed as well.
  uint32_t first[40];
  for (uint32_t& d : first) d = Random_Next();
  Random_RestoreState(s);
  for (uint32_t d : first) EXPECT_EQ(Random_Next(), d);
  // Reseeding with the same value gives the same sequence too.
  Random_SetSeed(77);
  for (uint32_t d : first) EXPECT_EQ(Random_Next(), d);
}

TEST(RandomGenerator, IntegerDrawsFollowTheirRemainderRules) {
  Random_SetSeed(5);
  RandomState s;
  Random_SaveState(s);
  uint32_t a = Random_Next();
  uint32_t b = Random_Next();
  Random_RestoreState(s);
  // The sign of the bound is dropped here: -7 gives a % 7, from 0 to 6. The 64-bit draw below
  // keeps it and negates the remainder.
  EXPECT_EQ(Random_IntBelow(-7), a % 7u);
  EXPECT_EQ(Random_IntBelow(7), b % 7u);
  Random_RestoreState(s);
  // The first draw is the low half and the second the high half. Clearing the top bit keeps the
  // value non-negative, so its remainder is too.
  int64_t v = int64_t(((uint64_t(b) << 32) | a) & 0x7FFFFFFFFFFFFFFFull);
  EXPECT_EQ(Random_Int64Below(1000003), v % 1000003);
  Random_RestoreState(s);
  EXPECT_EQ(Random_Int64Below(-1000003), -(v % 1000003));
  Random_RestoreState(s);
  // Dividing by 2^32 gives a fraction from 0 up to but not including 1, so a bound of -2 gives
  // results above -2 and up to 0.
  EXPECT_DOUBLE_EQ(Random_Real(-2.0), double(a) / 4294967296.0 * -2.0);
}

TEST_F(RandomTest, BuiltinsConsumeTheirNumberOfDraws) {
  EXPECT_EQ(DrawsConsumed([&] { Call("random", {10}); }), 1);
  EXPECT_EQ(DrawsConsumed([&] { Call("random_range", {1, 2}); }), 1);
  EXPECT_EQ(DrawsConsumed([&] { Call("irandom", {10}); }), 2);
  // A bound of 0 leaves one possible result but still takes both draws, so the draws that follow
  // don't depend on the bound. Equal bounds of irandom_range behave alike.
  EXPECT_EQ(DrawsConsumed([&] { Call("irandom", {0}); }), 2);
  EXPECT_EQ(DrawsConsumed([&] { Call("irandom_range", {1, 5}); }), 2);
  EXPECT_EQ(DrawsConsumed([&] { EXPECT_EQ(Call("irandom_range", {4, 4}).Real(), 4.0); }), 2);
  EXPECT_EQ(DrawsConsumed([&] { Call("choose", {"a", "b", "c"}); }), 1);
  EXPECT_EQ(DrawsConsumed([&] { EXPECT_EQ(Call("choose").Real(), 0.0); }), 0);
  EXPECT_EQ(DrawsConsumed([] { Math_IRandom(9); }), 2);
  EXPECT_EQ(DrawsConsumed([] { Math_IRandomRange(-3, 3); }), 2);
  EXPECT_EQ(DrawsConsumed([] { Math_Random(1.0); }), 1);
  EXPECT_EQ(DrawsConsumed([] { Math_RandomRange(0.0, 1.0); }), 1);
}

TEST_F(RandomTest, RangesOfTheBuiltins) {
  EXPECT_EQ(Call("random", {0}).Real(), 0.0);
  EXPECT_EQ(Call("irandom", {0}).Real(), 0.0);
  EXPECT_EQ(Call("random_range", {3, 3}).Real(), 3.0);
  bool seen[4] = {};
  bool seenNeg[4] = {};
  for (int i = 0; i < 400; ++i) {
    // The fraction stays below 1, so the bound -5 is never reached while 0 can be.
    double r = Call("random", {-5}).Real();
    EXPECT_TRUE(r > -5.0 && r <= 0.0) << r;
    // The bound loses its fraction and is itself a possible result: 2.9 gives 0, 1 or 2. The
    // ASSERT also keeps k a valid index into seen.
    double k = Call("irandom", {2.9}).Real();
    ASSERT_TRUE(k == 0 || k == 1 || k == 2) << k;
    seen[int(k)] = true;
    double n = Call("irandom", {-3}).Real();
    ASSERT_TRUE(n >= -3 && n <= 0 && n == std::floor(n)) << n;
    seenNeg[int(-n)] = true;
    double rr = Call("irandom_range", {5, 1}).Real();
    ASSERT_TRUE(rr >= 1 && rr <= 5 && rr == std::floor(rr)) << rr;
    // Reversed bounds are put in order first: 2 can come up and 7 can't, as with random_range(2,
    // 7).
    double f = Call("random_range", {7, 2}).Real();
    EXPECT_TRUE(f >= 2.0 && f < 7.0) << f;
  }
  // SetUp fixes the seed, so the same 400 rounds run each time and this can't fail by chance.
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  EXPECT_TRUE(seenNeg[0] && seenNeg[1] && seenNeg[2] && seenNeg[3]);
}

TEST_F(RandomTest, IRandomRangeMatchesTheDirectEntryAndTheRemainder) {
  RandomState s;
  Random_SaveState(s);
  double viaBuiltin = Call("irandom_range", {-10, 20}).Real();
  Random_RestoreState(s);
  EXPECT_EQ(Math_IRandomRange(20, -10), viaBuiltin);
  Random_RestoreState(s);
  // Both ends count: 20 - (-10) + 1 = 31 values, the lowest being -10.
  EXPECT_EQ(viaBuiltin, double(-10 + Random_Int64Below(31)));
  Random_RestoreState(s);
  double viaIRandom = Call("irandom", {100}).Real();
  Random_RestoreState(s);
  EXPECT_EQ(Math_IRandom(100), viaIRandom);
}

TEST_F(RandomTest, SeedBuiltins) {
  EXPECT_EQ(Call("random_set_seed", {42}).Real(), 0.0);
  EXPECT_EQ(Call("random_get_seed").Real(), 42.0);
  Call("random_set_seed", {-1});
  // The seed is held as 32 unsigned bits, so -1 reads back as 2^32 - 1.
  EXPECT_EQ(Call("random_get_seed").Real(), 4294967295.0);
  // randomize returns the seed it chose. Seeding again with that number must rebuild the whole
  // state, not just the seed field.
  double seed = Call("randomize").Real();
  EXPECT_EQ(Call("random_get_seed").Real(), seed);
  RandomState s;
  Random_SaveState(s);
  RandomState expected;
  Random_SetSeed(uint32_t(seed));
  Random_SaveState(expected);
  EXPECT_TRUE(SameState(s, expected));
  EXPECT_EQ(Call("randomise").Kind(), VALUE_REAL);
}

TEST_F(RandomTest, ReadOnlySeedRaisesTheError) {
  Random_SeedReadOnly = true;
  EXPECT_EQ(ErrorOf("randomize"), "The random number seed is set to be read-only");
  EXPECT_EQ(ErrorOf("random_set_seed", {3}), "The random number seed is set to be read-only");
  // The refused calls left the seed from SetUp in place, and reading it is still allowed.
  EXPECT_EQ(Call("random_get_seed").Real(), 12345.0);
}

TEST_F(RandomTest, ChooseSharesTheChosenString) {
  Val s("shared text");
  int before = s.v.pString->refCount;
  Val r = Call("choose", {s});
  ASSERT_EQ(r.Kind(), VALUE_STRING);
  EXPECT_EQ(r.v.pString, s.v.pString);
  // The argument list is gone by now, so the one extra reference is the result's own.
  EXPECT_EQ(r.v.pString->refCount, before + 1);

  RValue a, b;
  a.ConstructFromDouble(1);
  b.ConstructFromDouble(2);
  RValue* list[] = {&a, &b};
  RandomState st;
  Random_SaveState(st);
  Val direct;
  Math_Choose(direct.v, 2, list);
  Random_RestoreState(st);
  // The values are 1 and 2 at indexes 0 and 1, so the value chosen is the drawn index plus 1.
  EXPECT_EQ(direct.Real(), double(1 + Random_IntBelow(2)));
  Math_Choose(direct.v, 0, list);
  EXPECT_EQ(direct.Real(), 0.0);
}

TEST(RandomGenerator, ClockSeedMixesTheHalves) {
  // ((t >> 32) + t) ^ ((t >> 16) & 0xFFFF) ^ (t << 16), low 32 bits, worked by hand.
  EXPECT_EQ(Random_SeedOfClock(0), 0u);
  // The sum's low half is 1 + 2 = 3, bits 16 to 31 are 0 and the shifted part is 0x00020000;
  // together they give 0x00020003.
  EXPECT_EQ(Random_SeedOfClock(0x0000000100000002ll), 0x00020003u);
  EXPECT_EQ(Random_SeedOfClock(0x12345678ll), 0x12345678u ^ 0x1234u ^ 0x56780000u);
  EXPECT_EQ(Random_SeedOfClock(-1), 1u);  // arithmetic shifts keep the sign
}

TEST(RandomGenerator, WideToNarrowKeepsTheLowBytes) {
  // U+0142 keeps just its low byte 0x42, which is 'B'.
  const char16_t text[] = {u'a', char16_t(0x0142), u'/', 0};
  char* n = Common_WideToNarrow(text);
  EXPECT_STREQ(n, "aB/");
  MemoryManager_Free(n);
  // Comes after the first conversion, which needs memory for its copy.
  MeterRefusal refusing;
  EXPECT_EQ(Common_WideToNarrow(text), nullptr) << "without memory for the copy";
}
