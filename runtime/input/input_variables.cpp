// The input area's builtin variables (mouse, keyboard, cursor) over its stand-in services
// (input_services.h) until the input devices land.
#include "runtime/input/input_variables.h"

#include <cmath>

#include "runtime/code/arguments.h"
#include "runtime/code/game_state.h"
#include "runtime/code/variable_conventions.h"
#include "runtime/core/error_report.h"
#include "runtime/input/input_services.h"

namespace {
using namespace bv;

// ---- mouse, keyboard, cursor ----
#define INPUT_INT_VAR(Name, getter, setter)                                          \
  bool GV_##Name(CInstance*, int32_t, RValue* out) {                                 \
    auto f = Input_Services().getter;                                                \
    return Real(out, f ? f() : 0);                                                   \
  }                                                                                  \
  bool SV_##Name(CInstance*, int32_t, RValue* value) {                               \
    int32_t v = Int(value);                                                          \
    if (auto f = Input_Services().setter) f(v);                                      \
    return true;                                                                     \
  }
INPUT_INT_VAR(MouseButton, getMouseButton, setMouseButton)
INPUT_INT_VAR(MouseLastButton, getMouseLastButton, setMouseLastButton)
INPUT_INT_VAR(KeyboardKey, getKey, setKey)
INPUT_INT_VAR(KeyboardLastKey, getLastKey, setLastKey)

bool GV_MouseX(CInstance*, int32_t, RValue* out) {
  auto f = Input_Services().mouseX;
  return Real(out, f ? std::trunc(f()) : 0);
}
bool GV_MouseY(CInstance*, int32_t, RValue* out) {
  auto f = Input_Services().mouseY;
  return Real(out, f ? std::trunc(f()) : 0);
}
bool GV_KeyboardLastChar(CInstance*, int32_t, RValue* out) {
  auto f = Input_Services().getLastChar;
  uint32_t c = f ? f() : 0;
  char s[5] = {0, 0, 0, 0, 0};
  if (c < 0x80) {
    s[0] = char(c);
  } else if (c < 0x800) {
    s[0] = char(0xC0 | (c >> 6));
    s[1] = char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s[0] = char(0xE0 | (c >> 12));
    s[1] = char(0x80 | ((c >> 6) & 0x3F));
    s[2] = char(0x80 | (c & 0x3F));
  } else {
    s[0] = char(0xF0 | ((c >> 18) & 0x07));
    s[1] = char(0x80 | ((c >> 12) & 0x3F));
    s[2] = char(0x80 | ((c >> 6) & 0x3F));
    s[3] = char(0x80 | (c & 0x3F));
  }
  return Text(out, s);
}
bool SV_KeyboardLastChar(CInstance*, int32_t, RValue* value) {
  if (value->Kind() != VALUE_STRING) return true;
  if (auto f = Input_Services().setLastChar) f(int32_t(int8_t(RValue::GetString(*value)[0])));
  return true;
}
bool GV_KeyboardString(CInstance*, int32_t, RValue* out) {
  auto f = Input_Services().getKeyboardString;
  return Text(out, f ? f() : "");
}
bool SV_KeyboardString(CInstance*, int32_t, RValue* value) {
  const char* text = value->Kind() == VALUE_STRING ? RValue::GetString(*value) : nullptr;
  if (auto f = Input_Services().setKeyboardString) f(text);
  return true;
}
bool GV_CursorSprite(CInstance*, int32_t, RValue* out) { return Real(out, g_CursorSprite); }
bool SV_CursorSprite(CInstance*, int32_t, RValue* value) {
  g_CursorSprite = Int(value);
  return true;
}

const BuiltinVariableDef kInputVariables[] = {
    {"mouse_x", GV_MouseX, nullptr},
    {"mouse_y", GV_MouseY, nullptr},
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
