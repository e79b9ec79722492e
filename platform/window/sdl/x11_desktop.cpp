// The live wallpaper's X11 services for the SDL window (x11_desktop.h).
#include "platform/window/sdl/x11_desktop.h"

#include "platform/window/sdl/x11_errors.h"

#include <SDL.h>
#include <SDL_syswm.h>  // after the window interface: it brings the X headers and their macros
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <string>
#include <system_error>
#include <thread>

namespace plat::window::x11 {
namespace {

struct Handles {
  Display* display = nullptr;
  ::Window window = 0;
};

bool Get(SDL_Window* w, Handles* out) {
  if (!w) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  out->display = info.info.x11.display;
  out->window = info.info.x11.window;
  return out->display && out->window;
}

Atom AtomNamed(Display* d, const char* name) { return XInternAtom(d, name, False); }

// The 32-bit items of a window's property (atoms or cardinals); empty when it has none.
std::vector<unsigned long> Items(Display* d, ::Window w, Atom property, Atom type) {
  std::vector<unsigned long> items;
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, property, 0, 64, False, type, &actual, &format, &count, &after, &data) ==
          Success &&
      data && format == 32) {
    // Format 32 items come as longs, whatever their width on the wire.
    const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data) XFree(data);
  return items;
}

bool HasItem(Display* d, ::Window w, Atom property, Atom type, unsigned long item) {
  const std::vector<unsigned long> items = Items(d, w, property, type);
  return std::find(items.begin(), items.end(), item) != items.end();
}

// The window's direct children (for a frame a window manager put around a client).
std::vector<::Window> Children(Display* d, ::Window w) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  std::vector<::Window> list;
  if (XQueryTree(d, w, &root, &parent, &children, &n) && children) list.assign(children, children + n);
  if (children) XFree(children);
  return list;
}

// A property of a top-level window is on the client a window manager framed, one level down.
template <class Test>
bool OnWindowOrClient(Display* d, ::Window w, Test test) {
  if (test(w)) return true;
  for (::Window c : Children(d, w))
    if (test(c)) return true;
  return false;
}

bool DesktopWindow(Display* d, ::Window w) {
  const Atom type = AtomNamed(d, "_NET_WM_WINDOW_TYPE"), desktop = AtomNamed(d, "_NET_WM_WINDOW_TYPE_DESKTOP");
  return OnWindowOrClient(d, w, [&](::Window x) { return HasItem(d, x, type, XA_ATOM, desktop); });
}

bool Translucent(Display* d, ::Window w) {
  const Atom opacity = AtomNamed(d, "_NET_WM_WINDOW_OPACITY");
  return OnWindowOrClient(d, w, [&](::Window x) {
    const std::vector<unsigned long> v = Items(d, x, opacity, XA_CARDINAL);
    return !v.empty() && (v[0] & 0xFFFFFFFFul) < 0xFFFFFFFFul;
  });
}

XRectangle Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  auto coord = [](int32_t v) { return short(std::clamp(v, int32_t(SHRT_MIN), int32_t(SHRT_MAX))); };
  auto extent = [](int32_t v) { return (unsigned short)std::clamp(v, 0, int32_t(USHRT_MAX)); };
  XRectangle r;
  r.x = coord(left);
  r.y = coord(top);
  r.width = extent(right - left);
  r.height = extent(bottom - top);
  return r;
}

bool HiddenState(Display* d, ::Window w) {
  if (HasItem(d, w, AtomNamed(d, "_NET_WM_STATE"), XA_ATOM, AtomNamed(d, "_NET_WM_STATE_HIDDEN"))) return true;
  const Atom wmState = AtomNamed(d, "WM_STATE");
  const std::vector<unsigned long> state = Items(d, w, wmState, wmState);
  return !state.empty() && state[0] == IconicState;
}

