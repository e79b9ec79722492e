// The keyboard and mouse state: the live side written by the message handling, the step side
// game code reads, and the once-a-frame roll from one to the other.
#include "runtime/input/io_state.h"

#include <cstring>

#include "platform/window/window.h"
#include "runtime/core/utf8.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/input/saved_words.h"
#include "runtime/input/gamepad/gamepad.h"
#include "runtime/input/input_log.h"
#include "runtime/input/input_recorder.h"
#include "runtime/input/io_state_internal.h"
#include "runtime/input/virtual_keys.h"

namespace {

// The step side. Apart from setters, clears and touch positions, it changes only in IO_Step, so
// game code sees one steady picture for the whole frame.
IOStepState g_in;
// The live side. Message handlers collect here between frames, and Poll carries it over to g_in.
IOLiveState g_raw;
plat::window::WindowBackend* g_window = nullptr;
// The touches as messages change them. Records 0 to kIODeviceCount - 1 double as the devices of
// the same number; later records are touches without a device.
TouchPoint g_touch[kTouchRecordCount];
TouchPoint g_touchFrame[kTouchRecordCount];
// Makes the next Poll take over the step side first; IO_Init sets it again.
bool g_firstPoll = true;

bool KeyOk(int32_t k) { return k >= 0 && k < kIOKeyCount; }
bool ButtonOk(int32_t b) { return b >= 1 && b <= kIOButtonCount; }
bool DeviceOk(int32_t d) { return d >= 0 && d < kIODeviceCount; }

// The mapped value is not range-checked here or in IO_SetKeyMap, so callers that use it as an
// index must test it with KeyOk afterwards.
int32_t MapKey(int32_t key) { return KeyOk(key) ? g_in.keyMap[key] : key; }

void ClearKeyArrays(IOKeyArrays& k) { std::memset(&k, 0, sizeof k); }

// Leaves the device's position, its touch record and its touch word as they are; only buttons and
// wheel are cleared.
void ClearStepMouse(int32_t d) {
  g_in.mouseButton[d] = 0;
  g_in.mouseLastButton[d] = 0;
  std::memset(g_in.mouseDown[d], 0, kIOButtonCount);
  std::memset(g_in.mouseReleased[d], 0, kIOButtonCount);
  std::memset(g_in.mousePressed[d], 0, kIOButtonCount);
  g_in.wheelUp[d] = g_in.wheelDown[d] = 0;
}

void ClearLiveMouse() {
  g_raw.mouseButton = g_raw.mouseLastButton = 0;
  std::memset(g_raw.mouseDown, 0, kIOButtonCount);
  std::memset(g_raw.mouseReleased, 0, kIOButtonCount);
  std::memset(g_raw.mousePressed, 0, kIOButtonCount);
  g_raw.wheelUp = g_raw.wheelDown = 0;
}

// Both sides have to go together: with only the step side cleared, the next poll would copy the
// held keys and the current key back from the live side.
void ClearKeyboardBoth() {
  g_in.key = g_in.lastKey = g_in.lastChar = 0;
  std::memset(g_in.anyKey, 0, sizeof g_in.anyKey);
  g_raw.key = g_raw.lastKey = g_raw.lastChar = g_raw.previousKey = 0;
  ClearKeyArrays(g_in.keys);
  ClearKeyArrays(g_raw.keys);
}

// A record of 0-9 changed: the device it stands for follows it.
void TouchToDevice(int32_t index, bool contact) {
  if (index >= kIODeviceCount) return;
  // The position goes straight to the step side, while contact only sets bit 0 of the live touch
  // word. Poll later turns that bit into button 1 with its pressed and released edges.
  g_in.deviceX[index] = g_touch[index].x;
  g_in.deviceY[index] = g_touch[index].y;
  if (contact) g_raw.touchWord[index] |= 1u;
  else g_raw.touchWord[index] &= ~1u;
}

// Only a record in contact matches, so the id left in a lifted record does not count. A limit of
// kIODeviceCount confines the search to records that stand for devices.
int32_t FindPointer(int32_t pointerId, int32_t limit) {
  for (int32_t i = 0; i < limit; ++i)
    if (g_touch[i].pointerId == pointerId && (g_touch[i].state & TOUCH_IN_CONTACT)) return i;
  return -1;
}

int32_t FirstFreeRecord(int32_t limit) {
  for (int32_t i = 0; i < limit; ++i)
    if (!(g_touch[i].state & TOUCH_IN_CONTACT)) return i;
  return -1;
}

// Only sets edges and never clears them, relying on IO_Step having zeroed them first. The down
// flags are handled in Poll.
void ApplyMouseToDevice(int32_t d) {
  g_in.deviceX[d] = g_in.windowMouseX;
  g_in.deviceY[d] = g_in.windowMouseY;
  for (int b = 0; b < kIOButtonCount; ++b) {
    if (g_raw.mousePressed[b]) g_in.mousePressed[d][b] = 1;
    if (g_raw.mouseReleased[b]) g_in.mouseReleased[d][b] = 1;
  }
}

bool PhysicallyDown(int32_t vk) { return g_window && g_window->KeyPhysicallyDown(vk); }

void Poll() {
  // The rest of Poll copies live over step. Without this one-time copy the other way, values that
  // were set on the step side before the first frame would be lost.
  if (g_firstPoll) {
    g_firstPoll = false;
    g_raw.text = g_in.text;
    g_raw.lastChar = g_in.lastChar;
    g_raw.key = g_in.key;
    g_raw.lastKey = g_in.lastKey;
    std::memcpy(g_raw.keys.down, g_in.keys.down, kIOKeyCount);
    g_raw.mouseButton = g_in.mouseButton[0];
    g_raw.mouseLastButton = g_in.mouseLastButton[0];
    std::memcpy(g_raw.mouseDown, g_in.mouseDown[0], kIOButtonCount);
    g_raw.wheelUp = g_in.wheelUp[0];
    g_raw.wheelDown = g_in.wheelDown[0];
  }
  // The side shift keys come from the keyboard itself: the messages carry only VK_SHIFT.
  for (int32_t side : {VK_LSHIFT, VK_RSHIFT}) {
    // g_in still holds the previous frame here, since the key copy comes further down. Comparing
    // with it gives the edges: a side key that is down now and was not before is pressed, one let
    // go since is released.
    const bool physical = PhysicallyDown(side);
    if (physical && g_raw.keys.down[VK_SHIFT]) {
      g_raw.keys.down[side] = 1;
      g_raw.keys.released[side] = 0;
      if (!g_in.keys.down[side]) g_raw.keys.pressed[side] = 1;
    } else {
      g_raw.keys.down[side] = 0;
      g_raw.keys.pressed[side] = 0;
      if (physical != (g_in.keys.down[side] != 0)) g_raw.keys.released[side] = 1;
    }
  }
  g_in.lastChar = g_raw.lastChar;
  g_in.text = g_raw.text;
  g_in.key = g_raw.key;
  g_in.lastKey = g_raw.lastKey;
  std::memcpy(g_in.keys.down, g_raw.keys.down, kIOKeyCount);
  // Edges are merged, not copied, and the live ones are wiped at the end. A key that goes down and
  // up between two polls therefore shows as pressed and released in the same step, though its down
  // flag is already 0.
  for (int k = 0; k < kIOKeyCount; ++k) {
    if (g_raw.keys.pressed[k]) g_in.keys.pressed[k] = 1;
    if (g_raw.keys.released[k]) g_in.keys.released[k] = 1;
  }
  g_in.mouseLastButton[0] = g_raw.mouseLastButton;
  g_in.mouseButton[0] = g_raw.mouseButton;
  std::memcpy(g_in.mouseDown[0], g_raw.mouseDown, kIOButtonCount);
  g_in.wheelUp[0] = g_raw.wheelUp;
  g_in.wheelDown[0] = g_raw.wheelDown;
  // Zeroed first so that the cursor position is 0, 0 without a window backend.
  g_in.cursorX = g_in.cursorY = 0;
  if (g_window) g_window->GlobalMouse(&g_in.cursorX, &g_in.cursorY);
  g_in.windowMouseX = g_raw.mouseX;
  g_in.windowMouseY = g_raw.mouseY;

  // Which device the mouse is: the record its button 1 holds, else device 0 unless a finger
  // holds record 0.
  int32_t first = 1;
  // Button 1 of the mouse takes a touch record under pointer id 0, which is how the mouse is found
  // again among the fingers.
  const int32_t held = FindPointer(0, kIODeviceCount);
  if (held >= 0) {
    g_touch[held].x = g_in.windowMouseX;
    g_touch[held].y = g_in.windowMouseY;
    g_touch[held].state = TOUCH_IN_CONTACT | TOUCH_MOVED;
    ApplyMouseToDevice(held);
    first = 0;
  } else if (g_touch[0].state & TOUCH_IN_CONTACT) {
    first = 0;
  } else {
    ApplyMouseToDevice(0);
  }
  // Device 0 is skipped when it is the plain mouse, so that its down flags copied above stay. For
  // the rest, the XOR finds the edges: a word going from 0 to 1 gives changed 1 and a press, 1 to
  // 0 a release, and 1 to 1 only keeps the button down.
  for (int32_t k = first; k < kIODeviceCount; ++k) {
    const uint32_t w = g_raw.touchWord[k];
    const uint32_t changed = w ^ g_raw.previousTouchWord[k];
    for (int bit = 0; bit < 2; ++bit) {
      const uint32_t m = 1u << bit;
      if (w & m) {
        g_in.mouseDown[k][bit] = 1;
        if (changed & m) g_in.mousePressed[k][bit] = 1;
      } else {
        g_in.mouseDown[k][bit] = 0;
        if (changed & m) g_in.mouseReleased[k][bit] = 1;
      }
    }
  }
  // Copied for all devices, the skipped device 0 included, so that an old difference cannot show
  // up as an edge in a later frame.
  std::memcpy(g_raw.previousTouchWord, g_raw.touchWord, sizeof g_raw.touchWord);
  std::memset(g_raw.keys.pressed, 0, kIOKeyCount);
  std::memset(g_raw.keys.released, 0, kIOKeyCount);
  std::memset(g_raw.mousePressed, 0, kIOButtonCount);
  std::memset(g_raw.mouseReleased, 0, kIOButtonCount);
  // The wheel has no held state. Clearing it here makes a notch count for one step only.
  g_raw.wheelUp = g_raw.wheelDown = 0;
}

void MouseDelta() {
  if (g_in.mouseLocked) {
    int32_t w = 0, h = 0;
    IO_ClientSize(&w, &h);
    // For some frames after locking the pointer may not yet have been at the centre, so the offset
    // is reported as 0 while the warp below already runs.
    if (g_in.lockSkip > 0) {
      --g_in.lockSkip;
      g_in.deltaX = g_in.deltaY = 0;
    } else {
      // The pointer is put back to the centre every frame, so its offset from there is the
      // movement. In a 1280 by 720 client area, a pointer at 650, 355 gives 10, -5.
      g_in.deltaX = g_in.windowMouseX - w / 2;
      g_in.deltaY = g_in.windowMouseY - h / 2;
    }
    if (g_window) g_window->WarpMouse(w / 2, h / 2);
  } else {
    g_in.deltaX = g_in.windowMouseX - g_in.previousX;
    g_in.deltaY = g_in.windowMouseY - g_in.previousY;
  }
  // Kept up to date while locked too, so the first delta after unlocking is measured from the last
  // polled position.
  g_in.previousX = g_in.windowMouseX;
  g_in.previousY = g_in.windowMouseY;
}

void EncodeText(const IOTypedText& t, std::string& out) {
  // Four bytes hold the longest UTF-8 sequence, and p marks the end of each one; no terminator is
  // written.
  char buf[4];
  for (int32_t i = 0; i < t.length; ++i) {
    char* p = buf;
    UTF8_EncodeChar(&p, t.chars[i]);
    out.append(buf, size_t(p - buf));
  }
}

}  // namespace

