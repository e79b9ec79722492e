// The legacy joystick events: the first two attached joysticks as joysticks 1 and 2, whose
// stick directions and first eight buttons fire Mouse-category events on every instance of
// every object that defines them (joystick 1: subtypes 16 left, 17 right, 18 up, 19 down, 21-28
// buttons 1-8; joystick 2: 31-34 and 36-43). A direction counts past about 40% of the stick's
// travel from the middle. A game that defines none of these events never reads a joystick. The
// joysticks are the gamepads' devices (runtime/input/gamepad/gamepad.h). Main thread only.
#pragma once

// Forgets what the last game defined and asks for a probe (the game's start, with the gamepads'
// Gamepad_Init).
void Joystick_Reset();
// Finds the joysticks present again at the next update (devices came or went).
void Joystick_Probe();
// Fires the events of this step; nothing with -nodirectinput (`enabled` false).
void Joystick_Update(bool enabled);
