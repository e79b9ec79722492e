/*
 * Makes dialogs, high scores, keyboard and mouse checks, key maps and input clears callable from
 * scripts. Registration picks entries from one static table according to the loaded game's
 * behaviour setting and hands them on one at a time. A call then runs its F_ function, which
 * converts the script arguments with the TdG readers, passes them to the dialog, score or
 * input-state code and writes an answer, if there is one, into result. The held, pressed and
 * released checks share two helpers that take the state to test as function pointers.
 */
#include "runtime/input/interaction_builtins.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/data/general_info.h"
#include "runtime/files/save_area.h"
#include "runtime/input/dialogs.h"
#include "runtime/input/gesture_settings.h"
#include "runtime/input/io_state.h"
#include "runtime/input/window.h"
#include "runtime/input/window_builtins.h"
#include "runtime/input/window_services.h"
#include "runtime/world/instances/high_score.h"

namespace {

void ResultFlag(RValue& result, bool b) { Builtin_ResultReal(result, b ? 1.0 : 0.0); }
const char* Caption() { return Window_GetCaption().c_str(); }

// The key checks over one of the three step states.
bool KeyCheck(int64_t key, bool (*state)(int32_t), bool (*any)()) {
  // Code 0 is the exact opposite of code 1 for the same state. With the pressed state it is true
  // in a step where no key went down, even while a key is being held.
  if (key == 0) return !any();
  if (key == 1) return any();
  // The key is 64 bits wide so that the unsigned entry keeps its value: 0xFFFFFFFF arrives as
  // 4294967295, not as -1, and falls through to false.
  if (key >= 2 && key <= 255) return state(int32_t(key));
  return false;
}

// Unlike KeyCheck, where 1 means any, here 1 is a real button and -1 means any. The helper walks
// the buttons only for 0 and -1; a device out of range makes the state functions false, so button
// 0 then gives true.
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

// ---- dialogs ----

void F_ShowMessage(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const char* text = TdGS(args, 0);
  Error_MessageBox(text);
  // Drops the input state from before and during the dialog. Without this, a key that was down
  // when the dialog opened, and whose release went to the dialog's window, would still count as
  // held.
  IO_Clear();
}
void F_ShowQuestion(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* text = TdGS(args, 0);
  ResultFlag(result, InputQuery_ShowQuestion(Caption(), text));
  IO_Clear();
}
void F_ShowMessageAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* text = TdGS(args, 0);
  // The number that the query returns goes back to the script as it is; the input state is cleared
  // as for the blocking form.
  Builtin_ResultReal(result, InputQuery_ShowMessageAsync(Caption(), text));
  IO_Clear();
}
void F_ShowQuestionAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* text = TdGS(args, 0);
  Builtin_ResultReal(result, InputQuery_ShowQuestionAsync(Caption(), text));
  IO_Clear();
}
// (text, abort): the text is the error's message as it stands, never a format.
void F_ShowError(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const std::string text = TdGS(args, 0);
  (void)TdGB(args, 1);
  Error_Report("%s", text.c_str());
}
void F_ShowInfo(RValue&, CInstance*, CInstance*, int, RValue*) {
  OutputConsole().Output("show_info(str) not supported\n");
  IO_Clear();
}
void F_LoadInfo(RValue& result, CInstance*, CInstance*, int, RValue*) {
  OutputConsole().Output("load_info(str) not supported\n");
  Builtin_ResultReal(result, 0);
}

// ---- high scores ----

void F_HighscoreClear(RValue&, CInstance*, CInstance*, int, RValue*) { HighScore_Clear(); }
void F_HighscoreAdd(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The name is copied before the second argument is converted, so it does not depend on what that
  // conversion does.
  const std::string name = TdGS(args, 0);
  HighScore_Add(name.c_str(), TdGI32(args, 1));
}
void F_HighscoreValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Builtin_ResultReal(result, HighScore_GetValue(TdGI32(args, 0)));
}
void F_HighscoreName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Builtin_ResultText(result, HighScore_GetName(TdGI32(args, 0)));
}
void F_DrawHighscore(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t x1 = TdGI32(args, 0), y1 = TdGI32(args, 1), x2 = TdGI32(args, 2), y2 = TdGI32(args, 3);
  HighScore_Draw(x1, y1, x2, y2);
}

