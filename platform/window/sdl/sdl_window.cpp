// The SDL2 window: SDL events become the runner's window messages (virtual keys, the generic
// modifier codes with the right-hand flag, buttons 1-5, the wheel, typed code points, touch,
// focus, size and close), and the desktop services go to SDL's video subsystem.
#include "platform/window/sdl/sdl_window.h"

#include <SDL.h>

#include "platform/window/sdl/box_process.h"
#include "platform/window/sdl/x11_desktop.h"

#include <cstdlib>
#include <deque>

namespace plat::window {
namespace {

struct KeyPair {
  int32_t sdl;
  int32_t vk;
};

// SDL key codes and the virtual keys they stand for. Letters and digits go by the layout's key
// code, as the virtual keys do.
constexpr KeyPair kKeys[] = {
    {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9}, {SDLK_CLEAR, 12}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13},
    {SDLK_PAUSE, 19}, {SDLK_CAPSLOCK, 20}, {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32},
    {SDLK_PAGEUP, 33}, {SDLK_PAGEDOWN, 34}, {SDLK_END, 35}, {SDLK_HOME, 36}, {SDLK_LEFT, 37},
    {SDLK_UP, 38}, {SDLK_RIGHT, 39}, {SDLK_DOWN, 40}, {SDLK_SELECT, 41}, {SDLK_EXECUTE, 43},
    {SDLK_PRINTSCREEN, 44}, {SDLK_INSERT, 45}, {SDLK_DELETE, 46}, {SDLK_HELP, 47},
    {SDLK_LGUI, 91}, {SDLK_RGUI, 92}, {SDLK_APPLICATION, 93}, {SDLK_SLEEP, 95},
    {SDLK_KP_0, 96}, {SDLK_KP_1, 97}, {SDLK_KP_2, 98}, {SDLK_KP_3, 99}, {SDLK_KP_4, 100},
    {SDLK_KP_5, 101}, {SDLK_KP_6, 102}, {SDLK_KP_7, 103}, {SDLK_KP_8, 104}, {SDLK_KP_9, 105},
    {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107}, {SDLK_KP_MINUS, 109}, {SDLK_KP_PERIOD, 110},
    {SDLK_KP_DIVIDE, 111}, {SDLK_F1, 112}, {SDLK_F2, 113}, {SDLK_F3, 114}, {SDLK_F4, 115},
    {SDLK_F5, 116}, {SDLK_F6, 117}, {SDLK_F7, 118}, {SDLK_F8, 119}, {SDLK_F9, 120},
    {SDLK_F10, 121}, {SDLK_F11, 122}, {SDLK_F12, 123}, {SDLK_F13, 124}, {SDLK_F14, 125},
    {SDLK_F15, 126}, {SDLK_F16, 127}, {SDLK_F17, 128}, {SDLK_F18, 129}, {SDLK_F19, 130},
    {SDLK_F20, 131}, {SDLK_F21, 132}, {SDLK_F22, 133}, {SDLK_F23, 134}, {SDLK_F24, 135},
    {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145}, {SDLK_LSHIFT, 16}, {SDLK_RSHIFT, 16},
    {SDLK_LCTRL, 17}, {SDLK_RCTRL, 17}, {SDLK_LALT, 18}, {SDLK_RALT, 18},
    {SDLK_SEMICOLON, 0xBA}, {SDLK_EQUALS, 0xBB}, {SDLK_COMMA, 0xBC}, {SDLK_MINUS, 0xBD},
    {SDLK_PERIOD, 0xBE}, {SDLK_SLASH, 0xBF}, {SDLK_BACKQUOTE, 0xC0}, {SDLK_LEFTBRACKET, 0xDB},
    {SDLK_BACKSLASH, 0xDC}, {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
};

// Virtual keys whose physical state has a scan code of its own (the side keys).
constexpr KeyPair kSideScancodes[] = {
    {SDL_SCANCODE_LSHIFT, 160}, {SDL_SCANCODE_RSHIFT, 161}, {SDL_SCANCODE_LCTRL, 162},
    {SDL_SCANCODE_RCTRL, 163},  {SDL_SCANCODE_LALT, 164},   {SDL_SCANCODE_RALT, 165},
};

// Buttons: SDL's left, middle, right, X1, X2 as the runner's 1, 3, 2, 4, 5.
int32_t ButtonNumber(uint8_t sdl) {
  switch (sdl) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    case SDL_BUTTON_X1: return 4;
    case SDL_BUTTON_X2: return 5;
    default: return 0;
  }
}

// Decodes one UTF-8 sequence of SDL's text event (always well formed).
uint32_t NextCodePoint(const unsigned char*& p) {
  uint32_t c = *p++;
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (more) c &= 0x3Fu >> more;
  while (more-- > 0 && (*p & 0xC0) == 0x80) c = (c << 6) | (*p++ & 0x3F);
  return c;
}

class SdlWindow final : public WindowBackend {
 public:
  ~SdlWindow() override { Destroy(); }