// The part of the window on the monitors, less what the windows above it cover.
bool Covered(Display* d, ::Window w, const XWindowAttributes& wa, const std::vector<Rect>& monitors) {
  int rootX = 0, rootY = 0;
  ::Window child = 0;
  if (!XTranslateCoordinates(d, w, wa.root, 0, 0, &rootX, &rootY, &child)) return false;
  const int32_t left = rootX, top = rootY, right = rootX + wa.width, bottom = rootY + wa.height;
  Region visible = XCreateRegion();
  if (monitors.empty()) {
    XRectangle r = Rectangle(left, top, right, bottom);
    XUnionRectWithRegion(&r, visible, visible);
  }
  for (const Rect& m : monitors) {
    const int32_t l = std::max(left, m.left), t = std::max(top, m.top);
    const int32_t r = std::min(right, m.right), b = std::min(bottom, m.bottom);
    if (l >= r || t >= b) continue;
    XRectangle x = Rectangle(l, t, r, b);
    XUnionRectWithRegion(&x, visible, visible);
  }
  // The window's top-level ancestor (its frame under a window manager) has its place among the
  // root's children, which come bottom first.
  ::Window topLevel = w;
  for (;;) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, topLevel, &root, &parent, &children, &n)) break;
    if (children) XFree(children);
    if (!parent || parent == root) break;
    topLevel = parent;
  }
  const std::vector<::Window> stack = Children(d, wa.root);
  auto at = std::find(stack.begin(), stack.end(), topLevel);
  bool covered = XEmptyRegion(visible);
  for (auto i = at == stack.end() ? stack.end() : at + 1; i != stack.end() && !covered; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, *i, &a) || a.map_state != IsViewable || a.c_class == InputOnly) continue;
    if (DesktopWindow(d, *i) || Translucent(d, *i)) continue;
    XRectangle r = Rectangle(a.x, a.y, a.x + a.width + 2 * a.border_width, a.y + a.height + 2 * a.border_width);
    Region over = XCreateRegion();
    XUnionRectWithRegion(&r, over, over);
    XSubtractRegion(visible, over, visible);
    XDestroyRegion(over);
    covered = XEmptyRegion(visible);
  }
  XDestroyRegion(visible);
  return covered;
}

// The watched window: its display and id, the handler that was installed before the watch's
// (Xlib's own), and whether it is gone (set by the error handler, which runs inside whichever
// Xlib call read the error, so it only records).
Display* g_watchedDisplay = nullptr;
::Window g_watchedWindow = 0;
XErrorHandler g_handlerBefore = nullptr;
std::atomic<bool> g_watchedGone{false};
int g_glxErrorBase = -1;  // the GLX extension's first error code, -1 without it

// An error that says the window does not exist: the core's, or GLX's for a drawable or window
// (the OpenGL driver's requests on it).
bool NoSuchWindow(const XErrorEvent* e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable) return true;
  if (g_glxErrorBase < 0) return false;
  const int glx = int(e->error_code) - g_glxErrorBase;
  return glx == 2 || glx == 11 || glx == 12;  // GLXBadDrawable, GLXBadCurrentWindow, GLXBadWindow
}

// While SDL creates the window its id is not known yet: the first error saying a window does not
// exist is held (and taken) until it is, and then marks the new window gone when it names it,
// or goes on to Xlib's handler as it would have at once.
bool g_creating = false;
bool g_holding = false;
XErrorEvent g_held{};

void EndCreation() {
  g_creating = false;
  if (!g_holding) return;
  g_holding = false;
  if (g_watchedWindow && g_held.resourceid == g_watchedWindow) {
    g_watchedGone = true;
  } else if (g_handlerBefore) {
    g_handlerBefore(g_held.display, &g_held);
  }
}

// SDL follows a map or an unmap of its window by waiting, without end, for the server's notice of
// it, which never comes for a window that is gone: the notice is queued in the server's stead
// (the error arrives while that wait reads), so that the wait ends. Putting an event back is no
// request and reads nothing, as an error handler must; it goes to the front of the queue, which
// a wait that began with other events queued has passed already (SDL's wait inside its window
// creation can still hang when the window goes within its first moments).
void EndTheWait(Display* d, const XErrorEvent* e) {
  if (e->request_code != X_MapWindow && e->request_code != X_UnmapWindow) return;
  XEvent notice{};
  notice.type = e->request_code == X_MapWindow ? MapNotify : UnmapNotify;
  notice.xany.send_event = True;
  notice.xany.display = d;
  if (notice.type == MapNotify) {
    notice.xmap.event = notice.xmap.window = ::Window(e->resourceid);
  } else {
    notice.xunmap.event = notice.xunmap.window = ::Window(e->resourceid);
  }
  XPutBackEvent(d, &notice);
}