// ---- text and file queries ----

void F_GetString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const std::string prompt = TdGS(args, 0);
  const std::string def = TdGS(args, 1);
  std::string typed;
  // Cancelling gives an empty text, so a script cannot tell it from an empty entry. The call fills
  // typed before the conditional picks it.
  Builtin_ResultText(result, InputQuery_GetString(Caption(), prompt.c_str(), def.c_str(), &typed) ? typed : std::string());
  IO_Clear();
}
// The typed text as a number (text that is not one gives 0); no result when cancelled.
void F_GetInteger(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const std::string prompt = TdGS(args, 0);
  const std::string def = TdGS(args, 1);
  std::string typed;
  // The conversion is atof, so a fraction survives and trailing text is ignored: "3.7" gives 3.7
  // and "12abc" gives 12.
  if (InputQuery_GetString(Caption(), prompt.c_str(), def.c_str(), &typed))
    Builtin_ResultReal(result, std::atof(typed.c_str()));
  IO_Clear();
}
// The table binds this to get_string_async and get_integer_async alike. Only the number returned
// by the query reaches the script here; nothing in this function converts the typed text.
void F_GetStringAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const std::string prompt = TdGS(args, 0);
  const std::string def = TdGS(args, 1);
  Builtin_ResultReal(result, InputQuery_GetStringAsync(Caption(), prompt.c_str(), def.c_str()));
}
void F_GetLoginAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const std::string user = TdGS(args, 0);
  const std::string password = TdGS(args, 1);
  Builtin_ResultReal(result, InputQuery_GetLoginAsync(user.c_str(), password.c_str()));
}
// A chosen path joins the outside files the game may read (open) or write (save).
template <bool Save, bool Ext>
void F_GetFilename(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // The two flags make four builtins. Arguments 2 and 3 may be read only with Ext, because the
  // plain forms are registered with two arguments.
  const std::string filter = TdGS(args, 0);
  const std::string name = TdGS(args, 1);
  const std::string directory = Ext ? TdGS(args, 2) : "";
  const std::string title = Ext ? TdGS(args, 3) : "";
  // The plain forms pass null for the directory and caption, which keeps "not given" apart from an
  // empty text given by the script.
  const char* dir = Ext ? directory.c_str() : nullptr;
  const char* caption = Ext ? title.c_str() : nullptr;
  const std::string chosen = Save ? InputQuery_GetSaveFilename(filter.c_str(), name.c_str(), dir, caption)
                                  : InputQuery_GetOpenFilename(filter.c_str(), name.c_str(), dir, caption);
  // Save and open paths go to separate lists, so choosing a file to open does not by itself add it
  // to the save list. An empty answer adds nothing, but is still returned to the script.
  if (!chosen.empty()) PathList_Add(Save ? &g_SavePathList : &g_BundlePathList, chosen.c_str(), 0);
  Builtin_ResultText(result, chosen);
  IO_Clear();
}

// ---- keyboard and mouse ----

