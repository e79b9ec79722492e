// Window and display services over the window back end: geometry, full screen and border with
// the resize countdown, caption, colour, monitors, cursor, mouse lock and clipboard, and the
// display code's view of the window.
#include "runtime/window/window_services.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/window/window.h"
#include "runtime/core/console.h"
#include "runtime/core/game_resets.h"
#include "runtime/input/io_state.h"
#include "runtime/window/game_window.h"

namespace {

using plat::window::SystemCursor;

// Kept here rather than read back from the window, so a caption set before the window is live can
// still be queried. Window_GetCaption returns a reference to this string, so a reference that is
// held shows later changes.
std::string g_caption;
// The top byte stays 0xFF: both the reset and Window_SetColour keep it so.
uint32_t g_colour = 0xFF000000u;
// The colour window_set_colour chose is the game's: the next game's window clears to black.
const GameReset kBlackWindow("window colour", [] { g_colour = 0xFF000000u; });
// The type is what the game asked for, the entry is what was last chosen from the cursor table.
// They part while the mouse is locked: the entry is then 1, and the type is kept so that unlocking
// can bring the cursor back.
int32_t g_cursorType = 0;
int32_t g_cursorEntry = 0;

// Gives the back end only once the window has been created. The clipboard, the monitor list and
// the display code's functions use Window_State().backend directly instead, so they do not depend
// on the `created` flag.
plat::window::WindowBackend* Live() {
  WindowState& s = Window_State();
  return s.created ? s.backend : nullptr;
}

// The client size; false (with the message) when it cannot be read.
bool ClientSize(int32_t* w, int32_t* h) {
  *w = *h = 0;
  plat::window::WindowBackend* b = Live();
  if (b && b->ClientSize(w, h)) return true;
  // The message also appears when there is simply no live window, and the number in it is always
  // 0.
  DebugConsole().Output("GetClientRect failed (%d)\n", 0);
  return false;
}

// The countdown starts at 10 unless it already runs above 10 or sits at 1.
void StartCountdown() {
  int32_t& c = Window_State().resizeCountdown;
  // A count of 25 stays 25 and a count of 5 or 0 becomes 10. A count of 1 is left to finish, so
  // repeated size changes cannot put off the display reset at its last step.
  if (c > 10 || c == 1) return;
  c = 10;
}

void ApplyCursor(int32_t entry) {
  // The entry is recorded before the option and the window are checked, so
  // Window_CurrentCursorEntry reports the choice even when no cursor was changed.
  g_cursorEntry = entry;
  if (!Window_State().showCursorOption) return;
  if (plat::window::WindowBackend* b = Live()) {
    // Entries 1 and 15 are "none"; the rest follow the system cursors in table order.
    SystemCursor c = entry == 15 ? SystemCursor::None : SystemCursor(entry);
    b->SetCursor(c);
  }
}

}  // namespace

// ---- geometry ------------------------------------------------------------------------------------

int32_t Window_GetWidth() {
  // Both may start unset, because ClientSize zeroes them before it can fail.
  int32_t w, h;
  ClientSize(&w, &h);
  return w;
}
int32_t Window_GetHeight() {
  int32_t w, h;
  return ClientSize(&w, &h) ? h : 0;
}
int32_t Window_GetX() {
  int32_t x = 0, y = 0;
  // Without a live window the position reads 0, the same as for a window at the desktop's origin.
  if (plat::window::WindowBackend* b = Live()) b->ClientPosition(&x, &y);
  return x;
}
int32_t Window_GetY() {
  int32_t x = 0, y = 0;
  if (plat::window::WindowBackend* b = Live()) b->ClientPosition(&x, &y);
  return y;
}

void Window_SetPosition(int32_t x, int32_t y) {
  // The request is dropped, not stored: a position set during full screen does not take effect on
  // leaving it.
  if (Window_State().fullscreen || Window_State().wallpaper) return;  // a wallpaper stays on its area
  if (plat::window::WindowBackend* b = Live()) b->MoveClientTo(x, y);
}

