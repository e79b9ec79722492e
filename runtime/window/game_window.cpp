// The game window: creation and sizing, the message handling and the input hand-off.
#include "runtime/window/game_window.h"

#include <algorithm>

#include "platform/window/window.h"
#include "runtime/core/console.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/input/io_state.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/window_services.h"
#include "runtime/world/cameras/view_mapping.h"
#include "runtime/world/dispatch/legacy_joystick.h"

namespace {

// Keeps the window's single state record and turns back end events into input. Window_PumpMessages
// drains the forwarded messages and then the back end's events; Window_HandleEvent sorts the
// events, and most of them end in Window_HandleInput or a key or button routine, which update the
// local input state or, with handlesInput false, send the message down the forward channel.
// Resizes are not applied at once: they record a wanted size and start a countdown that
// Window_StepResizeCountdown finishes. The back end has to be set before Window_Create, which
// fails without one.
WindowState g_window;

using plat::window::Event;
using plat::window::EventKind;

// Packs two signed 16-bit coordinates, x in the low half. The masks keep a negative x from
// spilling into y: (-5, 10) becomes 0x000AFFFB, and LowWord and HighWord give back -5 and 10 by
// sign extension. Coordinates outside -32768..32767 wrap.
int64_t PackPoint(int32_t x, int32_t y) { return int64_t(uint32_t(x & 0xFFFF) | (uint32_t(y & 0xFFFF) << 16)); }
int32_t LowWord(int64_t v) { return int32_t(int16_t(uint16_t(v & 0xFFFF))); }
int32_t HighWord(int64_t v) { return int32_t(int16_t(uint16_t((v >> 16) & 0xFFFF))); }

// Reads the keys as they are at the moment of the call, not from the event. Either side's key sets
// the same bit, and without a back end no modifier is reported.
uint32_t ModifierBits() {
  plat::window::WindowBackend* b = g_window.backend;
  if (!b) return 0;
  uint32_t m = 0;
  if (b->KeyPhysicallyDown(VK_LSHIFT) || b->KeyPhysicallyDown(VK_RSHIFT)) m |= IO_MOD_SHIFT;
  if (b->KeyPhysicallyDown(VK_LMENU) || b->KeyPhysicallyDown(VK_RMENU)) m |= IO_MOD_ALT;
  if (b->KeyPhysicallyDown(VK_LCONTROL) || b->KeyPhysicallyDown(VK_RCONTROL)) m |= IO_MOD_CONTROL;
  return m;
}

void Forward(uint32_t message, uint64_t wParam, int64_t lParam) {
  plat::window::ForwardedMessage m;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  plat::window::ForwardChannel_Send(g_window.forwardChannel, m);
}

// The key forwarders: to the state here, or down the channel.
void SendKeyDown(int32_t key, bool repeat) {
  // Taken on this side even when the key is forwarded, so the receiver gets the modifiers inside
  // lParam and need not look at its own keyboard.
  const uint32_t mods = ModifierBits();
  if (g_window.handlesInput) IO_OnKeyDown(key, mods, repeat);
  else Forward(WM_USER, uint64_t(key), int64_t(mods) | (repeat ? KEY_REPEAT_BIT : 0));
}
void SendKeyUp(int32_t key) {
  const uint32_t mods = ModifierBits();
  if (g_window.handlesInput) IO_OnKeyUp(key, mods);
  else Forward(WM_USER_KEYUP, uint64_t(key), int64_t(mods));
}

// Alt and Ctrl go as the generic code, then the left or right one.
void SendKey(const Event& e) {
  // The extended flag tells right from left: a right Alt press sends VK_MENU and then VK_RMENU.
  // For other keys side stays 0 and the loop skips it, so they are sent once.
  const bool down = e.kind == EventKind::KeyDown;
  int32_t side = 0;
  if (e.key == VK_MENU) side = e.extended ? VK_RMENU : VK_LMENU;
  else if (e.key == VK_CONTROL) side = e.extended ? VK_RCONTROL : VK_LCONTROL;
  for (int32_t key : {e.key, side}) {
    if (!key) continue;
    if (down) SendKeyDown(key, e.repeat);
    else SendKeyUp(key);
  }
}

// Closing destroys nothing here. The local case posts a quit that the caller collects with
// Window_TakeQuit; the forwarded case sends WM_CLOSE, which reaches this same function in the
// receiver through its Window_HandleInput.
void Close() {
  if (g_window.handlesInput) {
    OutputConsole().Output("###game_end###254\n");
    Window_PostQuit();
  } else {
    Forward(WM_CLOSE, 0, 0);
  }
}

}  // namespace

