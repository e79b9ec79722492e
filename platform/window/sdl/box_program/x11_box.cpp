// The message box on an X display (x11_box.h).
#include "platform/window/sdl/box_program/x11_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace box_program {
namespace {

// Sizes, in pixels.
constexpr int kMargin = 14;
constexpr int kSign = 32;         // the error or information sign's diameter
constexpr int kButtonGap = 10;
constexpr int kButtonPad = 14;    // between a button's text and its sides
constexpr int kButtonMinWidth = 76;
constexpr int kMinWidth = 240;
constexpr int kMaxTextWidth = 800;

// The box's display, for the handlers, which Xlib calls with nothing of ours.
std::string g_displayName;
void (*g_lost)(const std::string&) = nullptr;
// The first protocol error while the window is made (the display's refusal), and the count.
XErrorEvent g_refusal{};
int g_errors = 0;

// A request the display refused is noted, never the end of the box: the game's window may have
// gone (the dialog hint then names a missing window), and the box still shows.
int OnError(Display*, XErrorEvent* e) {
  if (g_errors++ == 0) g_refusal = *e;
  return 0;
}
// A connection that breaks (the server ended, or closed it) ends the program through `lost`; it
// must not return (Xlib would end the process its own way, saying so on the runner's output).
int OnBrokenConnection(Display*) {
  g_lost("the connection to the display \"" + g_displayName + "\" was lost");
  return 0;
}

std::string Refusal(Display* d, const char* what) {
  char text[256] = {};
  XGetErrorText(d, g_refusal.error_code, text, sizeof text);
  return std::string("the display \"") + g_displayName + "\" refused " + what + ": " + text;
}

// Code points of UTF-8 text; a byte that begins no well-formed sequence stands for itself as
// U+FFFD.
std::vector<uint32_t> CodePoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t more = 0;
    uint32_t cp = c;
    if ((c & 0xE0) == 0xC0) more = 1, cp = c & 0x1Fu;
    else if ((c & 0xF0) == 0xE0) more = 2, cp = c & 0x0Fu;
    else if ((c & 0xF8) == 0xF0) more = 3, cp = c & 0x07u;
    bool good = c < 0x80 || (more > 0 && i + more < s.size());
    for (size_t k = 1; good && k <= more; ++k) {
      const unsigned char next = static_cast<unsigned char>(s[i + k]);
      good = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3Fu);
    }
    out.push_back(good ? cp : 0xFFFDu);
    i += good ? more + 1 : 1;
  }
  return out;
}

// A core font and its characters as it draws them: a font of two-byte rows (ISO 10646) takes a
// code point of the basic plane as its row and column; a one-byte font takes Latin-1. A
// character the font cannot take is drawn as '?', a tab as a space.
struct Font {
  XFontStruct* info = nullptr;
  bool rows = false;
  XChar2b Char(uint32_t cp) const {
    if (cp == '\t') cp = ' ';
    if (cp > (rows ? 0xFFFFu : 0xFFu) || cp < 0x20) cp = '?';
    return XChar2b{static_cast<unsigned char>(cp >> 8), static_cast<unsigned char>(cp & 0xFF)};
  }
  std::vector<XChar2b> Chars(const std::vector<uint32_t>& text, size_t from, size_t to) const {
    std::vector<XChar2b> out;
    for (size_t i = from; i < to; ++i) out.push_back(Char(text[i]));
    return out;
  }
  // Core fonts have no kerning: a text's width is its characters' widths added up.
  int Width(uint32_t cp) const {
    const XChar2b c = Char(cp);
    return XTextWidth16(info, &c, 1);
  }
  int Width(const std::vector<uint32_t>& text, size_t from, size_t to) const {
    int w = 0;
    for (size_t i = from; i < to; ++i) w += Width(text[i]);
    return w;
  }
  int Width(const std::string& utf8) const {
    const std::vector<uint32_t> text = CodePoints(utf8);
    return Width(text, 0, text.size());
  }
  int LineHeight() const { return info->ascent + info->descent + 2; }
};

