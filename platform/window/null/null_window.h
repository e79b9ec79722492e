// A window with no display behind it: for tests and -headless runs. Everything it is asked is
// kept in plain fields a test can read or set: events to hand out, the client rectangle, the
// monitors, the clipboard, the keys held, and the answers its message boxes give (oldest
// first; with none queued a box answers its default button). A test that sets `onMessageBox`
// answers the boxes itself, and may hold the caller there, as a real modal box does.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace plat::window {

class NullWindowBackend final : public WindowBackend {
 public:
  bool created = false;
  CreateParams params;
  std::deque<Event> events;
  std::string title;
  int32_t clientX = 0, clientY = 0, clientW = 0, clientH = 0;
  int32_t border = 0, caption = 0;
  bool fullscreen = false, bordered = true, resizable = false, focus = true, shown = false;
  int32_t minW = 0, minH = 0, maxW = 0, maxH = 0;
  std::vector<Monitor> monitors;
  double frequency = 0;
  SystemCursor cursor = SystemCursor::Arrow;
  int32_t cursorSets = 0;
  int32_t warpX = -1, warpY = -1, globalX = 0, globalY = 0;
  int32_t captures = 0, releases = 0;
  bool captured = false;
  std::vector<int32_t> physicalKeys;
  bool numLock = false;
  bool clipboardHasText = false;
  std::string clipboard;
  std::deque<int32_t> messageBoxAnswers;
  std::vector<MessageBoxRequest> messageBoxes;
  std::function<int32_t(const MessageBoxRequest&)> onMessageBox;
  std::string messageBoxWhy;  // what a box that answers -1 says happened (empty: nothing)
  // None: no display. A test may set any address to stand for a window on a display, for what
  // asks whether the player can see the window (nothing may draw into it).
  void* nativeHandle = nullptr;
  // Live wallpaper: where the window was placed, whether it counts as hidden, and the desktop
  // pointer's buttons (its position is globalX, globalY; desktopPointer false: unreadable).
  bool onDesktop = false;
  Rect desktopArea;
  bool occluded = false;
  int32_t occlusionTests = 0;
  bool desktopPointer = true;
  uint32_t globalButtons = 0;

  bool Create(const CreateParams& p) override;
  void Destroy() override { created = false; }
  bool Exists() const override { return created; }
  void* NativeHandle() const override { return nativeHandle; }
  bool PollEvent(Event* out) override;
  bool WaitEvent(Event* out, int32_t) override { return PollEvent(out); }
  void SetTitle(const std::string& utf8) override { title = utf8; }
  void Show() override { shown = true; }
  void Raise() override { shown = true; }
  bool ClientSize(int32_t* w, int32_t* h) const override;
  void ClientPosition(int32_t* x, int32_t* y) const override;
  void FrameSize(int32_t* b, int32_t* c) const override;
  void MoveClientTo(int32_t x, int32_t y) override;
  void SetClientSize(int32_t w, int32_t h) override;
  void SetFullscreen(bool on) override { fullscreen = on; }
  void SetBordered(bool on) override { bordered = on; }
  void SetResizable(bool on) override { resizable = on; }
  void SetSizeLimits(int32_t a, int32_t b, int32_t c, int32_t d) override;
  bool HasFocus() const override { return created && focus; }
  std::vector<Monitor> Monitors() const override { return monitors; }
  double DisplayFrequency() const override { return frequency; }
  void SetCursor(SystemCursor c) override;
  void WarpMouse(int32_t x, int32_t y) override;
  void GlobalMouse(int32_t* x, int32_t* y) const override;
  void CaptureMouse(bool on) override;
  bool KeyPhysicallyDown(int32_t vk) const override;
  bool NumLockOn() const override { return numLock; }
  void SetNumLock(bool on) override { numLock = on; }
  bool ClipboardHasText() const override { return clipboardHasText; }
  std::string ClipboardText() const override { return clipboard; }
  bool SetClipboardText(const std::string& utf8) override;
  int32_t ShowMessageBox(const MessageBoxRequest& request, std::string* why) override;
  bool PlaceOnDesktop(const Rect& area) override;
  bool Occluded() override {
    ++occlusionTests;
    return occluded;
  }
  bool DesktopPointer(int32_t* x, int32_t* y, uint32_t* buttons) const override;
};

}  // namespace plat::window
