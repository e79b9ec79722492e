// The window's message handling and services over the null back end: what a message does to the
// keyboard and mouse state, sizing at creation, the resize countdown, full screen and border,
// the cursor table, the clipboard, monitors and the forwarding channel.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/null/null_window.h"
#include "runtime/core/console.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/input/io_state.h"
#include "runtime/window/game_window.h"
#include "runtime/window/window_services.h"

namespace {

using plat::window::Event;
using plat::window::EventKind;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window_State() = WindowState{};
    Window_Hooks() = WindowHooks{};
    backend.monitors = {{{0, 0, 1920, 1080}, true, 60}};
    Window_SetBackend(&backend);
    ASSERT_TRUE(Window_Create(640, 480, WINDOW_FLAG_SHOW_CURSOR | WINDOW_FLAG_RESIZABLE));
    IO_Init();
    IO_Step();
  }
  void TearDown() override {
    Window_Destroy();
    Window_SetBackend(nullptr);
    Window_State() = WindowState{};
  }
  void Send(Event e) {
    backend.events.push_back(e);
    Window_PumpMessages();
  }
  static Event Key(EventKind kind, int32_t key, bool extended = false) {
    Event e;
    e.kind = kind;
    e.key = key;
    e.extended = extended;
    return e;
  }
  static Event Button(EventKind kind, int32_t button) {
    Event e;
    e.kind = kind;
    e.button = button;
    return e;
  }
  plat::window::NullWindowBackend backend;
};

TEST_F(WindowTest, AltAndCtrlSendTheirSideCodes) {
  struct Case {
    int32_t key;
    bool extended;
    int32_t side;
  };
  const Case cases[] = {{VK_MENU, true, VK_RMENU}, {VK_MENU, false, VK_LMENU},
                        {VK_CONTROL, false, VK_LCONTROL}, {VK_CONTROL, true, VK_RCONTROL}};
  for (const Case& c : cases) {
    Send(Key(EventKind::KeyDown, c.key, c.extended));
    IO_Step();
    EXPECT_TRUE(IO_KeyPressed(c.key)) << c.side;
    EXPECT_TRUE(IO_KeyPressed(c.side)) << c.side;
    EXPECT_EQ(IO_GetKey(), c.side);  // the side code comes second
    Send(Key(EventKind::KeyUp, c.key, c.extended));
    IO_Step();
    EXPECT_TRUE(IO_KeyReleased(c.key)) << c.side;
    EXPECT_TRUE(IO_KeyReleased(c.side)) << c.side;
    EXPECT_FALSE(IO_KeyDown(c.side));
  }
}

TEST_F(WindowTest, CharsWheelMoveAndActivation) {
  Event c;
  c.kind = EventKind::Char;
  c.ch = 0x00E9;
  Send(c);
  Event w;
  w.kind = EventKind::Wheel;
  w.delta = -120;
  Send(w);
  Event m;
  m.kind = EventKind::MouseMove;
  m.x = -5;  // the position survives the 16-bit packing with its sign
  m.y = 300;
  Send(m);
  Send(Key(EventKind::KeyDown, 'K'));
  IO_Step();
  EXPECT_EQ(IO_GetKeyboardString(), "\xC3\xA9");
  EXPECT_TRUE(IO_MouseWheelDown(0));
  EXPECT_EQ(IO_WindowMouseX(), -5);
  EXPECT_EQ(IO_WindowMouseY(), 300);
  EXPECT_TRUE(IO_KeyDown('K'));

  int pauses = 0;
  static int* pauseCount;
  pauseCount = &pauses;
  Window_Hooks().requestPause = [] { ++*pauseCount; };
  Event off;
  off.kind = EventKind::Deactivated;
  Send(off);
  IO_Step();
  EXPECT_FALSE(IO_KeyDown('K'));  // losing the activation clears the keys, not the text
  EXPECT_EQ(IO_GetKeyboardString(), "\xC3\xA9");
  EXPECT_EQ(pauses, 1);
}