void Window_SetSize(int32_t w, int32_t h) {
  WindowState& s = Window_State();
  if (w <= 0 || h <= 0) return;
  // The request is stored before the returns below, so a size chosen in full screen is still there
  // when the display reset asks Window_GetRequestedSize.
  s.requestedWidth = w;
  s.requestedHeight = h;
  int32_t cw, ch;
  // A window that already has this size needs no reset. If the size cannot be read, the change
  // goes ahead.
  if (ClientSize(&cw, &ch) && cw == w && ch == h) return;
  if (s.fullscreen) return;
  StartCountdown();
  s.resizedByUser = true;
  // The window takes its new size now; only the display reset waits for the countdown.
  if (plat::window::WindowBackend* b = Live()) b->SetClientSize(w, h);
}

void Window_SetRectangle(int32_t x, int32_t y, int32_t w, int32_t h) {
  Window_SetPosition(x, y);
  Window_SetSize(w, h);
  // Set even when neither call changed anything, for instance when Window_SetSize returned early
  // on an equal size.
  Window_State().resizedByUser = true;
}

namespace {
// The window's client rectangle on the desktop and the monitor it overlaps most (the first one
// when it lies on none); false without monitors.
bool CurrentMonitor(WindowRect* window, WindowRect* monitor) {
  const std::vector<WindowRect> monitors = Window_Monitors();
  if (monitors.empty()) return false;
  *window = WindowRect{Window_GetX(), Window_GetY(), Window_GetX() + Window_GetWidth(),
                       Window_GetY() + Window_GetHeight()};
  bool overlaps = false;
  // The list is not empty here, so a monitor is always found. A window that touches none gets the
  // nearest, by ChooseMonitor's distance rule.
  const int32_t m = Window_ChooseMonitor(monitors, *window, &overlaps);
  *monitor = monitors[size_t(m < 0 ? 0 : m)];
  return true;
}
}  // namespace

void Window_Center() {
  plat::window::WindowBackend* b = Live();
  if (!b || Window_State().fullscreen || Window_State().wallpaper) return;
  WindowRect cur, d;
  if (!CurrentMonitor(&cur, &d)) return;
  // Centres the client area, not the frame. On a monitor from 1920 to 3840 a client area 800 wide
  // goes to 1920 + (1920 - 800) / 2 = 2480. One larger than the monitor sticks out equally on both
  // sides.
  b->MoveClientTo(d.left + (d.right - d.left - (cur.right - cur.left)) / 2,
                  d.top + (d.bottom - d.top - (cur.bottom - cur.top)) / 2);
}

bool Window_GetFullscreen() { return Window_State().fullscreen; }

void Window_SetFullscreen(bool on) {
  WindowState& s = Window_State();
  if (s.fullscreen == on) return;
  if (on) {
    int32_t w, h;
    // The windowed size has to be saved before the switch, while the client area still has it. If
    // it cannot be read, the earlier saved size stays.
    if (ClientSize(&w, &h)) {
      s.windowedWidth = w;
      s.windowedHeight = h;
    }
  }
  s.fullscreen = on;
  // The countdown restarts at 10 whatever its value, unlike in StartCountdown. The back end is not
  // touched here: its style changes in Window_ApplyFullscreenStyle, which the display code calls.
  s.resizeCountdown = 10;
  s.resizedByUser = true;
}

bool Window_GetShowBorder() { return Window_State().bordered; }

void Window_SetShowBorder(bool show) {
  WindowState& s = Window_State();
  if (s.bordered == show) return;
  s.bordered = show;
  // In full screen the choice is only recorded, with no countdown.
  if (s.fullscreen) return;
  // The client area stays where it is: the frame grows or shrinks around it.
  plat::window::WindowBackend* b = Live();
  if (b) {
    // The position must be read before SetBordered, since changing the frame can shift the client
    // area; MoveClientTo then puts it back.
    const int32_t x = Window_GetX(), y = Window_GetY();
    b->SetBordered(show);
    b->MoveClientTo(x, y);
  }
  s.resizeCountdown = 10;
}

