#include "tests/support/x_windows.h"

#include <X11/Xlib.h>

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

// The window or one of its descendants (a window manager may wrap a client in frames) named so.
bool Named(Display* x, Window w, const std::string& name, int depth) {
  if (Title(x, w) == name) return true;
  if (depth == 0) return false;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  bool found = false;
  if (XQueryTree(x, w, &root, &parent, &children, &n))
    for (unsigned int i = 0; i < n && !found; ++i) found = Named(x, children[i], name, depth - 1);
  if (children) XFree(children);
  return found;
}
}  // namespace

bool Test_DisplayShowsWindowNamed(const std::string& display, const std::string& name) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  bool found = false;
  if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &n))
    for (unsigned int i = 0; i < n && !found; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable)
        found = Named(x, children[i], name, 2);
    }
  if (children) XFree(children);
  XCloseDisplay(x);
  return found;
}
