// The window's builtins (of the graphics family): geometry, caption and colour, full screen and
// border, the cursor and window mouse, the clipboard, display_get_frequency.
// The input's (of the interaction family): keyboard_check_direct, mouse_check_button*, the num
// lock, synthesised keys and the on-screen keyboard (which does nothing here).
#pragma once

void Window_RegisterBuiltins();
void Input_RegisterBuiltins();
