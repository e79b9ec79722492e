// What the input area needs of the areas above it: the GUI transform the virtual keys are laid
// out in (the frame drawing's). Only the shell's start-up fills the table; a null entry reads
// window positions as GUI positions.
#pragma once

struct InputHooks {
  // Window pixels to GUI coordinates.
  void (*windowToGui)(float wx, float wy, float* gx, float* gy) = nullptr;
};
InputHooks& Input_Hooks();
