// The game window and what the desktop around it offers: its messages (already translated to
// the runner's virtual-key codes and button numbers), size, position, full screen, border,
// cursors, monitors, the clipboard and message boxes. Back ends: window/sdl (SDL2) and
// window/null (no display; tests script its events and answer its message boxes). Only the
// shell's start-up names a back end. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat::window {

// One message from the window, in the terms the runner's message handling uses.
enum class EventKind : uint8_t {
  KeyDown,        // key: virtual key (the generic VK_SHIFT/VK_CONTROL/VK_MENU for modifiers),
                  // extended: the right-hand Ctrl/Alt, repeat: auto-repeat, system: Alt held
  KeyUp,
  Char,           // ch: one code point of typed text
  MouseMove,      // x, y: client position
  ButtonDown,     // button 1-5 (left, right, middle, extra 1, extra 2), x, y
  ButtonUp,
  Wheel,          // delta: positive away from the user
  PointerDown,    // touch: pointer id, x, y (client)
  PointerMove,
  PointerUp,
  FocusGained,    // keyboard focus
  FocusLost,
  Activated,      // the application became active / inactive
  Deactivated,
  Resized,        // the client size changed: x, y hold the new size
  SizingEnded,    // the user finished resizing with the mouse
  Close,          // the user asked to close the window
  DevicesChanged, // an input device came or went
};

struct Event {
  EventKind kind = EventKind::Close;
  int32_t key = 0;
  bool extended = false, repeat = false, system = false;
  uint32_t ch = 0;
  int32_t button = 0;
  int32_t x = 0, y = 0;
  int32_t delta = 0;
  int32_t pointer = 0;
};

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct Monitor {
  Rect area;      // desktop coordinates
  bool primary = false;
  double refreshHz = 0;
};

// The system cursors, in the order of the runner's cursor table.
enum class SystemCursor : uint8_t {
  Arrow, None, Cross, IBeam, SizeNESW, SizeNS, SizeNWSE, SizeWE, UpArrow, Wait, Hand, No,
  AppStarting, Help, SizeAll,
};

// Buttons of a message box, and the answer: the index of the button chosen, -1 when none was:
// the box could not be shown, was closed without a choice, or was ended by a stop request
// (System_StopRequested) while it was up. The box never holds the caller beyond its answer or
// that stop; a box that does not come up within a bound counts as one that could not be shown.
struct MessageBoxRequest {
  std::string title, text;
  std::vector<std::string> buttons;  // first one is the default
  bool error = false;
};

struct CreateParams {
  int32_t x = -1, y = -1;  // outer position; -1 centres on the primary display
  int32_t width = 640, height = 480;  // client size
  bool resizable = false, borderless = false, fullscreen = false, hidden = false;
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  virtual bool Create(const CreateParams& params) = 0;
  virtual void Destroy() = 0;
  virtual bool Exists() const = 0;
  // The handle the graphics back end draws into (an SDL window for window/sdl); null for none.
  virtual void* NativeHandle() const = 0;
  // Takes the next pending message; false when none is left.
  virtual bool PollEvent(Event* out) = 0;
  // Waits up to timeoutMs for a message (a dialog's own loop); false when none came. The null
  // back end never waits: a test queues its answers first.
  virtual bool WaitEvent(Event* out, int32_t timeoutMs) = 0;

  virtual void SetTitle(const std::string& utf8) = 0;
  virtual void Show() = 0;
  virtual void Raise() = 0;
  // Client size; false when it cannot be read.
  virtual bool ClientSize(int32_t* w, int32_t* h) const = 0;
  // The client area's top-left corner in desktop coordinates.
  virtual void ClientPosition(int32_t* x, int32_t* y) const = 0;
  // Frame sizes around the client: left/right border, caption (0 when borderless).
  virtual void FrameSize(int32_t* border, int32_t* caption) const = 0;
  virtual void MoveClientTo(int32_t x, int32_t y) = 0;
  virtual void SetClientSize(int32_t w, int32_t h) = 0;
  virtual void SetFullscreen(bool on) = 0;
  virtual void SetBordered(bool on) = 0;
  virtual void SetResizable(bool on) = 0;
  virtual void SetSizeLimits(int32_t minW, int32_t minH, int32_t maxW, int32_t maxH) = 0;  // 0: none
  virtual bool HasFocus() const = 0;

  virtual std::vector<Monitor> Monitors() const = 0;
  // The refresh rate of the display the window is on; 0 when unknown.
  virtual double DisplayFrequency() const = 0;