WindowState& Window_State() { return g_window; }

WindowHooks& Window_Hooks() {
  static WindowHooks hooks;
  return hooks;
}

void Window_SetBackend(plat::window::WindowBackend* backend) {
  g_window.backend = backend;
  IO_SetWindowBackend(backend);
}
plat::window::WindowBackend* Window_Backend() { return g_window.backend; }

bool Window_OnDisplay() {
  plat::window::WindowBackend* b = g_window.backend;
  return b && b->Exists() && b->NativeHandle();
}

// Width goes first, and the height test then sees the already scaled height. With keepAspect,
// 1920x1080 on a 1366x768 screen with a frame of 38 becomes 1366x768, then 1298x730, because only
// 730 rows are left. The other side is scaled before its divisor is overwritten. A screen size of
// 0 skips that test.
void Window_FitToScreen(int32_t* w, int32_t* h, int32_t sw, int32_t sh, int32_t frame, bool keepAspect) {
  if (sw > 0 && sw < *w) {
    if (keepAspect) *h = int32_t(float(*h) * float(sw) / float(*w));
    *w = sw;
  }
  if (sh > 0 && sh - frame < *h) {
    if (keepAspect) *w = int32_t(float(sh - frame) / float(*h) * float(*w));
    *h = sh - frame;
  }
}

bool Window_WallpaperArea(const std::vector<plat::window::Monitor>& monitors, int32_t choice,
                          plat::window::Rect* area) {
  if (monitors.empty()) return false;
  if (choice == WALLPAPER_SPAN) {
    *area = monitors[0].area;
    // The box starts from a real monitor, not from zeros, so it stays right when no monitor
    // touches the origin. Areas (0,0)-(1920,1080) and (-1280,0)-(0,1024) give
    // (-1280,0)-(1920,1080), 3200 wide.
    for (const plat::window::Monitor& m : monitors) {
      area->left = std::min(area->left, m.area.left);
      area->top = std::min(area->top, m.area.top);
      area->right = std::max(area->right, m.area.right);
      area->bottom = std::max(area->bottom, m.area.bottom);
    }
    return true;
  }
  // The sign is tested before the cast, since a negative choice would turn into a huge size_t. An
  // index past the end, such as 3 with two monitors, falls through to the primary one.
  if (choice >= 0 && size_t(choice) < monitors.size()) {
    *area = monitors[size_t(choice)].area;
    return true;
  }
  *area = monitors[0].area;
  for (const plat::window::Monitor& m : monitors)
    if (m.primary) {
      *area = m.area;
      break;
    }
  return true;
}

