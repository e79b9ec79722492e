// The SDL2 back end of the window (platform/window/window.h). Only the shell's start-up (and
// tests of this back end) name it.
#pragma once

#include "platform/window/window.h"

namespace plat::window {

WindowBackend* CreateSdlWindowBackend();

// Whether SDL has a display to open a window on: a display server named in the environment
// (X11 or Wayland) or a video driver chosen with SDL_VIDEODRIVER. Without one, asking SDL costs a
// round of failed driver probes, so the start-up does not ask.
bool SdlDisplayNamed();

// An SDL key code as a virtual-key code; 0 for a key the runner has no code for. Right-hand
// Ctrl and Alt come out as the generic codes with `extended` set; either shift as VK_SHIFT.
int32_t VirtualKeyFromSdlKeycode(int32_t keycode, bool* extended);

}  // namespace plat::window