  virtual void SetCursor(SystemCursor cursor) = 0;
  virtual void WarpMouse(int32_t x, int32_t y) = 0;  // client coordinates
  virtual void GlobalMouse(int32_t* x, int32_t* y) const = 0;
  virtual void CaptureMouse(bool on) = 0;
  // Whether a key is physically down now (virtual-key codes, the side keys included).
  virtual bool KeyPhysicallyDown(int32_t vk) const = 0;
  virtual bool NumLockOn() const = 0;
  virtual void SetNumLock(bool on) = 0;

  virtual bool ClipboardHasText() const = 0;
  virtual std::string ClipboardText() const = 0;
  // Empties the clipboard, then puts the text on it when it is not empty.
  virtual bool SetClipboardText(const std::string& utf8) = 0;

  // The answer (see MessageBoxRequest); with -1, *why (when asked) says what happened in the words
  // of the console's line that follows the box's title ("could not be shown on this desktop (...)"
  // with the system's reason, "was ended by a stop request"); empty when the back end cannot tell.
  virtual int32_t ShowMessageBox(const MessageBoxRequest& request, std::string* why) = 0;

  // ---- live wallpaper ----
  // Makes the window the desktop's background over `area` (desktop coordinates) and shows it:
  // on X11 a window of the desktop type (_NET_WM_WINDOW_TYPE_DESKTOP) without a border, below
  // every other window, on every workspace, out of the task bar and the pager. False when the
  // display has no such place (the window is then only shown over the area).
  virtual bool PlaceOnDesktop(const Rect& area) = 0;
  // Whether nothing of the window can be seen: it is not mapped, minimised or hidden
  // (_NET_WM_STATE_HIDDEN), or every part of it on the monitors lies under other opaque
  // windows (the desktop's own windows and translucent ones do not cover it). False when the
  // back end cannot tell.
  virtual bool Occluded() = 0;
  // The pointer anywhere on the desktop, whichever window it is over: desktop coordinates and
  // the buttons held (bit n-1 for the runner's button n: 1 left, 2 right, 3 middle). False when
  // the back end cannot read it.
  virtual bool DesktopPointer(int32_t* x, int32_t* y, uint32_t* buttons) const = 0;
};

}  // namespace plat::window

namespace plat::window {

// ---- a display that goes away ------------------------------------------------------------------
// The display server can end, or close the game's connection (xkill does, for the client that
// made a window), at any moment: while a frame runs, while the game loads, while a message box is
// up. Nothing can be asked of the window, the graphics device or SDL's video after that (a request
// on the dead connection may wait for ever), so the process ends at once, where the loss is
// found, without its shutdown: a line on standard error names the display, the clean-up set here
// runs, and the process exits with kDisplayLostExitStatus, which says "the display was lost" (a
// close ends with the game's own code, 0 by default; a game that failed to start or a fatal
// error with 1).
inline constexpr int kDisplayLostExitStatus = 74;  // sysexits.h's EX_IOERR: the connection's I/O failed
// What the clean-up may do: it runs once, on whichever thread found the loss (a back end's own
// watch, or the one whose request on the display failed), while the other threads still run; so
// it must not touch the window, the graphics device or any state the main thread keeps without a
// lock. The shell's removes the run's temporary folder. Set before the window is made; null: none.
using DisplayLostCleanup = void (*)();
void Display_SetLostCleanup(DisplayLostCleanup cleanup);
// For back ends, from any thread: says the display (its name, may be null) was lost, runs the
// clean-up and ends the process with kDisplayLostExitStatus. Called again (another thread found
// the loss too) it waits for that end. (No process is forked from this one without a program
// change, which would share the display's state but not the run: a message box has a program of
// its own.)
[[noreturn]] void Display_EndForLoss(const char* displayName);

// A private channel between a runner and the runner it started (one end of a socket pair each;
// no other process can write to it). Records are fixed-size and never split.
struct ForwardedMessage {
  uint32_t message = 0;
  uint32_t reserved = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
};
// Makes the pair; false when the system refuses. Both ends are non-blocking and close on exec
// (the starter makes the child's end inheritable when it starts the child).
bool ForwardChannel_MakePair(int32_t ends[2]);
bool ForwardChannel_Send(int32_t end, const ForwardedMessage& message);
// Takes the next whole record; false when none is waiting.
bool ForwardChannel_Receive(int32_t end, ForwardedMessage* out);
void ForwardChannel_Close(int32_t end);

}  // namespace plat::window
