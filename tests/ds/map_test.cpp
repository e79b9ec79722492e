// Maps: key identity (hash and comparison), iteration order, the write operations, bucket counts
// and the by-index entries other areas use.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/ds/ds_codec.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/digest.h"
#include "tests/ds/ds_fixture.h"

namespace {
class MapTest : public DsTest {};

std::vector<std::string> Keys(const CDS_Map& m) {
  std::vector<std::string> out;
  m.ForEach([&](const DSMapEntry* e) { out.push_back(Show(e->key)); });
  return out;
}

TEST_F(MapTest, KeyHashIsTheComplementedCrc32OfTheKeysBytes) {
  EXPECT_EQ(CDS_Map::HashKey(V("abc")), 3403398717u);
  EXPECT_EQ(CDS_Map::HashKey(V("")), 0xFFFFFFFFu);
  RValue nullText;
  nullText.pString = SharedString::Create(nullptr);
  nullText.flags = 0;
  nullText.kind = VALUE_STRING;
  EXPECT_EQ(CDS_Map::HashKey(nullText), 0xFFFFFFFFu);
  RValue::Free(nullText);
  EXPECT_EQ(CDS_Map::HashKey(V()), 0u);
  // Other numeric kinds hash as the real they convert to.
  EXPECT_EQ(CDS_Map::HashKey(V::Int32(5)), CDS_Map::HashKey(V(5)));
  EXPECT_EQ(CDS_Map::HashKey(V::Bool(true)), CDS_Map::HashKey(V(1)));
  // The short-key path (eight, four and single bytes) and the long one give the files area's CRC.
  std::string bytes;
  for (int i = 0; i < 160; ++i) bytes.push_back(char(i * 37 + 11));
  for (int n = 0; n <= 160; ++n)
    EXPECT_EQ(DS_Crc32(bytes.data(), n), CRC32_Update(bytes.data(), n)) << n;
}

TEST_F(MapTest, KeyIdentity) {
  struct Case {
    const char* name;
    V first, second;
    bool sameKey;
  } cases[] = {
      {"0 and -0", V(0.0), V(-0.0), false},
      {"0.1 and 0.1 + 1e-12", V(0.1), V(0.1 + 1e-12), false},
      {"\"10\" and 10", V("10"), V(10), false},
      {"int32 5 and 5", V::Int32(5), V(5), true},
      {"int64 5 and 5", V::Int64(5), V(5), true},
      {"true and 1", V::Bool(true), V(1), true},
      {"equal texts", V("key"), V(std::string("key")), true},
  };
  for (const Case& c : cases) {
    CDS_Map m;
    m.Set(c.first, V("first"), nullptr);
    m.Set(c.second, V("second"), nullptr);
    EXPECT_EQ(m.Size(), c.sameKey ? 1 : 2) << c.name;
    EXPECT_EQ(Show(m.Find(c.second)->value), "\"second\"") << c.name;
    EXPECT_EQ(Show(m.Find(c.first)->value), c.sameKey ? "\"second\"" : "\"first\"") << c.name;
  }
  // Stored first, 0.1 is not found by a key that compares equal but hashes apart.
  CDS_Map m;
  m.Set(V(0.1), V(1), nullptr);
  EXPECT_EQ(m.Find(V(0.1 + 1e-12)), nullptr);
}

TEST_F(MapTest, IterationFollowsBucketsThenInsertion) {
  // "b" hashes to bucket 6, "a" to bucket 188 of 256.
  CDS_Map m;
  m.Set(V("a"), V(1), nullptr);
  m.Set(V("b"), V(2), nullptr);
  EXPECT_EQ(Keys(m), (std::vector<std::string>{"\"b\"", "\"a\""}));
  EXPECT_EQ(Show(m.FindFirst()->key), "\"b\"");
  EXPECT_EQ(Show(m.FindLast()->key), "\"a\"");

  // One bucket: insertion order. Replacing keeps a key's place; deleting and adding again moves
  // it to the end.
  CDS_Map one(1);
  for (const char* k : {"x", "y", "z"}) one.Set(V(k), V(0), nullptr);
  EXPECT_TRUE(one.Replace(V("y"), V(5)));
  EXPECT_EQ(Keys(one), (std::vector<std::string>{"\"x\"", "\"y\"", "\"z\""}));
  one.Delete(V("y"));
  one.Delete(V("absent"));
  one.Add(V("y"), V(6));
  EXPECT_EQ(Keys(one), (std::vector<std::string>{"\"x\"", "\"z\"", "\"y\""}));
  EXPECT_EQ(Show(one.FindNext(V("x"))->key), "\"z\"");
  EXPECT_EQ(one.FindNext(V("y")), nullptr);
  EXPECT_EQ(one.FindNext(V("absent")), nullptr);
  EXPECT_EQ(Show(one.FindPrevious(V("y"))->key), "\"z\"");
  EXPECT_EQ(one.FindPrevious(V("x")), nullptr);
  EXPECT_EQ(one.FindPrevious(V("absent")), nullptr);

  // The next entry may lie in a later bucket.
  EXPECT_EQ(Show(m.FindNext(V("b"))->key), "\"a\"");
  CDS_Map empty;
  EXPECT_EQ(empty.FindFirst(), nullptr);
  EXPECT_EQ(empty.FindLast(), nullptr);
}

// A map with many more entries than buckets keeps a lookup index beside its chains. Random sets,
// replaces, adds and deletes on maps of 1, 4 and 64 buckets, checked after every step against
// a plain model of the chains: lookups, and the order iteration walks, are those of the chains
// alone, before, while and after the index exists (clearing drops it; filling builds it again).
TEST_F(MapTest, ACrowdedMapFindsAndIteratesAsItsChainsSay) {
  std::mt19937 rng(3);
  for (int32_t buckets : {1, 4, 64}) {
    CDS_Map m(buckets);
    // model[b]: bucket b's keys with their values, in insertion order.
    std::vector<std::vector<std::pair<std::string, double>>> model(static_cast<size_t>(buckets));
    auto bucketOf = [&](const std::string& k) { return CDS_Map::HashKey(V(k)) & uint32_t(buckets - 1); };
    auto locate = [&](const std::string& k) -> std::pair<size_t, int> {
      auto& b = model[bucketOf(k)];
      for (size_t i = 0; i < b.size(); ++i)
        if (b[i].first == k) return {bucketOf(k), int(i)};
      return {bucketOf(k), -1};
    };
    const int limit = buckets * kDSMapIndexedAverage * 3;
    for (int round = 0; round < 2; ++round) {
      for (int step = 0; step < 6 * limit; ++step) {
        const std::string k = "k" + std::to_string(rng() % uint32_t(limit));
        const double value = step;
        auto [b, i] = locate(k);
        switch (rng() % 4) {
          case 0:
          case 1:  // set: overwrites in place or appends
            m.Set(V(k), V(value), nullptr);
            if (i >= 0) model[b][size_t(i)].second = value;
            else model[b].push_back({k, value});
            break;
          case 2:
            EXPECT_EQ(m.Add(V(k), V(value)), i < 0);
            if (i < 0) model[b].push_back({k, value});
            break;
          case 3:
            m.Delete(V(k));
            if (i >= 0) model[b].erase(model[b].begin() + i);
            break;
        }
        auto [b2, j] = locate(k);
        const DSMapEntry* e = m.Find(V(k));
        ASSERT_EQ(e != nullptr, j >= 0) << buckets << " " << k;
        if (e) {
          EXPECT_EQ(e->value.val, model[b2][size_t(j)].second);
        }
      }
      std::vector<std::string> expected;
      size_t n = 0;
      for (auto& bk : model)
        for (auto& [key, v] : bk) expected.push_back("\"" + key + "\""), ++n;
      EXPECT_EQ(Keys(m), expected) << buckets;
      EXPECT_EQ(m.Size(), int32_t(n));
      EXPECT_EQ(m.table->index != nullptr, int32_t(n) > kDSMapIndexedAverage * buckets) << buckets;
      for (int32_t q = 0; q < limit; ++q) {  // every key, present or not
        const std::string k = "k" + std::to_string(q);
        auto [qb, qi] = locate(k);
        const DSMapEntry* e = m.Find(V(k));
        ASSERT_EQ(e != nullptr, qi >= 0) << k;
        if (qi >= 0 && size_t(qi) + 1 < model[qb].size()) {
          EXPECT_EQ(Show(m.FindNext(V(k))->key), "\"" + model[qb][size_t(qi) + 1].first + "\"");
        }
      }
      m.Clear();
      EXPECT_EQ(m.table->index, nullptr);
      for (auto& bk : model) bk.clear();
    }
  }
}

TEST_F(MapTest, FindPreviousMatchesWithoutTheHash) {
  CDS_Map m(1);
  m.Set(V("p"), V(0), nullptr);
  m.Set(V("10"), V(0), nullptr);
  // 10 compares equal to "10" although it hashes apart: FindPrevious matches it, FindNext not.
  EXPECT_EQ(Show(m.FindPrevious(V(10))->key), "\"p\"");
  EXPECT_EQ(m.FindNext(V(10)), nullptr);
}

TEST_F(MapTest, AddSetAndReplace) {
  CDS_Map m;
  EXPECT_TRUE(m.Add(V("k"), V(1)));
  EXPECT_FALSE(m.Add(V("k"), V(2)));
  EXPECT_EQ(Show(m.Find(V("k"))->value), "1");
  V previous;
  m.Set(V("k"), V(3), &previous.v);
  EXPECT_EQ(Show(previous), "1");
  m.Set(V("new"), V(4), &previous.v);
  EXPECT_EQ(Show(previous), "4");
  EXPECT_FALSE(m.Replace(V("r"), V(5)));
  EXPECT_TRUE(m.Exists(V("r")));
  EXPECT_TRUE(m.AddPair("text", 0, "value"));
  EXPECT_TRUE(m.AddPair("number", 2.5, nullptr));
  EXPECT_FALSE(m.AddPair("number", 9, nullptr));
  EXPECT_EQ(Show(m.Find(V("text"))->value), "\"value\"");
  EXPECT_EQ(Show(m.Find(V("number"))->value), "2.5");
  EXPECT_EQ(m.Size(), 5);
}

TEST_F(MapTest, SetRefusesKeysThatCannotBeKeys) {
  CDS_Map m;
  for (uint32_t kind : {uint32_t(VALUE_VEC3), uint32_t(VALUE_NULL), uint32_t(VALUE_ITERATOR), 16u}) {
    EXPECT_EQ(ErrorOf([&] { m.Set(V::OfKind(kind), V(1), nullptr); }), "Illegal key type for ds_map") << kind;
  }
  EXPECT_EQ(m.Size(), 0);
  // When the error returns (raised while another is reported) the pair is stored.
  Error_SetSuppressed(true);
  m.Set(V::OfKind(VALUE_VEC3), V(1), nullptr);
  Error_SetSuppressed(false);
  Error_TakeErrorWhileSuppressed();
  EXPECT_EQ(m.Size(), 1);
}

TEST_F(MapTest, BucketCounts) {
  struct Case {
    int32_t asked, mask;
  } cases[] = {{0, 255}, {-5, 255}, {1, 0}, {10, 9}, {256, 255}, {1 << 30, kDSMapMaxBuckets - 1}};
  for (const Case& c : cases) {
    CDS_Map m(c.asked);
    EXPECT_EQ(m.table->mask, c.mask) << c.asked;
    for (int i = 0; i < 100; ++i) m.Set(V(i), V(i * 2), nullptr);
    EXPECT_EQ(m.Size(), 100) << c.asked;
    for (int i = 0; i < 100; ++i) ASSERT_EQ(Show(m.Find(V(i))->value), std::to_string(i * 2)) << c.asked;
    int seen = 0;
    m.ForEach([&](const DSMapEntry*) { ++seen; });
    EXPECT_EQ(seen, 100);
  }
}

TEST_F(MapTest, CopyRefilesIntoTheDestinationsBuckets) {
  CDS_Map source(1);
  for (const char* k : {"a", "b"}) source.Set(V(k), V(k), nullptr);
  source.Find(V("a"))->value.kind |= DS_MARK_MAP;
  CDS_Map dest;
  dest.Set(V("old"), V(1), nullptr);
  dest.Copy(source);
  EXPECT_EQ(Keys(dest), (std::vector<std::string>{"\"b\"", "\"a\""}));
  EXPECT_EQ(dest.Find(V("a"))->value.kind, VALUE_STRING | DS_MARK_MAP);
  dest.Find(V("a"))->value.kind = VALUE_STRING;
  source.Find(V("a"))->value.kind = VALUE_STRING;
}

TEST_F(MapTest, ByIndexEntries) {
  int32_t index = DSMap_CreateWithEntries(3, "k", 1.0, (const char*)nullptr, "k", 2.0, (const char*)nullptr,
                                          "t", 0.0, "text");
  CDS_Map* m = DSMap_Get(index);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Size(), 2);
  EXPECT_EQ(Show(m->Find(V("k"))->value), "1");
  EXPECT_EQ(Show(m->Find(V("t"))->value), "\"text\"");
  EXPECT_TRUE(DSMap_AddRealByIndex(index, "r", 3));
  EXPECT_TRUE(DSMap_AddRealByIndex(index, "r", 4));  // true although the key existed
  EXPECT_TRUE(DSMap_AddBoolByIndex(index, "b", true));
  EXPECT_EQ(Show(m->Find(V("r"))->value), "3");
  EXPECT_EQ(Show(m->Find(V("b"))->value), "true");
  EXPECT_FALSE(DSMap_AddRealByIndex(index, nullptr, 1));

  DsTable* t = DS_GetTable(DS_KIND_MAP);
  ASSERT_LT(t->count, t->capacity);  // a slot between count and capacity
  EXPECT_FALSE(DSMap_AddRealByIndex(t->count, "x", 1));
  EXPECT_EQ(DSMap_Get(-1), nullptr);
  DSMap_DestroyByIndex(index);
  EXPECT_EQ(DSMap_Get(index), nullptr);
  EXPECT_FALSE(DSMap_AddRealByIndex(index, "x", 1));
}
}  // namespace