  bool Create(const CreateParams& p) override {
    if (m_window) return true;
    x11::CatchErrors();  // before SDL's video and the window: see x11_desktop.h
    x11::EndOnBrokenConnection();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      x11::EndWatch();
      return false;
    }
    x11::EndOnBrokenConnection();  // over any handler SDL's video set as it started
    m_videoUp = true;
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (p.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (p.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (p.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (p.hidden) flags |= SDL_WINDOW_HIDDEN;
    const int x = p.x < 0 ? int(SDL_WINDOWPOS_CENTERED) : p.x;
    const int y = p.y < 0 ? int(SDL_WINDOWPOS_CENTERED) : p.y;
    m_window = SDL_CreateWindow("", x, y, p.width, p.height, flags);
    if (!m_window) {
      x11::EndWatch();
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      m_videoUp = false;
      return false;
    }
    x11::WatchForDestruction(m_window);
    x11::WatchConnection(m_window);
    m_goneTold = false;
    SDL_StartTextInput();
    return true;
  }

  void Destroy() override {
    for (SDL_Cursor*& c : m_cursors) {
      if (c) SDL_FreeCursor(c);
      c = nullptr;
    }
    x11::UnwatchConnection();  // before SDL closes the connection the watch polls
    if (m_window) {
      SDL_StopTextInput();
      SDL_DestroyWindow(m_window);
      m_window = nullptr;
    }
    if (m_videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_videoUp = false;
    x11::EndWatch();  // after the display closed: its last errors may still be the lost window's
    m_pending.clear();
  }

  bool Exists() const override { return m_window != nullptr; }
  // None for a window another client destroyed: nothing may draw into it or ask it anything.
  void* NativeHandle() const override { return m_window && x11::StillThere(m_window) ? m_window : nullptr; }

  bool PollEvent(Event* out) override {
    while (m_pending.empty()) {
      SDL_Event e;
      if (!m_window || !SDL_PollEvent(&e)) return TellGone() && PollEvent(out);
      Translate(e);
    }
    *out = m_pending.front();
    m_pending.pop_front();
    return true;
  }

  bool WaitEvent(Event* out, int32_t timeoutMs) override {
    if (PollEvent(out)) return true;
    SDL_Event e;
    if (!m_window || !SDL_WaitEventTimeout(&e, timeoutMs)) return false;
    Translate(e);
    return PollEvent(out);
  }

  void SetTitle(const std::string& utf8) override {
    if (m_window) SDL_SetWindowTitle(m_window, utf8.c_str());
  }
  void Show() override {
    if (m_window) SDL_ShowWindow(m_window);
  }
  void Raise() override {
    if (m_window) SDL_RaiseWindow(m_window);
  }
  bool ClientSize(int32_t* w, int32_t* h) const override {
    if (!m_window) return false;
    int cw = 0, ch = 0;
    SDL_GetWindowSize(m_window, &cw, &ch);
    *w = cw;
    *h = ch;
    return true;
  }
  void ClientPosition(int32_t* x, int32_t* y) const override {
    int px = 0, py = 0;
    if (m_window) SDL_GetWindowPosition(m_window, &px, &py);
    *x = px;
    *y = py;
  }
  void FrameSize(int32_t* border, int32_t* caption) const override {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (m_window) SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right);
    *border = left;
    *caption = top > bottom ? top - bottom : 0;
  }
  void MoveClientTo(int32_t x, int32_t y) override {
    if (m_window) SDL_SetWindowPosition(m_window, x, y);
  }
  void SetClientSize(int32_t w, int32_t h) override {
    if (m_window) SDL_SetWindowSize(m_window, w, h);
  }
  void SetFullscreen(bool on) override {
    if (m_window) SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  void SetBordered(bool on) override {
    if (m_window) SDL_SetWindowBordered(m_window, on ? SDL_TRUE : SDL_FALSE);
  }
  void SetResizable(bool on) override {
    if (m_window) SDL_SetWindowResizable(m_window, on ? SDL_TRUE : SDL_FALSE);
  }
  void SetSizeLimits(int32_t minW, int32_t minH, int32_t maxW, int32_t maxH) override {
    if (!m_window) return;
    SDL_SetWindowMinimumSize(m_window, minW > 0 ? minW : 1, minH > 0 ? minH : 1);
    SDL_SetWindowMaximumSize(m_window, maxW > 0 ? maxW : 16384, maxH > 0 ? maxH : 16384);
  }
  bool HasFocus() const override {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS);
  }

  std::vector<Monitor> Monitors() const override {
    std::vector<Monitor> list;
    const int n = m_videoUp ? SDL_GetNumVideoDisplays() : 0;
    for (int i = 0; i < n; ++i) {
      SDL_Rect r;
      if (SDL_GetDisplayBounds(i, &r) != 0) continue;
      Monitor m;
      m.area = Rect{r.x, r.y, r.x + r.w, r.y + r.h};
      m.primary = i == 0;
      SDL_DisplayMode mode;
      if (SDL_GetCurrentDisplayMode(i, &mode) == 0) m.refreshHz = mode.refresh_rate;
      list.push_back(m);
    }
    return list;
  }
  double DisplayFrequency() const override {
    if (!m_window) return 0;
    SDL_DisplayMode mode;
    const int index = SDL_GetWindowDisplayIndex(m_window);
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
    return mode.refresh_rate;
  }

  void SetCursor(SystemCursor cursor) override {
    if (!m_window) return;
    if (cursor == SystemCursor::None) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    static constexpr SDL_SystemCursor kSdl[] = {
        SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_CROSSHAIR,
        SDL_SYSTEM_CURSOR_IBEAM,    SDL_SYSTEM_CURSOR_SIZENESW,  SDL_SYSTEM_CURSOR_SIZENS,
        SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZEWE,    SDL_SYSTEM_CURSOR_ARROW,
        SDL_SYSTEM_CURSOR_WAIT,     SDL_SYSTEM_CURSOR_HAND,      SDL_SYSTEM_CURSOR_NO,
        SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_SIZEALL,
    };
    const size_t i = size_t(cursor);
    if (!m_cursors[i]) m_cursors[i] = SDL_CreateSystemCursor(kSdl[i]);
    if (m_cursors[i]) SDL_SetCursor(m_cursors[i]);
    SDL_ShowCursor(SDL_ENABLE);
  }
  void WarpMouse(int32_t x, int32_t y) override {
    if (m_window) SDL_WarpMouseInWindow(m_window, x, y);
  }
  void GlobalMouse(int32_t* x, int32_t* y) const override {
    int gx = 0, gy = 0;
    if (m_videoUp) SDL_GetGlobalMouseState(&gx, &gy);
    *x = gx;
    *y = gy;
  }
  void CaptureMouse(bool on) override {
    if (m_window) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
  }
  bool KeyPhysicallyDown(int32_t vk) const override {
    if (!m_videoUp) return false;
    int count = 0;
    const uint8_t* state = SDL_GetKeyboardState(&count);
    auto down = [&](int32_t scancode) { return scancode >= 0 && scancode < count && state[scancode]; };
    for (const KeyPair& k : kSideScancodes)
      if (k.vk == vk) return down(k.sdl);
    for (const KeyPair& k : kKeys)
      if (k.vk == vk && down(SDL_GetScancodeFromKey(k.sdl))) return true;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
      return down(SDL_GetScancodeFromKey(vk >= 'A' && vk <= 'Z' ? vk + 32 : vk));
    return false;
  }
  bool NumLockOn() const override { return m_videoUp && (SDL_GetModState() & KMOD_NUM); }
  void SetNumLock(bool on) override {
    if (!m_videoUp) return;
    const SDL_Keymod m = SDL_GetModState();
    SDL_SetModState(SDL_Keymod(on ? (m | KMOD_NUM) : (m & ~KMOD_NUM)));
  }

  bool ClipboardHasText() const override { return m_videoUp && SDL_HasClipboardText(); }
  std::string ClipboardText() const override {
    if (!m_videoUp) return {};
    char* text = SDL_GetClipboardText();
    std::string s = text ? text : "";
    SDL_free(text);
    return s;
  }
  bool SetClipboardText(const std::string& utf8) override {
    return m_videoUp && SDL_SetClipboardText(utf8.c_str()) == 0;
  }

  // The box is shown by a program of its own (box_process.h says why): on X11 as a dialog of the
  // game's window, elsewhere (Wayland) through SDL's own message box in that program.
  int32_t ShowMessageBox(const MessageBoxRequest& request, std::string* why) override {
    box::Request r;
    r.error = request.error;
    r.title = request.title;
    r.text = request.text;
    r.buttons = request.buttons;
    if (r.buttons.empty()) r.buttons.push_back("OK");
    unsigned long over = 0;
    if (!x11::DisplayAndWindow(m_window, &r.display, &over)) {
      // No window of X11's to be a dialog of (none yet, or one SDL made on another of its
      // drivers): the box goes on the X display the desktop names, as a window of its own, and
      // only a desktop with no X display (Wayland's) has SDL's box.
      const char* display = std::getenv("DISPLAY");
      if (display && *display && !std::getenv("WAYLAND_DISPLAY")) r.display = display;
    }
    r.over = over;
    if (m_window) x11::LetThePointerGo(m_window);
    const int32_t chosen = box::Show(r, why);
    // Without a window manager the keyboard goes nowhere when the box's window goes.
    if (m_window && !x11::WindowGone()) x11::TakeFocusBack(m_window);
    return chosen;
  }

  bool PlaceOnDesktop(const Rect& area) override {
    if (!m_window) return false;
    SDL_SetWindowBordered(m_window, SDL_FALSE);
    SDL_SetWindowPosition(m_window, area.left, area.top);
    SDL_SetWindowSize(m_window, area.right - area.left, area.bottom - area.top);
    if (x11::PlaceOnDesktop(m_window)) return true;
    SDL_ShowWindow(m_window);  // no desktop to go on: shown over the area
    return false;
  }
  bool Occluded() override {
    if (!m_window) return false;
    std::vector<Rect> monitors;
    for (const Monitor& m : Monitors()) monitors.push_back(m.area);
    const int32_t x = x11::Occluded(m_window, monitors);
    if (x >= 0) return x == 1;
    return (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
  }
  bool DesktopPointer(int32_t* x, int32_t* y, uint32_t* buttons) const override {
    if (!m_window) return false;
    if (x11::Pointer(m_window, x, y, buttons)) return true;
    int gx = 0, gy = 0;
    const uint32_t held = SDL_GetGlobalMouseState(&gx, &gy);
    *x = gx;
    *y = gy;
    *buttons = ((held & SDL_BUTTON_LMASK) ? 1u : 0u) | ((held & SDL_BUTTON_RMASK) ? 2u : 0u) |
               ((held & SDL_BUTTON_MMASK) ? 4u : 0u);
    return true;
  }

 private:
  void Push(const Event& e) { m_pending.push_back(e); }

  // A window another client destroyed is closed, once: the game ends as when the player
  // closes it. True when the close was queued now.
  bool TellGone() {
    if (m_goneTold || !m_window || !x11::WindowGone()) return false;
    m_goneTold = true;
    Event ev;
    ev.kind = EventKind::Close;
    Push(ev);
    return true;
  }

  void Translate(const SDL_Event& e) {
    Event ev;
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool extended = false;
        const int32_t vk = VirtualKeyFromSdlKeycode(e.key.keysym.sym, &extended);
        if (!vk) return;
        ev.kind = e.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
        ev.key = vk;
        ev.extended = extended;
        ev.repeat = e.key.repeat != 0;
        ev.system = (e.key.keysym.mod & KMOD_ALT) != 0;
        Push(ev);
        // Keys whose typed character is a control code type it, as text input does not.
        if (e.type == SDL_KEYDOWN && (vk == 8 || vk == 9 || vk == 13 || vk == 27)) {
          Event c;
          c.kind = EventKind::Char;
          c.ch = uint32_t(vk);
          Push(c);
        }
        return;
      }
      case SDL_TEXTINPUT: {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(e.text.text); *p;) {
          ev.kind = EventKind::Char;
          ev.ch = NextCodePoint(p);
          Push(ev);
        }
        return;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        ev.kind = EventKind::MouseMove;
        ev.x = e.motion.x;
        ev.y = e.motion.y;
        Push(ev);
        return;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) return;
        ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::ButtonDown : EventKind::ButtonUp;
        ev.button = ButtonNumber(e.button.button);
        if (!ev.button) return;
        ev.x = e.button.x;
        ev.y = e.button.y;
        Push(ev);
        return;
      case SDL_MOUSEWHEEL: {
        const int32_t d = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (!d) return;
        ev.kind = EventKind::Wheel;
        ev.delta = d * 120;
        Push(ev);
        return;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int32_t w = 0, h = 0;
        ClientSize(&w, &h);
        ev.kind = e.type == SDL_FINGERDOWN   ? EventKind::PointerDown
                  : e.type == SDL_FINGERUP ? EventKind::PointerUp
                                           : EventKind::PointerMove;
        // Pointer id 0 stands for the mouse; fingers count from 1.
        ev.pointer = int32_t(e.tfinger.fingerId & 0x7FFFFFFF) + 1;
        ev.x = int32_t(e.tfinger.x * float(w));
        ev.y = int32_t(e.tfinger.y * float(h));
        Push(ev);
        return;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            ev.kind = EventKind::Activated;
            Push(ev);
            ev.kind = EventKind::FocusGained;
            Push(ev);
            return;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            ev.kind = EventKind::Deactivated;
            Push(ev);
            ev.kind = EventKind::FocusLost;
            Push(ev);
            return;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            ev.kind = EventKind::Resized;
            ev.x = e.window.data1;
            ev.y = e.window.data2;
            Push(ev);
            return;
          case SDL_WINDOWEVENT_CLOSE:
            ev.kind = EventKind::Close;
            Push(ev);
            return;
          default: return;
        }
      case SDL_QUIT:
        ev.kind = EventKind::Close;
        Push(ev);
        return;
      case SDL_SYSWMEVENT:
        x11::NoteEvent(e);
        TellGone();
        return;
      default: return;
    }
  }

