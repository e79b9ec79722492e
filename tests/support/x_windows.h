// What is on an X display, for the tests that start the runner in a window and must wait for
// something it shows (not for a time that a slow core may miss). Xlib stays in the source: its
// macros (None, Status, True, ...) would clash with the names of the tests that include this.
//
// Other tests' windows come and go on the same display meanwhile (ctest runs several at once),
// and so do a runner's own (a message box's, a window made again for another GL visual): a
// window that goes between the listing of the display's windows and a read of it is passed over.
// Xlib's default answer to that read's error (BadWindow) ends the whole test process, so every
// read here is made under a Test_XErrorTrap, and a test that reads a display itself makes its
// reads under one too.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/window/sdl/x11_errors.h"

struct _XDisplay;  // Xlib's Display

// While one lives, an X error of a request made on `display` (on this thread or another) is
// noted and passed over, where Xlib's default handler would end the process; another display's
// errors go to the process's handler as before (nothing global changes: x11_errors.h says why). It
// flushes the display's earlier requests as it starts (their errors are not its own) and its own as
// it ends, so that their errors come back while it stands. Traps may nest and stand on several
// displays at once.
class Test_XErrorTrap {
 public:
  explicit Test_XErrorTrap(_XDisplay* display) : m_stand(Flushed(display)) {}
  // Whether a request on the display has failed since the trap began (the requests made so far
  // are flushed first).
  bool Caught() { return m_stand.Dropped(); }

 private:
  static _XDisplay* Flushed(_XDisplay* display);
  plat::window::x11::DroppedErrors m_stand;
};

// The viewable top-level windows on the display titled `name` (their _NET_WM_NAME, else their
// WM_NAME; a window manager's frame is looked through), as window ids; with `owner`, only those
// that process put up: its own windows (their _NET_WM_PID) and the dialogs it shows over one of
// them (their WM_TRANSIENT_FOR window's _NET_WM_PID), such as a message box, which the runner's
// box program shows over the game's window, and the windows of the processes it started (the
// box program's own, where it has no game window to be a dialog of). Empty when there is none,
// or the display cannot be opened.
std::vector<unsigned long> Test_WindowsNamed(const std::string& display, const std::string& name, pid_t owner = 0);
// The same over a connection the caller holds open. Opening one takes the display library's
// global lock, and so does the first of the traps that stand at once; a test whose other thread
// holds that lock looks with this, under a trap it set up before.
std::vector<unsigned long> Test_WindowsNamedOn(_XDisplay* display, const std::string& name, pid_t owner = 0);
// Whether such a window is on the display.
bool Test_DisplayShowsWindowNamed(const std::string& display, const std::string& name, pid_t owner = 0);
// Whether that window (an id Test_WindowsNamed gave) is still on the display, viewable and titled
// `name`: false once it has gone.
bool Test_WindowStillShows(const std::string& display, unsigned long window, const std::string& name);