bool Window_Create(int32_t width, int32_t height, uint32_t flags) {
  WindowState& s = g_window;
  plat::window::WindowBackend* backend = s.backend;
  // A live wallpaper covers its monitor area without a frame; that area is its game size. (A back
  // end that lists its monitors only once it has a window gives the area after the creation.)
  const bool wallpaper = s.wallpaper && backend;
  plat::window::Rect wallpaperArea;
  bool areaKnown = false;
  if (wallpaper) {
    // May fail here and be asked again after Create; areaKnown records which case holds, and until
    // then the caller's size stands in.
    areaKnown = Window_WallpaperArea(backend->Monitors(), s.wallpaperMonitor, &wallpaperArea);
    if (areaKnown) {
      width = wallpaperArea.right - wallpaperArea.left;
      height = wallpaperArea.bottom - wallpaperArea.top;
    }
    flags = (flags | WINDOW_FLAG_BORDERLESS) & ~uint32_t(WINDOW_FLAG_FULLSCREEN | WINDOW_FLAG_RESIZABLE);
  }
  // Recorded before fitting, so these keep the size the game asked for while width and height
  // below hold what fits the screen.
  s.createdWidth = width;
  s.createdHeight = height;
  // Makes Window_HandleEvent swallow the first Resized event, which would otherwise count as a
  // resize by the user and start the countdown.
  s.ignoreFirstSize = true;
  s.resizable = (flags & WINDOW_FLAG_RESIZABLE) != 0;
  s.bordered = !(flags & WINDOW_FLAG_BORDERLESS);
  // Both are set together: a difference between them means a mode change is pending, and
  // WM_USER_RESIZED is ignored while that lasts.
  s.fullscreen = s.lastFullscreen = (flags & WINDOW_FLAG_FULLSCREEN) != 0;
  if (s.fullscreen) {
    s.windowedWidth = width;
    s.windowedHeight = height;
  }
  int32_t sw = 0, sh = 0;
  if (backend) {
    // With no primary monitor listed, sw and sh stay 0 and Window_FitToScreen leaves the size
    // alone.
    for (const plat::window::Monitor& m : backend->Monitors()) {
      if (!m.primary) continue;
      sw = m.area.right - m.area.left;
      sh = m.area.bottom - m.area.top;
    }
  }
  // A typical caption and frame; the back end knows the real one only once the window exists.
  const int32_t frame = s.bordered ? 30 + 2 * 4 : 0;
  // A wallpaper keeps its full area, which may span several monitors and so be larger than the
  // primary screen measured above.
  if (!wallpaper) Window_FitToScreen(&width, &height, sw, sh, frame, (flags & WINDOW_FLAG_KEEP_ASPECT) != 0);
  s.width = width;
  s.height = height;
  Window_SetMapCreatedSize(width, height);
  plat::window::CreateParams p;
  p.width = width;
  p.height = height;
  p.resizable = s.resizable;
  p.borderless = !s.bordered;
  p.fullscreen = s.fullscreen;
  if (wallpaper) {
    // Made hidden: the desktop takes it as its own before it first shows.
    if (areaKnown) p.x = wallpaperArea.left, p.y = wallpaperArea.top;
    p.hidden = true;
  }
  ProgressConsole().Output("CreateWindowEx\n");
  // On failure the sizes and flags above stay written; created is what tells whether there is a
  // window.
  if (!backend || !backend->Create(p)) {
    OutputConsole().Output("Failed to create mainwindow\n");
    s.created = false;
    return false;
  }
  s.created = true;
  if (wallpaper) {
    if (!areaKnown && !Window_WallpaperArea(backend->Monitors(), s.wallpaperMonitor, &wallpaperArea))
      wallpaperArea = plat::window::Rect{0, 0, width, height};
    // Replaces the sizes recorded before creation, and the local width and height too, because the
    // framed size below is computed from them.
    s.width = s.createdWidth = width = wallpaperArea.right - wallpaperArea.left;
    s.height = s.createdHeight = height = wallpaperArea.bottom - wallpaperArea.top;
    Window_SetMapCreatedSize(width, height);
    // DeliverDesktopPointer subtracts this corner to turn desktop positions into window positions.
    s.desktopOriginX = wallpaperArea.left;
    s.desktopOriginY = wallpaperArea.top;
    s.onDesktop = backend->PlaceOnDesktop(wallpaperArea);
    if (!s.onDesktop) OutputConsole().Output("The desktop has no place for a wallpaper window\n");
  }
  int32_t border = 0, caption = 0;
  backend->FrameSize(&border, &caption);
  // The border counts on both sides, the caption once: a 1280x720 client with a border of 4 and a
  // caption of 30 gives 1288x758.
  s.windowWidth = width + 2 * border;
  s.windowHeight = height + caption + 2 * border;
  Window_SetCaption(Window_GetCaption().c_str());
  // The cursor: shown (the arrow, type 0) with the show-cursor flag and option, else none.
  s.showCursorOption = (flags & WINDOW_FLAG_SHOW_CURSOR) != 0;
  Window_InitCursor(s.showCursorOption);
  s.hasFocus = backend->HasFocus();
  return true;
}

void Window_Destroy() {
  if (g_window.backend) g_window.backend->Destroy();
  // What the game made of the window goes with it (full screen, size limits, a size it asked for,
  // the cursor and Alt+Enter options...): the next window, a second game's in the same process,
  // starts as a new process's first. The back end, the input channels and the wallpaper settings
  // are the process's wiring, set before a window is made.
  WindowState fresh;
  // Fields not copied here fall back to their defaults, including created and any quit not yet
  // taken. A new field that must outlive the window has to be added to this list.
  fresh.backend = g_window.backend;
  fresh.forwardChannel = g_window.forwardChannel;
  fresh.inputChannel = g_window.inputChannel;
  fresh.wallpaper = g_window.wallpaper;
  fresh.wallpaperMonitor = g_window.wallpaperMonitor;
  g_window = fresh;
}

