// The SDL2 back end of the window (platform/window/window.h). Only the shell's start-up (and
// tests of this back end) name it.
#pragma once

#include "platform/window/window.h"

namespace plat::window {

WindowBackend* CreateSdlWindowBackend();

// An SDL key code as a virtual-key code; 0 for a key the runner has no code for. Right-hand
// Ctrl and Alt come out as the generic codes with `extended` set; either shift as VK_SHIFT.
int32_t VirtualKeyFromSdlKeycode(int32_t keycode, bool* extended);

}  // namespace plat::window