namespace {
// The back end takes all four limits in one call, so changing one sends the stored values of the
// others again. Without a live window the limits are just kept in the window state.
void ApplyLimits() {
  WindowState& s = Window_State();
  if (plat::window::WindowBackend* b = Live()) b->SetSizeLimits(s.minWidth, s.minHeight, s.maxWidth, s.maxHeight);
}
}  // namespace

void Window_SetMinWidth(int32_t v) {
  // Negative values are stored as 0, here and in the three setters below.
  Window_State().minWidth = v > 0 ? v : 0;
  ApplyLimits();
}
void Window_SetMaxWidth(int32_t v) {
  Window_State().maxWidth = v > 0 ? v : 0;
  ApplyLimits();
}
void Window_SetMinHeight(int32_t v) {
  Window_State().minHeight = v > 0 ? v : 0;
  ApplyLimits();
}
void Window_SetMaxHeight(int32_t v) {
  Window_State().maxHeight = v > 0 ? v : 0;
  ApplyLimits();
}

const std::string& Window_GetCaption() { return g_caption; }
void Window_SetCaption(const char* text) {
  g_caption = text ? text : "";
  if (plat::window::WindowBackend* b = Live()) b->SetTitle(g_caption);
}

uint32_t Window_GetColour() { return g_colour & 0xFFFFFFu; }
void Window_SetColour(uint32_t colour) { g_colour = colour | 0xFF000000u; }

int32_t Window_GetCreatedWidth() { return Window_State().createdWidth; }
int32_t Window_GetCreatedHeight() { return Window_State().createdHeight; }

bool Window_HasFocus() {
  plat::window::WindowBackend* b = Live();
  return b && b->HasFocus();
}

void Window_GetRequestedSize(int32_t* w, int32_t* h) {
  *w = Window_State().requestedWidth;
  *h = Window_State().requestedHeight;
}

// `fullscreen` is what was last asked for, `lastFullscreen` what the display reset applied; the
// two can differ while the countdown runs.
void Window_RecordFullscreenState(bool on) { Window_State().lastFullscreen = on; }

// ---- monitors ------------------------------------------------------------------------------------

std::vector<WindowRect> Window_Monitors() {
  std::vector<WindowRect> list;
  if (plat::window::WindowBackend* b = Window_State().backend)
    for (const plat::window::Monitor& m : b->Monitors())
      list.push_back(WindowRect{m.area.left, m.area.top, m.area.right, m.area.bottom});
  return list;
}

namespace {
bool Overlap(const WindowRect& a, const WindowRect& b) {
  // The comparisons are strict, so rectangles that only share an edge count as overlapping: 0 to
  // 1920 and 1920 to 3840 do.
  return !(a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top);
}
}  // namespace

std::vector<int32_t> Window_GetVisibleRects(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  std::vector<int32_t> out;
  const WindowRect r{x1, y1, x2, y2};
  for (const WindowRect& m : Window_Monitors()) {
    // A shared edge counts as touching for the choice of a monitor, but gives no visible area.
    const bool visible = x1 < m.right && m.left < x2 && y1 < m.bottom && m.top < y2;
    if (visible && Overlap(r, m)) {
      // The rectangle (1800, 100, 2000, 300) across monitors 0 to 1920 and 1920 to 3840 gives
      // (1800, 100, 1920, 300) for the first and (1920, 100, 2000, 300) for the second.
      out.insert(out.end(), {std::max(x1, m.left), std::max(y1, m.top), std::min(x2, m.right),
                             std::min(y2, m.bottom)});
    } else {
      // The zeros hold the place, so that each monitor still takes eight numbers and callers can
      // index by monitor.
      out.insert(out.end(), {0, 0, 0, 0});
    }
    out.insert(out.end(), {m.left, m.top, m.right, m.bottom});
  }
  return out;
}