bool LoadFont(Display* d, Font* font) {
  static const char* const kNames[] = {
      "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso10646-1",
      "-*-fixed-medium-r-normal--13-*-*-*-*-*-iso10646-1",
      "-*-*-medium-r-normal--*-120-*-*-*-*-iso10646-1",
      "fixed",
  };
  for (const char* name : kNames) {
    if (XFontStruct* f = XLoadQueryFont(d, name)) {
      font->info = f;
      font->rows = f->max_byte1 > 0;
      return true;
    }
  }
  return false;
}

// The text in lines of at most `width` pixels, as ranges of its code points: the text's own
// lines, each broken before the word that would pass the width (a word wider than the width is
// broken where it reaches it), the spaces at a break left out. No more than `most` + 1 lines:
// one past `most` says the rest was left out.
using Line = std::pair<size_t, size_t>;
std::vector<Line> Wrap(const Font& font, const std::vector<uint32_t>& text, int width, size_t most) {
  std::vector<Line> lines;
  for (size_t start = 0;;) {
    size_t end = start;
    while (end < text.size() && text[end] != '\n') ++end;
    const size_t stop = end > start && text[end - 1] == '\r' ? end - 1 : end;
    size_t from = start;
    do {
      size_t to = from, space = from;
      for (int w = 0; to < stop; ++to) {
        const int c = font.Width(text[to]);
        if (w + c > width && to > from) break;
        if (text[to] == ' ') space = to;
        w += c;
      }
      if (to < stop && space > from) to = space;
      lines.emplace_back(from, to);
      if (lines.size() > most) return lines;
      from = to;
      while (from < stop && text[from] == ' ') ++from;
    } while (from < stop);
    if (end >= text.size()) return lines;
    start = end + 1;
  }
}

unsigned long Colour(Display* d, const char* spec, unsigned long otherwise) {
  XColor c;
  const Colormap map = DefaultColormap(d, DefaultScreen(d));
  if (XParseColor(d, map, spec, &c) && XAllocColor(d, map, &c)) return c.pixel;
  return otherwise;
}

Atom AtomNamed(Display* d, const char* name) { return XInternAtom(d, name, False); }

// Whether a window manager runs on the screen (it names its check window on the root).
bool WindowManagerRuns(Display* d, Window root) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool named = XGetWindowProperty(d, root, AtomNamed(d, "_NET_SUPPORTING_WM_CHECK"), 0, 1, False, XA_WINDOW,
                                        &type, &format, &count, &after, &data) == Success &&
                     data && count == 1;
  if (data) XFree(data);
  return named;
}

struct Layout {
  int width = 0, height = 0;
  int textX = 0, textY = 0;  // the first line's top left
  std::vector<Line> lines;
  bool cut = false;          // the lines that did not fit on the screen are left out
  std::vector<XRectangle> buttons;
};

Layout Lay(const Font& font, const plat::window::box::Request& r, const std::vector<uint32_t>& text, int screenW,
           int screenH) {
  Layout l;
  const int lineHeight = font.LineHeight();
  const int buttonHeight = lineHeight + 10;
  const int maxText = std::max(120, std::min(kMaxTextWidth, screenW * 2 / 3) - 2 * kMargin - kSign - kMargin);
  // The lines that fit on the screen above the buttons.
  const int room = std::max(lineHeight, screenH - 80 - 3 * kMargin - buttonHeight);
  const size_t fit = size_t(std::max(1, room / lineHeight));
  l.lines = Wrap(font, text, maxText, fit);
  if (l.lines.size() > fit) {
    l.lines.resize(fit);
    l.cut = true;
  }
  int textWidth = 0;
  for (const Line& line : l.lines) textWidth = std::max(textWidth, font.Width(text, line.first, line.second));
  int buttonsWidth = 0;
  std::vector<int> widths;
  for (const std::string& b : r.buttons) {
    widths.push_back(std::max(kButtonMinWidth, font.Width(b) + 2 * kButtonPad));
    buttonsWidth += widths.back() + (widths.size() > 1 ? kButtonGap : 0);
  }
  l.textX = kMargin + kSign + kMargin;
  l.textY = kMargin;
  const int textHeight = std::max(kSign, int(l.lines.size()) * lineHeight);
  l.width = std::max({kMinWidth, l.textX + textWidth + kMargin, buttonsWidth + 2 * kMargin});
  l.height = kMargin + textHeight + kMargin + buttonHeight + kMargin;
  int x = (l.width - buttonsWidth) / 2;
  const int y = l.height - kMargin - buttonHeight;
  for (const int w : widths) {
    l.buttons.push_back(XRectangle{short(x), short(y), (unsigned short)w, (unsigned short)buttonHeight});
    x += w + kButtonGap;
  }
  return l;
}