IOStepState& IO_StepState() { return g_in; }

void IO_SetWindowBackend(plat::window::WindowBackend* backend) { g_window = backend; }

bool IO_ClientSize(int32_t* w, int32_t* h) {
  *w = *h = 0;
  // The sizes are zeroed again on failure, so a caller that ignores the result never works with
  // values half written by the backend.
  if (g_window && g_window->ClientSize(w, h)) return true;
  *w = *h = 0;
  return false;
}

// ---- live side ---------------------------------------------------------------------------------

void IO_OnKeyDown(int32_t key, uint32_t, bool repeat) {
  key = MapKey(key);
  // Tested after the mapping, so a key mapped to a code outside the range is dropped altogether.
  if (!KeyOk(key)) return;
  // One earlier key is remembered. If 39 goes down once while 37 is held, letting go of 39 makes
  // 37 the current key again.
  g_raw.previousKey = g_raw.key;
  g_raw.key = key;
  g_raw.lastKey = key;
  // A repeat never counts as a press, not even after IO_ClearKey has reset a key that is still
  // held; the down flag does come back.
  if (!g_raw.keys.down[key] && !repeat) g_raw.keys.pressed[key] = 1;
  g_raw.keys.down[key] = 1;
}

void IO_OnKeyUp(int32_t key, uint32_t) {
  key = MapKey(key);
  if (!KeyOk(key)) return;
  if (g_raw.key == key) {
    const int32_t prev = g_raw.previousKey;
    // down[key] is still 1 at this point, so the test against key itself is needed to keep a
    // released key from becoming current again.
    g_raw.key = (prev != key && KeyOk(prev) && g_raw.keys.down[prev]) ? prev : 0;
  }
  g_raw.keys.down[key] = 0;
  g_raw.keys.released[key] = 1;
}