int32_t Window_ChooseMonitor(const std::vector<WindowRect>& monitors, const WindowRect& r, bool* overlaps) {
  int32_t best = -1;
  double bestArea = -1, bestDistance = std::numeric_limits<double>::infinity();
  *overlaps = false;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const WindowRect& m = monitors[i];
    if (Overlap(r, m)) {
      // Each side is converted before the multiplication, so a large area does not overflow 32
      // bits.
      const double area = double(std::min(r.right, m.right) - std::max(r.left, m.left)) *
                          double(std::min(r.bottom, m.bottom) - std::max(r.top, m.top));
      // The first overlap replaces any monitor picked by distance. Later ones need a strictly
      // larger area, so ties keep the earlier monitor.
      if (!*overlaps || area > bestArea) {
        best = int32_t(i);
        bestArea = area;
      }
      *overlaps = true;
    } else if (!*overlaps) {
      // The gap along one axis, 0 where the spans meet. A window 30 to the right of a monitor and
      // 40 below it is 50 away. Once any monitor overlaps, distances are no longer compared.
      const double dx = std::max({0, m.left - r.right, r.left - m.right});
      const double dy = std::max({0, m.top - r.bottom, r.top - m.bottom});
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d < bestDistance) {
        best = int32_t(i);
        bestDistance = d;
      }
    }
  }
  return best;
}

void Window_KeepOnMonitor() {
  WindowState& s = Window_State();
  if (!Live()) return;
  const std::vector<WindowRect> monitors = Window_Monitors();
  const int32_t x = Window_GetX(), y = Window_GetY();
  const WindowRect r{x, y, x + s.width, y + s.height};
  bool overlaps = false;
  const int32_t i = Window_ChooseMonitor(monitors, r, &overlaps);
  // No monitors, or a window that at least touches one, means nothing is moved.
  if (i < 0 || overlaps) return;
  const WindowRect& m = monitors[size_t(i)];
  int32_t nx = x, ny = y;
  // Each axis is corrected on its own, and only if the window lies wholly beyond the monitor on
  // it. With a monitor from 0 to 1920, a window 800 wide at x = 2500 moves to 1920 - 800 = 1120
  // and keeps its y if that is in reach.
  if (r.right < m.left) nx = m.left;
  else if (r.left > m.right) nx = m.right - s.width;
  if (r.bottom < m.top) ny = m.top;
  else if (r.top > m.bottom) ny = m.bottom - s.height;
  Window_SetPosition(nx, ny);
  Window_SetSize(s.width, s.height);
  s.resizedByUser = true;
}

double Runner_GetDisplayFrequency() {
  plat::window::WindowBackend* b = Live();
  return b ? b->DisplayFrequency() : 0;
}

// ---- mouse and cursor ------------------------------------------------------------------------

int32_t Window_GetMouseX() { return IO_DeviceWindowX(0); }
int32_t Window_GetMouseY() { return IO_DeviceWindowY(0); }

void Window_SetMousePosition(int32_t x, int32_t y) {
  plat::window::WindowBackend* b = Live();
  // Without the focus check, a game in the background would pull the cursor away from the program
  // in use.
  if (b && b->HasFocus()) b->WarpMouse(x, y);
}

bool Window_GetMouseLocked() { return IO_MouseLocked(); }
void Window_SetMouseLocked(bool on) {
  if (IO_MouseLocked() == on) return;
  IO_SetMouseLocked(on);
  // Locking applies entry 1, the hidden cursor; unlocking looks up the type the game last asked
  // for, including one set during the lock.
  const int32_t entry = on ? 1 : Window_CursorEntry(g_cursorType);
  if (entry >= 0) ApplyCursor(entry);
}
int32_t Window_GetMouseDeltaX() { return IO_MouseDeltaX(); }
int32_t Window_GetMouseDeltaY() { return IO_MouseDeltaY(); }

int32_t Window_GetCursor() { return g_cursorType; }