// A click or key tap whose press and release arrive within one frame: the next step sees both
// the press and the release (and nothing held), the step after sees neither.
TEST_F(WindowTest, PressAndReleaseInOneFrameAreBothSeen) {
  for (int32_t button : {1, 2}) {
    Send(Button(EventKind::ButtonDown, button));
    Send(Button(EventKind::ButtonUp, button));
  }
  Send(Key(EventKind::KeyDown, 'Z'));
  Send(Key(EventKind::KeyUp, 'Z'));
  IO_Step();
  for (int32_t button : {1, 2}) {
    EXPECT_TRUE(IO_MouseButtonPressed(button, 0)) << button;
    EXPECT_TRUE(IO_MouseButtonReleased(button, 0)) << button;
    EXPECT_FALSE(IO_MouseButtonDown(button, 0)) << button;
  }
  EXPECT_TRUE(IO_KeyPressed('Z'));
  EXPECT_TRUE(IO_KeyReleased('Z'));
  EXPECT_FALSE(IO_KeyDown('Z'));
  IO_Step();
  EXPECT_FALSE(IO_MouseButtonPressed(1, 0));
  EXPECT_FALSE(IO_MouseButtonReleased(1, 0));
  EXPECT_FALSE(IO_KeyPressed('Z'));
}

TEST_F(WindowTest, CaptureFollowsButtonsAndCloseQuits) {
  Send(Button(EventKind::ButtonDown, 1));
  Send(Button(EventKind::ButtonDown, 2));
  Send(Button(EventKind::ButtonUp, 1));
  Send(Button(EventKind::ButtonUp, 2));
  EXPECT_EQ(backend.captures, 1);
  EXPECT_EQ(backend.releases, 1);
  EXPECT_FALSE(backend.captured);

  OutputConsole().StartCapture();
  Event close;
  close.kind = EventKind::Close;
  Send(close);
  EXPECT_NE(OutputConsole().TakeCapture().find("###game_end###254"), std::string::npos);
  EXPECT_TRUE(Window_TakeQuit());
  EXPECT_FALSE(Window_TakeQuit());
  // Alt+F4 closes too.
  Event altF4 = Key(EventKind::KeyDown, 115);
  altF4.system = true;
  OutputConsole().StartCapture();
  Send(altF4);
  OutputConsole().TakeCapture();
  EXPECT_TRUE(Window_TakeQuit());
}

TEST_F(WindowTest, AltEnterTogglesFullscreenOnlyWhenAllowed) {
  Event altEnter = Key(EventKind::KeyDown, 13);
  altEnter.system = true;
  Send(altEnter);
  EXPECT_FALSE(Window_GetFullscreen());
  Window_State().altEnterOption = true;
  Send(altEnter);
  EXPECT_TRUE(Window_GetFullscreen());
}

TEST_F(WindowTest, FitToScreen) {
  struct Case {
    int32_t w, h, sw, sh, frame;
    bool aspect;
    int32_t ew, eh;
  };
  const Case cases[] = {
      {1920, 1080, 1366, 768, 38, true, 1298, 730},  // narrowed with its height, then lowered
      {1920, 1080, 1366, 768, 38, false, 1366, 730},
      {640, 480, 1920, 1080, 38, true, 640, 480},
      {800, 2000, 1920, 1080, 0, true, 432, 1080},
  };
  for (const Case& c : cases) {
    int32_t w = c.w, h = c.h;
    Window_FitToScreen(&w, &h, c.sw, c.sh, c.frame, c.aspect);
    EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
  }
  // The game's own size is kept for the back buffer.
  EXPECT_EQ(Window_GetCreatedWidth(), 640);
}

