// Display mode changes, window sizing and the screen size.
#include "runtime/graphics/display_modes/display_modes.h"

#include <algorithm>

#include "runtime/core/console.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/vertex_builder.h"

// Built on the first call and shared from then on. The reference is writable, so a service filled
// in through it is seen by all later callers. Each pointer is tested before use because it may
// still be null.
WindowServices& Window_Services() {
  static WindowServices services;
  return services;
}
DisplayModeState& Display_ModeState() {
  static DisplayModeState state;
  return state;
}

namespace {

// -1 marks a size as unset. One negative side is enough, so 800 by -1 is unset, while 0 by 0
// counts as set.
bool SizeSet(int32_t w, int32_t h) { return w >= 0 && h >= 0; }

// On a 1920x1080 monitor a 1024x768 client area lands at 448, 156; one as large as the monitor
// lands at 0, 0.
void CentreWindow(int32_t width, int32_t height) {
  int32_t mw = 0, mh = 0;
  Graphics_GetMonitorSize(&mw, &mh);
  if (WindowServices& w = Window_Services(); w.setClientRect)
    w.setClientRect((mw - width) / 2, (mh - height) / 2, width, height);
}

// Resizes around the present top-left corner. The window stays untouched if its position can't be
// read.
void KeepWindowCorner(int32_t width, int32_t height) {
  WindowServices& w = Window_Services();
  int32_t x = 0, y = 0;
  if (w.getClientPosition && w.getClientPosition(&x, &y) && w.setClientRect)
    w.setClientRect(x, y, width, height);
}

// The result tells whether a device exists, not whether the clear succeeded.
bool ClearAllTargets() {
  Graphics_ClearTargets(0, 1.0f, 0, 3);
  return g_Display.device != nullptr;
}

}  // namespace

// A new request during a countdown replaces the size and starts again at 10, so a series of
// requests leads to one full reset after the last.
void Display_RequestWindowSize(int32_t width, int32_t height) {
  g_Display.pendingWidth = width;
  g_Display.pendingHeight = height;
  g_RunnerFrame.displayChangeCountdown = 10;
}
// Cuts a running countdown short. The pending size stays set, so the reset still picks it up.
void Display_RequestReset() { g_RunnerFrame.displayChangeCountdown = 1; }

void Display_FrameStep() {
  int32_t& countdown = g_RunnerFrame.displayChangeCountdown;
  if (countdown <= 0) return;
  if (countdown == 1) {
    // Zeroed before the reset runs, so a request made during the reset keeps its own countdown.
    countdown = 0;
    Graphics_ResetDisplay();
    return;
  }
  // From 10, nine frames (10 to 2) resize only the window; the tenth finds 1 and does the full
  // reset.
  Graphics_ApplyWindowSize();
  --countdown;
}

void Graphics_ApplyWindowSize() { Graphics_ResizeWindowToPending(); }

// Surface contents do not survive this. The stack is emptied along with the surfaces so that it
// can't lead back to a freed one.
bool Graphics_ResetDisplay() {
  Surface_FreeAll();
  Surface_ClearStack();
  Graphics_ApplyDisplayMode();
  bool ok = ClearAllTargets();
  if (g_NewerBehaviour)
    RenderStateManager::Flush();
  else
    Graphics_ResetRenderStates();
  return ok;
}

bool Graphics_ApplyDisplayMode() {
  DisplayModeState& m = Display_ModeState();
  RunnerWindowState& win = g_RunnerWindow;
  WindowServices& services = Window_Services();
  const bool F = win.fullscreenRequested;
  int32_t& pw = g_Display.pendingWidth;
  int32_t& ph = g_Display.pendingHeight;
  // bw and bh are references into g_Display, so writing them changes the stored size at once. The
  // comparison with the target has to come before those writes.
  int32_t& bw = g_Display.requestedWidth;
  int32_t& bh = g_Display.requestedHeight;
  g_Display.sleepFallback = false;

  bool leaving = win.fullscreenActive;
  // The start-up size serves once: it fills in for a missing pending size, is then unset, and
  // forces the windowed style even if fullscreen was never active.
  if (!F && SizeSet(m.startWidth, m.startHeight)) {
    if (!SizeSet(pw, ph)) pw = m.startWidth, ph = m.startHeight;
    m.startWidth = m.startHeight = -1;
    leaving = true;
  }
  // Already fullscreen and staying so: a pending size is ignored and the current size kept.
  const bool stay = F && leaving;
  const bool pending = SizeSet(pw, ph);
  const int32_t tw = pending && !stay ? pw : bw, th = pending && !stay ? ph : bh;
  const bool same = (tw == bw && th == bh) || stay;
  // Only ever raises the flag, so a caller that set it beforehand keeps the corner even when the
  // size changes.
  if (same) m.keepPosition = true;

  if (!F) {
    if (leaving && services.setFullscreenStyle) services.setFullscreenStyle(false);
    if (leaving) g_RunnerFrame.fullscreenMarker = false;
    if (!pending && !same) win.clientWidth = m.savedWidth, win.clientHeight = m.savedHeight;
    if (pending) {
      bw = pw, bh = ph;
      m.savedWidth = pw, m.savedHeight = ph;
    }
    if (!same && SizeSet(m.savedWidth, m.savedHeight)) {
      win.clientWidth = bw = m.savedWidth;
      win.clientHeight = bh = m.savedHeight;
    }
    win.clientWidth = bw, win.clientHeight = bh;
    Graphics_CreateSwapChain(g_Display.window, bw, bh, g_Display.flags);
    if (m.keepPosition) {
      KeepWindowCorner(bw, bh);
    } else {
      DebugConsole().Output("Resizing window...\n");
      CentreWindow(bw, bh);
    }
    if (services.ensureOnScreen) services.ensureOnScreen();
  } else {
    if (!stay) {
      if (services.setFullscreenStyle) services.setFullscreenStyle(true);
      g_RunnerFrame.fullscreenMarker = true;
      // Seeded with the current size, which stands if the query writes nothing.
      int32_t mw = bw, mh = bh;
      Graphics_GetMonitorSize(&mw, &mh);
      bw = win.clientWidth = g_Display.displayWidth = mw;
      bh = win.clientHeight = g_Display.displayHeight = mh;
      // bw and bh now hold the monitor's size, so the pending one is kept as the windowed size.
      if (pending) m.savedWidth = pw, m.savedHeight = ph;
    }
    if (!m.keepPosition) {
      DebugConsole().Output("Resizing fullscreen window...\n");
      CentreWindow(bw, bh);
    }
    Graphics_CreateSwapChain(g_Display.window, bw, bh, g_Display.flags);
  }
  // The flag covers one mode change only.
  m.keepPosition = false;
  ScreenTexture_Recreate();
  // Must follow the client size update, since the call clamps to it: with a stale width of 800, a
  // new 1024 would be cut to 800.
  Graphics_SetScreenSize(bw, bh);
  return ClearAllTargets();
}