namespace {
uint32_t g_typedQueue[kTypedQueueMax];
int g_typedCount = 0;
}  // namespace

int IO_TakeTypedCharacters(uint32_t* out, int capacity) {
  const int n = g_typedCount < capacity ? g_typedCount : capacity;
  for (int i = 0; i < n; ++i) out[i] = g_typedQueue[i];
  // The queue is emptied whatever was copied, so characters beyond the given capacity are dropped.
  g_typedCount = 0;
  return n;
}

void IO_OnChar(uint32_t ch) {
  // The queue takes control characters and backspace too, and does so apart from keyboard_string.
  // Once it is full, further characters are left out until it is taken.
  if (g_typedCount < kTypedQueueMax) g_typedQueue[g_typedCount++] = ch;
  g_raw.lastChar = int32_t(ch);
  IOTypedText& t = g_raw.text;
  if (ch == uint32_t(VK_BACK)) {
    if (t.length > 0) t.chars[--t.length] = 0;
    return;
  }
  // A full text keeps what it has: typing on changes only keyboard_lastchar.
  if (ch < 32 || t.length >= kKeyboardStringMax) return;
  t.chars[t.length++] = ch;
  // After the last character that fits, this writes index kKeyboardStringMax, so chars needs one
  // element more than the maximum length.
  t.chars[t.length] = 0;
}