TEST_F(WindowTest, ResizeCountdowns) {
  // The display resets at the start of the frame after the countdown ran out.
  g_RunnerFrame.displayChangeCountdown = 0;
  g_RunnerWindow.fullscreenRequested = false;
  Event sized;
  sized.kind = EventKind::Resized;
  backend.clientW = 700;
  Send(sized);  // the first size message after creation is ignored
  EXPECT_EQ(Window_State().resizeCountdown, 0);
  Send(sized);
  EXPECT_EQ(Window_State().resizeCountdown, 10);
  EXPECT_EQ(Window_State().requestedWidth, 700);

  // window_set_size with the current size, or a zero width, does nothing.
  Window_State().resizeCountdown = 0;
  Window_SetSize(700, 480);
  Window_SetSize(0, 100);
  EXPECT_EQ(Window_State().resizeCountdown, 0);
  Window_SetSize(800, 600);
  EXPECT_EQ(Window_State().resizeCountdown, 10);
  EXPECT_EQ(backend.clientW, 800);
  Window_State().resizeCountdown = 1;  // about to fire: stays 1
  Window_SetSize(810, 600);
  EXPECT_EQ(Window_State().resizeCountdown, 1);

  // Full screen twice starts the countdown once; it then applies the state to the window.
  Window_State().resizeCountdown = 0;
  Window_SetFullscreen(true);
  EXPECT_EQ(Window_State().resizeCountdown, 10);
  Window_State().resizeCountdown = 4;
  Window_SetFullscreen(true);
  EXPECT_EQ(Window_State().resizeCountdown, 4);
  EXPECT_EQ(Window_State().windowedWidth, 810);
  for (int i = 0; i < 3; ++i) Window_StepResizeCountdown();
  EXPECT_EQ(g_RunnerFrame.displayChangeCountdown, 0);
  Window_StepResizeCountdown();
  EXPECT_EQ(g_RunnerFrame.displayChangeCountdown, 1);
  EXPECT_TRUE(g_RunnerWindow.fullscreenRequested);
  EXPECT_TRUE(backend.fullscreen);
  g_RunnerFrame.displayChangeCountdown = 0;
  Window_StepResizeCountdown();
  EXPECT_EQ(g_RunnerFrame.displayChangeCountdown, 0);
  g_RunnerWindow.fullscreenRequested = false;
  // A resize message while full screen is not the user's.
  Send(sized);
  EXPECT_EQ(Window_State().resizeCountdown, 0);
}

TEST_F(WindowTest, BorderOffAndOnKeepsTheClientArea) {
  backend.border = 4;
  backend.caption = 26;
  backend.clientX = 200;
  backend.clientY = 150;
  Window_SetShowBorder(false);
  EXPECT_FALSE(backend.bordered);
  EXPECT_FALSE(Window_GetShowBorder());
  Window_SetShowBorder(true);
  EXPECT_TRUE(backend.bordered);
  EXPECT_EQ(Window_GetX(), 200);
  EXPECT_EQ(Window_GetY(), 150);
  EXPECT_EQ(Window_GetWidth(), 640);
}

TEST_F(WindowTest, CursorTable) {
  struct Case {
    int32_t type, entry;
  };
  const Case cases[] = {{0, 0},   {-2, 0},   {-1, 1},   {-5, 1},  {-3, 2},   {-4, 3},
                        {-6, 4},  {-7, 5},   {-8, 6},   {-9, 7},  {-10, 8},  {-11, 9},
                        {-12, 10}, {-21, 10}, {-13, 11}, {-18, 11}, {-19, 12}, {-22, 14},
                        {-20, -1}, {5, -1}};
  for (const Case& c : cases) EXPECT_EQ(Window_CursorEntry(c.type), c.entry) << c.type;

  Window_SetCursor(-3);
  EXPECT_EQ(backend.cursor, plat::window::SystemCursor::Cross);
  const int32_t sets = backend.cursorSets;
  Window_SetCursor(-20);  // stored, but no cursor of its own
  EXPECT_EQ(Window_GetCursor(), -20);
  EXPECT_EQ(backend.cursorSets, sets);
  EXPECT_EQ(Window_CurrentCursorEntry(), 2);
  Window_SetCursor(-4);
  Window_SetMouseLocked(true);
  EXPECT_EQ(Window_CurrentCursorEntry(), 1);
  Window_SetMouseLocked(false);
  EXPECT_EQ(Window_CurrentCursorEntry(), 3);
}

TEST_F(WindowTest, ClipboardRoundTrip) {
  Clipboard_SetText("caf\xC3\xA9");
  EXPECT_TRUE(Clipboard_HasText());
  EXPECT_EQ(Clipboard_GetText(), "caf\xC3\xA9");
  Clipboard_SetText("");  // empties it and puts nothing on it
  EXPECT_FALSE(Clipboard_HasText());
  EXPECT_EQ(Clipboard_GetText(), "");
}

