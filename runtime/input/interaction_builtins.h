// The interaction family of builtins: message boxes and dialogs, the high-score builtins, text
// and file queries, the keyboard and mouse checks, key maps and the input clears, from one table
// in its registration order. The virtual-keyboard and gesture-setting builtins are registered
// only with the newer data-file behaviour. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/code/builtins.h"

// Sets the dialogs' caption to the game's display name, then registers the family.
void Interaction_RegisterBuiltins();
// The entries the family registers for the given behaviour, in order.
std::vector<const BuiltinFunctionEntry*> Interaction_Builtins(bool newerBehaviour);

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
