// The window's builtins (of the graphics family): geometry, caption and colour, full screen and
// border, the cursor and window mouse, the clipboard, display_get_frequency.
// The window's routines of the interaction family (which registers them in its order, by name):
// keyboard_check_direct, the num lock, synthesised keys, the on-screen keyboard (which does
// nothing here) and the input clears, which take the window's pending messages first.
#pragma once
#include "runtime/code/builtins.h"

void Window_RegisterBuiltins();
BuiltinTable Window_InteractionBuiltins();