void Window_HandleEvent(const Event& e) {
  WindowState& s = g_window;
  // An open asynchronous prompt has the keyboard.
  if (Dialog_TakeEvent(e)) return;
  // The desktop pointer stands for the window's own mouse messages.
  if (s.desktopMouse &&
      (e.kind == EventKind::MouseMove || e.kind == EventKind::ButtonDown || e.kind == EventKind::ButtonUp))
    return;
  // Keys, buttons, characters, moves and the wheel choose between local handling and forwarding
  // further down; the pointer and focus events are applied directly here.
  switch (e.kind) {
    case EventKind::KeyDown:
      // Alt+F4 closes the window.
      if (e.system && e.key == 115) {
        // Returning here keeps the F4 press out of the key state.
        Close();
        return;
      }
      // Alt+Enter toggles full screen when the game allows it.
      if (e.system && e.key == 13 && !e.repeat && s.altEnterOption) {
        // Repeats are excluded by the test above, so holding Alt+Enter toggles once instead of
        // flickering between the modes.
        Window_SetFullscreen(!Window_GetFullscreen());
        return;
      }
      SendKey(e);
      return;
    case EventKind::KeyUp: SendKey(e); return;
    case EventKind::Char: Window_HandleInput(WM_CHAR, e.ch, 0); return;
    case EventKind::MouseMove: Window_HandleInput(WM_MOUSEMOVE, 0, PackPoint(e.x, e.y)); return;
    case EventKind::ButtonDown:
      // The mouse is captured at the first button down and released at the last one up, so a drag
      // that leaves the window still reports. Left down, right down, left up, right up counts 1,
      // 2, 1, 0.
      if (s.captureCount++ == 0 && s.backend) s.backend->CaptureMouse(true);
      if (s.handlesInput) IO_OnMouseButtonDown(e.button, e.x, e.y);
      else Forward(WM_USER_BUTTONDOWN, uint64_t(e.button), PackPoint(e.x, e.y));
      return;
    case EventKind::ButtonUp:
      // A release without a counted press would take the count to -1; resetting it to 0 lets the
      // next press capture again.
      if (--s.captureCount <= 0) {
        s.captureCount = 0;
        if (s.backend) s.backend->CaptureMouse(false);
      }
      if (s.handlesInput) IO_OnMouseButtonUp(e.button, e.x, e.y);
      else Forward(WM_USER_BUTTONUP, uint64_t(e.button), PackPoint(e.x, e.y));
      return;
    case EventKind::Wheel:
      // The signed delta travels in the upper half of the low 32 bits: -120 is packed as
      // 0xFF880000 and read back as -120 in Window_HandleInput.
      if (e.delta) Window_HandleInput(WM_MOUSEWHEEL, uint64_t(uint32_t(e.delta & 0xFFFF) << 16), 0);
      return;
    case EventKind::PointerDown: IO_OnPointerDown(e.pointer, e.x, e.y); return;
    case EventKind::PointerMove: IO_OnPointerUpdate(e.pointer, e.x, e.y); return;
    case EventKind::PointerUp: IO_OnPointerUp(e.pointer, e.x, e.y); return;
    case EventKind::FocusGained: s.hasFocus = true; return;
    case EventKind::FocusLost: s.hasFocus = false; return;
    case EventKind::Activated:
    case EventKind::Deactivated: {
      const bool on = e.kind == EventKind::Activated;
      // The loss of activation goes first, so the pause is requested before WM_ACTIVATEAPP clears
      // the input.
      if (!on) Window_HandleInput(WM_ACTIVATE, 0, 0);
      Window_HandleInput(WM_ACTIVATEAPP, on ? 1 : 0, 0);
      s.hasFocus = on;
      return;
    }
    case EventKind::Resized:
      if (s.ignoreFirstSize) {
        s.ignoreFirstSize = false;
        return;
      }
      // While sizing is set, the intermediate sizes are dropped and SizingEnded reports the final
      // one.
      if (!s.sizing) Window_HandleInput(WM_USER_RESIZED, 0, 0);
      return;
    case EventKind::SizingEnded:
      s.sizing = false;
      Window_HandleInput(WM_USER_SIZINGENDED, 0, 0);
      return;
    case EventKind::Close: Close(); return;
    case EventKind::DevicesChanged: Window_HandleInput(WM_DEVICECHANGE, 0, 0); return;
  }
}