  SDL_Window* m_window = nullptr;
  bool m_videoUp = false;
  bool m_goneTold = false;  // the close for a window destroyed from outside was queued
  std::deque<Event> m_pending;
  SDL_Cursor* m_cursors[15] = {};
};

}  // namespace

int32_t VirtualKeyFromSdlKeycode(int32_t keycode, bool* extended) {
  if (extended) *extended = keycode == SDLK_RCTRL || keycode == SDLK_RALT;
  if (keycode >= 'a' && keycode <= 'z') return keycode - 32;
  if (keycode >= '0' && keycode <= '9') return keycode;
  for (const KeyPair& k : kKeys)
    if (k.sdl == keycode) return k.vk;
  return 0;
}

WindowBackend* CreateSdlWindowBackend() { return new SdlWindow(); }

#if defined(__SANITIZE_ADDRESS__)
// The leak check of an address-sanitizer build. SDL's video on X11 (its input method and screen
// saver support) connects to the session bus through libdbus, which keeps what it made for that
// to the end of the process: SDL leaves libdbus's shutdown to the application, and the runner
// links no libdbus to call it. Those blocks are the system library's, allocated inside it, and
// are not reported; the runner's own leaks still are, in a window as off screen.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

bool SdlDisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

}  // namespace plat::window