void IO_OnMouseButtonDown(int32_t button, int32_t x, int32_t y) {
  if (!ButtonOk(button)) return;
  g_raw.mouseButton = button;
  g_raw.mouseLastButton = button;
  if (!g_raw.mouseDown[button - 1]) g_raw.mousePressed[button - 1] = 1;
  g_raw.mouseDown[button - 1] = 1;
  if (button != 1) return;
  // Only button 1 acts as a touch. When fingers hold all the device records, the mouse gets none,
  // but its button state above is set all the same.
  const int32_t r = FirstFreeRecord(kIODeviceCount);
  if (r < 0) return;
  g_touch[r] = TouchPoint{TOUCH_IN_CONTACT | TOUCH_BEGAN, x, y, 0};
  TouchToDevice(r, true);
}

void IO_OnMouseButtonUp(int32_t button, int32_t x, int32_t y) {
  if (!ButtonOk(button)) return;
  g_raw.mouseButton = 0;
  // A press earlier in the same frame stays: the step reports both (a quick click).
  g_raw.mouseDown[button - 1] = 0;
  g_raw.mouseReleased[button - 1] = 1;
  if (button != 1) return;
  const int32_t r = FindPointer(0, kIODeviceCount);
  if (r < 0) return;
  // The free record keeps the last position, while the id -1 and the state without contact let it
  // be taken again.
  g_touch[r] = TouchPoint{0, x, y, -1};
  TouchToDevice(r, false);
}