template <bool (*State)(int32_t), bool (*Any)()>
void F_KeyboardCheck(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // State and Any must test the same step state, as the table's three pairs do. With a mixed pair,
  // codes 0 and 1 would answer for a different state than codes 2 to 255.
  ResultFlag(result, KeyCheck(TdGI32(args, 0), State, Any));
}
template <bool (*Check)(int32_t, int32_t)>
void F_MouseCheckButton(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // The builtins always ask device 0; other devices are reached through the Interaction_MouseCheck
  // functions, which take the device.
  ResultFlag(result, Check(TdGI32(args, 0), 0));
}
void F_KeyboardSetMap(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t key = TdGI32(args, 0), mapped = TdGI32(args, 1);
  IO_SetKeyMap(key, mapped);
}
void F_KeyboardGetMap(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Builtin_ResultReal(result, IO_GetKeyMap(TdGI32(args, 0)));
}
void F_KeyboardUnsetMap(RValue&, CInstance*, CInstance*, int, RValue*) {
  // Maps every key to itself again, the same identity map that IO_Init sets up.
  for (int32_t k = 0; k < kIOKeyCount; ++k) IO_SetKeyMap(k, k);
}
void F_MouseWheelUp(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultFlag(result, IO_MouseWheelUp(0)); }
void F_MouseWheelDown(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ResultFlag(result, IO_MouseWheelDown(0));
}
// The clears first take the window's pending messages, so that they act on the newest input.
void F_KeyboardClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t key = TdGI32(args, 0);
  // Pumping after the clear would let a key message already waiting set the key down again, so the
  // pump has to come first.
  Window_PumpMessages();
  IO_ClearKey(key);
}
void F_MouseClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t button = TdGI32(args, 0);
  Window_PumpMessages();
  if (button == -1) {
    // -1 clears every button of device 0. Any other value outside the button range, 0 included, is
    // ignored by IO_ClearMouseButton.
    for (int32_t b = 1; b <= kIOButtonCount; ++b) IO_ClearMouseButton(b, 0);
    return;
  }
  IO_ClearMouseButton(button, 0);
}
void F_IoClear(RValue&, CInstance*, CInstance*, int, RValue*) {
  Window_PumpMessages();
  IO_Clear();
}
void F_DeviceMouseDbclickEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // Writes through the returned reference, so the setting stays until the next call changes it.
  Interaction_DoubleClickEnabled() = TdGB(args, 0);
}
void F_BrowserInputCapture(RValue&, CInstance*, CInstance*, int, RValue* args) { (void)TdGB(args, 0); }

struct InteractionEntry {
  BuiltinFunctionEntry entry;
  // True leaves the entry out unless Interaction_Builtins is asked for the newer behaviour.
  bool newerOnly;
};

