// The game window and its messages. Window_Create sizes and opens it on the window back end the
// shell installed (platform/window: SDL, or the null one for -headless and tests);
// Window_PumpMessages takes the back end's pending messages and Window_HandleEvent handles one:
// keys (the generic Alt and Ctrl codes followed by their left or right code), characters, mouse
// buttons with the capture count, the wheel, touch pointers, focus and activation, size changes
// and the close request. Window_HandleInput applies an input message to the keyboard and mouse
// state (runtime/input/io_state.h), or, in a runner that handed its game to another runner, writes it to the
// private channel to that runner instead.
//
// The window's geometry, cursor and clipboard are window_services.h; the mapping of window
// positions to the room is the world's (runtime/world/cameras/view_mapping.h). Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/data/general_info.h"  // the WINDOW_FLAG_* bits Window_Create reads

namespace plat::window {
class WindowBackend;
struct Event;
struct Monitor;
struct Rect;
}  // namespace plat::window

// Input messages, as handled by Window_HandleInput and carried by the forwarding channel.
enum : uint32_t {
  WM_DEVICECHANGE = 0x0219,
  WM_ACTIVATE = 0x0006,
  WM_CLOSE = 0x0010,
  WM_ACTIVATEAPP = 0x001C,
  WM_CHAR = 0x0102,
  WM_MOUSEMOVE = 0x0200,
  WM_MOUSEWHEEL = 0x020A,
  WM_USER = 0x0400,      // key down: wParam key, lParam modifier bits | KEY_REPEAT_BIT
  WM_USER_KEYUP = WM_USER + 1,
  WM_USER_BUTTONDOWN = WM_USER + 2,  // wParam button, lParam x | y << 16
  WM_USER_BUTTONUP = WM_USER + 3,
  WM_USER_RESIZED = WM_USER + 4,
  WM_USER_SIZINGENDED = WM_USER + 5,
};
// The auto-repeat flag of a forwarded key-down, clear of the modifier bits (0x1, 0x2, 0x4).
constexpr int64_t KEY_REPEAT_BIT = 0x100;


// The window's record: what the block shared with a relaunched runner holds, and the window
// procedure's own state.
struct WindowState {
  plat::window::WindowBackend* backend = nullptr;
  bool created = false;
  int32_t width = 0, height = 0;              // client size chosen at creation
  int32_t windowWidth = 0, windowHeight = 0;  // framed size
  int32_t minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
  bool hasFocus = false;
  bool fullscreen = false;             // the game wants full screen
  bool lastFullscreen = false;         // the state last recorded by the display reset
  bool bordered = true;                // the windowed (bordered) style is current
  bool resizable = false;
  int32_t createdWidth = 0, createdHeight = 0;  // the game's size before fitting
  int32_t windowedWidth = 0, windowedHeight = 0;  // remembered when going full screen
  bool resizedByUser = false;
  int32_t requestedWidth = -1, requestedHeight = -1;
  int32_t resizeCountdown = 0;         // the frame loop resets the display when it reaches 0
  int32_t captureCount = 0;
  bool sizing = false;
  bool ignoreFirstSize = true;
  bool showCursorOption = true;        // the game's show-cursor option
  bool altEnterOption = false;         // Alt+Enter toggles full screen
  bool handlesInput = true;            // false once the game was handed to another runner
  int32_t forwardChannel = -1;         // where input goes when not handled here
  int32_t inputChannel = -1;           // where forwarded input arrives from
  bool quitPosted = false;

  // Live wallpaper (set before Window_Create): the window covers a monitor area, chosen by
  // wallpaperMonitor (WALLPAPER_SPAN, WALLPAPER_PRIMARY or a monitor's index, the primary one
  // when there is no such monitor), and lies on the desktop behind its icons.
  bool wallpaper = false;
  int32_t wallpaperMonitor = -1;
  bool onDesktop = false;                         // the back end placed it there
  int32_t desktopOriginX = 0, desktopOriginY = 0; // the covered area's top-left corner
  // The desktop pointer as the window's mouse (Window_SetDesktopMouse), held back while the
  // frame loop finds the window hidden (occluded); what was last delivered of it.
  bool desktopMouse = false;
  bool occluded = false;
  bool desktopPointerKnown = false;
  int32_t desktopX = 0, desktopY = 0;
  uint32_t desktopButtons = 0;
};
WindowState& Window_State();
// -monitor's choices beside a monitor index.
enum : int32_t { WALLPAPER_SPAN = -2, WALLPAPER_PRIMARY = -1 };
// The area a live wallpaper covers: the bounding box of every monitor (span), that monitor,
// else the primary one (the first when none says it is); false without monitors.
bool Window_WallpaperArea(const std::vector<plat::window::Monitor>& monitors, int32_t choice,
                          plat::window::Rect* area);

// What the window needs of the areas beside it (the shell fills them; null: done without).
struct WindowHooks {
  void (*requestPause)() = nullptr;      // the window lost the activation to another process
};
WindowHooks& Window_Hooks();

// The back end the window runs on (owned by the caller; the shell's start-up sets it). The
// keyboard and mouse state reads its devices through the same back end (IO_SetWindowBackend).
void Window_SetBackend(plat::window::WindowBackend* backend);
plat::window::WindowBackend* Window_Backend();
// Whether the window is on a display, so that a message box can be answered.
bool Window_OnDisplay();

// Fits the game's window size to a screen of sw by sh with a frame allowance: too wide, it is
// made as wide as the screen (its height scaled with keepAspect), then too tall, as tall as the
// screen less the frame (its width scaled with keepAspect).
void Window_FitToScreen(int32_t* w, int32_t* h, int32_t sw, int32_t sh, int32_t frame, bool keepAspect);

// "Create Window": sizes and opens the window for the game's size and general-information
// flags. False when the back end could not make it ("Failed to create mainwindow").
bool Window_Create(int32_t width, int32_t height, uint32_t flags);
void Window_Destroy();

// Takes every pending message (the back end's and the forwarding channel's).
void Window_PumpMessages();
void Window_HandleEvent(const plat::window::Event& event);
void Window_HandleInput(uint32_t message, uint64_t wParam, int64_t lParam);
// A quit message was posted (the window was closed); taking it clears it.
bool Window_TakeQuit();
void Window_PostQuit();
void Window_BringToFront();

// The forwarding channel (one end of a private socket pair): input goes to `end` instead of
// the state (-1: handled here again).
void Window_ForwardInputTo(int32_t end);
// Forwarded input is read from `end` by the pump (-1: none).
void Window_ReceiveInputFrom(int32_t end);

// Live wallpaper, once the game subscribed to the desktop mouse: the pointer anywhere on the
// desktop is the window's mouse (its position taken from the covered area's corner, its left,
// right and middle buttons), read by each pump while the window is not hidden; the window's own
// mouse messages are then dropped, so that nothing arrives twice. Outside live-wallpaper mode
// nothing changes: a desktop position is not a position in an ordinary window.
void Window_SetDesktopMouse(bool on);
// Whether nothing of the window can be seen (the back end's answer; false without a window).
bool Window_TestOcclusion();

// The frame loop's countdown: decrements a running countdown; when it reaches 0 the window takes
// its full-screen state and asked-for size, and the display follows it: it takes the same
// full-screen state and, windowed, the size asked for, and resets at the start of the next frame.
void Window_StepResizeCountdown();