void IO_OnWheelUp() { g_raw.wheelUp = 1; }
void IO_OnWheelDown() { g_raw.wheelDown = 1; }

void IO_OnMouseMove(int32_t x, int32_t y) {
  g_raw.mouseX = x;
  g_raw.mouseY = y;
}

bool IO_OnPointerDown(int32_t pointerId, int32_t x, int32_t y) {
  // Searches all records, so touches beyond the devices are still tracked. False means that the
  // table is full and the touch is not followed.
  const int32_t r = FirstFreeRecord(kTouchRecordCount);
  if (r < 0) return false;
  g_touch[r] = TouchPoint{TOUCH_IN_CONTACT | TOUCH_BEGAN, x, y, pointerId};
  TouchToDevice(r, true);
  return true;
}

bool IO_OnPointerUpdate(int32_t pointerId, int32_t x, int32_t y) {
  const int32_t r = FindPointer(pointerId, kTouchRecordCount);
  if (r < 0) return false;
  g_touch[r].x = x;
  g_touch[r].y = y;
  // Replaces the whole state, so TOUCH_BEGAN ends with the first update of the pointer.
  g_touch[r].state = TOUCH_IN_CONTACT | TOUCH_MOVED;
  TouchToDevice(r, true);
  return true;
}

bool IO_OnPointerUp(int32_t pointerId, int32_t x, int32_t y) {
  const int32_t r = FindPointer(pointerId, kTouchRecordCount);
  if (r < 0) return false;
  g_touch[r] = TouchPoint{0, x, y, -1};
  TouchToDevice(r, false);
  return true;
}

void IO_ClearKeyboard() { ClearKeyboardBoth(); }

void IO_ClearDeviceMouse(int32_t device) {
  if (!DeviceOk(device)) return;
  ClearStepMouse(device);
  // The live side holds a single mouse, which belongs to device 0; other devices have only step
  // flags to clear.
  if (device == 0) ClearLiveMouse();
}

// ---- the frame ---------------------------------------------------------------------------------

namespace {
std::string g_logPath;
bool g_logRecord = false, g_logPlayback = false;
}  // namespace

// Only stores the choice. IO_Init opens the log, so this has to be called before it.
void IO_SetInputLog(const char* path, bool record, bool playback) {
  g_logPath = path ? path : "";
  g_logRecord = record;
  g_logPlayback = playback;
}

void IO_Init() {
  if ((g_logRecord || g_logPlayback) && !g_logPath.empty()) InputLog_Open(g_logPath.c_str(), g_logPlayback);
  VirtualKey_DeleteAll();
  for (TouchPoint& t : g_touch) t = TouchPoint{};
  for (TouchPoint& t : g_touchFrame) t = TouchPoint{};
  IO_Clear();
  // IO_Clear leaves the key map and the touch words alone, so they are set up separately here.
  for (int k = 0; k < kIOKeyCount; ++k) g_in.keyMap[k] = k;
  std::memset(g_raw.touchWord, 0, sizeof g_raw.touchWord);
  std::memset(g_raw.previousTouchWord, 0, sizeof g_raw.previousTouchWord);
  g_in.mouseLocked = false;
  g_in.lockSkip = 0;
  g_firstPoll = true;
}