// Several types share an entry, as -13 to -18 all give 11. The entry is later cast to SystemCursor
// in ApplyCursor, so these numbers must stay in step with that enumeration.
int32_t Window_CursorEntry(int32_t type) {
  switch (type) {
    case 0: case -2: return 0;
    case -1: case -5: return 1;
    case -3: return 2;
    case -4: return 3;
    case -6: return 4;
    case -7: return 5;
    case -8: return 6;
    case -9: return 7;
    case -10: return 8;
    case -11: return 9;
    case -12: case -21: return 10;
    case -13: case -14: case -15: case -16: case -17: case -18: return 11;
    case -19: return 12;
    case -22: return 14;
    // A type without a case, such as -20 or 5, gives -1, and the callers then leave the current
    // cursor alone.
    default: return -1;
  }
}

void Window_SetCursor(int32_t type) {
  // The type is stored even if it has no entry or the mouse is locked, so Window_GetCursor returns
  // what was asked for.
  g_cursorType = type;
  const int32_t entry = IO_MouseLocked() ? 1 : Window_CursorEntry(type);
  if (entry >= 0) ApplyCursor(entry);
}

int32_t Window_CurrentCursorEntry() { return g_cursorEntry; }

void Window_InitCursor(bool show) {
  g_cursorType = show ? 0 : -1;
  // These pairs match Window_CursorEntry: type 0 gives entry 0, type -1 entry 1. The cursor is set
  // without going through ApplyCursor, so showCursorOption is not consulted.
  g_cursorEntry = show ? 0 : 1;
  if (plat::window::WindowBackend* b = Live()) b->SetCursor(show ? SystemCursor::Arrow : SystemCursor::None);
}

// ---- clipboard -----------------------------------------------------------------------------------

bool Clipboard_HasText() {
  plat::window::WindowBackend* b = Window_State().backend;
  return b && b->ClipboardHasText();
}

std::string Clipboard_GetText() {
  plat::window::WindowBackend* b = Window_State().backend;
  return b && b->ClipboardHasText() ? b->ClipboardText() : std::string();
}

void Clipboard_SetText(const char* text) {
  if (plat::window::WindowBackend* b = Window_State().backend) b->SetClipboardText(text ? text : "");
}

// ---- for the display code ------------------------------------------------------------------------

void Window_ApplyFullscreenStyle(bool fullscreen) {
  plat::window::WindowBackend* b = Window_State().backend;
  if (!b) return;
  b->SetFullscreen(fullscreen);
  if (!fullscreen) b->Show();
}

bool Window_ClientPositionOnDesktop(int32_t* x, int32_t* y) {
  plat::window::WindowBackend* b = Window_State().backend;
  // Asks the back end itself whether a window exists, not the `created` flag. On false, x and y
  // are left unwritten.
  if (!b || !b->Exists()) return false;
  b->ClientPosition(x, y);
  return true;
}

void Window_PlaceClientArea(int32_t x, int32_t y, int32_t w, int32_t h) {
  plat::window::WindowBackend* b = Window_State().backend;
  if (!b) return;
  // Goes straight to the back end: it starts no countdown and leaves the requested size as it was.
  b->SetClientSize(w, h);
  b->MoveClientTo(x, y);
}

bool Window_MonitorSize(int32_t* w, int32_t* h) {
  WindowRect window, r;
  if (!CurrentMonitor(&window, &r)) return false;
  *w = r.right - r.left;
  *h = r.bottom - r.top;
  return true;
}

bool Window_DesktopCursor(int32_t* x, int32_t* y) {
  plat::window::WindowBackend* b = Window_State().backend;
  if (!b || !b->Exists()) return false;
  b->GlobalMouse(x, y);
  return true;
}

void Window_SetDesktopCursor(int32_t x, int32_t y) {
  plat::window::WindowBackend* b = Window_State().backend;
  if (!b) return;
  int32_t cx = 0, cy = 0;
  b->ClientPosition(&cx, &cy);
  // WarpMouse takes client coordinates, so the client area's corner is subtracted: desktop x 500
  // with the client area at 300 becomes 200. Focus is not required here, unlike in
  // Window_SetMousePosition.
  b->WarpMouse(x - cx, y - cy);
}
