// The message box on an X display, drawn with Xlib alone: the title on the window (its frame's,
// under a window manager), a sign for an error or for information, the text wrapped in lines to
// fit the screen, and the buttons in their order below it, the first one (the default) framed
// twice. Return picks the default; a click on a button picks it; the window manager's close
// closes the box without a choice. The window is a dialog of the game's (WM_TRANSIENT_FOR), centred
// over it. Its text is drawn with a core font, which every X server with the basic fonts has
// (xfonts-base): one that covers Unicode where there is one, else "fixed".
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/window/sdl/box_wire.h"

namespace box_program {

// What became of the box: the button chosen (-1: closed without one), or shown == false with
// the reason, in the system's words, why it could not be shown.
struct Outcome {
  bool shown = false;
  int32_t chosen = -1;
  std::string failure;
};

// Shows the box and waits for its answer; `up` is called once its window is on the screen. The
// window is gone from the display once this returns. A connection to the display that breaks
// meanwhile calls `lost` with the reason, which must end the process.
Outcome ShowOnX11(const plat::window::box::Request& request, const std::function<void()>& up,
                  void (*lost)(const std::string& reason));

}  // namespace box_program