void IO_Shutdown() {
  InputLog_Close();
  InputRecorder_Reset();
  VirtualKey_DeleteAll();
}

void IO_Step() {
  // Poll only ever sets edge flags, so they must be zeroed first or a press would last beyond its
  // step. Log playback starts from the same zeroed edges.
  std::memset(g_in.keys.pressed, 0, kIOKeyCount);
  std::memset(g_in.keys.released, 0, kIOKeyCount);
  for (int d = 0; d < kIODeviceCount; ++d) {
    std::memset(g_in.mousePressed[d], 0, kIOButtonCount);
    std::memset(g_in.mouseReleased[d], 0, kIOButtonCount);
    g_in.wheelUp[d] = g_in.wheelDown[d] = 0;
  }
  // A log played back stands for the whole input: nothing is polled, and neither the pads, the
  // virtual keys nor the recorder run.
  if (InputLog_Playing()) {
    InputLog_PlayFrame();
    return;
  }
  // The order matters: the delta needs the position just polled, and the recorder follows the pads
  // and virtual keys so that it records, or in playback overwrites, what they left. The log comes
  // last and sees the final state of the frame.
  Poll();
  MouseDelta();
  Gamepad_Update();
  VirtualKey_Update();
  InputRecorder_Step();
  InputLog_RecordFrame();
}

// Covers the text, the keyboard and the mouse of device 0 on both sides. Other devices, positions,
// touch records and the key map stay as they are.
void IO_Clear() {
  g_in.text.length = 0;
  g_in.text.chars[0] = 0;
  g_raw.text.length = 0;
  g_raw.text.chars[0] = 0;
  ClearKeyboardBoth();
  ClearStepMouse(0);
  ClearLiveMouse();
}

// ---- step state --------------------------------------------------------------------------------

bool IO_KeyDown(int32_t key) { return KeyOk(key) && g_in.keys.down[key]; }
bool IO_KeyPressed(int32_t key) { return KeyOk(key) && g_in.keys.pressed[key]; }
bool IO_KeyReleased(int32_t key) { return KeyOk(key) && g_in.keys.released[key]; }

bool IO_MouseButtonDown(int32_t b, int32_t d) { return ButtonOk(b) && DeviceOk(d) && g_in.mouseDown[d][b - 1]; }
bool IO_MouseButtonPressed(int32_t b, int32_t d) {
  return ButtonOk(b) && DeviceOk(d) && g_in.mousePressed[d][b - 1];
}
bool IO_MouseButtonReleased(int32_t b, int32_t d) {
  return ButtonOk(b) && DeviceOk(d) && g_in.mouseReleased[d][b - 1];
}
bool IO_MouseWheelUp(int32_t d) { return DeviceOk(d) && g_in.wheelUp[d]; }
bool IO_MouseWheelDown(int32_t d) { return DeviceOk(d) && g_in.wheelDown[d]; }

namespace {
// bytes must have kIOKeyCount entries, which each array of IOKeyArrays has.
bool AnyOf(const uint8_t* bytes) {
  for (int k = 0; k < kIOKeyCount; ++k)
    if (bytes[k]) return true;
  return false;
}
}  // namespace

bool IO_AnyKeyDown() { return AnyOf(g_in.keys.down); }
bool IO_AnyKeyPressed() { return AnyOf(g_in.keys.pressed); }
bool IO_AnyKeyReleased() { return AnyOf(g_in.keys.released); }
// Points into the step state, so a caller can write the flags. The three checks above scan the key
// arrays instead and do not look at them.
uint8_t* IO_AnyKeyFlags() { return g_in.anyKey; }

int32_t IO_GetKey() { return g_in.key; }
void IO_SetKey(int32_t key) {
  if (key <= 255) g_in.key = key;
}
int32_t IO_GetLastKey() { return g_in.lastKey; }
void IO_SetLastKey(int32_t key) {
  // Both sides are set, or the next poll would bring the old last key back.
  g_in.lastKey = g_raw.lastKey = key;
  g_raw.key = 0;
}
int32_t IO_GetLastChar() { return g_in.lastChar; }
// Reduced to a signed byte, which makes codes from 128 to 255 negative; 200 becomes -56.
// Characters typed by the player do not pass through here and keep their full code point.
void IO_SetLastChar(int32_t ch) { g_in.lastChar = g_raw.lastChar = int32_t(int8_t(ch)); }

