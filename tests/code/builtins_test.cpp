/*
 * Exercises the table that maps builtin names to numbered entries. One test looks at which match
 * wins when a name is registered twice or is also a script, the other at growth past 500 entries
 * and reads outside the table. Table and script hook are shared state, so the fixture empties both
 * around each test; ids then count from 0.
 */
#include <gtest/gtest.h>

#include "runtime/code/builtins.h"
#include "runtime/code/code_hooks.h"

namespace {
void RoutineA(RValue& r, CInstance*, CInstance*, int, RValue*) { r = 1.0; }
void RoutineB(RValue& r, CInstance*, CInstance*, int, RValue*) { r = 2.0; }
int ScriptLookup(const char* name) { return std::string(name) == "shared_name" ? 7 : -1; }

}  // namespace

class BuiltinRegistry : public testing::Test {
 protected:
  void SetUp() override {
    BuiltinFunction_Clear();
    Code_Hooks().scriptLookup = nullptr;
  }
  void TearDown() override {
    Code_Hooks().scriptLookup = nullptr;
    BuiltinFunction_Clear();
  }
};

TEST_F(BuiltinRegistry, FindPrefersScriptsThenFirstRegistration) {
  BuiltinFunction_Register("twice", RoutineA, 1, 0);
  BuiltinFunction_Register("twice", RoutineB, 2, 0);
  // Takes entry 2, yet the find below gives kScriptIdBase + 7: a script match wins over the table,
  // while the hook's -1 for "twice" leaves that name to the table.
  BuiltinFunction_Register("shared_name", RoutineA, 0, 0);
  Code_Hooks().scriptLookup = ScriptLookup;
  int id = 0;
  ASSERT_TRUE(BuiltinFunction_Find("twice", &id));
  EXPECT_EQ(id, 0);
  ASSERT_TRUE(BuiltinFunction_Find("shared_name", &id));
  EXPECT_EQ(id, kScriptIdBase + 7);
  EXPECT_FALSE(BuiltinFunction_Find("", &id));
  EXPECT_EQ(id, -1);
  EXPECT_FALSE(BuiltinFunction_Find(nullptr, &id));
  EXPECT_EQ(id, -1);

  BuiltinFunction_Replace("twice", RoutineB);
  // Only the first "twice" gets the new routine, and its argument count stays 1.
  EXPECT_EQ(BuiltinFunction_Entry(0)->routine, RoutineB);
  EXPECT_EQ(BuiltinFunction_Entry(0)->argc, 1);
  EXPECT_EQ(BuiltinFunction_Entry(1)->argc, 2);
}

TEST_F(BuiltinRegistry, GrowthKeepsIndicesAndGetOutOfRangeLeavesOutputs) {
  static char names[501][8];
  for (int i = 0; i < 501; ++i) {
    snprintf(names[i], sizeof names[i], "f%d", i);
    BuiltinFunction_Register(names[i], RoutineA, i, 0);
  }
  int id = -5;
  ASSERT_TRUE(BuiltinFunction_Find("f500", &id));
  EXPECT_EQ(id, 500);
  ASSERT_TRUE(BuiltinFunction_Find("f3", &id));
  EXPECT_EQ(id, 3);
  const char* name = "untouched";
  TRoutine routine = nullptr;
  int argc = -9;
  // Count is one past the last index, so nothing is written.
  BuiltinFunction_Get(BuiltinFunction_Count(), &name, &routine, &argc);
  EXPECT_STREQ(name, "untouched");
  EXPECT_EQ(argc, -9);
  BuiltinFunction_Get(500, &name, &routine, &argc);
  EXPECT_STREQ(name, "f500");
  EXPECT_EQ(argc, 500);
}
