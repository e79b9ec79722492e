// The window's builtins (of the graphics family): geometry, caption and colour, full screen and
// border, the cursor and window mouse, the clipboard, display_get_frequency.
// The keyboard routines the interaction family registers (interaction_builtins.cpp):
// keyboard_check_direct, the num lock, synthesised keys and the on-screen keyboard (which does
// nothing here).
#pragma once
#include "runtime/core/value.h"

void Window_RegisterBuiltins();

#define SW_INPUT_ROUTINE(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
SW_INPUT_ROUTINE(F_KeyboardCheckDirect);
SW_INPUT_ROUTINE(F_KeyboardGetNumlock);
SW_INPUT_ROUTINE(F_KeyboardSetNumlock);
SW_INPUT_ROUTINE(F_KeyboardKeyPress);
SW_INPUT_ROUTINE(F_KeyboardKeyRelease);
SW_INPUT_ROUTINE(F_KeyboardVirtualShow);
SW_INPUT_ROUTINE(F_KeyboardVirtualHide);
SW_INPUT_ROUTINE(F_KeyboardVirtualStatus);
SW_INPUT_ROUTINE(F_KeyboardVirtualHeight);
#undef SW_INPUT_ROUTINE