std::string IO_GetKeyboardString() {
  std::string s;
  EncodeText(g_in.text, s);
  return s;
}

void IO_SetKeyboardString(const char* utf8) {
  IOTypedText& t = g_in.text;
  // Null or empty text leaves the length 0. Longer text is cut at kKeyboardStringMax code points,
  // not bytes.
  t.length = 0;
  const char* p = utf8 ? utf8 : "";
  while (*p && t.length < kKeyboardStringMax) t.chars[t.length++] = UTF8_DecodeChar(&p);
  t.chars[t.length] = 0;
  // The live text has to match, because typing appends to it and the next poll copies it over the
  // step text.
  g_raw.text = t;
}

int32_t IO_KeyboardStringLength() { return g_in.text.length; }

int32_t IO_GetMouseButton(int32_t d) { return DeviceOk(d) ? g_in.mouseButton[d] : 0; }
void IO_SetMouseButton(int32_t d, int32_t b) {
  // Sets the step side alone; for device 0 a later poll puts the live mouse's button back.
  if (DeviceOk(d) && ButtonOk(b)) g_in.mouseButton[d] = b;
}
int32_t IO_GetMouseLastButton(int32_t d) { return DeviceOk(d) ? g_in.mouseLastButton[d] : 0; }
void IO_SetMouseLastButton(int32_t d, int32_t b) {
  if (DeviceOk(d) && ButtonOk(b)) g_in.mouseLastButton[d] = b;
}

int32_t IO_GetKeyMap(int32_t key) { return MapKey(key); }
void IO_SetKeyMap(int32_t key, int32_t mapped) {
  // The map is applied as key messages arrive, so a change affects later messages and leaves keys
  // already recorded as they are.
  if (KeyOk(key)) g_in.keyMap[key] = mapped;
}

void IO_ClearKey(int32_t key) {
  if (!KeyOk(key)) return;
  // Both sides are cleared, since a live down flag left set would return with the next poll. The
  // current and last key stay.
  for (IOKeyArrays* k : {&g_in.keys, &g_raw.keys}) k->down[key] = k->pressed[key] = k->released[key] = 0;
}

void IO_ClearMouseButton(int32_t b, int32_t d) {
  if (!ButtonOk(b) || !DeviceOk(d)) return;
  g_in.mouseDown[d][b - 1] = g_in.mousePressed[d][b - 1] = g_in.mouseReleased[d][b - 1] = 0;
  if (d == 0) g_raw.mouseDown[b - 1] = g_raw.mousePressed[b - 1] = g_raw.mouseReleased[b - 1] = 0;
}

int32_t IO_WindowMouseX() { return g_in.windowMouseX; }
int32_t IO_WindowMouseY() { return g_in.windowMouseY; }
int32_t IO_DeviceWindowX(int32_t d) { return DeviceOk(d) ? g_in.deviceX[d] : 0; }
int32_t IO_DeviceWindowY(int32_t d) { return DeviceOk(d) ? g_in.deviceY[d] : 0; }
int32_t IO_MouseDeltaX() { return g_in.deltaX; }
int32_t IO_MouseDeltaY() { return g_in.deltaY; }

bool IO_MouseLocked() { return g_in.mouseLocked; }
void IO_SetMouseLocked(bool on) {
  if (g_in.mouseLocked == on) return;
  // The next ten locked frames report no movement. Asking for the state already set returns above,
  // so it does not start the count again.
  g_in.lockSkip = 10;
  g_in.mouseLocked = on;
}

