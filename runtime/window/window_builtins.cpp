// The window, display-frequency, clipboard and direct keyboard and mouse builtins.
#include "runtime/window/window_builtins.h"

#include <string>
#include <vector>

#include "platform/window/window.h"
#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/core/array.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/input/io_state.h"
#include "runtime/window/game_window.h"
#include "runtime/window/window_services.h"
#include "runtime/world/cameras/view_mapping.h"

namespace {

// The tables below store these functions as BuiltinFunctionEntry values, so they share this one
// signature. Arguments are read by index without a look at argc: the count in a function's table
// entry must cover the highest index it reads, as window_set_rectangle reads args[3] and declares
// 4. Setters that call no Builtin_Result function leave `result` as the caller passed it.
#define WIN_FN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// Turns a list into a script array: the array is created in `result` itself, then filled in index
// order. When it cannot be created, no element is written.
void ResultIntArray(RValue& result, const std::vector<int32_t>& values) {
  if (!Array_CreateValue(result)) return;
  for (size_t i = 0; i < values.size(); ++i) {
    RValue v;
    // Script numbers are doubles, and a double holds any int32_t exactly, so no coordinate is
    // rounded.
    v.ConstructFromDouble(double(values[i]));
    v.flags = 0;
    Array_SetElement(&result, &v, nullptr, int32_t(i));
  }
}

// ---- geometry ----
WIN_FN(F_WindowGetWidth) { Builtin_ResultReal(result, Window_GetWidth()); }
WIN_FN(F_WindowGetHeight) { Builtin_ResultReal(result, Window_GetHeight()); }
WIN_FN(F_WindowGetX) { Builtin_ResultReal(result, Window_GetX()); }
WIN_FN(F_WindowGetY) { Builtin_ResultReal(result, Window_GetY()); }
WIN_FN(F_WindowSetPosition) { Window_SetPosition(TdGI32(args, 0), TdGI32(args, 1)); }
WIN_FN(F_WindowSetSize) { Window_SetSize(TdGI32(args, 0), TdGI32(args, 1)); }
WIN_FN(F_WindowSetRectangle) {
  Window_SetRectangle(TdGI32(args, 0), TdGI32(args, 1), TdGI32(args, 2), TdGI32(args, 3));
}
WIN_FN(F_WindowCenter) { Window_Center(); }
WIN_FN(F_WindowGetFullscreen) { Builtin_ResultBool(result, Window_GetFullscreen()); }
WIN_FN(F_WindowSetFullscreen) { Window_SetFullscreen(TdGB(args, 0)); }
WIN_FN(F_WindowGetShowBorder) { Builtin_ResultBool(result, Window_GetShowBorder()); }
WIN_FN(F_WindowSetShowBorder) { Window_SetShowBorder(TdGB(args, 0)); }
WIN_FN(F_WindowSetMinWidth) { Window_SetMinWidth(TdGI32(args, 0)); }
WIN_FN(F_WindowSetMaxWidth) { Window_SetMaxWidth(TdGI32(args, 0)); }
WIN_FN(F_WindowSetMinHeight) { Window_SetMinHeight(TdGI32(args, 0)); }
WIN_FN(F_WindowSetMaxHeight) { Window_SetMaxHeight(TdGI32(args, 0)); }
WIN_FN(F_WindowGetCaption) { Builtin_ResultText(result, Window_GetCaption()); }
WIN_FN(F_WindowSetCaption) {
  // A value that is not a string is not converted: passing the number 5 clears the caption instead
  // of showing "5".
  Window_SetCaption(args[0].Kind() == VALUE_STRING ? RValue::GetString(args[0]) : "");
}
WIN_FN(F_WindowGetColour) { Builtin_ResultReal(result, Window_GetColour()); }
// The top byte of the argument does not survive: Window_SetColour forces it to 0xFF and
// Window_GetColour masks it off. Setting 0x120000FF stores 0xFF0000FF, and window_get_colour then
// returns 0x0000FF.
WIN_FN(F_WindowSetColour) { Window_SetColour(TdGU32(args, 0)); }
WIN_FN(F_WindowHasFocus) { Builtin_ResultBool(result, Window_HasFocus()); }
WIN_FN(F_WindowGetVisibleRects) {
  // The array is flat, with eight numbers for each monitor, so the second monitor's overlap starts
  // at index 8 and its own rectangle at index 12. Without monitors the list is empty.
  ResultIntArray(result, Window_GetVisibleRects(TdGI32(args, 0), TdGI32(args, 1), TdGI32(args, 2), TdGI32(args, 3)));
}
WIN_FN(F_DisplayGetFrequency) { Builtin_ResultReal(result, Runner_GetDisplayFrequency()); }

// ---- mouse and cursor ----
WIN_FN(F_WindowMouseGetX) { Builtin_ResultReal(result, Window_GetMouseX()); }
WIN_FN(F_WindowMouseGetY) { Builtin_ResultReal(result, Window_GetMouseY()); }
WIN_FN(F_WindowMouseSet) { Window_SetMousePosition(TdGI32(args, 0), TdGI32(args, 1)); }
WIN_FN(F_WindowMouseGetLocked) { Builtin_ResultBool(result, Window_GetMouseLocked()); }
WIN_FN(F_WindowMouseSetLocked) { Window_SetMouseLocked(TdGB(args, 0)); }
WIN_FN(F_WindowMouseGetDeltaX) { Builtin_ResultReal(result, Window_GetMouseDeltaX()); }
WIN_FN(F_WindowMouseGetDeltaY) { Builtin_ResultReal(result, Window_GetMouseDeltaY()); }
WIN_FN(F_WindowGetCursor) { Builtin_ResultReal(result, Window_GetCursor()); }
WIN_FN(F_WindowSetCursor) { Window_SetCursor(TdGI32(args, 0)); }
WIN_FN(F_WindowViewMouseGetX) { Builtin_ResultReal(result, Window_ViewMouseX(TdGI32(args, 0))); }
WIN_FN(F_WindowViewMouseGetY) { Builtin_ResultReal(result, Window_ViewMouseY(TdGI32(args, 0))); }
// Unlike the two builtins above, these take no view index: the view mapping works out the position
// for device 0, the same device that Window_GetMouseX reads.
WIN_FN(F_WindowViewsMouseGetX) { Builtin_ResultReal(result, View_DeviceMouseX(0)); }
WIN_FN(F_WindowViewsMouseGetY) { Builtin_ResultReal(result, View_DeviceMouseY(0)); }

// ---- clipboard ----
// Reading the clipboard waits for the program that holds it to hand its text over (a second, at
// worst, under X): under a bound (a debugger's watch) the reads are refused, and the watch fails.
WIN_FN(F_ClipboardHasText) {
  // The refusal has to come before the clipboard is touched, since the query itself may wait. On
  // this path no result is written here.
  if (MeteredWork_RefuseUnboundedWait()) return;
  // The answer is the number 1 or 0, not a bool as window_has_focus gives.
  Builtin_ResultReal(result, Clipboard_HasText() ? 1 : 0);
}
WIN_FN(F_ClipboardGetText) {
  if (MeteredWork_RefuseUnboundedWait()) return;
  Builtin_ResultText(result, Clipboard_GetText());
}
WIN_FN(F_ClipboardSetText) {
  // A value that is not a string leaves the clipboard's contents alone and gives 0. A string is
  // stored without writing a result.
  if (args[0].Kind() != VALUE_STRING) {
    Builtin_ResultReal(result, 0);
    return;
  }
  Clipboard_SetText(RValue::GetString(args[0]));
}

// ---- the window's routines of the interaction family ----
WIN_FN(F_KeyboardCheckDirect) {
  const int32_t key = TdGI32(args, 0);
  plat::window::WindowBackend* b = Window_Backend();
  bool down = false;
  // Key 1 asks for any key: codes 8 to 254 are tried in turn until one is down. The scan starts
  // above the codes where the virtual-key numbering puts the mouse buttons, so a held mouse button
  // does not count as a key.
  if (b && key == 1) {
    for (int32_t k = 8; k <= 254 && !down; ++k) down = b->KeyPhysicallyDown(k);
  } else if (b && key >= 0 && key < 256) {
    // Only codes 0 to 255 reach the back end. A key of -1 or 256 matches neither branch and is
    // reported as up, as is any key while there is no back end.
    down = b->KeyPhysicallyDown(key);
  }
  Builtin_ResultBool(result, down);
}
WIN_FN(F_KeyboardGetNumlock) {
  plat::window::WindowBackend* b = Window_Backend();
  Builtin_ResultBool(result, b && b->NumLockOn());
}
// Synthesised keys go through the window's message handling, as typed ones do.
void SynthesiseKey(int32_t key, bool down) {
  // Only the kind and the key are filled in, and the event goes straight to Window_HandleEvent.
  // Pending messages are not pumped first, so a synthesised key can get ahead of typed input that
  // is still waiting.
  plat::window::Event e;
  e.kind = down ? plat::window::EventKind::KeyDown : plat::window::EventKind::KeyUp;
  e.key = key;
  Window_HandleEvent(e);
}
WIN_FN(F_KeyboardSetNumlock) {
  plat::window::WindowBackend* b = Window_Backend();
  const bool on = TdGB(args, 0);
  // Asking for the state num lock already has must send nothing, or the game would see a key tap
  // with no change behind it.
  if (!b || b->NumLockOn() == on) return;
  // The game sees one full tap of the key, press then release. The lock itself is set by the
  // explicit SetNumLock call after it, to the wanted state rather than by toggling.
  SynthesiseKey(VK_NUMLOCK, true);
  SynthesiseKey(VK_NUMLOCK, false);
  b->SetNumLock(on);
}
// This sends the press alone. The matching release is a separate call, keyboard_key_release with
// the same key.
WIN_FN(F_KeyboardKeyPress) { SynthesiseKey(TdGI32(args, 0), true); }
WIN_FN(F_KeyboardKeyRelease) { SynthesiseKey(TdGI32(args, 0), false); }
// There is no on-screen keyboard here.
WIN_FN(F_KeyboardVirtualShow) {}
WIN_FN(F_KeyboardVirtualHide) {}
WIN_FN(F_KeyboardVirtualStatus) { Builtin_ResultBool(result, false); }
WIN_FN(F_KeyboardVirtualHeight) { Builtin_ResultReal(result, 0); }
// The clears first take the window's pending messages, so that they act on the newest input.
WIN_FN(F_KeyboardClear) {
  const int32_t key = TdGI32(args, 0);
  // A press still waiting in the queue would otherwise be handled after the clear and show up as
  // new input.
  Window_PumpMessages();
  IO_ClearKey(key);
}
WIN_FN(F_MouseClear) {
  const int32_t button = TdGI32(args, 0);
  Window_PumpMessages();
  // Button -1 stands for all: buttons 1 to kIOButtonCount are cleared one by one, the last one
  // included. Any other value is passed on without a range check here.
  if (button == -1) {
    for (int32_t b = 1; b <= kIOButtonCount; ++b) IO_ClearMouseButton(b, 0);
    return;
  }
  IO_ClearMouseButton(button, 0);
}
WIN_FN(F_IoClear) {
  Window_PumpMessages();
  IO_Clear();
}

// Each entry holds the script name, the function and the argument count. This table is only handed
// out, through Window_InteractionBuiltins; the interaction family looks entries up by name and
// decides their order, so a name changed here must change there too.
const BuiltinFunctionEntry kWindowInteraction[] = {
    {"keyboard_get_numlock", F_KeyboardGetNumlock, 0},
    {"keyboard_set_numlock", F_KeyboardSetNumlock, 1},
    {"keyboard_key_press", F_KeyboardKeyPress, 1},
    {"keyboard_key_release", F_KeyboardKeyRelease, 1},
    {"keyboard_check_direct", F_KeyboardCheckDirect, 1},
    {"keyboard_virtual_show", F_KeyboardVirtualShow, 4},
    {"keyboard_virtual_hide", F_KeyboardVirtualHide, 0},
    {"keyboard_virtual_status", F_KeyboardVirtualStatus, 0},
    {"keyboard_virtual_height", F_KeyboardVirtualHeight, 0},
    {"keyboard_clear", F_KeyboardClear, 1},
    {"mouse_clear", F_MouseClear, 1},
    {"io_clear", F_IoClear, 0},
};

// Window_RegisterBuiltins registers this whole table. The colour and color spellings share one
// function each, so a change to either function affects both names.
const BuiltinFunctionEntry kWindowBuiltins[] = {
    {"window_get_width", F_WindowGetWidth, 0},
    {"window_get_height", F_WindowGetHeight, 0},
    {"window_get_x", F_WindowGetX, 0},
    {"window_get_y", F_WindowGetY, 0},
    {"window_set_position", F_WindowSetPosition, 2},
    {"window_set_size", F_WindowSetSize, 2},
    {"window_set_rectangle", F_WindowSetRectangle, 4},
    {"window_center", F_WindowCenter, 0},
    {"window_get_fullscreen", F_WindowGetFullscreen, 0},
    {"window_set_fullscreen", F_WindowSetFullscreen, 1},
    {"window_get_showborder", F_WindowGetShowBorder, 0},
    {"window_set_showborder", F_WindowSetShowBorder, 1},
    {"window_set_min_width", F_WindowSetMinWidth, 1},
    {"window_set_max_width", F_WindowSetMaxWidth, 1},
    {"window_set_min_height", F_WindowSetMinHeight, 1},
    {"window_set_max_height", F_WindowSetMaxHeight, 1},
    {"window_get_caption", F_WindowGetCaption, 0},
    {"window_set_caption", F_WindowSetCaption, 1},
    {"window_get_colour", F_WindowGetColour, 0},
    {"window_get_color", F_WindowGetColour, 0},
    {"window_set_colour", F_WindowSetColour, 1},
    {"window_set_color", F_WindowSetColour, 1},
    {"window_has_focus", F_WindowHasFocus, 0},
    {"window_get_visible_rects", F_WindowGetVisibleRects, 4},
    {"display_get_frequency", F_DisplayGetFrequency, 0},
    {"window_mouse_get_x", F_WindowMouseGetX, 0},
    {"window_mouse_get_y", F_WindowMouseGetY, 0},
    {"window_mouse_set", F_WindowMouseSet, 2},
    {"window_mouse_get_locked", F_WindowMouseGetLocked, 0},
    {"window_mouse_set_locked", F_WindowMouseSetLocked, 1},
    {"window_mouse_get_delta_x", F_WindowMouseGetDeltaX, 0},
    {"window_mouse_get_delta_y", F_WindowMouseGetDeltaY, 0},
    {"window_get_cursor", F_WindowGetCursor, 0},
    {"window_set_cursor", F_WindowSetCursor, 1},
    {"window_view_mouse_get_x", F_WindowViewMouseGetX, 1},
    {"window_view_mouse_get_y", F_WindowViewMouseGetY, 1},
    {"window_views_mouse_get_x", F_WindowViewsMouseGetX, 0},
    {"window_views_mouse_get_y", F_WindowViewsMouseGetY, 0},
    {"clipboard_has_text", F_ClipboardHasText, 0},
    {"clipboard_get_text", F_ClipboardGetText, 0},
    {"clipboard_set_text", F_ClipboardSetText, 1},
};

}  // namespace

void Window_RegisterBuiltins() { BuiltinFunction_RegisterTable(kWindowBuiltins); }
// kWindowInteraction has static storage, so pointers to its entries, such as those in the list
// Interaction_Builtins returns, stay valid for the whole run.
BuiltinTable Window_InteractionBuiltins() { return BuiltinTable_Of(kWindowInteraction); }