struct Paint {
  GC gc;
  unsigned long face, text, frame, sign, signText, pressedFace;
};

void DrawText(Display* d, Window w, const Paint& p, const Font& font, int x, int baseline,
              const std::vector<uint32_t>& text, size_t from, size_t to) {
  const std::vector<XChar2b> c = font.Chars(text, from, to);
  if (!c.empty()) XDrawString16(d, w, p.gc, x, baseline, c.data(), int(c.size()));
}

// The box's face: the sign (a disc with an exclamation mark for an error, an "i" for
// information, drawn as shapes: a font's glyph is too thin at that size) and the lines.
void DrawFace(Display* d, Window w, const Paint& p, const Font& font, const plat::window::box::Request& r,
              const std::vector<uint32_t>& text, const Layout& l) {
  XSetForeground(d, p.gc, p.sign);
  XFillArc(d, w, p.gc, kMargin, kMargin, kSign, kSign, 0, 360 * 64);
  XSetForeground(d, p.gc, p.signText);
  const int mid = kMargin + kSign / 2 - 2;
  const int bar = r.error ? kMargin + 6 : kMargin + 13, dot = r.error ? kMargin + 22 : kMargin + 6;
  XFillRectangle(d, w, p.gc, mid, bar, 4, 13);
  XFillRectangle(d, w, p.gc, mid, dot, 4, 4);
  XSetForeground(d, p.gc, p.text);
  const int lineHeight = font.LineHeight();
  for (size_t i = 0; i < l.lines.size(); ++i) {
    const int baseline = l.textY + int(i) * lineHeight + font.info->ascent;
    DrawText(d, w, p, font, l.textX, baseline, text, l.lines[i].first, l.lines[i].second);
    if (l.cut && i + 1 == l.lines.size()) {
      const std::vector<uint32_t> more{'.', '.', '.'};
      DrawText(d, w, p, font, l.textX + font.Width(text, l.lines[i].first, l.lines[i].second) + 4, baseline, more, 0,
               3);
    }
  }
}

// A button, a window of its own inside the box's: its frame (twice for the default, the first),
// its label, and a darker face while the pointer went down on it.
void DrawButton(Display* d, Window w, const Paint& p, const Font& font, const std::string& label, bool first,
                bool pressed, const XRectangle& b) {
  XSetForeground(d, p.gc, pressed ? p.pressedFace : p.face);
  XFillRectangle(d, w, p.gc, 0, 0, b.width, b.height);
  XSetForeground(d, p.gc, p.frame);
  XDrawRectangle(d, w, p.gc, 0, 0, b.width - 1u, b.height - 1u);
  if (first) XDrawRectangle(d, w, p.gc, 2, 2, b.width - 5u, b.height - 5u);
  const std::vector<uint32_t> text = CodePoints(label);
  XSetForeground(d, p.gc, p.text);
  DrawText(d, w, p, font, (b.width - font.Width(text, 0, text.size())) / 2,
           (b.height + font.info->ascent - font.info->descent) / 2, text, 0, text.size());
}

// A window's name: _NET_WM_NAME in UTF-8 (what window managers and the tests read first), and
// WM_NAME, its older form, in Latin-1 (a character that has none is '?').
void Name(Display* d, Window w, const std::string& utf8) {
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
  std::string latin1;
  for (const uint32_t cp : CodePoints(utf8)) latin1 += cp <= 0xFF ? char(cp) : '?';
  XChangeProperty(d, w, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin1.data()), int(latin1.size()));
}

