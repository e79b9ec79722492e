#include "tests/support/x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// A window's title: its _NET_WM_NAME (UTF-8, what SDL sets), else its WM_NAME.
std::string Title(Display* x, Window w) {
  std::string title;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, w, XInternAtom(x, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(x, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
      data && format == 8)
    title.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  char* name = nullptr;
  if (title.empty() && XFetchName(x, w, &name) && name) title = name;
  if (name) XFree(name);
  return title;
}

// The process a window names as its own (_NET_WM_PID); 0 when it names none.
pid_t PidOf(Display* x, Window w) {
  pid_t pid = 0;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, w, XInternAtom(x, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32 && count == 1)
    pid = pid_t(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

// The process that put the window up: its own word, else that of the window it is a dialog of.
pid_t OwnerOf(Display* x, Window w) {
  if (const pid_t pid = PidOf(x, w)) return pid;
  Window over = 0;
  return XGetTransientForHint(x, w, &over) && over ? PidOf(x, over) : 0;
}

// The process's parent, from /proc (0 when it is gone).
pid_t ParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  const size_t close = line.rfind(')');  // the name, in parentheses, may hold anything
  if (close == std::string::npos) return 0;
  std::istringstream rest(line.substr(close + 1));
  char state = 0;
  long parent = 0;
  rest >> state >> parent;
  return pid_t(parent);
}

// Whether the window is the process's: put up by it, or by a process it started (the runner's
// box program puts a box up as a window of its own where it has no game window to be a dialog of).
bool OwnedBy(Display* x, Window w, pid_t owner) {
  const pid_t pid = OwnerOf(x, w);
  return pid != 0 && (pid == owner || ParentOf(pid) == owner);
}

// The window or one of its descendants (a window manager may wrap a client in frames) named so;
// 0 when none is.
Window Named(Display* x, Window w, const std::string& name, int depth) {
  if (Title(x, w) == name) return w;
  if (depth == 0) return 0;
  Window root = 0, parent = 0, *children = nullptr, found = 0;
  unsigned int n = 0;
  if (XQueryTree(x, w, &root, &parent, &children, &n))
    for (unsigned int i = 0; i < n && !found; ++i) found = Named(x, children[i], name, depth - 1);
  if (children) XFree(children);
  return found;
}

}  // namespace

// The stand flushes nothing as it starts: the trap does, so that the errors of the requests made
// before it are not its own.
_XDisplay* Test_XErrorTrap::Flushed(_XDisplay* display) {
  XSync(display, False);
  return display;
}

std::vector<unsigned long> Test_WindowsNamedOn(_XDisplay* x, const std::string& name, pid_t owner) {
  std::vector<unsigned long> found;
  Test_XErrorTrap trap(x);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &n))
    for (unsigned int i = 0; i < n; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(x, children[i], &a) || a.map_state != IsViewable) continue;
      const Window w = Named(x, children[i], name, 2);
      if (w && (owner == 0 || OwnedBy(x, w, owner))) found.push_back(w);
    }
  if (children) XFree(children);
  return found;
}

std::vector<unsigned long> Test_WindowsNamed(const std::string& display, const std::string& name, pid_t owner) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return {};
  std::vector<unsigned long> found = Test_WindowsNamedOn(x, name, owner);
  XCloseDisplay(x);
  return found;
}

bool Test_DisplayShowsWindowNamed(const std::string& display, const std::string& name, pid_t owner) {
  return !Test_WindowsNamed(display, name, owner).empty();
}

bool Test_WindowStillShows(const std::string& display, unsigned long window, const std::string& name) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  bool shows = false;
  {
    Test_XErrorTrap trap(x);
    XWindowAttributes a;
    shows = XGetWindowAttributes(x, Window(window), &a) && a.map_state == IsViewable && Title(x, Window(window)) == name;
  }
  XCloseDisplay(x);
  return shows;
}
