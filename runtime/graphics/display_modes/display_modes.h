// Display modes and window sizing: windowed and fullscreen, client-size requests, the screen
// size of the 2-D view and the display and cursor questions of the display builtins.
//
// Requests are not applied at once: the window code sets the pending size or the fullscreen
// request and the runner's display-change countdown (g_RunnerFrame); at the start of a frame the
// shell calls Graphics_ApplyWindowSize (a size request counting down) or Graphics_ResetDisplay
// (the countdown reached 1), which restyle, resize and centre the window through the window
// services below, resize the swap chain and ScreenTexture, and set the screen size.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "runtime/graphics/matrix.h"

// What the display code needs of the window. The window area fills it at start-up; the
// defaults stand for a run without a window (nothing to move; the monitor is the device's
// output).
struct WindowServices {
  // The window's style: fullscreen (borderless, covering the monitor) or windowed, shown.
  void (*setFullscreenStyle)(bool fullscreen) = nullptr;
  // The top-left corner of the client area on the desktop; false without a window.
  bool (*getClientPosition)(int32_t* x, int32_t* y) = nullptr;
  // Places the client area (the frame grows around it).
  void (*setClientRect)(int32_t x, int32_t y, int32_t width, int32_t height) = nullptr;
  // Size of the monitor the window is on; false when unknown.
  bool (*getMonitorSize)(int32_t* width, int32_t* height) = nullptr;
  // Moves a window lying outside every display back onto one.
  void (*ensureOnScreen)() = nullptr;
  // The cursor on the desktop.
  bool (*getCursor)(int32_t* x, int32_t* y) = nullptr;
  void (*setCursor)(int32_t x, int32_t y) = nullptr;
};
WindowServices& Window_Services();

// The display sizes and requests of the process.
struct DisplayModeState {
  int32_t savedWidth = -1, savedHeight = -1;  // the client size to use when windowed
  int32_t startWidth = -1, startHeight = -1;  // windowed size asked at start-up (fullscreen start)
  bool keepPosition = false;                  // the next resize keeps the window's corner
  // Window pixels to GUI coordinates: the inverse of the GUI transform the frame drawing last set.
  Matrix44 guiInverse = Matrix44::Identity();
};
DisplayModeState& Display_ModeState();

// Requests, as the window code makes them: a client size (counted down 10 frames) and a full
// display reset (next frame).
void Display_RequestWindowSize(int32_t width, int32_t height);
void Display_RequestReset();

void Graphics_ApplyWindowSize();
bool Graphics_ResetDisplay();
bool Graphics_ApplyDisplayMode();
void Graphics_ResizeWindowToPending();
// The countdown step of the frame: 2..10 counts down applying the window size, 1 resets.
void Display_FrameStep();

int32_t Display_GetWidth();
int32_t Display_GetHeight();
int32_t Graphics_GetWindowWidth();
int32_t Graphics_GetWindowHeight();
int32_t Display_GetMouseX();
int32_t Display_GetMouseY();
// Moves the cursor only while the window is active.
void Display_SetMouse(int32_t x, int32_t y);
void Graphics_GetScreenSize(int32_t* width, int32_t* height);
// Window pixels to GUI coordinates (through Display_ModeState().guiInverse).
void Display_WindowToGui(float wx, float wy, float* gx, float* gy);
// The display's dots per inch across and down: the logical DPI of an unscaled screen.
double Display_GetDpiX();
double Display_GetDpiY();
// Clamped to the window's client size; nothing when unchanged; else viewport, scissor and the
// 2-D view follow.
void Graphics_SetScreenSize(int32_t width, int32_t height);
// The game's drawing area as a room start (or a loaded game) fits it to the room: the same, but
// clamped to the display's size instead.
void Window_SetGameSize(int32_t width, int32_t height);
