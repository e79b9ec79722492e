// X errors passed over per connection (x11_errors.h).
#include "platform/window/sdl/x11_errors.h"

#include <array>
#include <mutex>
#include <vector>

// Last: Xlibint.h defines min and max as macros.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>  // XESetWireToError: the per-connection step that can take an error

namespace plat::window::x11 {
namespace {

using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);
constexpr int kFirstCode = 1, kCodes = 256;  // error code 0 is never sent

// The connections stood on: how many stands, the errors taken and the wire steps there were
// before the first stand. g_standsLock is taken inside Xlib's error path (with the connection's
// own lock held), so nothing holds it while it calls Xlib; g_changeLock orders the stands' setting
// up and taking down, and is never taken inside that path.
struct Stand {
  Display* display;
  int stands;
  unsigned long dropped;
  std::array<WireToError, kCodes> before;
};
std::mutex g_standsLock;
std::vector<Stand> g_stands;
std::mutex g_changeLock;

Stand* Find(Display* d) {
  for (Stand& s : g_stands)
    if (s.display == d) return &s;
  return nullptr;
}

// Only connections with a stand have this step, so every error it sees is a stand's: noted and
// not delivered (False).
Bool TakeError(Display* d, XErrorEvent*, xError*) {
  std::lock_guard<std::mutex> lock(g_standsLock);
  if (Stand* s = Find(d)) ++s->dropped;
  return False;
}

}  // namespace

DroppedErrors::DroppedErrors(Display* display) : m_display(display), m_droppedBefore(0) {
  std::lock_guard<std::mutex> change(g_changeLock);
  {
    std::lock_guard<std::mutex> lock(g_standsLock);
    if (Stand* s = Find(display)) {
      ++s->stands;
      m_droppedBefore = s->dropped;
      return;
    }
    g_stands.push_back(Stand{display, 1, 0, {}});
  }
  std::array<WireToError, kCodes> before{};
  for (int code = kFirstCode; code < kCodes; ++code) before[size_t(code)] = XESetWireToError(display, code, TakeError);
  std::lock_guard<std::mutex> lock(g_standsLock);
  Find(display)->before = before;
}

DroppedErrors::~DroppedErrors() {
  XSync(m_display, False);
  std::lock_guard<std::mutex> change(g_changeLock);
  std::array<WireToError, kCodes> before{};
  {
    std::lock_guard<std::mutex> lock(g_standsLock);
    Stand* s = Find(m_display);
    if (--s->stands > 0) return;
    before = s->before;
  }
  for (int code = kFirstCode; code < kCodes; ++code) XESetWireToError(m_display, code, before[size_t(code)]);
  std::lock_guard<std::mutex> lock(g_standsLock);
  g_stands.erase(g_stands.begin() + (Find(m_display) - g_stands.data()));
}

bool DroppedErrors::Dropped() {
  XSync(m_display, False);
  std::lock_guard<std::mutex> lock(g_standsLock);
  const Stand* s = Find(m_display);
  return s && s->dropped != m_droppedBefore;
}

}  // namespace plat::window::x11
