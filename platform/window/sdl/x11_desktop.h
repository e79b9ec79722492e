// What the SDL window asks of the X11 display it runs on: for the live wallpaper, the window
// placed as the desktop's own, whether anything of it can be seen, and the pointer wherever it
// is on the desktop; for every window, whether another client destroyed it (SDL does not say).
// Each answers "not X11" (false, or -1) when SDL runs on another video driver, and the SDL window
// then does with what SDL itself offers. The X headers stay in the .cpp (their macros, None and
// Bool among them, would clash with the window interface's names). Main thread only: SDL's own
// display connection is used.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/window.h"

struct SDL_Window;
union SDL_Event;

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

// A window destroyed by another client (xdotool windowclose, a window manager's kill) makes every
// later request on it fail, and Xlib's default answer to an error ends the process with exit 1.
// Watching the window, from its creation until SDL's video has ended, turns that into knowledge:
// an error saying the watched window does not exist marks it gone, and so does the server's
// DestroyNotify for it (delivered as SDL's window-manager event, which the watch enables); from
// then on errors are taken, not fatal, as the game ends. Every other error goes on to Xlib's own
// handler. CatchErrors comes before SDL's video starts and the window is made: it installs the
// handler once (SDL's handler then passes every error on to it, and SDL puts it back when its
// video ends, so that it also takes the errors of the last requests, which arrive while SDL
// closes its display), and it holds an error about a missing window that comes while SDL makes
// the window, until WatchForDestruction, right after, knows the window's id (false when not on
// X11). EndWatch forgets the window once SDL's video ended.
void CatchErrors();
bool WatchForDestruction(SDL_Window* window);
void EndWatch();
// Asks the server whether the watched window is still there (a round trip): what is about to
// use it, and cannot bear its absence (SDL makes the OpenGL context from the window's
// attributes without checking them), asks first. True for a window not watched.
bool StillThere(SDL_Window* window);
// Notes the event when it is the watched window's DestroyNotify.
void NoteEvent(const SDL_Event& e);
// True once the watched window is known to be gone.
bool WindowGone();

// A connection to the X server that breaks (the server ended, or closed the connection as xkill
// does to the client that made a window) ends the process through Display_EndForLoss
// (window.h), for every connection the process has or opens (SDL keeps two), instead of Xlib's
// default answer, exit(1): the exit handlers it runs reach SDL's window teardown, which then
// waits for ever on the dead connection.
// Installed before SDL's video starts (a loss while it opens the display) and again once it has
// (a handler of SDL's own, were it to set one, would be overridden); it stays for the process.
void EndOnBrokenConnection();
// Watches the window's display connection from a thread of its own, so that its loss ends the
// process at once wherever the main thread is (loading the game, waiting for a message box's
// process, in a long script), not at its next request: the thread only polls the connection for
// the server's hang-up, reading nothing and asking nothing. False when not on X11 (or the watch
// is running). UnwatchConnection stops and joins the thread; it comes before SDL closes the
// display, whose descriptor the thread polls.
bool WatchConnection(SDL_Window* window);
void UnwatchConnection();
// The name of the window's X display and the window's id there, for a message box that another
// process shows as the window's dialog; false when not on X11.
bool DisplayAndWindow(SDL_Window* window, std::string* display, unsigned long* id);
// After a message box of the game's own: when no client's window has the keyboard focus (the box
// had it; without a window manager the focus then reverts to none, or to the root, when the box's
// window goes), gives it back to the game's window, when that is viewable.
void TakeFocusBack(SDL_Window* window);
// Before a message box of the game's own: ends any hold of the pointer the game's connection has
// (SDL takes one while a mouse button is down over the window, and the box that a press brings up
// comes while the button is down, its release never seen), so that the pointer's clicks go to the
// box's buttons.
void LetThePointerGo(SDL_Window* window);

}  // namespace plat::window::x11
