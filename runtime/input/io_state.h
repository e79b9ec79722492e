// The runner's keyboard and mouse: a live state written as window messages arrive, rolled once a
// frame (IO_Step) into the step state that game code reads for the whole step.
//
// Live side: the IO_On* operations, called by the window's message handling
// (runtime/window/game_window.h) on the main thread. Step side: the accessors below, read by builtins,
// builtin variables and the world's keyboard and mouse events (positions here are the window's;
// the world maps them into the room through its views). "Pressed" and "released" mean it happened
// during the frame before the step: the step clears them, then takes what the live state
// gathered; "down" is copied. The frame keeps every press and release it saw, so a key or button
// pressed and released within one frame is both pressed and released in the next step (and not
// down), never lost.
//
// Indexes are range-tested everywhere: a key outside 0-255, a button outside 1-5 or a device
// outside 0-9 reads as 0 (false) and writes nothing. Main thread only.
#pragma once
#include <cstdint>
#include <string>

class IBuffer;

namespace plat::window {
class WindowBackend;
}  // namespace plat::window

constexpr int kIOKeyCount = 256;
constexpr int kIODeviceCount = 10;
constexpr int kIOButtonCount = 5;           // buttons 1-5: left, right, middle, extra 1, extra 2
constexpr int kKeyboardStringMax = 1024;    // characters of keyboard_string
constexpr int kTouchRecordCount = 128;

// Modifier bits of a key message (not used by the state itself).
enum : uint32_t { IO_MOD_SHIFT = 0x1, IO_MOD_ALT = 0x2, IO_MOD_CONTROL = 0x4 };

// Virtual-key codes the state and the message handling name.
enum : int32_t {
  VK_BACK = 8,
  VK_SHIFT = 16,
  VK_CONTROL = 17,
  VK_MENU = 18,  // alt
  VK_NUMLOCK = 144,
  VK_LSHIFT = 160,
  VK_RSHIFT = 161,
  VK_LCONTROL = 162,
  VK_RCONTROL = 163,
  VK_LMENU = 164,
  VK_RMENU = 165,
};

// A record of the touch table: a pointer (finger, or the mouse's button 1) in contact.
enum : uint32_t { TOUCH_IN_CONTACT = 0x80000000u, TOUCH_BEGAN = 3, TOUCH_MOVED = 2 };
struct TouchPoint {
  uint32_t state = 0;  // bit 31 while in contact; low bits TOUCH_BEGAN, then TOUCH_MOVED; 0 free
  int32_t x = 0, y = 0;
  int32_t pointerId = -1;  // 0 stands for the mouse; -1 when free
};

// The window back end the keyboard and mouse are read from: whether a key is physically down
// (the side shift keys), the client size (the mouse lock's centre), where the cursor is on the
// desktop, and the cursor put back at the centre while locked. The window hands over its back end
// (Window_SetBackend); without one the physical keys are up, the client size is 0 by 0 and the
// cursor stays put.
void IO_SetWindowBackend(plat::window::WindowBackend* backend);
// The client size through the back end; false, and 0 by 0, while it cannot tell (no window).
bool IO_ClientSize(int32_t* w, int32_t* h);

// ---- the live side (message handling) --------------------------------------------------------
void IO_OnKeyDown(int32_t key, uint32_t modifiers, bool repeat);
void IO_OnKeyUp(int32_t key, uint32_t modifiers);
void IO_OnChar(uint32_t ch);
// The characters typed since the last call (at most kTypedQueueMax; the oldest are kept), for the
// debug overlay's text fields. Main thread.
constexpr int kTypedQueueMax = 64;
int IO_TakeTypedCharacters(uint32_t* out, int capacity);
void IO_OnMouseButtonDown(int32_t button, int32_t x, int32_t y);
void IO_OnMouseButtonUp(int32_t button, int32_t x, int32_t y);
void IO_OnWheelUp();
void IO_OnWheelDown();
void IO_OnMouseMove(int32_t x, int32_t y);
// Touch pointers (pointer ids other than 0). Down answers false when all 128 records are held,
// update and up answer false for a pointer not in the table.
bool IO_OnPointerDown(int32_t pointerId, int32_t x, int32_t y);
bool IO_OnPointerUpdate(int32_t pointerId, int32_t x, int32_t y);
bool IO_OnPointerUp(int32_t pointerId, int32_t x, int32_t y);
// The window lost or gained the application's activation: keys (not the text) in both states.
void IO_ClearKeyboard();
void IO_ClearDeviceMouse(int32_t device);