// The receiver's pump feeds forwarded messages into this same function, so both ends must agree on
// how wParam and lParam are packed.
void Window_HandleInput(uint32_t message, uint64_t wParam, int64_t lParam) {
  WindowState& s = g_window;
  if (!s.handlesInput) {
    Forward(message, wParam, lParam);
    return;
  }
  switch (message) {
    case WM_ACTIVATE:
      if ((wParam & 0xFFFF) == 0 && lParam == 0 && Window_Hooks().requestPause) Window_Hooks().requestPause();
      return;
    case WM_CLOSE: Close(); return;
    case WM_ACTIVATEAPP:
      // Runs on gaining and on losing activation. A key released while another application is
      // active sends no key-up here, and without the clear it would stay held.
      IO_ClearKeyboard();
      IO_ClearDeviceMouse(0);
      return;
    case WM_CHAR: IO_OnChar(uint32_t(wParam)); return;
    case WM_MOUSEMOVE: IO_OnMouseMove(LowWord(lParam), HighWord(lParam)); return;
    case WM_MOUSEWHEEL: {
      const int32_t delta = int32_t(int16_t(uint16_t((wParam >> 16) & 0xFFFF)));
      // Only the sign counts: one message is one wheel step however large the delta, and a delta
      // of 0 does nothing.
      if (delta > 0) IO_OnWheelUp();
      else if (delta < 0) IO_OnWheelDown();
      return;
    }
    case WM_DEVICECHANGE:
      // The pads' own table finds arrivals and departures by polling; the joystick events look
      // again for their two joysticks.
      Joystick_Probe();
      return;
    // The mask keeps the three modifier bits and drops the repeat flag: an lParam of 0x102 gives
    // modifiers 2 with repeat true.
    case WM_USER: IO_OnKeyDown(int32_t(wParam), uint32_t(lParam & 7), (lParam & KEY_REPEAT_BIT) != 0); return;
    case WM_USER_KEYUP: IO_OnKeyUp(int32_t(wParam), uint32_t(lParam & 7)); return;
    case WM_USER_BUTTONDOWN: IO_OnMouseButtonDown(int32_t(wParam), LowWord(lParam), HighWord(lParam)); return;
    case WM_USER_BUTTONUP: IO_OnMouseButtonUp(int32_t(wParam), LowWord(lParam), HighWord(lParam)); return;
    case WM_USER_RESIZED: {
      // Ignored in full screen, while a countdown runs, and while a mode change waits to be
      // applied, so a resize cannot disturb one already under way.
      if (s.fullscreen || (wParam != 0 && wParam != 2) || s.resizeCountdown > 0 ||
          s.fullscreen != s.lastFullscreen)
        return;
      int32_t w = 0, h = 0;
      if (s.backend) s.backend->ClientSize(&w, &h);
      s.resizedByUser = true;
      // If either side is 0, both become -1, and the countdown's end then leaves the size
      // untouched.
      s.requestedWidth = (w && h) ? w : -1;
      s.requestedHeight = (w && h) ? h : -1;
      s.resizeCountdown = 10;
      return;
    }
    case WM_USER_SIZINGENDED: {
      int32_t w = 0, h = 0;
      if (s.backend) s.backend->ClientSize(&w, &h);
      s.resizedByUser = true;
      // Unlike WM_USER_RESIZED, this clamps to at least 1, so the countdown's end has a size to
      // apply unless the window is full screen by then. It also restarts a running countdown.
      s.requestedWidth = w < 1 ? 1 : w;
      s.requestedHeight = h < 1 ? 1 : h;
      s.resizeCountdown = 10;
      return;
    }
    default: return;
  }
}

