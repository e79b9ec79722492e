/*
 * Answers keyboard and mouse queries from the step state and lets game code change the key map and
 * the double-click flag. The key checks funnel into KeyCheck and the button checks into
 * MouseCheck, each handed the accessor for down, pressed or released, so the special codes are
 * decided in one place. The builtins are listed in a table by name; the Interaction_ functions
 * give native callers the same answers without RValue arguments.
 */
#include "runtime/input/key_mouse_builtins.h"

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/core/game_resets.h"
#include "runtime/input/io_state.h"

namespace {

void ResultFlag(RValue& result, bool b) { Builtin_ResultReal(result, b ? 1.0 : 0.0); }

// The key checks over one of the three step states.
bool KeyCheck(int64_t key, bool (*state)(int32_t), bool (*any)()) {
  // Codes 0 and 1 are taken before the state is asked, so keys 0 and 1 can't be queried singly,
  // though they still count in any(). With only key 65 down, 0 gives false, 1 true, 65 true and 66
  // false.
  if (key == 0) return !any();
  if (key == 1) return any();
  if (key >= 2 && key <= 255) return state(int32_t(key));
  return false;
}

// A device outside 0-9 reads as nothing held, so for device 10 button 0 answers true while -1 and
// 1-5 answer false.
bool MouseCheck(int32_t button, int32_t device, bool (*state)(int32_t, int32_t)) {
  auto anyIn = [&] {
    for (int32_t b = 1; b <= kIOButtonCount; ++b)
      if (state(b, device)) return true;
    return false;
  };
  if (button == 0) return !anyIn();
  if (button == -1) return anyIn();
  if (button >= 1 && button <= kIOButtonCount) return state(button, device);
  return false;
}

// State and Any must come from the same step state, or codes 0 and 1 would disagree with the
// single keys.
template <bool (*State)(int32_t), bool (*Any)()>
void F_KeyboardCheck(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultFlag(result, KeyCheck(TdGI32(args, 0), State, Any));
}
// Script passes only a button; the device is fixed at 0.
template <bool (*Check)(int32_t, int32_t)>
void F_MouseCheckButton(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultFlag(result, Check(TdGI32(args, 0), 0));
}
void F_KeyboardSetMap(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t key = TdGI32(args, 0), mapped = TdGI32(args, 1);
  IO_SetKeyMap(key, mapped);
}
void F_KeyboardGetMap(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Builtin_ResultReal(result, IO_GetKeyMap(TdGI32(args, 0)));
}
// Restores the identity map, each key standing for itself.
void F_KeyboardUnsetMap(RValue&, CInstance*, CInstance*, int, RValue*) {
  for (int32_t k = 0; k < kIOKeyCount; ++k) IO_SetKeyMap(k, k);
}
void F_MouseWheelUp(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultFlag(result, IO_MouseWheelUp(0)); }
void F_MouseWheelDown(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ResultFlag(result, IO_MouseWheelDown(0));
}
void F_DeviceMouseDbclickEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Interaction_DoubleClickEnabled() = TdGB(args, 0);
}
void F_BrowserInputCapture(RValue&, CInstance*, CInstance*, int, RValue* args) { (void)TdGB(args, 0); }

// The functions index args without looking at the argument count, so each number here must cover
// the highest index read: keyboard_set_map reads args 0 and 1, hence 2.
const BuiltinFunctionEntry kKeyMouseBuiltins[] = {
    {"keyboard_set_map", F_KeyboardSetMap, 2},
    {"keyboard_get_map", F_KeyboardGetMap, 1},
    {"keyboard_unset_map", F_KeyboardUnsetMap, 0},
    {"keyboard_check", F_KeyboardCheck<IO_KeyDown, IO_AnyKeyDown>, 1},
    {"keyboard_check_pressed", F_KeyboardCheck<IO_KeyPressed, IO_AnyKeyPressed>, 1},
    {"keyboard_check_released", F_KeyboardCheck<IO_KeyReleased, IO_AnyKeyReleased>, 1},
    {"mouse_check_button", F_MouseCheckButton<Interaction_MouseCheckButton>, 1},
    {"mouse_check_button_pressed", F_MouseCheckButton<Interaction_MouseCheckButtonPressed>, 1},
    {"mouse_check_button_released", F_MouseCheckButton<Interaction_MouseCheckButtonReleased>, 1},
    {"mouse_wheel_up", F_MouseWheelUp, 0},
    {"mouse_wheel_down", F_MouseWheelDown, 0},
    {"device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 1},
    {"browser_input_capture", F_BrowserInputCapture, 1},
};

}  // namespace

BuiltinTable Input_KeyMouseBuiltins() { return BuiltinTable_Of(kKeyMouseBuiltins); }

// Widening to 64 bits keeps a large unsigned key positive: 4294967295 matches no range and gives
// false.
bool Interaction_KeyboardCheck(uint32_t key) { return KeyCheck(int64_t(key), IO_KeyDown, IO_AnyKeyDown); }
bool Interaction_MouseCheckButton(int32_t button, int32_t device) {
  return MouseCheck(button, device, IO_MouseButtonDown);
}
bool Interaction_MouseCheckButtonPressed(int32_t button, int32_t device) {
  return MouseCheck(button, device, IO_MouseButtonPressed);
}
bool Interaction_MouseCheckButtonReleased(int32_t button, int32_t device) {
  return MouseCheck(button, device, IO_MouseButtonReleased);
}
// Returns a reference to the one flag, so a write through it is seen by every later caller.
bool& Interaction_DoubleClickEnabled() {
  static bool enabled = true;
  return enabled;
}

namespace {
// Must match the flag's initial value above, so a reset game starts like a fresh one.
const GameReset kDoubleClicks("double clicks", [] { Interaction_DoubleClickEnabled() = true; });
}  // namespace