// Once the window is gone the game is ending (a close is queued), and every error that comes
// then is the loss's: requests on the window, and on what was made from it (a graphics context
// whose creation already failed, so that freeing it fails too), on SDL's display connection or
// on another of the process's (SDL keeps a second one). They are all taken.
int OnWatchedError(Display* d, XErrorEvent* e) {
  if (g_creating && NoSuchWindow(e)) {
    if (!g_holding) g_held = *e;
    g_holding = true;
    EndTheWait(d, e);
    return 0;
  }
  if (g_watchedWindow && (g_watchedGone || (e->resourceid == g_watchedWindow && NoSuchWindow(e)))) {
    g_watchedGone = true;
    if (e->resourceid == g_watchedWindow) EndTheWait(d, e);
    return 0;
  }
  return g_handlerBefore ? g_handlerBefore(d, e) : 0;
}

// A broken connection: nothing more may be asked of it, and the process ends. Xlib calls the
// handler from the request that found the break, with the display's lock released; it must not
// return (Xlib would then end the process its own way).
[[noreturn]] void EndForBrokenConnection(Display* d) {
  plat::window::Display_EndForLoss(d ? DisplayString(d) : nullptr);
}
int OnBrokenConnection(Display* d) { EndForBrokenConnection(d); }
// The per-connection handler Xlib calls after the one above, were another replaced it with one
// that returns.
void OnBrokenConnectionExit(Display* d, void*) { EndForBrokenConnection(d); }

// The watch of the window's connection: its thread and the event that stops it. The thread is
// held by a pointer that nothing destroys: an exit while it runs (the fatal error's) ends it with
// the process, where a joinable std::thread destroyed at exit would abort the process.
std::thread* g_connectionWatch = nullptr;
int g_stopWatch = -1;

}  // namespace

void EndOnBrokenConnection() {
  XSetIOErrorHandler(OnBrokenConnection);
}

bool WatchConnection(SDL_Window* window) {
  Handles h;
  if (g_connectionWatch || !Get(window, &h)) return false;
  XSetIOErrorExitHandler(h.display, OnBrokenConnectionExit, nullptr);
  const int stop = eventfd(0, EFD_CLOEXEC);
  if (stop < 0) return false;
  const int connection = ConnectionNumber(h.display);
  const std::string name = DisplayString(h.display) ? DisplayString(h.display) : "";
  try {
    g_connectionWatch = new std::thread([connection, stop, name] {
      // The server's end of the connection closing shows as a hang-up, whatever is still unread;
      // events arriving do not wake the poll.
      pollfd p[2] = {{connection, POLLRDHUP, 0}, {stop, POLLIN, 0}};
      for (;;) {
        if (poll(p, 2, -1) < 0) {
          if (errno == EINTR) continue;  // a stop signal handled on this thread
          return;
        }
        if (p[1].revents || (p[0].revents & POLLNVAL)) return;
        if (p[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) plat::window::Display_EndForLoss(name.c_str());
      }
    });
  } catch (const std::system_error&) {
    close(stop);
    return false;
  }
  g_stopWatch = stop;
  return true;
}

void UnwatchConnection() {
  if (!g_connectionWatch) return;
  const uint64_t one = 1;
  const ssize_t told = write(g_stopWatch, &one, sizeof one);  // an eventfd's counter always takes one
  (void)told;
  g_connectionWatch->join();
  delete g_connectionWatch;
  g_connectionWatch = nullptr;
  close(g_stopWatch);
  g_stopWatch = -1;
}

bool DisplayAndWindow(SDL_Window* window, std::string* display, unsigned long* id) {
  Handles h;
  if (!Get(window, &h)) return false;
  const char* name = DisplayString(h.display);
  *display = name ? name : "";
  *id = h.window;
  return !display->empty();
}

void TakeFocusBack(SDL_Window* window) {
  Handles h;
  if (!Get(window, &h)) return;
  DroppedErrors quiet(h.display);  // the window may go meanwhile
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(h.display, &focus, &revert);
  // None, PointerRoot and the root itself are where the focus reverts to when the window that had
  // it goes (as the revert mode it was given says): no window of a client has the keyboard then.
  // One that has it keeps it.
  if (focus != None && focus != PointerRoot && focus != XDefaultRootWindow(h.display)) return;
  XWindowAttributes wa;
  if (!XGetWindowAttributes(h.display, h.window, &wa) || wa.map_state != IsViewable) return;
  XSetInputFocus(h.display, h.window, RevertToParent, CurrentTime);
}

void LetThePointerGo(SDL_Window* window) {
  Handles h;
  if (!Get(window, &h)) return;
  XUngrabPointer(h.display, CurrentTime);
  XFlush(h.display);
}

void CatchErrors() {
  static bool installed = false;
  if (!installed) g_handlerBefore = XSetErrorHandler(OnWatchedError);
  installed = true;
  g_creating = true;
  g_holding = false;
}

bool WatchForDestruction(SDL_Window* window) {
  Handles h;
  if (g_watchedWindow || !Get(window, &h)) {
    EndCreation();
    return false;
  }
  g_watchedDisplay = h.display;
  g_watchedWindow = h.window;
  g_watchedGone = false;
  int opcode = 0, event = 0;
  if (!XQueryExtension(h.display, "GLX", &opcode, &event, &g_glxErrorBase)) g_glxErrorBase = -1;
  EndCreation();
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
}

bool StillThere(SDL_Window* window) {
  Handles h;
  if (!Get(window, &h) || h.window != g_watchedWindow) return true;
  if (g_watchedGone) return false;
  XWindowAttributes wa;
  bool there;
  {
    DroppedErrors quiet(h.display);  // a window gone answers with an error
    there = XGetWindowAttributes(h.display, h.window, &wa) != 0;
  }
  if (!there) g_watchedGone = true;
  return there;
}

void EndWatch() {
  EndCreation();
  g_watchedDisplay = nullptr;
  g_watchedWindow = 0;
  g_watchedGone = false;
}

void NoteEvent(const SDL_Event& e) {
  if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = e.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && g_watchedWindow && x.xdestroywindow.window == g_watchedWindow) g_watchedGone = true;
}