namespace {

// The desktop pointer's changes since the last pump, as the window's mouse messages: the move
// first, then each button that went down or up, at the pointer's place in the covered area.
void DeliverDesktopPointer() {
  WindowState& s = g_window;
  int32_t x = 0, y = 0;
  uint32_t buttons = 0;
  // A failed read leaves the last delivered state alone, so the next good read is still compared
  // with it.
  if (!s.backend->DesktopPointer(&x, &y, &buttons)) return;
  // With the covered area starting at (-1280, 0), a pointer at (-1180, 200) becomes (100, 200).
  x -= s.desktopOriginX;
  y -= s.desktopOriginY;
  const int64_t at = PackPoint(x, y);
  if (!s.desktopPointerKnown || x != s.desktopX || y != s.desktopY) Window_HandleInput(WM_MOUSEMOVE, 0, at);
  for (int32_t button = 1; button <= 3; ++button) {
    const uint32_t bit = 1u << (button - 1);
    // Button n is bit n-1, so button 3 is 0x4. Just the bits that differ from the last delivery
    // make a message.
    if ((buttons & bit) == (s.desktopButtons & bit)) continue;
    // Goes straight to Window_HandleInput, since Window_HandleEvent drops mouse events while
    // desktopMouse is set. The capture count is not touched.
    Window_HandleInput((buttons & bit) ? WM_USER_BUTTONDOWN : WM_USER_BUTTONUP, uint64_t(button), at);
  }
  s.desktopPointerKnown = true;
  s.desktopX = x;
  s.desktopY = y;
  s.desktopButtons = buttons;
}

}  // namespace

void Window_PumpMessages() {
  plat::window::ForwardedMessage m;
  // Forwarded input is drained before the back end check, so it is handled even without a back
  // end.
  while (plat::window::ForwardChannel_Receive(g_window.inputChannel, &m))
    Window_HandleInput(m.message, m.wParam, m.lParam);
  if (!g_window.backend) return;
  Event e;
  while (g_window.backend->PollEvent(&e)) Window_HandleEvent(e);
  if (g_window.desktopMouse && !g_window.occluded && g_window.created) DeliverDesktopPointer();
}

void Window_SetDesktopMouse(bool on) {
  WindowState& s = g_window;
  // A request outside wallpaper mode counts as off, so wallpaper must be set before this is
  // called.
  on = on && s.wallpaper;
  if (on == s.desktopMouse) return;
  s.desktopMouse = on;
  // Forgetting the last position makes the first delivery send a move even if the pointer is
  // still, and a button already held then arrives as a press.
  s.desktopPointerKnown = false;
  s.desktopButtons = 0;
}

bool Window_TestOcclusion() {
  return g_window.created && g_window.backend && g_window.backend->Occluded();
}

bool Window_TakeQuit() {
  const bool q = g_window.quitPosted;
  g_window.quitPosted = false;
  return q;
}

void Window_PostQuit() { g_window.quitPosted = true; }

void Window_BringToFront() {
  if (!g_window.created || !g_window.backend) return;
  g_window.backend->Show();
  g_window.backend->Raise();
}

void Window_ForwardInputTo(int32_t end) {
  g_window.forwardChannel = end;
  // handlesInput follows the sign of end, so both change together and -1 brings input back here.
  g_window.handlesInput = end < 0;
}

void Window_ReceiveInputFrom(int32_t end) { g_window.inputChannel = end; }

void Window_StepResizeCountdown() {
  WindowState& s = g_window;
  if (s.resizeCountdown <= 0) return;
  // A countdown of 10 fires on the tenth call, once; it then rests at 0 until something sets it
  // again.
  if (--s.resizeCountdown > 0) return;
  // The window takes its full-screen state and, windowed, the size asked for; then the display
  // follows it.
  if (s.backend && s.created) {
    // Full screen is settled first, since the border and the client size apply to a windowed
    // window.
    s.backend->SetFullscreen(s.fullscreen);
    if (!s.fullscreen) s.backend->SetBordered(s.bordered);  // a border change made in full screen
    if (!s.fullscreen && s.requestedWidth > 0 && s.requestedHeight > 0)
      s.backend->SetClientSize(s.requestedWidth, s.requestedHeight);
  }
  // Outside the window check, so the display gets the new mode and size even when no window was
  // made.
  g_RunnerWindow.fullscreenRequested = s.fullscreen;
  if (!s.fullscreen && s.requestedWidth > 0 && s.requestedHeight > 0) {
    g_Display.pendingWidth = s.requestedWidth;
    g_Display.pendingHeight = s.requestedHeight;
  }
  Display_RequestReset();
  // Ends the pending mode change, so WM_USER_RESIZED is accepted again once windowed.
  s.lastFullscreen = s.fullscreen;
}