// ---- the frame ---------------------------------------------------------------------------------
// The input log the next IO_Init opens (-record, -playback; runtime/input/input_log.h): with
// playback the file is read, else with record it is written; neither, or no path: none.
void IO_SetInputLog(const char* path, bool record, bool playback);
// Start-up: opens the input log, clears everything IO_Clear clears, the touch table and the
// virtual keys; identity key map.
void IO_Init();
// Closes the input log, drops the input recorder's recording or playback, frees the virtual keys.
void IO_Shutdown();
// Once per frame, in the frame body's input phase: pressed and released cleared, then (unless an
// input log is played back, which stands for all of it) the poll, the mouse delta, the gamepads,
// the virtual keys, the input recorder and the input log's record.
void IO_Step();
// io_clear (also before dialogs, on room changes and room starts): text, keys and device 0's
// mouse in both states.
void IO_Clear();

// ---- the step state (game code) ----------------------------------------------------------------
bool IO_KeyDown(int32_t key);
bool IO_KeyPressed(int32_t key);
bool IO_KeyReleased(int32_t key);
bool IO_MouseButtonDown(int32_t button, int32_t device);
bool IO_MouseButtonPressed(int32_t button, int32_t device);
bool IO_MouseButtonReleased(int32_t button, int32_t device);
bool IO_MouseWheelUp(int32_t device);
bool IO_MouseWheelDown(int32_t device);
// Whether any key 0-255 is down / pressed / released this step.
bool IO_AnyKeyDown();
bool IO_AnyKeyPressed();
bool IO_AnyKeyReleased();
// The three any-key flags (down, pressed, released) that only input playback sets.
uint8_t* IO_AnyKeyFlags();

int32_t IO_GetKey();
void IO_SetKey(int32_t key);
int32_t IO_GetLastKey();
void IO_SetLastKey(int32_t key);
int32_t IO_GetLastChar();
void IO_SetLastChar(int32_t ch);  // an 8-bit character, kept sign-extended
std::string IO_GetKeyboardString();  // UTF-8
void IO_SetKeyboardString(const char* utf8);
int32_t IO_KeyboardStringLength();
int32_t IO_GetMouseButton(int32_t device);
void IO_SetMouseButton(int32_t device, int32_t button);
int32_t IO_GetMouseLastButton(int32_t device);
void IO_SetMouseLastButton(int32_t device, int32_t button);
int32_t IO_GetKeyMap(int32_t key);
void IO_SetKeyMap(int32_t key, int32_t mapped);
void IO_ClearKey(int32_t key);
void IO_ClearMouseButton(int32_t button, int32_t device);

// Positions in client coordinates: the window mouse, each device, the last frame's movement
// (runtime/world/cameras/view_mapping.h gives them in the room).
int32_t IO_WindowMouseX();
int32_t IO_WindowMouseY();
int32_t IO_DeviceWindowX(int32_t device);
int32_t IO_DeviceWindowY(int32_t device);
int32_t IO_MouseDeltaX();
int32_t IO_MouseDeltaY();

// The mouse lock (window_mouse_set_locked): while locked the step reports the movement from the
// client centre and puts the cursor back there; every change skips the next 10 deltas.
bool IO_MouseLocked();
void IO_SetMouseLocked(bool on);

// The touch table (the live one; the frame copy is taken by IO_CopyTouchTable).
const TouchPoint* IO_TouchTable();
void IO_CopyTouchTable();
const TouchPoint* IO_TouchTableFrameCopy();

// ---- the saved game ----------------------------------------------------------------------------
// The per-device mouse (window position, button, last button, buttons down), the touch table
// and the virtual-key table (runtime/input/virtual_keys.h). Reading refuses (false, nothing
// changed) a block that is short or holds other device, record or virtual-key counts.
void IO_WriteState(IBuffer* buffer);
bool IO_ReadState(IBuffer* buffer);