bool WindowGone() { return g_watchedGone; }

bool PlaceOnDesktop(SDL_Window* window) {
  Handles h;
  if (!Get(window, &h)) return false;
  Display* d = h.display;
  const Atom type = AtomNamed(d, "_NET_WM_WINDOW_TYPE_DESKTOP");
  XChangeProperty(d, h.window, AtomNamed(d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  // An unmapped window states its own initial state (a mapped one would ask the manager).
  const Atom states[] = {AtomNamed(d, "_NET_WM_STATE_BELOW"), AtomNamed(d, "_NET_WM_STATE_STICKY"),
                         AtomNamed(d, "_NET_WM_STATE_SKIP_TASKBAR"), AtomNamed(d, "_NET_WM_STATE_SKIP_PAGER")};
  XChangeProperty(d, h.window, AtomNamed(d, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states), int(sizeof states / sizeof states[0]));
  const unsigned long everyDesktop = 0xFFFFFFFFul;
  XChangeProperty(d, h.window, AtomNamed(d, "_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&everyDesktop), 1);
  SDL_ShowWindow(window);
  XLowerWindow(d, h.window);
  XFlush(d);
  return true;
}

int32_t Occluded(SDL_Window* window, const std::vector<Rect>& monitors) {
  Handles h;
  if (!Get(window, &h)) return -1;
  // A window can vanish between the question that found it and the next one: its errors are
  // passed over while the walk runs (Xlib's default handler would end the process).
  DroppedErrors quiet(h.display);
  XWindowAttributes wa;
  if (!XGetWindowAttributes(h.display, h.window, &wa)) return 0;
  if (wa.map_state != IsViewable || HiddenState(h.display, h.window)) return 1;
  return Covered(h.display, h.window, wa, monitors) ? 1 : 0;
}

bool Pointer(SDL_Window* window, int32_t* x, int32_t* y, uint32_t* buttons) {
  Handles h;
  if (!Get(window, &h)) return false;
  ::Window root = 0, child = 0;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(h.display, XDefaultRootWindow(h.display), &root, &child, &rootX, &rootY, &winX, &winY, &mask))
    return false;
  *x = rootX;
  *y = rootY;
  *buttons = ((mask & Button1Mask) ? 1u : 0u) | ((mask & Button3Mask) ? 2u : 0u) | ((mask & Button2Mask) ? 4u : 0u);
  return true;
}

}  // namespace plat::window::x11
