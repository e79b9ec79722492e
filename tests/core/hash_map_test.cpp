/*
 * Checks the hash map's growth, replacement, removal and lookup, then the hash, equality and
 * rounding helpers. Map tests read bookkeeping fields such as capacity and count directly, so they
 * pin the growth policy as well as the visible results. Removal is tested on keys built to
 * collide, then by random operations compared with a std::map. The helper tests compare fixed
 * inputs with exact values, so a changed hash constant fails here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

#include "runtime/core/hash.h"
#include "runtime/core/hash_map.h"

namespace {

TEST(CHashMap, GrowsWhenTheSixthEntryIsInserted) {
  CHashMap<int32_t, int32_t> m;
  EXPECT_EQ(m.capacity, 8);
  EXPECT_EQ(m.threshold, 4);
  // The fifth insert sees count 4, which is not above threshold 4, so capacity stays 8. Key 0 with
  // value 0 is included, so an all-zero pair must still be findable.
  for (int k = 0; k < 5; ++k) m.Insert(k * 3, k);
  EXPECT_EQ(m.capacity, 8);
  EXPECT_EQ(m.count, 5);
  m.Insert(100, 100);  // count 5 > threshold 4: grow first
  EXPECT_EQ(m.capacity, 16);
  EXPECT_EQ(m.mask, 15);
  EXPECT_EQ(m.threshold, 9);
  EXPECT_EQ(m.count, 6);
  for (int k = 0; k < 5; ++k) {
    ASSERT_NE(m.Find(k * 3), nullptr);
    EXPECT_EQ(m.Find(k * 3)->value, k);
  }
  // Live entries carry keyHash AND 0x7FFFFFFF.
  auto* e = m.Find(100);
  EXPECT_EQ(uint32_t(e->hash), Hash_IntKey(100) & 0x7FFFFFFFu);
}

int g_released = 0;
int32_t g_releasedValue = 0;
void CountRelease(int32_t*, CHashMap<int32_t, int32_t>::Entry* e) {
  ++g_released;
  // The value is read during the callback, so the entry must still hold its old contents then:
  // replacing 1 with 3 under key 7 has to report 1.
  g_releasedValue = e->value;
}

TEST(CHashMap, ReplaceAndRemoveCallReleaseEntryOnce) {
  CHashMap<int32_t, int32_t> m;
  m.releaseEntry = CountRelease;
  g_released = 0;
  m.Insert(7, 1);
  m.Insert(9, 2);
  m.Insert(7, 3);
  EXPECT_EQ(g_released, 1);
  EXPECT_EQ(g_releasedValue, 1);
  EXPECT_EQ(m.count, 2);
  EXPECT_EQ(m.Find(7)->value, 3);
  EXPECT_TRUE(m.Remove(9));
  EXPECT_EQ(g_released, 2);
  EXPECT_EQ(g_releasedValue, 2);
  // A failed removal must return false without invoking the callback, hence the unchanged total of
  // 2.
  EXPECT_FALSE(m.Remove(9));
  EXPECT_EQ(g_released, 2);
  EXPECT_EQ(m.count, 1);
}

TEST(CHashMap, RemovingFromAClusterKeepsTheOthersReachable) {
  CHashMap<int32_t, int32_t> m(64);
  // Keys 16 apart land in the same home slot of a 64-entry map (the hash is multiplicative,
  // so equal low bits of the key give equal low bits of the hash).
  std::vector<int32_t> keys;
  // Multiples of 64 leave the low six bits alone: keys 5, 69, 133 and so on all hash to low bits
  // 54, while 6 and 7 give 39 and 24.
  for (int i = 0; i < 12; ++i) keys.push_back(5 + 64 * i);
  keys.push_back(6);
  keys.push_back(7);
  for (int32_t k : keys) m.Insert(k, k * 2);
  for (size_t r = 0; r < keys.size(); ++r) {
    ASSERT_TRUE(m.Remove(keys[r]));
    EXPECT_EQ(m.Find(keys[r]), nullptr);
    // After each removal every key not yet removed is looked up again, so a break in the collision
    // chain is reported at the removal that caused it.
    for (size_t j = r + 1; j < keys.size(); ++j) {
      auto* e = m.Find(keys[j]);
      ASSERT_NE(e, nullptr) << "key " << keys[j] << " lost after removing " << keys[r];
      EXPECT_EQ(e->value, keys[j] * 2);
    }
  }
  EXPECT_EQ(m.count, 0);
}

TEST(CHashMap, MatchesAReferenceMapUnderRandomOperations) {
  CHashMap<int32_t, int32_t> m;
  std::map<int32_t, int32_t> ref;
  // The fixed seed makes a failure repeatable.
  std::mt19937 rng(1234);
  for (int step = 0; step < 20000; ++step) {
    // The remainder is taken while the number is unsigned, giving keys from -300 to 299. So few
    // keys over 20000 steps force frequent replacements and removals of present keys.
    int32_t key = int32_t(rng() % 600) - 300;
    switch (rng() % 3) {
      case 0:
      case 1:
        // Storing the step number makes a stale value from an earlier insert detectable.
        m.Insert(key, step);
        ref[key] = step;
        break;
      case 2:
        EXPECT_EQ(m.Remove(key), ref.erase(key) == 1);
        break;
    }
    if (step % 500 == 0) {
      ASSERT_EQ(m.count, int32_t(ref.size()));
      for (int32_t k = -300; k < 300; ++k) {
        auto it = ref.find(k);
        auto* e = m.Find(k);
        ASSERT_EQ(e != nullptr, it != ref.end()) << k;
        if (e) {
          ASSERT_EQ(e->value, it->second);
        }
      }
    }
  }
}

// Modular inverse of an odd number modulo 2^32 (Newton iteration).
uint32_t Inverse(uint32_t a) {
  // For odd a, a * a is 1 modulo 8, so the starting guess is right in 3 bits. Each round doubles
  // that: 6, 12, 24, 48, past the 32 needed, and a further round leaves an exact inverse
  // unchanged. An even a has no inverse.
  uint32_t x = a;
  for (int i = 0; i < 5; ++i) x *= 2 - a * x;
  return x;
}

TEST(CHashMap, KeyWhoseHashMasksToZeroIsStillStored) {
  // key * 0x9E3779B1 + 1 == 0 (mod 2^32): the plain masked hash would read as an empty entry.
  int32_t key = int32_t(0u - Inverse(0x9E3779B1u));
  // Confirms the premise first; with a different hash formula this key would no longer exercise
  // the zero case.
  ASSERT_EQ(Hash_IntKey(key) & 0x7FFFFFFFu, 0u);
  CHashMap<int32_t, int32_t> m;
  m.Insert(key, 42);
  m.Insert(1, 1);
  ASSERT_NE(m.Find(key), nullptr);
  EXPECT_EQ(m.Find(key)->value, 42);
  // Reinserting must match the existing entry, so count stays 2 instead of gaining a duplicate.
  m.Insert(key, 43);
  EXPECT_EQ(m.count, 2);
  EXPECT_TRUE(m.Remove(key));
  EXPECT_EQ(m.Find(key), nullptr);
}

TEST(CHashMap, PointerAndStringKeys) {
  int a, b;
  CHashMap<int*, int> pm;
  pm.Insert(&a, 1);
  pm.Insert(&b, 2);
  EXPECT_EQ(pm.Find(&a)->value, 1);
  EXPECT_EQ(pm.Find(&b)->value, 2);
  CHashMap<const char*, int, CHashMapStringTraits> sm;
  char key[] = "alpha";
  sm.Insert("alpha", 1);
  sm.Insert("beta", 2);
  EXPECT_EQ(sm.Find(key)->value, 1);  // equal text, different pointer
  EXPECT_EQ(sm.Find("gamma"), nullptr);
}

TEST(Hashes, IntKey) {
  EXPECT_EQ(Hash_IntKey(0), 1u);
  EXPECT_EQ(Hash_IntKey(1), 0x9E3779B2u);
  EXPECT_EQ(Hash_IntKey(-1), uint32_t(1u - 0x9E3779B1u));
  EXPECT_TRUE(Hash_IntEquals(5, 5));
  EXPECT_FALSE(Hash_IntEquals(5, -5));
}

// Lengths are explicit because some inputs contain zero bytes. Lengths 1 to 3 reach only the tail
// handling, 4 is one whole block, and 13 is three blocks plus one tail byte.
TEST(Hashes, MurmurHash3PublishedVectors) {
  struct Case {
    const char* data;
    size_t len;
    uint32_t seed;
    uint32_t hash;
  } cases[] = {
      {"", 0, 0, 0},
      {"", 0, 1, 0x514E28B7u},
      {"", 0, 0xFFFFFFFFu, 0x81F16F39u},
      {"\xFF\xFF\xFF\xFF", 4, 0, 0x76293B50u},
      {"\x21\x43\x65\x87", 4, 0, 0xF55B516Bu},
      {"\x21\x43\x65\x87", 4, 0x5082EDEEu, 0x2362F9DEu},
      {"\x21\x43\x65", 3, 0, 0x7E4A8634u},
      {"\x21\x43", 2, 0, 0xA0F7B07Au},
      {"\x21", 1, 0, 0x72661CF4u},
      {"\0\0\0\0", 4, 0, 0x2362F9DEu},
      {"\0\0\0", 3, 0, 0x85F0B427u},
      {"\0\0", 2, 0, 0x30F4C306u},
      {"\0", 1, 0, 0x514E28B7u},
      {"aaaa", 4, 0x9747B28Cu, 0x5A97808Au},
      {"Hello, world!", 13, 0x9747B28Cu, 0x24884CBAu},
      {"The quick brown fox jumps over the lazy dog", 43, 0x9747B28Cu, 0x2FA826CDu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(MurmurHash3_x86_32(c.data, c.len, c.seed), c.hash);
  }
  // Hash_String: strlen bytes, seed 0; tail bytes read as unsigned.
  EXPECT_EQ(Hash_String(""), 0u);
  EXPECT_EQ(Hash_String("\x21\x43\x65\x87"), 0xF55B516Bu);
  EXPECT_EQ(Hash_String("\x21\x43\x65"), 0x7E4A8634u);
  EXPECT_EQ(Hash_String("\xFF"), MurmurHash3_x86_32("\xFF", 1, 0));
}

TEST(Hashes, StringEquals) {
  EXPECT_TRUE(String_Equals("abc", "abc"));
  // One string is a prefix of the other, so the comparison must include the terminator.
  EXPECT_FALSE(String_Equals("abc", "abcd"));
  EXPECT_FALSE(String_Equals("abc", "abd"));
  EXPECT_TRUE(String_Equals("", ""));
}

TEST(Hashes, WrapFloat) {
  struct Case {
    float a, b, expect;
  } cases[] = {{-1, 360, 359}, {725, 360, 5}, {5, 0, 5}, {-7, -2, -7}, {0, 360, 0}, {360, 360, 0}, {-720, 360, 0}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Math_WrapFloat(c.a, c.b), c.expect) << c.a << " " << c.b;
}

}  // namespace

TEST(HashHelpers, NextPowerOfTwo) {
  // Exact powers stay as they are. Above 0x80000000 the next power is 2^32, which does not fit in
  // 32 bits, so the expected result is 0.
  const uint32_t cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {1000, 1024},
                               {0x80000000u, 0x80000000u}, {0x80000001u, 0}, {0xFFFFFFFFu, 0}};
  for (const auto& c : cases) EXPECT_EQ(Util_NextPowerOfTwo(c[0]), c[1]) << c[0];
}
