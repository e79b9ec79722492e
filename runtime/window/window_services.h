// Window and display services: the window's size, position, full screen, border, size limits,
// caption and colour; the monitors; the cursor and its table, the window mouse and its lock; the
// clipboard; and what the display code asks of the window (its WindowServices table). Window
// positions map to room positions through the world's views (runtime/world/cameras/view_mapping.h).
//
// This is the face other areas call (the window builtins, display modes and window sizing, the
// frame drawer). Changes that need the graphics device (size, full screen, border) are not
// applied at once: they start the resize countdown (game_window.h, Window_StepResizeCountdown), which
// the frame loop runs down and which then resets the display. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// ---- geometry (client area unless said otherwise) -----------------------------------------------
int32_t Window_GetWidth();
int32_t Window_GetHeight();
int32_t Window_GetX();  // the client area's top-left corner on the desktop
int32_t Window_GetY();
void Window_SetPosition(int32_t x, int32_t y);
void Window_SetSize(int32_t w, int32_t h);
void Window_SetRectangle(int32_t x, int32_t y, int32_t w, int32_t h);
void Window_Center();
bool Window_GetFullscreen();
void Window_SetFullscreen(bool on);
bool Window_GetShowBorder();
void Window_SetShowBorder(bool show);
void Window_SetMinWidth(int32_t v);
void Window_SetMaxWidth(int32_t v);
void Window_SetMinHeight(int32_t v);
void Window_SetMaxHeight(int32_t v);
const std::string& Window_GetCaption();
void Window_SetCaption(const char* text);
uint32_t Window_GetColour();  // without alpha
void Window_SetColour(uint32_t colour);
int32_t Window_GetCreatedWidth();
int32_t Window_GetCreatedHeight();
bool Window_HasFocus();
// The size the display reset should give the window (the user's or window_set_size's; -1 when
// none) and whether the user resized it.
void Window_GetRequestedSize(int32_t* w, int32_t* h);
// The display reset records the full-screen state it applied.
void Window_RecordFullscreenState(bool on);

// ---- monitors ------------------------------------------------------------------------------------
struct WindowRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
std::vector<WindowRect> Window_Monitors();
// For each monitor: the overlap of the rectangle with it (all 0 without one), then the
// monitor's rectangle.
std::vector<int32_t> Window_GetVisibleRects(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// After a display change: a window that overlaps no monitor is moved into the nearest one.
void Window_KeepOnMonitor();
// The monitor `Window_KeepOnMonitor` picks for a rectangle: the one overlapping it most, else
// the nearest (first on ties); -1 without monitors.
int32_t Window_ChooseMonitor(const std::vector<WindowRect>& monitors, const WindowRect& r, bool* overlaps);
double Runner_GetDisplayFrequency();

// ---- mouse and cursor ------------------------------------------------------------------------
int32_t Window_GetMouseX();
int32_t Window_GetMouseY();
void Window_SetMousePosition(int32_t x, int32_t y);
bool Window_GetMouseLocked();
void Window_SetMouseLocked(bool on);
int32_t Window_GetMouseDeltaX();
int32_t Window_GetMouseDeltaY();
int32_t Window_GetCursor();
void Window_SetCursor(int32_t type);
// The cursor table entry (0-15) a cursor type chooses; -1 when the type chooses none.
int32_t Window_CursorEntry(int32_t type);
// The table entry now current (1 while hidden or locked).
int32_t Window_CurrentCursorEntry();
// At window creation: the arrow (type 0) when shown, else none (type -1).
void Window_InitCursor(bool show);

// ---- clipboard -----------------------------------------------------------------------------------
bool Clipboard_HasText();
std::string Clipboard_GetText();
void Clipboard_SetText(const char* text);

// ---- for the display code (runtime/graphics/display_modes/display_modes.h) ---------------------
// The window's style: full screen, or windowed and shown.
void Window_ApplyFullscreenStyle(bool fullscreen);
// The client area's top-left corner on the desktop; false without a window.
bool Window_ClientPositionOnDesktop(int32_t* x, int32_t* y);
// Sizes the client area, then moves it to (x, y).
void Window_PlaceClientArea(int32_t x, int32_t y, int32_t w, int32_t h);
// The size of the monitor the window overlaps most (the first one when it lies on none); false
// without monitors.
bool Window_MonitorSize(int32_t* w, int32_t* h);
// The cursor on the desktop; false without a window. Setting it moves the cursor there.
bool Window_DesktopCursor(int32_t* x, int32_t* y);
void Window_SetDesktopCursor(int32_t x, int32_t y);
