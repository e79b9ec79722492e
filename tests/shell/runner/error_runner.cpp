// A runner for the tests of errors that end a game: the shell's own start-up and frame loop over
// a small game of its own routines (the real runner hands the game's routines over the same way).
// Which object the room holds decides what goes wrong; every routine is named by the code index
// the test's data file gives it:
//   0 obj_failing's Step: calls scr_check, which raises "the check failed".
//   1 obj_maker's Step: creates an obj_broken, whose Create (2) raises "the broken one failed".
//   3 obj_calm's Step: creates an obj_quiet (its Create, 4, runs clean), performs its own User
//     Defined 0 (5, clean) and a `with` over the obj_quiet instances, then raises "the calm one
//     failed" itself.
//   6 the creation code of a placed obj_quiet: raises "the creation code failed" after the
//     instance's Create.
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/routine.h"
#include "runtime/core/error_report.h"
#include "runtime/shell/startup.h"

namespace {

// A builtin called by name with number or text arguments; its result is dropped.
void Call(CInstance* self, CInstance* other, const char* name, std::vector<RValue> args) {
  int id = -1;
  if (!BuiltinFunction_Find(name, &id) || id < 0) {
    Error_Report("no builtin %s", name);
    return;
  }
  std::vector<RValue*> argv;
  for (RValue& a : args) argv.push_back(&a);
  RValue result;
  result.ConstructUndefined();
  Code_CallBuiltin(self, other, &result, int(argv.size()), id, argv.data());
  RValue::FreeIfOwning(result);
}

RValue Number(double d) {
  RValue v;
  v.ConstructFromDouble(d);
  v.flags = 0;
  return v;
}

RValue Text(const char* s) {
  RValue v;
  v.ConstructUndefined();
  RValue::SetString(v, s);
  return v;
}

// The index of an object by name (asset_get_index).
double ObjectIndex(CInstance* self, const char* name) {
  int id = -1;
  if (!BuiltinFunction_Find("asset_get_index", &id) || id < 0) return -1;
  RValue arg = Text(name);
  RValue* argv[] = {&arg};
  RValue result;
  result.ConstructUndefined();
  Code_CallBuiltin(self, self, &result, 1, id, argv);
  const double index = result.AsReal();
  RValue::FreeIfOwning(result);
  RValue::FreeIfOwning(arg);
  return index;
}

RValue& ScrCheck(CInstance*, CInstance*, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_check", 1);
  BDL_LINE(3);
  Error_Report("the check failed");
  return result;
}

void FailingStep(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_failing_Step_0");
  RValue result;
  result.ConstructUndefined();
  ScrCheck(self, other, result, 0, nullptr);
}

void MakerStep(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_maker_Step_0");
  Call(self, other, "instance_create_depth", {Number(0), Number(0), Number(0), Number(ObjectIndex(self, "obj_broken"))});
}

void BrokenCreate(CInstance*, CInstance*) {
  BDL_EVENT("bdl_Object_obj_broken_Create_0");
  Error_Report("the broken one failed");
}

void CalmStep(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_calm_Step_0");
  const double quiet = ObjectIndex(self, "obj_quiet");
  Call(self, other, "instance_create_depth", {Number(0), Number(0), Number(0), Number(quiet)});
  Call(self, other, "event_perform", {Number(7), Number(10)});  // ev_other, ev_user0
  BDL_WITH(bdl::Value(quiet)) { Call(self, other, "show_debug_message", {Text("with obj_quiet")}); }
  Error_Report("the calm one failed");
}

void QuietCreate(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_quiet_Create_0");
  Call(self, other, "show_debug_message", {Text("obj_quiet created")});
}

void CalmUser0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_calm_Other_10");
  Call(self, other, "show_debug_message", {Text("obj_calm user event 0")});
}

void PlacedQuietCreationCode(CInstance*, CInstance*) {
  BDL_EVENT("bdl_RoomCC_rm_errors_0_Create");
  Error_Report("the creation code failed");
}

}  // namespace

int main(int argc, char** argv) {
  GameCode code;
  code.routines = {GeneratedFunction{"bdl_Object_obj_failing_Step_0", reinterpret_cast<void*>(FailingStep), nullptr},
                   GeneratedFunction{"bdl_Object_obj_maker_Step_0", reinterpret_cast<void*>(MakerStep), nullptr},
                   GeneratedFunction{"bdl_Object_obj_broken_Create_0", reinterpret_cast<void*>(BrokenCreate), nullptr},
                   GeneratedFunction{"bdl_Object_obj_calm_Step_0", reinterpret_cast<void*>(CalmStep), nullptr},
                   GeneratedFunction{"bdl_Object_obj_quiet_Create_0", reinterpret_cast<void*>(QuietCreate), nullptr},
                   GeneratedFunction{"bdl_Object_obj_calm_Other_10", reinterpret_cast<void*>(CalmUser0), nullptr},
                   GeneratedFunction{"bdl_RoomCC_rm_errors_0_Create", reinterpret_cast<void*>(PlacedQuietCreationCode),
                                     nullptr}};
  Startup_SetGameCode(std::move(code));
  return Startup_Main(argc, argv);
}
