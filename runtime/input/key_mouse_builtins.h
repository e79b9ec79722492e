// The keyboard and mouse builtins of the interaction family that read and change the step state
// alone: the key and mouse-button checks, the wheel, key maps and the double-click flag. The
// family itself, in its registration order, is the window's (runtime/window/interaction_builtins.h).
// Main thread only.
#pragma once
#include <cstdint>

#include "runtime/code/builtins.h"

// keyboard_set_map ... browser_input_capture, found by name by the family's registration.
BuiltinTable Input_KeyMouseBuiltins();

// The key checks: 0 no key held (pressed, released), 1 any key, 2-255 that key; anything else
// false. keyboard_check's direct entry for compiled code takes the key unsigned.
bool Interaction_KeyboardCheck(uint32_t key);
// The mouse-button checks of a device: 0 no button 1-5 in the state, 1-5 that button, -1 any;
// anything else false.
bool Interaction_MouseCheckButton(int32_t button, int32_t device);
bool Interaction_MouseCheckButtonPressed(int32_t button, int32_t device);
bool Interaction_MouseCheckButtonReleased(int32_t button, int32_t device);
// The double-click flag (device_mouse_dbclick_enable; the window's mouse handling reads it).
bool& Interaction_DoubleClickEnabled();
