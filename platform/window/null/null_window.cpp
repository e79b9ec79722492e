/*
 * Answers the window calls from the object's own fields, so a setter's effect shows in the
 * matching getter at once and no event is queued for it. Create seeds the client rectangle and the
 * style flags, and later move, resize and desktop calls overwrite those same fields. ClientSize
 * fails while the window is not created, whereas the position and frame getters answer regardless.
 */
#include "platform/window/null/null_window.h"

#include <algorithm>

namespace plat::window {

bool NullWindowBackend::Create(const CreateParams& p) {
  created = true;
  params = p;
  clientW = p.width;
  clientH = p.height;
  clientX = p.x < 0 ? 0 : p.x;
  clientY = p.y < 0 ? 0 : p.y;
  fullscreen = p.fullscreen;
  bordered = !p.borderless;
  resizable = p.resizable;
  shown = !p.hidden;
  return true;
}

bool NullWindowBackend::PollEvent(Event* out) {
  // An empty queue leaves *out untouched; WaitEvent relies on this call too, so it never blocks.
  if (events.empty()) return false;
  *out = events.front();
  events.pop_front();
  return true;
}

bool NullWindowBackend::ClientSize(int32_t* w, int32_t* h) const {
  if (!created) return false;
  *w = clientW;
  *h = clientH;
  return true;
}

void NullWindowBackend::ClientPosition(int32_t* x, int32_t* y) const {
  *x = clientX;
  *y = clientY;
}

// The stored sizes survive a borderless spell and count again once the border returns.
void NullWindowBackend::FrameSize(int32_t* b, int32_t* c) const {
  *b = bordered ? border : 0;
  *c = bordered ? caption : 0;
}

void NullWindowBackend::MoveClientTo(int32_t x, int32_t y) {
  clientX = x;
  clientY = y;
}

void NullWindowBackend::SetClientSize(int32_t w, int32_t h) {
  clientW = w;
  clientH = h;
}

// Only recorded: SetClientSize does not clamp to these.
void NullWindowBackend::SetSizeLimits(int32_t a, int32_t b, int32_t c, int32_t d) {
  minW = a;
  minH = b;
  maxW = c;
  maxH = d;
}

void NullWindowBackend::SetCursor(SystemCursor c) {
  cursor = c;
  ++cursorSets;
}

void NullWindowBackend::WarpMouse(int32_t x, int32_t y) {
  warpX = x;
  warpY = y;
}

void NullWindowBackend::GlobalMouse(int32_t* x, int32_t* y) const {
  *x = globalX;
  *y = globalY;
}

bool NullWindowBackend::PlaceOnDesktop(const Rect& area) {
  onDesktop = true;
  desktopArea = area;
  clientX = area.left;
  clientY = area.top;
  // An area from left -1920 to right 0 gives clientX -1920 and width 1920.
  clientW = area.right - area.left;
  clientH = area.bottom - area.top;
  bordered = false;
  shown = true;
  return true;
}

bool NullWindowBackend::DesktopPointer(int32_t* x, int32_t* y, uint32_t* buttons) const {
  if (!desktopPointer) return false;
  *x = globalX;
  *y = globalY;
  *buttons = globalButtons;
  return true;
}

void NullWindowBackend::CaptureMouse(bool on) {
  // Repeated calls with the same value count too.
  if (on) ++captures;
  else ++releases;
  captured = on;
}

bool NullWindowBackend::KeyPhysicallyDown(int32_t vk) const {
  return std::find(physicalKeys.begin(), physicalKeys.end(), vk) != physicalKeys.end();
}

bool NullWindowBackend::SetClipboardText(const std::string& utf8) {
  clipboard = utf8;
  clipboardHasText = !utf8.empty();
  return true;
}

int32_t NullWindowBackend::ShowMessageBox(const MessageBoxRequest& request, std::string* why) {
  // Recorded before the hook runs, so the request can be seen while the hook holds the caller.
  messageBoxes.push_back(request);
  int32_t answer = 0;
  // The hook wins and leaves queued answers unused; with neither, the answer stays 0, the first
  // button.
  if (onMessageBox) {
    answer = onMessageBox(request);
  } else if (!messageBoxAnswers.empty()) {
    answer = messageBoxAnswers.front();
    messageBoxAnswers.pop_front();
  }
  if (answer < 0 && why) *why = messageBoxWhy;
  return answer;
}

}  // namespace plat::window
