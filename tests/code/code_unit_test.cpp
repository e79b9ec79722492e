/*
 * Drives code units, the objects that tie an entry of the generated-function table to something
 * that can be executed. The tests build units from a four-entry table, follow them in two places,
 * the indexed code table and a global linked list, and run them as script, event or stored
 * constant. The function table and the units are shared state, so the fixture clears them before
 * and after each test, and list counts are compared with a count taken at the start.
 */
#include "runtime/code/code_unit.h"

#include "tests/code/code_fixture.h"

namespace {

int g_eventRuns = 0;
CInstance* g_eventSelf = nullptr;
RValue& bdl_Script_answer(CInstance*, CInstance*, RValue& result, int argc, RValue**) {
  BDL_SCRIPT("bdl_Script_answer", 1);
  // The argument count is added in, so a result of exactly 42 shows that none were passed.
  return bdl::Return(result, double(42 + argc));
}
void bdl_Object_obj_door_Create_0(CInstance* self, CInstance*) {
  ++g_eventRuns;
  g_eventSelf = self;
}

// Tests address these rows by position: 0 and 1 carry script names and give units with isScript 1,
// while row 2 is an event and gives 0.
const GeneratedFunction kTable[] = {
    {"bdl_Script_answer", reinterpret_cast<void*>(&bdl_Script_answer), nullptr},
    {"bdl_GlobalScript_answer", reinterpret_cast<void*>(&bdl_Script_answer), nullptr},
    {"bdl_Object_obj_door_Create_0", reinterpret_cast<void*>(&bdl_Object_obj_door_Create_0), nullptr},
    {"bdl_Room_rm_intro_Create", reinterpret_cast<void*>(&bdl_Object_obj_door_Create_0), nullptr},
};

class CodeUnits : public CodeTest {
 protected:
  void SetUp() override {
    CodeTest::SetUp();
    Code_Clear();
    Code_SetGeneratedFunctions(kTable, 4);
    g_OldExec = false;
  }
  void TearDown() override {
    Code_Clear();
    Code_SetGeneratedFunctions(nullptr, 0);
    g_OldExec = false;
    CodeTest::TearDown();
  }
};

TEST_F(CodeUnits, TableListAndScriptNames) {
  int listBefore = Code_ListCount();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Code_AddCode(i, 0), i);
  EXPECT_EQ(Code_AddCode(-1, 0), 4);  // a null entry
  EXPECT_EQ(Code_GetCode(4), nullptr);
  EXPECT_EQ(Code_GetCode(Code_Count()), nullptr);
  EXPECT_EQ(Code_ListCount(), listBefore + 4);
  EXPECT_EQ(Code_GetCode(0)->isScript, 1);
  EXPECT_EQ(Code_GetCode(1)->isScript, 1);
  EXPECT_EQ(Code_GetCode(2)->isScript, 0);
  EXPECT_STREQ(Code_GetCode(2)->name, "bdl_Object_obj_door_Create_0");
  EXPECT_EQ(Code_GetCode(2)->codeKind, 1);
  EXPECT_STREQ(Code_GetCode(2)->sourceText, "");
  // Growth past the first capacity (the generated-function count) keeps earlier units.
  CCode* first = Code_GetCode(0);
  for (int i = 0; i < 10; ++i) Code_AddCode(i % 4, 1);
  EXPECT_EQ(Code_GetCode(0), first);
  // 4 units, the null entry and 10 more make 15; the null entry is not in the list, which
  // therefore grows by 14.
  EXPECT_EQ(Code_Count(), 15);

  // Bit 31 of the index: removed from the index, kept in the flags, and not linked.
  CCode* unit = new CCode(int32_t(0x80000002u), 0);
  EXPECT_EQ(unit->index, 2);
  EXPECT_EQ(unit->codeFlags & 0x80000000u, 0x80000000u);
  EXPECT_EQ(Code_ListCount(), listBefore + 14);
  unit->unlinked = 1;
  delete unit;
  Code_Clear();
  EXPECT_EQ(Code_ListCount(), listBefore);
}

// Units deleted in any order (oldest first as at a game's end, from the middle, newest first) leave
// the global list holding the rest, newest first; a unit made with no index (a debugger's watch)
// was never on it and its deletion leaves the count as it was.
TEST_F(CodeUnits, DeletedUnitsLeaveTheListWhereverTheyAre) {
  const auto listed = [] {
    std::vector<CCode*> units;
    for (CCode* c = Code_ListFirst(); c; c = c->next) units.push_back(c);
    return units;
  };
  for (const std::vector<int>& order : {std::vector<int>{0, 1, 2, 3, 4}, {2, 0, 4, 1, 3}, {4, 3, 2, 1, 0}}) {
    const std::vector<CCode*> before = listed();
    std::vector<CCode*> made;
    for (int i = 0; i < 5; ++i) made.push_back(new CCode(i % 4, 0));
    for (int k : order) {
      delete made[size_t(k)];
      made[size_t(k)] = nullptr;
      std::vector<CCode*> expected;
      // Counts down because the list is newest first: once unit 2 is gone the list must read 4, 3,
      // 1, 0, then the units from before.
      for (int i = 4; i >= 0; --i)
        if (made[size_t(i)]) expected.push_back(made[size_t(i)]);
      expected.insert(expected.end(), before.begin(), before.end());
      EXPECT_EQ(listed(), expected);
      EXPECT_EQ(Code_ListCount(), int32_t(expected.size()));
    }
  }
  const int32_t count = Code_ListCount();
  delete new CCode(-1, 0);
  EXPECT_EQ(Code_ListCount(), count);
  EXPECT_EQ(listed().size(), size_t(count));
}

TEST_F(CodeUnits, ExecuteScriptsEventsConstantsAndOldExec) {
  Code_AddCode(0, 0);
  Code_AddCode(2, 0);
  Value result = Str("old");
  CInstance* self = reinterpret_cast<CInstance*>(global);
  EXPECT_TRUE(Code_Execute(self, self, Code_GetCode(0), &result, 0));
  EXPECT_EQ(result.val, 42.0);  // called with no arguments
  g_eventRuns = 0;
  EXPECT_TRUE(Code_ExecuteOrReport(self, self, Code_GetCode(1), &result, 0));
  EXPECT_EQ(g_eventRuns, 1);
  EXPECT_EQ(g_eventSelf, self);

  // Second argument 0 gave codeKind 1 earlier, 2 gives kind 3: executing it yields constantValue
  // and not the 42 that calling row 1 would return.
  CCode* constant = new CCode(1, 2);
  EXPECT_EQ(constant->codeKind, 3);
  RValue::SetString(constant->constantValue, "seven");
  Value r = Real(1);
  Code_Execute(self, self, constant, &r, 0);
  EXPECT_STREQ(RValue::GetString(r), "seven");
  // One reference belongs to the unit and one to r, so the text is shared, not duplicated; r lets
  // go of its own before the unit is deleted.
  EXPECT_EQ(constant->constantValue.pString->refCount, 2);
  r.SetUndefined();
  delete constant;

  g_OldExec = true;
  Code_Execute(self, self, Code_GetCode(1), &result, 0);
  // Still 1 from the run above: with g_OldExec set the event function is not entered.
  EXPECT_EQ(g_eventRuns, 1);
}

TEST_F(CodeUnits, MethodPrototypeMadeOnce) {
  Code_AddCode(0, 0);
  CCode* unit = Code_GetCode(0);
  TdObjectBase* p = unit->GetMethodPrototype();
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->className, "[[Method]]");
  EXPECT_EQ(unit->GetMethodPrototype(), p);
}

}  // namespace
