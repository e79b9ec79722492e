// The input area's builtin variables (mouse buttons, keyboard, cursor) over the keyboard and
// mouse state (io_state.h). The mouse's room position, mouse_x and mouse_y, is the world's
// (runtime/world/cameras/view_mapping.h).
#include "runtime/input/input_variables.h"

#include "runtime/code/arguments.h"
#include "runtime/code/game_state.h"
#include "runtime/code/variable_conventions.h"
#include "runtime/core/error_report.h"
#include "runtime/core/utf8.h"
#include "runtime/input/io_state.h"

namespace {
using namespace bv;

// ---- mouse, keyboard, cursor ----
bool GV_MouseButton(CInstance*, int32_t, RValue* out) { return Real(out, IO_GetMouseButton(0)); }
// The setters here return true even when the value is dropped: IO_SetMouseButton keeps only
// numbers from 1 to kIOButtonCount, so writing 0 changes nothing.
bool SV_MouseButton(CInstance*, int32_t, RValue* value) {
  IO_SetMouseButton(0, Int(value));
  return true;
}
bool GV_MouseLastButton(CInstance*, int32_t, RValue* out) { return Real(out, IO_GetMouseLastButton(0)); }
bool SV_MouseLastButton(CInstance*, int32_t, RValue* value) {
  IO_SetMouseLastButton(0, Int(value));
  return true;
}
bool GV_KeyboardKey(CInstance*, int32_t, RValue* out) { return Real(out, IO_GetKey()); }
bool SV_KeyboardKey(CInstance*, int32_t, RValue* value) {
  // A code above 255 is dropped. IO_SetKey sets the step side alone, so a poll after the first
  // replaces the value with the live key.
  IO_SetKey(Int(value));
  return true;
}
bool GV_KeyboardLastKey(CInstance*, int32_t, RValue* out) { return Real(out, IO_GetLastKey()); }
bool SV_KeyboardLastKey(CInstance*, int32_t, RValue* value) {
  IO_SetLastKey(Int(value));
  return true;
}

bool GV_KeyboardLastChar(CInstance*, int32_t, RValue* out) {
  // A negative code (an 8-bit character set from a script) reads as its byte.
  const uint32_t c = uint32_t(IO_GetLastChar()) & (IO_GetLastChar() < 0 ? 0xFFu : 0x1FFFFFu);
  // Up to four UTF-8 bytes and a terminator: the zero fill ends the text at any length, and code 0
  // leaves it empty.
  char s[5] = {0, 0, 0, 0, 0};
  char* p = s;
  if (c) UTF8_EncodeChar(&p, c);
  return Text(out, s);
}
bool SV_KeyboardLastChar(CInstance*, int32_t, RValue* value) {
  // A value that is not a string is ignored here, while the setter of keyboard_string empties the
  // text for one.
  if (value->Kind() != VALUE_STRING) return true;
  // Only the first byte counts, sign-extended: 0xE9 is stored as -23, which the getter masks back
  // to 233.
  IO_SetLastChar(int32_t(int8_t(RValue::GetString(*value)[0])));
  return true;
}
// The encoded string is a temporary that ends with this statement, so Text must not keep the
// pointer.
bool GV_KeyboardString(CInstance*, int32_t, RValue* out) { return Text(out, IO_GetKeyboardString().c_str()); }
bool SV_KeyboardString(CInstance*, int32_t, RValue* value) {
  IO_SetKeyboardString(value->Kind() == VALUE_STRING ? RValue::GetString(*value) : nullptr);
  return true;
}
bool GV_CursorSprite(CInstance*, int32_t, RValue* out) { return Real(out, g_CursorSprite); }
bool SV_CursorSprite(CInstance*, int32_t, RValue* value) {
  g_CursorSprite = Int(value);
  return true;
}

const BuiltinVariableDef kInputVariables[] = {
    {"mouse_button", GV_MouseButton, SV_MouseButton},
    {"mouse_lastbutton", GV_MouseLastButton, SV_MouseLastButton},
    {"keyboard_key", GV_KeyboardKey, SV_KeyboardKey},
    {"keyboard_lastkey", GV_KeyboardLastKey, SV_KeyboardLastKey},
    {"keyboard_lastchar", GV_KeyboardLastChar, SV_KeyboardLastChar},
    {"keyboard_string", GV_KeyboardString, SV_KeyboardString},
    {"cursor_sprite", GV_CursorSprite, SV_CursorSprite},
};

}  // namespace

BuiltinVariableTable Input_BuiltinVariables() { return BuiltinVariable_Table(kInputVariables); }
