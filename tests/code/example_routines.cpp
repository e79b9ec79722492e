#include "tests/code/example_routines.h"

namespace {
// Cells the loader fills by name.
bdl::VarCell g_var[] = {{"hp", -1}, {"pending_damage", -1}, {"fib", -1}, {"label", -1}};
enum { kVarHp, kVarPendingDamage, kVarFib, kVarLabel };
bdl::BuiltinCell g_fn[] = {{"max", -1}, {"string", -1}};
enum { kFnMax, kFnString };

const bdl::ConstString kHpPrefix("HP: ");
}  // namespace

bool ExampleRoutines_Resolve() {
  return bdl::ResolveVarCells(g_var, 4, nullptr) && bdl::ResolveBuiltinCells(g_fn, 2, nullptr);
}

// function fib(n) {
//   if (n < 2) return n;
//   return fib(n - 1) + fib(n - 2);
// }
BDL_DIRECT_SCRIPT(bdl_Script_fib, 1) {
  BDL_SCRIPT("bdl_Script_fib", 1);
  const RValue& n = bdl::Arg(argc, argv, 0);
  BDL_LINE(2);
  if (bdl::Less(n, 2.0)) return bdl::Return(result, n);
  BDL_LINE(3);
  bdl::Value a, b;
  bdl::CallScript(bdl_Script_fib, self, other, a, bdl::Sub(n, 1.0));
  bdl::CallScript(bdl_Script_fib, self, other, b, bdl::Sub(n, 2.0));
  return bdl::Return(result, bdl::Add(a, b));
}

// Binder run at game start with self = the global object: global.fib = method(self, fib).
RValue& bdl_GlobalScript_fib(CInstance* self, CInstance* other, RValue& result, int argc,
                             RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_fib", 0);
  bdl::BindGlobalScript(self, g_var[kVarFib], bdl_Script_fib);
  return result;
}

// function apply_hit(amount) { take_damage(amount); }
RValue& bdl_Script_apply_hit(CInstance* self, CInstance* other, RValue& result, int argc,
                             RValue** argv) {
  BDL_SCRIPT("bdl_Script_apply_hit", 1);
  bdl::Value r;
  bdl::CallScript(bdl_Script_take_damage, self, other, r, bdl::Arg(argc, argv, 0));
  return result;
}

// function take_damage(amount) {
//   var before = hp;
//   hp = clamp_health(before, amount);
//   label = health_label(hp);
//   return before - hp;
// }
BDL_DIRECT_SCRIPT(bdl_Script_take_damage, 1) {
  BDL_SCRIPT("bdl_Script_take_damage", 1);
  const RValue& amount = bdl::Arg(argc, argv, 0);
  bdl::Value before = bdl::GetVar(self, g_var[kVarHp]);
  BDL_LINE(2);
  bdl::Value clamped;
  bdl::CallScript(bdl_Script_clamp_health, self, other, clamped, before, amount);
  bdl::SetVar(self, g_var[kVarHp], clamped);
  BDL_LINE(3);
  bdl::Value label;
  bdl::CallScript(bdl_Script_health_label, self, other, label, clamped);
  bdl::SetVar(self, g_var[kVarLabel], label);
  BDL_LINE(4);
  return bdl::Return(result, bdl::Sub(before, clamped));
}

// function clamp_health(current, amount) { return max(current - amount, 0); }
BDL_DIRECT_SCRIPT(bdl_Script_clamp_health, 2) {
  BDL_SCRIPT("bdl_Script_clamp_health", 1);
  bdl::Value left = bdl::Sub(bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1));
  BDL_LINE(2);
  bdl::CallBuiltin(g_fn[kFnMax], self, other, result, left, bdl::Num(0));
  return result;
}

// function health_label(value) { return "HP: " + string(value); }
BDL_DIRECT_SCRIPT(bdl_Script_health_label, 1) {
  BDL_SCRIPT("bdl_Script_health_label", 1);
  bdl::Value text;
  bdl::CallBuiltin(g_fn[kFnString], self, other, text, bdl::Arg(argc, argv, 0));
  return bdl::Return(result, bdl::Add(kHpPrefix, text));
}

// function swap_label(text) { label = "swapped"; return text; }
// The argument is read after the variable it may have come from has changed.
BDL_DIRECT_SCRIPT(bdl_Script_swap_label, 1) {
  BDL_SCRIPT("bdl_Script_swap_label", 1);
  static const bdl::ConstString kSwapped("swapped");
  bdl::SetVar(self, g_var[kVarLabel], kSwapped);
  BDL_LINE(2);
  return bdl::Return(result, bdl::Arg(argc, argv, 0));
}

// Step event of obj_player:
//   if (pending_damage != undefined) {
//     apply_hit(pending_damage);
//     pending_damage = undefined;
//   }
void bdl_Object_obj_player_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_Step_0");
  BDL_LINE(1);
  bdl::Value pending = bdl::GetVar(self, g_var[kVarPendingDamage]);
  BDL_LINE(2);
  if (bdl::NotEqual(pending, g_UndefinedArgument)) {
    BDL_LINE(3);
    bdl::Value ignored;
    bdl::CallScript(bdl_Script_apply_hit, self, other, ignored, pending);
    BDL_LINE(4);
    bdl::SetVar(self, g_var[kVarPendingDamage], g_UndefinedArgument);
  }
}