TEST_F(WindowTest, MonitorsVisibleRectsAndKeepOnMonitor) {
  backend.monitors = {{{0, 0, 1920, 1080}, true, 60}, {{1920, 0, 3200, 1024}, false, 75}};
  EXPECT_EQ(Window_GetVisibleRects(1800, 100, 2000, 200),
            (std::vector<int32_t>{1800, 100, 1920, 200, 0, 0, 1920, 1080, 1920, 100, 2000, 200, 1920, 0, 3200, 1024}));
  EXPECT_EQ(Window_GetVisibleRects(-500, -500, -400, -400),
            (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 1920, 1080, 0, 0, 0, 0, 1920, 0, 3200, 1024}));
  bool overlaps = false;
  EXPECT_EQ(Window_ChooseMonitor(Window_Monitors(), {1900, 0, 2400, 100}, &overlaps), 1);
  EXPECT_TRUE(overlaps);
  EXPECT_EQ(Window_ChooseMonitor(Window_Monitors(), {3300, 2000, 3400, 2100}, &overlaps), 1);
  EXPECT_FALSE(overlaps);

  backend.clientX = 4000;
  backend.clientY = 50;
  Window_KeepOnMonitor();
  EXPECT_EQ(Window_GetX(), 3200 - 640);
  EXPECT_EQ(Window_GetY(), 50);
}

TEST_F(WindowTest, ForwardedInputGoesThroughThePrivateChannel) {
  int32_t ends[2];
  ASSERT_TRUE(plat::window::ForwardChannel_MakePair(ends));
  // This runner handed the game on: its messages go down the channel, not into its own state.
  Window_ForwardInputTo(ends[0]);
  Send(Key(EventKind::KeyDown, VK_CONTROL, true));
  Event c;
  c.kind = EventKind::Char;
  c.ch = 'z';
  Send(c);
  Event down = Button(EventKind::ButtonDown, 3);
  down.x = 12;
  down.y = 34;
  Send(down);
  IO_Step();
  EXPECT_FALSE(IO_KeyDown(VK_CONTROL));

  // The runner that plays the game reads them back from its end.
  Window_ForwardInputTo(-1);
  Window_ReceiveInputFrom(ends[1]);
  Window_PumpMessages();
  IO_Step();
  EXPECT_TRUE(IO_KeyPressed(VK_CONTROL));
  EXPECT_TRUE(IO_KeyPressed(VK_RCONTROL));
  EXPECT_EQ(IO_GetKeyboardString(), "z");
  EXPECT_TRUE(IO_MouseButtonPressed(3, 0));
  EXPECT_EQ(IO_GetMouseButton(0), 3);
  Window_ReceiveInputFrom(-1);
  plat::window::ForwardChannel_Close(ends[0]);
  plat::window::ForwardChannel_Close(ends[1]);
}

}  // namespace

