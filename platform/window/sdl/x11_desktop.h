// What the SDL window asks of the X11 display it runs on, for the live wallpaper: the window
// placed as the desktop's own, whether anything of it can be seen, and the pointer wherever it
// is on the desktop. Each answers "not X11" (false, or -1) when SDL runs on another video driver,
// and the SDL window then does with what SDL itself offers. The X headers stay in the .cpp (their
// macros, None and Bool among them, would clash with the window interface's names). Main thread
// only: SDL's own display connection is used.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/window/window.h"

struct SDL_Window;

namespace plat::window::x11 {

// Marks the window (still unmapped) as the desktop's own, below every other window, on every
// workspace and out of the task bar and the pager; then shows it and lowers it to the bottom of
// the stack (which a display without a window manager does not do for the type itself).
bool PlaceOnDesktop(SDL_Window* window);

// 1 when nothing of the window can be seen: not viewable (unmapped, iconified), in the hidden
// state (_NET_WM_STATE_HIDDEN) or iconic (WM_STATE), or every part of it that lies on the
// monitors covered by the viewable windows stacked above it, leaving out input-only windows,
// the desktop's own (_NET_WM_WINDOW_TYPE_DESKTOP) and translucent ones (_NET_WM_WINDOW_OPACITY
// below opaque); 0 when some of it shows; -1 when not on X11.
int32_t Occluded(SDL_Window* window, const std::vector<Rect>& monitors);

// The pointer on the window's screen in root (desktop) coordinates, with the left, right and
// middle buttons as bits 0, 1 and 2; false when not on X11 or the pointer is on another screen.
bool Pointer(SDL_Window* window, int32_t* x, int32_t* y, uint32_t* buttons);

}  // namespace plat::window::x11