// Where the box goes: centred over the game's window while it is there, else on the screen; kept
// on the screen.
void Place(Display* d, Window root, Window over, int w, int h, int screenW, int screenH, int* x, int* y) {
  *x = (screenW - w) / 2;
  *y = (screenH - h) / 2;
  XWindowAttributes a;
  int ox = 0, oy = 0;
  Window child = 0;
  if (over && XGetWindowAttributes(d, over, &a) && XTranslateCoordinates(d, over, root, 0, 0, &ox, &oy, &child)) {
    *x = ox + (a.width - w) / 2;
    *y = oy + (a.height - h) / 2;
  }
  *x = std::max(0, std::min(*x, screenW - w));
  *y = std::max(0, std::min(*y, screenH - h));
}

}  // namespace

Outcome ShowOnX11(const plat::window::box::Request& r, const std::function<void()>& up,
                  void (*lost)(const std::string& reason)) {
  Outcome outcome;
  g_displayName = r.display;
  g_lost = lost;
  XSetIOErrorHandler(OnBrokenConnection);
  errno = 0;
  Display* d = XOpenDisplay(r.display.c_str());
  if (!d) {
    outcome.failure = "the display \"" + r.display + "\" could not be opened" +
                      (errno ? std::string(": ") + strerror(errno) : std::string());
    return outcome;
  }
  XSetErrorHandler(OnError);
  Font font;
  if (!LoadFont(d, &font)) {
    outcome.failure = "the display \"" + r.display + "\" has no font for it (not even \"fixed\")";
    XCloseDisplay(d);
    return outcome;
  }
  const int screen = DefaultScreen(d);
  const Window root = RootWindow(d, screen);
  const int screenW = DisplayWidth(d, screen), screenH = DisplayHeight(d, screen);
  const std::vector<uint32_t> text = CodePoints(r.text);
  const Layout l = Lay(font, r, text, screenW, screenH);
  const Window over = Window(r.over);
  int x = 0, y = 0;
  Place(d, root, over, l.width, l.height, screenW, screenH, &x, &y);
  g_errors = 0;  // the game's window may have gone: that refusal is not the box's

  Paint p;
  p.face = Colour(d, "#ececec", WhitePixel(d, screen));
  p.text = BlackPixel(d, screen);
  p.frame = Colour(d, "#505050", BlackPixel(d, screen));
  p.sign = Colour(d, r.error ? "#c0392b" : "#2e6fb7", BlackPixel(d, screen));
  p.signText = WhitePixel(d, screen);
  p.pressedFace = Colour(d, "#c8c8c8", WhitePixel(d, screen));
  const Window w = XCreateSimpleWindow(d, root, x, y, unsigned(l.width), unsigned(l.height), 1, p.frame, p.face);
  XSelectInput(d, w, ExposureMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask);
  // The title, the window's class; a dialog of the game's window, of a fixed size, at its place.
  Name(d, w, r.title);
  char name[] = "stonewake_message_box", group[] = "Stonewake";
  XClassHint hint{name, group};
  XSetClassHint(d, w, &hint);
  if (over) {
    XSetTransientForHint(d, w, over);
  } else {
    // A window of its own, not a dialog of the game's: it says whose process it is.
    const unsigned long self = static_cast<unsigned long>(getpid());
    XChangeProperty(d, w, AtomNamed(d, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&self), 1);
  }
  const Atom dialog = AtomNamed(d, "_NET_WM_WINDOW_TYPE_DIALOG");
  XChangeProperty(d, w, AtomNamed(d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dialog), 1);
  if (over) {
    const Atom modal = AtomNamed(d, "_NET_WM_STATE_MODAL");
    XChangeProperty(d, w, AtomNamed(d, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&modal), 1);
  }
  XSizeHints* size = XAllocSizeHints();
  if (size) {
    size->flags = PPosition | PMinSize | PMaxSize;
    size->x = x;
    size->y = y;
    size->min_width = size->max_width = l.width;
    size->min_height = size->max_height = l.height;
    XSetWMNormalHints(d, w, size);
    XFree(size);
  }
  XWMHints* hints = XAllocWMHints();
  if (hints) {
    hints->flags = InputHint;
    hints->input = True;
    XSetWMHints(d, w, hints);
    XFree(hints);
  }
  Atom close = AtomNamed(d, "WM_DELETE_WINDOW");
  XSetWMProtocols(d, w, &close, 1);
  XGCValues values{};
  values.font = font.info->fid;
  p.gc = XCreateGC(d, w, GCFont, &values);
  // The buttons are windows of their own, named by their labels: the display tells which one the
  // pointer went down and came up on.
  std::vector<Window> buttons;
  for (size_t i = 0; i < l.buttons.size(); ++i) {
    const XRectangle& b = l.buttons[i];
    buttons.push_back(XCreateSimpleWindow(d, w, b.x, b.y, b.width, b.height, 0, p.frame, p.face));
    XSelectInput(d, buttons.back(), ExposureMask | ButtonPressMask | ButtonReleaseMask);
    Name(d, buttons.back(), r.buttons[i]);
  }
  XMapSubwindows(d, w);
  XMapRaised(d, w);
  XSync(d, False);
  if (g_errors) {
    outcome.failure = Refusal(d, "the box's window");
    XCloseDisplay(d);
    return outcome;
  }

  const bool manager = WindowManagerRuns(d, root);
  KeyCode held = 0;   // the Return key pressed in the box: it picks the default as it comes up
  int pressed = -1;   // the button the pointer went down on
  bool shown = false;
  int chosen = -2;  // -1: closed without a choice
  while (chosen == -2) {
    XEvent e;
    XNextEvent(d, &e);
    const auto button = std::find(buttons.begin(), buttons.end(), e.xany.window);
    if (button != buttons.end()) {
      const int i = int(button - buttons.begin());
      const XRectangle& b = l.buttons[size_t(i)];
      switch (e.type) {
        case Expose:
          if (e.xexpose.count == 0) DrawButton(d, *button, p, font, r.buttons[size_t(i)], i == 0, i == pressed, b);
          break;
        case ButtonPress:
          if (e.xbutton.button == Button1) {
            pressed = i;
            DrawButton(d, *button, p, font, r.buttons[size_t(i)], i == 0, true, b);
          }
          break;
        case ButtonRelease:
          // The release comes to the button the pointer went down on, wherever it is now: it
          // picks that button only inside it.
          if (e.xbutton.button == Button1 && pressed == i) {
            pressed = -1;
            DrawButton(d, *button, p, font, r.buttons[size_t(i)], i == 0, false, b);
            if (e.xbutton.x >= 0 && e.xbutton.y >= 0 && e.xbutton.x < b.width && e.xbutton.y < b.height) chosen = i;
          }
          break;
        default: break;
      }
      continue;
    }
    if (e.xany.window != w) continue;
    switch (e.type) {
      case MapNotify: {
        if (shown) break;
        shown = true;
        // Without a window manager nobody gives the box the keyboard: it takes it from the game's
        // window, or from nowhere, and gives it to its parent (the root) when it goes.
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(d, &focus, &revert);
        if (!manager && (focus == None || focus == PointerRoot || focus == root || (over && focus == over)))
          XSetInputFocus(d, w, RevertToParent, CurrentTime);
        up();
        break;
      }
      case Expose:
        if (e.xexpose.count == 0) DrawFace(d, w, p, font, r, text, l);
        break;
      case KeyPress: {
        const KeySym key = XLookupKeysym(&e.xkey, 0);
        if (key == XK_Return || key == XK_KP_Enter) held = KeyCode(e.xkey.keycode);
        break;
      }
      case KeyRelease:
        // On the release: the key goes up before the window does, so the game's window does not
        // see a Return come up that it never saw go down.
        if (held && e.xkey.keycode == held) chosen = 0;
        break;
      case ClientMessage:
        if (e.xclient.format == 32 && Atom(e.xclient.data.l[0]) == close) chosen = -1;
        break;
      case DestroyNotify:  // another client took the window down
        chosen = -1;
        break;
      default: break;
    }
  }
  outcome.chosen = chosen;
  // The window goes before the answer does: whoever reads it finds the display without the box.
  XDestroyWindow(d, w);
  XSync(d, False);
  outcome.shown = true;
  return outcome;
}

}  // namespace box_program