// In the family's registration order.
const InteractionEntry kInteraction[] = {
    {{"show_message", F_ShowMessage, 1}, false},
    {{"show_question", F_ShowQuestion, 1}, false},
    {{"show_message_async", F_ShowMessageAsync, 1}, false},
    {{"show_question_async", F_ShowQuestionAsync, 1}, false},
    {{"show_error", F_ShowError, 2}, false},
    {{"show_info", F_ShowInfo, 0}, false},
    {{"load_info", F_LoadInfo, 1}, false},
    {{"highscore_clear", F_HighscoreClear, 0}, false},
    {{"highscore_add", F_HighscoreAdd, 2}, false},
    {{"highscore_value", F_HighscoreValue, 1}, false},
    {{"highscore_name", F_HighscoreName, 1}, false},
    {{"draw_highscore", F_DrawHighscore, 4}, false},
    {{"get_integer", F_GetInteger, 2}, false},
    {{"get_integer_async", F_GetStringAsync, 2}, false},
    {{"get_string", F_GetString, 2}, false},
    {{"get_string_async", F_GetStringAsync, 2}, false},
    {{"get_login_async", F_GetLoginAsync, 2}, false},
    {{"get_open_filename", F_GetFilename<false, false>, 2}, false},
    {{"get_save_filename", F_GetFilename<true, false>, 2}, false},
    {{"get_open_filename_ext", F_GetFilename<false, true>, 4}, false},
    {{"get_save_filename_ext", F_GetFilename<true, true>, 4}, false},
    {{"keyboard_get_numlock", F_KeyboardGetNumlock, 0}, false},
    {{"keyboard_set_numlock", F_KeyboardSetNumlock, 1}, false},
    {{"keyboard_key_press", F_KeyboardKeyPress, 1}, false},
    {{"keyboard_key_release", F_KeyboardKeyRelease, 1}, false},
    {{"keyboard_set_map", F_KeyboardSetMap, 2}, false},
    {{"keyboard_get_map", F_KeyboardGetMap, 1}, false},
    {{"keyboard_unset_map", F_KeyboardUnsetMap, 0}, false},
    {{"keyboard_check", F_KeyboardCheck<IO_KeyDown, IO_AnyKeyDown>, 1}, false},
    {{"keyboard_check_pressed", F_KeyboardCheck<IO_KeyPressed, IO_AnyKeyPressed>, 1}, false},
    {{"keyboard_check_released", F_KeyboardCheck<IO_KeyReleased, IO_AnyKeyReleased>, 1}, false},
    {{"keyboard_check_direct", F_KeyboardCheckDirect, 1}, false},
    {{"mouse_check_button", F_MouseCheckButton<Interaction_MouseCheckButton>, 1}, false},
    {{"mouse_check_button_pressed", F_MouseCheckButton<Interaction_MouseCheckButtonPressed>, 1}, false},
    {{"mouse_check_button_released", F_MouseCheckButton<Interaction_MouseCheckButtonReleased>, 1}, false},
    {{"mouse_wheel_up", F_MouseWheelUp, 0}, false},
    {{"mouse_wheel_down", F_MouseWheelDown, 0}, false},
    {{"keyboard_virtual_show", F_KeyboardVirtualShow, 4}, true},
    {{"keyboard_virtual_hide", F_KeyboardVirtualHide, 0}, true},
    {{"keyboard_virtual_status", F_KeyboardVirtualStatus, 0}, true},
    {{"keyboard_virtual_height", F_KeyboardVirtualHeight, 0}, true},
    {{"keyboard_clear", F_KeyboardClear, 1}, false},
    {{"mouse_clear", F_MouseClear, 1}, false},
    {{"io_clear", F_IoClear, 0}, false},
    {{"device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 1}, false},
    {{"browser_input_capture", F_BrowserInputCapture, 1}, false},
};

}  // namespace

// Tests the held state through the same helper as the keyboard_check builtin, so both entries
// agree on every key code.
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
// Hands out the flag itself, not a copy: the builtin assigns through it and readers see the change
// at once. It starts enabled.
bool& Interaction_DoubleClickEnabled() {
  static bool enabled = true;
  return enabled;
}

// The result holds pointers into static tables, not copies, and keeps the table's order. A new
// entry's place in kInteraction is therefore its place in the registration.
std::vector<const BuiltinFunctionEntry*> Interaction_Builtins(bool newer) {
  std::vector<const BuiltinFunctionEntry*> out;
  for (const InteractionEntry& e : kInteraction)
    if (!e.newerOnly || newer) out.push_back(&e.entry);
  // The touch gestures' settings close the family in the newer behaviour.
  if (newer) {
    // The BuiltinTable is a local value, but the pointers taken from it go to the storage behind
    // entries, which has to outlive the returned list.
    const BuiltinTable gestures = Gesture_SettingBuiltins();
    for (int i = 0; i < gestures.count; ++i) out.push_back(&gestures.entries[i]);
  }
  return out;
}

void Interaction_RegisterBuiltins() {
  // The dialogs' caption: the game's display name, or the runner's own name without one.
  const std::string& name = GeneralInfo_Get().displayName;
  // The general info must be loaded by now: the display name and the behaviour flag below are both
  // read from it.
  Window_SetCaption(name.empty() ? "Stonewake" : name.c_str());
  // Each entry is registered as a table of one, because the entries sit inside InteractionEntry
  // records and do not lie next to each other in memory.
  for (const BuiltinFunctionEntry* e : Interaction_Builtins(GeneralInfo_Get().newerBehaviour))
    BuiltinFunction_RegisterTable(e, 1);
}