// Leaves the swap chain alone; that waits for the reset at the end of the countdown. Does nothing
// while fullscreen is requested or active.
void Graphics_ResizeWindowToPending() {
  RunnerWindowState& win = g_RunnerWindow;
  const int32_t pw = g_Display.pendingWidth, ph = g_Display.pendingHeight;
  if (win.fullscreenRequested || win.fullscreenActive || !SizeSet(pw, ph)) return;
  WindowServices& w = Window_Services();
  int32_t x = 0, y = 0;
  if (!w.getClientPosition || !w.getClientPosition(&x, &y)) return;
  if (w.setClientRect) w.setClientRect(x, y, pw, ph);
  win.clientWidth = pw;
  win.clientHeight = ph;
  Graphics_SetScreenSize(pw, ph);
}

int32_t Display_GetWidth() { return g_Display.displayWidth; }
int32_t Display_GetHeight() { return g_Display.displayHeight; }
int32_t Graphics_GetWindowWidth() { return g_RunnerWindow.clientWidth; }
int32_t Graphics_GetWindowHeight() { return g_RunnerWindow.clientHeight; }

// Affine only, with the offset in elements 12 and 13 and no perspective divide. With scale 0.5 and
// offset -10, wx = 100 gives 40.
void Display_WindowToGui(float wx, float wy, float* gx, float* gy) {
  const Matrix44& m = Display_ModeState().guiInverse;
  *gx = wx * m.m[0] + wy * m.m[4] + m.m[12];
  *gy = wx * m.m[1] + wy * m.m[5] + m.m[13];
}

double Display_GetDpiX() { return 96.0; }
double Display_GetDpiY() { return 96.0; }

// 0 also stands for an unknown position. X and Y are queried separately, so a moving cursor may
// give a pair from two moments.
int32_t Display_GetMouseX() {
  int32_t x = 0, y = 0;
  WindowServices& w = Window_Services();
  return w.getCursor && w.getCursor(&x, &y) ? x : 0;
}
int32_t Display_GetMouseY() {
  int32_t x = 0, y = 0;
  WindowServices& w = Window_Services();
  return w.getCursor && w.getCursor(&x, &y) ? y : 0;
}
void Display_SetMouse(int32_t x, int32_t y) {
  WindowServices& w = Window_Services();
  if (g_RunnerWindow.active && w.setCursor) w.setCursor(x, y);
}

void Graphics_GetScreenSize(int32_t* width, int32_t* height) {
  *width = g_Display.screenWidth;
  *height = g_Display.screenHeight;
}

namespace {
// The recorded screen size; the viewport, scissor and 2-D view cover it when it changes.
void StoreScreenSize(int32_t width, int32_t height) {
  if (width == g_Display.screenWidth && height == g_Display.screenHeight) return;
  g_Display.screenWidth = width;
  g_Display.screenHeight = height;
  if (g_Display.device) {
    // Vertices batched so far belong to the old viewport, so they are drawn before it changes.
    VertexBuilder_Flush();
    Graphics_SetViewport(0, 0, width, height);
  }
  Graphics_Set2DView(0, 0, float(width), float(height), 0);
}
}  // namespace

// Each axis is clamped by itself, so the aspect ratio can change: 800x400 in a 640x480 client
// becomes 640x400. A client side of 0 or less sets no limit.
void Graphics_SetScreenSize(int32_t width, int32_t height) {
  if (g_RunnerWindow.clientWidth > 0) width = std::min(width, g_RunnerWindow.clientWidth);
  if (g_RunnerWindow.clientHeight > 0) height = std::min(height, g_RunnerWindow.clientHeight);
  StoreScreenSize(width, height);
}

void Window_SetGameSize(int32_t width, int32_t height) {
  if (Display_GetWidth() > 0) width = std::min(width, Display_GetWidth());
  if (Display_GetHeight() > 0) height = std::min(height, Display_GetHeight());
  StoreScreenSize(width, height);
}
