#include <string>
#include <vector>

#include <cstring>

#include "runtime/code/error.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/data/script_registry.h"
#include "tests/data/game_fixture.h"

using datafile::DataFileWriter;
using datafile::ScriptSpec;
using namespace datatest;

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
bool g_endRequested = false;

RValue& BinderFirst(CInstance*, CInstance*, RValue& r, int, RValue**) {
  Calls().push_back("first");
  return r;
}
RValue& BinderFailing(CInstance*, CInstance*, RValue& r, int, RValue**) {
  Calls().push_back("second");
  Error_Report("binder failed: %s", "no such variable");
  Calls().push_back("second after the error");
  return r;
}
RValue& BinderThird(CInstance*, CInstance*, RValue& r, int, RValue**) {
  Calls().push_back("third");
  return r;
}
RValue& BinderEndingTheGame(CInstance*, CInstance*, RValue& r, int, RValue**) {
  Calls().push_back("ends the game");
  g_endRequested = true;
  return r;
}
// Sums its arguments and records what `argument` would read while it runs.
RValue& ScriptSum(CInstance*, CInstance*, RValue& r, int argc, RValue** argv) {
  double sum = 0;
  for (int i = 0; i < argc; ++i) sum += argv[i]->val;
  Calls().push_back("sum argc=" + std::to_string(argc) + " block=" + std::to_string(g_ScriptArgumentCount) +
                    (g_ScriptArguments && argc && g_ScriptArguments == argv[0] ? " same" : ""));
  r.SetReal(sum);
  return r;
}

class ScriptsTest : public GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    Calls().clear();
    g_endRequested = false;
    Data_Hooks().gameEndRequested = nullptr;
  }
  void TearDown() override {
    Data_Hooks().gameEndRequested = nullptr;
    GameDataTest::TearDown();
  }
  int Routine(DataFileWriter& w, const char* name, TScriptRoutine r) {
    return AddRoutine(w, name, reinterpret_cast<void*>(r));
  }
};

TEST_F(ScriptsTest, AFailingStartUpBinderIsReportedAndTheNextOneStillRuns) {
  DataFileWriter w;
  int a = Routine(w, "bdl_GlobalScript_first", BinderFirst);
  int b = Routine(w, "bdl_GlobalScript_failing", BinderFailing);
  int c = Routine(w, "bdl_GlobalScript_third", BinderThird);
  w.SetGlobalInit({a, b, c});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_TRUE(Error_ErrorHappened());
  EXPECT_NE(output.find("ERROR!!! :: "), std::string::npos) << output;
  EXPECT_NE(output.find("binder failed: no such variable"), std::string::npos) << output;
  EXPECT_TRUE(InOrder(progress, {"Script_Prepare() \n", "TimeLine_Prepare() \n", "Object_Prepare() \n",
                                 "Finished PrepareGame() \n"}));
}

TEST_F(ScriptsTest, AGameEndRequestedByABinderStopsTheList) {
  DataFileWriter w;
  int a = Routine(w, "bdl_GlobalScript_end", BinderEndingTheGame);
  int b = Routine(w, "bdl_GlobalScript_third", BinderThird);
  w.SetGlobalInit({a, b});
  Data_Hooks().gameEndRequested = [] { return g_endRequested; };
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  EXPECT_EQ(Calls(), std::vector<std::string>{"ends the game"});
}

