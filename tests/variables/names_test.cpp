// Variable names and ids: the name map, the id sequences and the load-time resolution.
#include <cstring>
#include <vector>

#include "runtime/core/hash.h"
#include "tests/variables/variables_fixture.h"

namespace {

TEST(NameMapTest, GrowsAboveSixTenthsAndReplacesInPlace) {
  NameMap* m = NameMap::Create();
  static const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
  for (int i = 0; i < 5; ++i) m->Insert(names[i], i);
  EXPECT_EQ(m->capacity, 8);
  // The load is judged before a name is added. Here 5 of 8 slots are taken, 0.625, so the map
  // doubles. The tenth name finds 9 of 16, 0.5625, and fits; the eleventh finds 10 of 16, 0.625,
  // and doubles it again.
  m->Insert(names[5], 5);
  EXPECT_EQ(m->capacity, 16);
  for (int i = 6; i < 10; ++i) m->Insert(names[i], i);
  EXPECT_EQ(m->capacity, 16);
  m->Insert(names[10], 10);
  EXPECT_EQ(m->capacity, 32);
  // Each name must still be found with its own id after two changes of capacity.
  for (int i = 0; i < 11; ++i) {
    ASSERT_NE(m->Find(names[i]), nullptr) << names[i];
    EXPECT_EQ(m->Find(names[i])->id, i);
  }
  // Inserting a name that is present changes its id and leaves the count at 11.
  m->Insert("c", 42);
  EXPECT_EQ(m->count, 11);
  EXPECT_EQ(m->Find("c")->id, 42);
  NameMap::Destroy(m);
}

TEST(NameMapTest, SharedHashIsNotAMatch) {
  // These two names share their 31-bit hash.
  ASSERT_EQ(NameMap::HashOf("v26295"), NameMap::HashOf("v101645"));
  NameMap* m = NameMap::Create();
  m->Insert("v26295", 1);
  // Looked up while only the other name is present, so a map that compared hashes alone would
  // wrongly answer 1.
  EXPECT_EQ(m->Find("v101645"), nullptr);
  m->Insert("v101645", 2);
  EXPECT_EQ(m->Find("v26295")->id, 1);
  EXPECT_EQ(m->Find("v101645")->id, 2);
  NameMap::Destroy(m);
}

TEST(NameMapTest, TheEmptyNameIsStoredAndFound) {
  // Its 31-bit hash is 0, the mark of an empty slot.
  ASSERT_EQ(Hash_String("") & 0x7FFFFFFFu, 0u);
  NameMap* m = NameMap::Create();
  m->Insert("", 7);
  // A stored empty name must be told apart from a free slot, in lookup, in the count and in
  // removal.
  ASSERT_NE(m->Find(""), nullptr);
  EXPECT_EQ(m->Find("")->id, 7);
  EXPECT_EQ(m->count, 1);
  EXPECT_TRUE(m->Remove(""));
  EXPECT_EQ(m->Find(""), nullptr);
  NameMap::Destroy(m);
}

// Starts each test from empty tables, so the first new name gets kVariableIdBase, and with
// g_Bytecode15 off. Some tests turn that global on, so it is put back off at the end as well.
class NamesTest : public VariablesTest {
 protected:
  void SetUp() override {
    VariablesTest::SetUp();
    g_Bytecode15 = false;
    Variable_InitTables(0, 0);
  }
  void TearDown() override {
    g_Bytecode15 = false;
    VariablesTest::TearDown();
  }
};

TEST_F(NamesTest, BuiltinNamesGiveTheirIndexAndAddNothing) {
  int32_t before = g_VariableNames.count;
  EXPECT_EQ(Variable_GetOrAddId("speed"), Builtin("speed"));
  EXPECT_EQ(Variable_GetOrAddId("room_speed"), Builtin("room_speed"));
  EXPECT_EQ(g_VariableNames.count, before);
  // Variable_FindId searches the added names only, so a builtin is not found here.
  // Variable_GetOrAddId above and the lookup with kind 3 below both give its index.
  EXPECT_EQ(Variable_FindId("speed"), -1);
  EXPECT_EQ(Variable_FindIdByKind("speed", 3), Builtin("speed"));
  // 0 is a valid result, the index of x. Only -1 means that a name was not found.
  EXPECT_EQ(Variable_GetOrAddInstanceId("x"), 0);
  EXPECT_EQ(Variable_AddGlobalName("score"), Builtin("score"));
}

TEST_F(NamesTest, NewNamesTakeConsecutiveIds) {
  int32_t a = Variable_GetOrAddId("hp");
  EXPECT_EQ(a, kVariableIdBase);
  EXPECT_EQ(Variable_GetOrAddId("hp"), a);
  EXPECT_EQ(Variable_GetOrAddId("mana"), a + 1);
  EXPECT_EQ(Variable_FindId("mana"), a + 1);
  EXPECT_STREQ(Variable_GetName(a + 1), "mana");
  EXPECT_STREQ(Variable_GetName(-1), "<unknown built-in variable>");
  // The count is one past the last id given, the nearest value that has no name. Negative ids get
  // the builtin wording instead.
  EXPECT_STREQ(Variable_GetName(kVariableIdBase + g_VariableNames.count), "<unknown variable>");
  // Kind 3 covers builtins only and misses hp, which kind 1 finds.
  EXPECT_EQ(Variable_FindIdByKind("hp", 3), -1);
  EXPECT_EQ(Variable_FindIdByKind("hp", 1), a);
}

TEST_F(NamesTest, TheEmptyNameKeepsOneId) {
  // A JSON key or a struct member may be named "": each lookup must give the same member.
  const int32_t id = Variable_GetOrAddId("");
  const int32_t count = g_VariableNames.count;
  EXPECT_EQ(Variable_GetOrAddId(""), id);
  EXPECT_EQ(Variable_FindId(""), id);
  EXPECT_EQ(g_VariableNames.count, count);
}

TEST_F(NamesTest, GlobalNamesAndRunTimeNamesShareOneSequence) {
  int32_t g1 = Variable_AddGlobalName("money");
  int32_t g2 = Variable_AddGlobalName("keys");
  EXPECT_EQ(g2, g1 + 1);
  EXPECT_EQ(Variable_AddGlobalName("money"), g1);
  // A later run-time name must not reuse an id a global name holds.
  int32_t r = Variable_GetOrAddId("ammo");
  EXPECT_NE(r, g1);
  EXPECT_NE(r, g2);
  EXPECT_EQ(Variable_GetOrAddId("money"), g1);
  // A name first made at run time keeps its id when it is added as a global, so no id is used up
  // and the next new name gets r + 1.
  EXPECT_EQ(Variable_AddGlobalName("ammo"), r);
  EXPECT_EQ(Variable_AddGlobalName("bombs"), r + 1);
  g_Bytecode15 = true;
  EXPECT_STREQ(Variable_GetName(g2), "keys");
}

TEST_F(NamesTest, InstanceIdsGrowPastTheGivenCapacity) {
  // Room for a single instance name is asked for and 40 are added, so the tables have to grow
  // while keeping the ids consecutive.
  Variable_InitTables(0, 1);
  // All the strings are built before the first is passed on. Growing the vector later would move
  // them and invalidate any c_str pointer taken earlier.
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("grow" + std::to_string(i));
  for (int i = 0; i < 40; ++i) EXPECT_EQ(Variable_GetOrAddInstanceId(names[i].c_str()), kVariableIdBase + i);
  EXPECT_EQ(g_VariableNames.count, 40);
  g_Bytecode15 = true;
  EXPECT_STREQ(Variable_GetName(kVariableIdBase + 39), "grow39");
}

TEST_F(NamesTest, GeneratedTableResolution) {
  Variable_InitTables(3, 3);
  // The first three records are the global slots. Of the others, "fixed" brings its own id, "x" is
  // a builtin and "later" has yet to be given one.
  VariableRecord r[] = {{"g_a", -1}, {"g_b", -1}, {"g_c", -1}, {"fixed", 100007}, {"x", -1}, {"later", -1}};
  VariableRecord* table[] = {&r[0], &r[1], &r[2], &r[3], &r[4], &r[5], nullptr};
  ASSERT_TRUE(Variable_ResolveGlobalSlots(table, 3));
  EXPECT_EQ(r[0].id, kVariableIdBase);
  EXPECT_EQ(r[2].id, kVariableIdBase + 2);
  // The result is the slot number 1, not the id kVariableIdBase + 1 that the record itself
  // received.
  EXPECT_EQ(Variable_GetOrAddInstanceId("g_b"), 1);  // a global slot name gives its slot
  // The 3 is the number of leading records already resolved as globals; the ones after them are
  // settled here, up to the null that ends the table.
  Variable_ResolveTable(table, 3);
  EXPECT_EQ(r[3].id, 100007);
  EXPECT_EQ(Variable_FindId("fixed"), 100007);
  EXPECT_EQ(r[4].id, 0);  // builtin x
  EXPECT_EQ(r[5].id, 100008);  // appended after every id in use
  EXPECT_STREQ(Variable_GetName(100007), "fixed");
  // New run-time names fill the unclaimed ids below, never an id in use.
  std::vector<int32_t> ids;
  for (int i = 0; i < 6; ++i) ids.push_back(Variable_GetOrAddId(("rt" + std::to_string(i)).c_str()));
  for (int32_t id : ids) {
    EXPECT_NE(id, 100007);
    EXPECT_NE(id, 100008);
    EXPECT_GE(id, kVariableIdBase + 3);
  }
  // The null comes after one record although three globals are asked for, so the resolution has to
  // fail instead of reading on.
  VariableRecord* shortTable[] = {&r[0], nullptr};
  EXPECT_FALSE(Variable_ResolveGlobalSlots(shortTable, 3));
}

// Builds a data image: [section][names...]; returns the section offset and size.
struct LocalsImage {
  std::vector<uint8_t> bytes;
  // Appends the four bytes as the machine holds them, so the image is in native byte order.
  void Int(int32_t v) {
    uint8_t b[4];
    memcpy(b, &v, 4);
    bytes.insert(bytes.end(), b, b + 4);
  }
};

TEST(FunctionLocalsTest, ReadsRecordsAndRefusesBadCountsAndOffsets) {
  LocalsImage img;
  img.Int(1);     // records
  img.Int(2);     // locals
  // Names are given as offsets from the start of the image, not of the section. The seven integers
  // take 28 bytes and are padded to 40, where "gml_f" begins; its 5 letters and 3 zero bytes put
  // "i" at 48.
  img.Int(40);    // code name
  img.Int(0);
  img.Int(48);    // local 0 name
  img.Int(1);
  img.Int(0);     // local 1: no name
  size_t sectionSize = img.bytes.size();
  img.bytes.resize(40, 0);
  const char* names = "gml_f\0\0\0i\0";
  // Copied by length, as the text has zero bytes inside and a string function would stop after
  // "gml_f". The image is 50 bytes long.
  img.bytes.insert(img.bytes.end(), names, names + 10);
  ASSERT_TRUE(Variable_LoadFunctionLocals(img.bytes.data(), img.bytes.size(), 0, sectionSize));
  ASSERT_EQ(g_FunctionLocalsCount, 1);
  EXPECT_STREQ(g_FunctionLocals[0].codeName, "gml_f");
  ASSERT_EQ(g_FunctionLocals[0].localCount, 2);
  EXPECT_STREQ(g_FunctionLocals[0].localNames[0], "i");
  EXPECT_EQ(g_FunctionLocals[0].localNames[1], nullptr);

  struct Case {
    int32_t at, value;
  } bad[] = {{0, 1000000}, {4, 1 << 30}, {8, 9999}, {16, -5}, {0, -1}};
  // Each case overwrites one integer of a good image: the record count at 0, the local count at 4,
  // the code name's offset at 8 and the first local's name offset at 16. With 8 bytes per local, 1
  // << 30 locals need 2^33 bytes, which is 0 in 32 bits.
  for (const Case& c : bad) {
    std::vector<uint8_t> copy = img.bytes;
    memcpy(copy.data() + c.at, &c.value, 4);
    EXPECT_FALSE(Variable_LoadFunctionLocals(copy.data(), copy.size(), 0, sectionSize)) << c.at;
  }
  // The name runs off the end of the image.
  std::vector<uint8_t> cut(img.bytes.begin(), img.bytes.begin() + 44);
  EXPECT_FALSE(Variable_LoadFunctionLocals(cut.data(), cut.size(), 0, sectionSize));
  // A section of 100 bytes from offset 40 would end at 140, well past the 50 bytes there are.
  EXPECT_FALSE(Variable_LoadFunctionLocals(img.bytes.data(), img.bytes.size(), 40, 100));
  EXPECT_EQ(g_FunctionLocalsCount, 1);  // the refused sections kept nothing
}

}  // namespace