const TouchPoint* IO_TouchTable() { return g_touch; }
// The frame copy changes only here and in IO_Init, so its readers get the same touches until the
// next copy, even while messages change the live table.
void IO_CopyTouchTable() { std::memcpy(g_touchFrame, g_touch, sizeof g_touch); }
const TouchPoint* IO_TouchTableFrameCopy() { return g_touchFrame; }

// ---- the saved game's block ----------------------------------------------------------------

namespace {
// Per device: window x, y, the button and last button, the five down flags; per touch record:
// state, x, y, pointer id. Both counts lead their part.
constexpr uint64_t kSavedDeviceBytes = 4 * (4 + kIOButtonCount);
constexpr uint64_t kSavedTouchBytes = 4 * 4;
constexpr uint64_t kSavedStateBytes = 4 + kIODeviceCount * kSavedDeviceBytes + 4 + kTouchRecordCount * kSavedTouchBytes;

}  // namespace

// The order written here is the format: IO_ReadState takes the values back in the same order, and
// the size constants above must change with it. Keyboard state, pressed and released edges and the
// wheel are not written.
void IO_WriteState(IBuffer* b) {
  PutS32(b, kIODeviceCount);
  for (int d = 0; d < kIODeviceCount; ++d) {
    PutS32(b, g_in.deviceX[d]);
    PutS32(b, g_in.deviceY[d]);
    PutS32(b, g_in.mouseButton[d]);
    PutS32(b, g_in.mouseLastButton[d]);
    for (int k = 0; k < kIOButtonCount; ++k) PutS32(b, g_in.mouseDown[d][k]);
  }
  PutS32(b, kTouchRecordCount);
  for (const TouchPoint& t : g_touch) {
    PutS32(b, int32_t(t.state));
    PutS32(b, t.x);
    PutS32(b, t.y);
    PutS32(b, t.pointerId);
  }
  VirtualKey_WriteAll(b);
}

bool IO_ReadState(IBuffer* b) {
  // The block has one size: anything shorter, or other counts, is refused before a value is set.
  if (b->BytesLeft() < kSavedStateBytes) return false;
  const int32_t start = b->Position();
  // Both counts are compared before any device or touch value is taken. On refusal the position
  // goes back to the start of the block, so the caller finds the buffer where it was.
  if (TakeS32(b) != kIODeviceCount) {
    b->Seek(0, start);
    return false;
  }
  // Moves on from the current position, over the device values to the touch count; the other seeks
  // here count from the buffer's beginning.
  b->Seek(1, int32_t(kIODeviceCount * kSavedDeviceBytes));
  if (TakeS32(b) != kTouchRecordCount) {
    b->Seek(0, start);
    return false;
  }
  // The virtual keys follow; they are checked (and taken) before anything else is set.
  b->Seek(0, start + int32_t(kSavedStateBytes));
  if (!VirtualKey_ReadAll(b)) {
    b->Seek(0, start);
    return false;
  }
  // The end of the virtual keys is remembered because the reading now goes back to the start, past
  // the first count of 4 bytes.
  const int32_t end = b->Position();
  b->Seek(0, start + 4);
  for (int d = 0; d < kIODeviceCount; ++d) {
    g_in.deviceX[d] = TakeS32(b);
    g_in.deviceY[d] = TakeS32(b);
    g_in.mouseButton[d] = TakeS32(b);
    g_in.mouseLastButton[d] = TakeS32(b);
    // Any non-zero value becomes 1, so the flags stay 0 or 1 whatever the block holds.
    for (int k = 0; k < kIOButtonCount; ++k) g_in.mouseDown[d][k] = TakeS32(b) != 0;
  }
  g_in.windowMouseX = g_in.deviceX[0];
  g_in.windowMouseY = g_in.deviceY[0];
  // Steps over the touch count, which was checked above.
  TakeS32(b);
  for (TouchPoint& t : g_touch) {
    t.state = uint32_t(TakeS32(b));
    t.x = TakeS32(b);
    t.y = TakeS32(b);
    t.pointerId = TakeS32(b);
  }
  // Leaves the buffer behind the virtual keys, ready for whatever follows the block.
  b->Seek(0, end);
  return true;
}