TEST_F(ScriptsTest, NameLookupsAndDuplicateNames) {
  DataFileWriter w;
  int sum = Routine(w, "bdl_Script_sum", ScriptSum);
  ScriptSpec empty;
  empty.present = false;
  datafile::AddScripts(w, {{true, "bdl_Script_sum", sum},
                           {true, "plain", sum},
                           empty,
                           {true, "bdl_Script_sum", sum},
                           {true, "bdl_Script_plain", sum}});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();

  EXPECT_EQ(Script_GetCount(), 5);
  // The later of two equal names wins.
  EXPECT_EQ(Script_FindByName("bdl_Script_sum"), 3);
  EXPECT_EQ(Script_FindIdByName("sum"), 100003);
  // The prefixed and the plain registry name are both found by the plain script name.
  EXPECT_EQ(Script_FindIdByName("plain"), 100004);
  EXPECT_EQ(Script_FindByName("plain"), 1);
  EXPECT_EQ(Script_FindByName("sum"), -1);
  EXPECT_EQ(Script_FindIdByName("nothing"), -1);
  EXPECT_STREQ(Script_GetName(100003), "sum");
  EXPECT_STREQ(Script_GetName(3), "sum");
  EXPECT_STREQ(Script_GetName(1), "plain");
  EXPECT_STREQ(Script_GetName(2), "<undefined>");
  EXPECT_STREQ(Script_GetName(100005), "<undefined>");
  EXPECT_FALSE(Script_Exists(100002));
  EXPECT_TRUE(Script_Exists(100004));
  EXPECT_EQ(Script_Get(0)->GetCode(), nullptr);
  std::vector<int32_t> ids;
  Script_ListIds(ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{100000, 100001, 100002, 100003, 100004}));
  // The builtin registry finds scripts first, by exact name, from the last one down.
  int id = -1;
  ASSERT_TRUE(BuiltinFunction_Find("bdl_Script_sum", &id));
  EXPECT_EQ(id, 100003);
  EXPECT_FALSE(BuiltinFunction_Find("sum", &id));
  // Bound to the routine of its code index.
  EXPECT_EQ(Script_FindByFunction(reinterpret_cast<void*>(ScriptSum)), Script_Get(0));
  EXPECT_EQ(Script_FindByFunction(reinterpret_cast<void*>(BinderThird)), nullptr);
  EXPECT_EQ(Script_FindByCodeIndex(sum), nullptr);  // generated scripts have no code unit
}

TEST_F(ScriptsTest, ExecuteCallsTheBoundRoutineWithTheArgumentBlock) {
  DataFileWriter w;
  int sum = Routine(w, "bdl_Script_sum", ScriptSum);
  ScriptSpec empty;
  empty.present = false;
  datafile::AddScripts(w, {{true, "bdl_Script_sum", sum}, empty, {true, "bdl_Script_unbound", 99}});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  RValue args[3];
  for (int i = 0; i < 3; ++i) args[i].ConstructFromDouble(i + 1.5);
  RValue result;
  result.ConstructUndefined();
  ASSERT_TRUE(Script_Execute(100000, nullptr, nullptr, 3, &result, args));
  EXPECT_EQ(result.val, 7.5);
  EXPECT_EQ(Calls(), std::vector<std::string>{"sum argc=3 block=3 same"});
  EXPECT_EQ(g_ScriptArguments, nullptr);  // restored
  EXPECT_EQ(g_ScriptArgumentCount, 0);
  EXPECT_FALSE(Script_Execute(1, nullptr, nullptr, 0, &result, nullptr));
  EXPECT_FALSE(Script_Execute(2, nullptr, nullptr, 0, &result, nullptr));  // code index past the table
  EXPECT_FALSE(Script_Execute(-1, nullptr, nullptr, 0, &result, nullptr));
  EXPECT_FALSE(Script_Execute(100003, nullptr, nullptr, 0, &result, nullptr));
}

TEST_F(ScriptsTest, DamagedScriptChunkFailsTheLoad) {
  struct Case {
    uint32_t count, entry;
    const char* message;
  };
  for (Case c : {Case{1000, 0, "Data file chunk SCPT: script count 1000 does not fit in the chunk"},
                 Case{1, 0x7FFFFFF0u, "Data file chunk SCPT: script 0: the entry at offset"}}) {
    TearDown();
    SetUp();
    DataFileWriter w;
    std::vector<uint8_t> payload(12, 0);
    memcpy(&payload[0], &c.count, 4);
    memcpy(&payload[4], &c.entry, 4);
    w.AddRawChunk("SCPT", payload);
    EXPECT_FALSE(Load(w));
    EXPECT_NE(LoadGame_LastError().find(c.message), std::string::npos) << LoadGame_LastError();
  }
}

}  // namespace
