// Fixture for the shell's wiring tests: a writer-built game booted through the product's hooks,
// chunk readers and registrations (generated routines from datatest::RoutineTable()), builtins
// called by name, and the game's end on teardown.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/value.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/startup.h"
#include "runtime/shell/transitions.h"
#include "tests/data/game_fixture.h"

namespace shelltest {

class BootedGameTest : public datatest::LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    Startup_InstallHooks();  // the product's wiring, registration included
    Startup_LoadWiring().exitProcess = [](int code) { datatest::ExitCodes().push_back(code); };
    Startup_LoadWiring().fillGameInfo = [](GameInfo* info) {
      info->generatedFunctionCount = int32_t(datatest::RoutineTable().size());
      info->generatedFunctions = datatest::RoutineTable().data();
    };
    GameData_InstallChunkReaders();
    OutputConsole().StartCapture();
  }
  void TearDown() override {
    OutputConsole().TakeCapture();
    Run_EndGame();
    Startup_UnloadGame();
    LoadTest::TearDown();
    datatest::RoutineTable().clear();
    Startup_InstallHooks();
  }
  // Calls a builtin by name with self = other = self; the arguments are released afterwards.
  static RValue Call(const char* name, std::vector<RValue> args, CInstance* self = nullptr) {
    int id = -1;
    RValue result;
    result.ConstructUndefined();
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    try {
      if (id >= 0) BuiltinFunction_Entry(id)->routine(result, self, self, int(args.size()), args.data());
    } catch (TdBDLException& e) {
      ADD_FAILURE() << name << " raised: " << Error_LastReport();
      RValue::FreeIfOwningNoThrow(e.value);
    }
    for (RValue& a : args) RValue::FreeIfOwning(a);
    return result;
  }
  static RValue Num(double v) {
    RValue r;
    r.ConstructFromDouble(v);
    return r;
  }
  static RValue Text(const char* t) {
    RValue r;
    r.ConstructUndefined();
    r.pString = SharedString::Create(t);
    r.kind = VALUE_STRING;
    return r;
  }
};

}  // namespace shelltest