namespace {

// Live wallpaper: the window covers the monitor area -monitor chose, borderless and placed on
// the desktop, and stays there.
TEST(WallpaperWindowTest, CoversTheChosenMonitorAreaOnTheDesktop) {
  const std::vector<plat::window::Monitor> monitors = {{{0, 0, 1920, 1080}, false, 60},
                                                       {{1920, -200, 3200, 824}, true, 60}};
  struct Case {
    int32_t choice;
    plat::window::Rect area;
  } const cases[] = {
      {WALLPAPER_SPAN, {0, -200, 3200, 1080}},
      {0, {0, 0, 1920, 1080}},
      {WALLPAPER_PRIMARY, {1920, -200, 3200, 824}},
      {7, {1920, -200, 3200, 824}},  // no such monitor: the primary one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    plat::window::NullWindowBackend backend;
    backend.monitors = monitors;
    Window_State() = WindowState{};
    Window_State().wallpaper = true;
    Window_State().wallpaperMonitor = c.choice;
    Window_SetBackend(&backend);
    ASSERT_TRUE(Window_Create(640, 480, WINDOW_FLAG_FULLSCREEN | WINDOW_FLAG_RESIZABLE));
    EXPECT_TRUE(backend.params.hidden) << "made hidden, shown once on the desktop";
    EXPECT_TRUE(backend.params.borderless);
    EXPECT_FALSE(backend.params.fullscreen);
    EXPECT_TRUE(backend.onDesktop);
    EXPECT_TRUE(Window_State().onDesktop);
    EXPECT_EQ(backend.desktopArea.left, c.area.left);
    EXPECT_EQ(backend.desktopArea.top, c.area.top);
    EXPECT_EQ(backend.desktopArea.right, c.area.right);
    EXPECT_EQ(backend.desktopArea.bottom, c.area.bottom);
    EXPECT_EQ(Window_GetCreatedWidth(), c.area.right - c.area.left);
    EXPECT_EQ(Window_GetCreatedHeight(), c.area.bottom - c.area.top);
    Window_SetPosition(5, 5);
    Window_Center();
    EXPECT_EQ(backend.clientX, c.area.left) << "a wallpaper does not move";
    EXPECT_EQ(backend.clientY, c.area.top);
    Window_Destroy();
    Window_SetBackend(nullptr);
  }
  Window_State() = WindowState{};
}

// The desktop pointer as the window's mouse: its moves and buttons relative to the covered
// area, whatever window it is over, none of the window's own mouse messages beside it, nothing
// while the wallpaper is hidden; an ordinary window never takes it.
TEST(WallpaperWindowTest, TheDesktopPointerIsTheMouseWhileTheWallpaperShows) {
  plat::window::NullWindowBackend backend;
  backend.monitors = {{{100, 50, 1380, 770}, true, 60}};
  Window_State() = WindowState{};
  Window_State().wallpaper = true;
  Window_SetBackend(&backend);
  ASSERT_TRUE(Window_Create(640, 480, 0));
  IO_Init();
  IO_Step();
  Window_SetDesktopMouse(true);
  backend.globalX = 400, backend.globalY = 300;
  Window_PumpMessages();
  IO_Step();
  EXPECT_EQ(IO_WindowMouseX(), 300);
  EXPECT_EQ(IO_WindowMouseY(), 250);
  // The window's own messages are dropped: the pointer stays where the desktop has it.
  Event own;
  own.kind = EventKind::MouseMove;
  own.x = own.y = 5;
  backend.events.push_back(own);
  own.kind = EventKind::ButtonDown;
  own.button = 2;
  backend.events.push_back(own);
  backend.globalButtons = 1;  // left held
  Window_PumpMessages();
  IO_Step();
  EXPECT_EQ(IO_WindowMouseX(), 300);
  EXPECT_TRUE(IO_MouseButtonPressed(1, 0));
  EXPECT_FALSE(IO_MouseButtonDown(2, 0));
  // Hidden: neither moves nor buttons arrive; shown again, what changed meanwhile does.
  Window_State().occluded = true;
  backend.globalX = 110, backend.globalY = 60;
  backend.globalButtons = 4;  // left up, middle down
  Window_PumpMessages();
  IO_Step();
  EXPECT_EQ(IO_WindowMouseX(), 300);
  EXPECT_TRUE(IO_MouseButtonDown(1, 0));
  Window_State().occluded = false;
  Window_PumpMessages();
  IO_Step();
  EXPECT_EQ(IO_WindowMouseX(), 10);
  EXPECT_EQ(IO_WindowMouseY(), 10);
  EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
  EXPECT_TRUE(IO_MouseButtonPressed(3, 0));
  // Off again: the window's own messages count once more.
  Window_SetDesktopMouse(false);
  own.kind = EventKind::MouseMove;
  own.x = 7, own.y = 8;
  backend.events.push_back(own);
  Window_PumpMessages();
  IO_Step();
  EXPECT_EQ(IO_WindowMouseX(), 7);
  Window_Destroy();

  // An ordinary window: a desktop position is not one of its own.
  Window_State() = WindowState{};
  Window_SetBackend(&backend);
  ASSERT_TRUE(Window_Create(640, 480, 0));
  Window_SetDesktopMouse(true);
  EXPECT_FALSE(Window_State().desktopMouse);
  backend.globalX = 900;
  Window_PumpMessages();
  IO_Step();
  EXPECT_EQ(IO_WindowMouseX(), 7);
  Window_Destroy();
  Window_SetBackend(nullptr);
  Window_State() = WindowState{};
}

}  // namespace
