// The real SDL window on a private Xvfb display: a key and a mouse button injected through the
// display server (its test extension) arrive as window messages and reach the step state that
// keyboard_check and mouse_x read; a live wallpaper's window is the desktop's, takes the desktop
// pointer as its mouse and knows when it is hidden; the game's window takes the keyboard back
// when a message box closes, and a box answers the button clicked; the runner's window destroyed
// by another client ends the game as a close. Skipped, saying why, only when Xvfb cannot start.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/sdl/sdl_window.h"
#include "runtime/input/io_state.h"
#include "runtime/window/game_window.h"
#include "runtime/window/window_services.h"
#include "runtime/world/cameras/view_mapping.h"
#include "tests/support/spawn_process.h"
#include "tests/support/test_waits.h"
#include "tests/window_x11/x11_server.h"  // X last: its macros would clash with the names above

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Pumps the window until the condition holds (the step taken each time); false only when it has
// not after kTestHangSeconds (the X server and SDL take their time on a loaded machine: a hang
// guard only).
template <class F>
bool PumpUntil(F done) {
  const auto deadline = Test_HangDeadline();
  while (std::chrono::steady_clock::now() < deadline) {
    Window_PumpMessages();
    IO_Step();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The profile screen's question, as the game asks it: Yes or No; the button chosen.
int32_t ShowDeleteBox(plat::window::WindowBackend& backend, std::string* why) {
  plat::window::MessageBoxRequest request;
  request.title = "Delete";
  request.text = "Delete the profile?";
  request.buttons = {"Yes", "No"};
  return backend.ShowMessageBox(request, why);
}

// A private display with the SDL back end on it; each test opens the game window.
class X11WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!server.Start(&why)) GTEST_SKIP() << "Xvfb could not start: " << why;
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    backend.reset(plat::window::CreateSdlWindowBackend());
    Window_State() = WindowState{};
  }
  void TearDown() override {
    Window_Destroy();
    Window_SetBackend(nullptr);
    Window_State() = WindowState{};
  }
  // The game window (a live wallpaper's when asked) and the input state on it.
  bool Open(bool wallpaper) {
    Window_State().wallpaper = wallpaper;
    Window_State().wallpaperMonitor = WALLPAPER_PRIMARY;
    Window_SetBackend(backend.get());
    if (!Window_Create(320, 240, 0)) return false;
    IO_Init();
    return true;
  }
  // The game window once the server shows it, pumped meanwhile (the X server and SDL map it in
  // their own time: a hang guard only); 0 when it never did.
  ::Window ShownGameWindow(Display* x) {
    ::Window game = 0;
    PumpUntil([&] {
      Test_XErrorTrap trap(x);
      XWindowAttributes a;
      game = WindowOfProcess(x, getpid());
      return game && XGetWindowAttributes(x, game, &a) && a.map_state == IsViewable;
    });
    return game;
  }

  Xvfb server;
  std::unique_ptr<plat::window::WindowBackend> backend;
};

TEST_F(X11WindowTest, InjectedKeyAndMouseReachTheStepState) {
  ASSERT_TRUE(Open(false));
  Window_SetPosition(100, 100);
  backend->Show();
  backend->Raise();
  Display* x = XOpenDisplay(server.display().c_str());
  ASSERT_NE(x, nullptr);
  ASSERT_NE(ShownGameWindow(x), 0u);
  IO_Step();

  int event, error, major, minor;
  ASSERT_TRUE(XTestQueryExtension(x, &event, &error, &major, &minor));
  // The pointer goes to 40,30 inside the window, again at each pump: the window may still be
  // taking its place (a slow core), and a pointer put down before that reads as outside it.
  // Without a room, room positions are window positions.
  int wx = 0, wy = 0;
  ASSERT_TRUE(PumpUntil([&] {
    if (View_DeviceMouseX(0) == 40 && View_DeviceMouseY(0) == 30) return true;
    wx = Window_GetX(), wy = Window_GetY();
    XTestFakeMotionEvent(x, 0, wx + 40, wy + 30, CurrentTime);
    XFlush(x);
    return false;
  })) << "mouse at " << View_DeviceMouseX(0) << "," << View_DeviceMouseY(0) << " window at " << wx << "," << wy;

  XTestFakeButtonEvent(x, 3, True, CurrentTime);  // the right button
  XFlush(x);
  ASSERT_TRUE(PumpUntil([] { return IO_MouseButtonDown(2, 0); }));
  XTestFakeButtonEvent(x, 3, False, CurrentTime);
  XFlush(x);
  ASSERT_TRUE(PumpUntil([] { return IO_MouseButtonReleased(2, 0); }));

  const KeyCode a = XKeysymToKeycode(x, XK_a);
  XTestFakeKeyEvent(x, a, True, CurrentTime);
  XFlush(x);
  ASSERT_TRUE(PumpUntil([] { return IO_KeyDown('A'); }));
  EXPECT_EQ(IO_GetLastKey(), 'A');
  XTestFakeKeyEvent(x, a, False, CurrentTime);
  XFlush(x);
  ASSERT_TRUE(PumpUntil([] { return !IO_KeyDown('A'); }));
  EXPECT_EQ(IO_GetKeyboardString(), "a");  // typed text came as characters

  const KeyCode ctrl = XKeysymToKeycode(x, XK_Control_R);
  XTestFakeKeyEvent(x, ctrl, True, CurrentTime);
  XFlush(x);
  ASSERT_TRUE(PumpUntil([] { return IO_KeyDown(VK_RCONTROL); }));
  EXPECT_TRUE(IO_KeyDown(VK_CONTROL));
  XTestFakeKeyEvent(x, ctrl, False, CurrentTime);
  XFlush(x);
  PumpUntil([] { return !IO_KeyDown(VK_CONTROL); });

  // The left-hand Alt and Control keys arrive as their own codes beside the generic ones, as
  // the left Shift does (keyboard_check(vk_lalt) and the like).
  struct Side {
    KeySym sym;
    int32_t generic, side;
  } const sides[] = {{XK_Alt_L, VK_MENU, VK_LMENU}, {XK_Control_L, VK_CONTROL, VK_LCONTROL},
                     {XK_Shift_L, VK_SHIFT, VK_LSHIFT}, {XK_Alt_R, VK_MENU, VK_RMENU}};
  for (const Side& k : sides) {
    SCOPED_TRACE(k.side);
    const KeyCode code = XKeysymToKeycode(x, k.sym);
    if (code == 0) continue;  // not on this server's keyboard map
    XTestFakeKeyEvent(x, code, True, CurrentTime);
    XFlush(x);
    const int32_t side = k.side, generic = k.generic;
    ASSERT_TRUE(PumpUntil([side] { return IO_KeyDown(side); }));
    EXPECT_TRUE(IO_KeyDown(generic));
    XTestFakeKeyEvent(x, code, False, CurrentTime);
    XFlush(x);
    EXPECT_TRUE(PumpUntil([side] { return !IO_KeyDown(side); }));
  }

  XCloseDisplay(x);
}

// On a display without a window manager, a message box of the game's that was given the keyboard
// (a player's tool focused it to answer) leaves the focus, as its window goes, where the revert
// mode says: at none, at the root, or with the window under the pointer. The game's window takes
// it back as the box closes, and what is typed reaches the game again.
TEST_F(X11WindowTest, TheGameWindowTakesTheKeyboardBackWhenAMessageBoxCloses) {
  ASSERT_TRUE(Open(false));
  Window_SetPosition(100, 100);
  backend->Show();
  Display* x = XOpenDisplay(server.display().c_str());
  ASSERT_NE(x, nullptr);
  const ::Window game = ShownGameWindow(x);
  ASSERT_NE(game, 0u);
  const KeyCode a = XKeysymToKeycode(x, XK_a);
  for (const int revert : {RevertToNone, RevertToParent, RevertToPointerRoot}) {
    SCOPED_TRACE(revert);
    // The box shows in a process of its own; a helper focuses it once it is up (in its own time:
    // the bound is a hang guard only) and presses Return, its default button's key. A box that
    // never came is ended with its process, so that the show returns.
    bool answered = false;
    std::thread player([&] {
      auto boxProcesses = [&] {
        std::vector<pid_t> children = Test_ChildrenOf(getpid());
        children.erase(std::remove(children.begin(), children.end(), server.pid()), children.end());
        return children;
      };
      const auto deadline = Test_HangDeadline();
      while (boxProcesses().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Display* y = XOpenDisplay(server.display().c_str());
      if (!y) return;
      ::Window box = 0;
      while (!box && std::chrono::steady_clock::now() < deadline) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        Test_XErrorTrap trap(y);  // a window that goes between the listing and its read
        if (XQueryTree(y, DefaultRootWindow(y), &root, &parent, &children, &n))
          for (unsigned int c = 0; c < n && !box; ++c) {
            XWindowAttributes wa;
            if (children[c] != game && XGetWindowAttributes(y, children[c], &wa) && wa.map_state == IsViewable)
              box = children[c];
          }
        if (children) XFree(children);
        if (!box) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (box) {
        XSetInputFocus(y, box, revert, CurrentTime);
        const KeyCode ret = XKeysymToKeycode(y, XK_Return);
        XTestFakeKeyEvent(y, ret, True, CurrentTime);
        XTestFakeKeyEvent(y, ret, False, CurrentTime);
        XSync(y, False);
        answered = true;
      } else {
        for (pid_t child : boxProcesses()) kill(child, SIGKILL);
      }
      XCloseDisplay(y);
    });
    std::string why;
    const int32_t chosen = ShowDeleteBox(*backend, &why);
    player.join();
    ASSERT_TRUE(answered) << "no message box came up: it " << why;
    EXPECT_EQ(chosen, 0) << "Return chose the default button";
    ::Window focus = 0;
    int mode = 0;
    XGetInputFocus(x, &focus, &mode);
    EXPECT_EQ(focus, game) << "the focus went to " << focus;
    IO_Step();
    XTestFakeKeyEvent(x, a, True, CurrentTime);
    XFlush(x);
    EXPECT_TRUE(PumpUntil([] { return IO_KeyDown('A'); })) << "the key did not reach the game";
    XTestFakeKeyEvent(x, a, False, CurrentTime);
    XFlush(x);
    EXPECT_TRUE(PumpUntil([] { return !IO_KeyDown('A'); }));
  }
  XCloseDisplay(x);
}

// Answers the box titled `title` that this process shows on the display once it is up: clicks
// the middle of the button labelled `label`, through the display's test extension, or (an empty
// label) closes the box from the window manager (WM_DELETE_WINDOW). A box that never came is
// ended with its process (every child of this process but the display server), so that the show
// returns. True once the box was answered so.
bool AnswerTheBox(const Xvfb& server, const std::string& title, const std::string& label) {
  Display* y = XOpenDisplay(server.display().c_str());
  if (!y) return false;
  ::Window box = 0, target = 0;
  for (const auto deadline = Test_HangDeadline(); !target && std::chrono::steady_clock::now() < deadline;) {
    const std::vector<unsigned long> up = Test_WindowsNamed(server.display(), title, getpid());
    box = up.empty() ? 0 : ::Window(up.front());
    if (box && label.empty()) target = box;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    Test_XErrorTrap trap(y);  // the box may go between the listing and a read
    if (box && !label.empty() && XQueryTree(y, box, &root, &parent, &children, &n))
      for (unsigned int c = 0; c < n && !target; ++c) {
        char* name = nullptr;
        if (XFetchName(y, children[c], &name) && name && label == name) target = children[c];
        if (name) XFree(name);
      }
    if (children) XFree(children);
    if (!target) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const auto close = [&] {  // as the window manager closes it
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = box;
    e.xclient.message_type = XInternAtom(y, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(y, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(y, box, False, NoEventMask, &e);
  };
  if (target && label.empty()) {
    close();
  } else if (target) {
    XWindowAttributes a;
    int bx = 0, by = 0;
    ::Window child = 0;
    Test_XErrorTrap trap(y);
    XGetWindowAttributes(y, target, &a);
    XTranslateCoordinates(y, target, DefaultRootWindow(y), a.width / 2, a.height / 2, &bx, &by, &child);
    XTestFakeMotionEvent(y, 0, bx, by, CurrentTime);
    XTestFakeButtonEvent(y, 1, True, CurrentTime);
    XTestFakeButtonEvent(y, 1, False, CurrentTime);
    XSync(y, False);
    // A box the click never reached is closed once the hang guard is out, so that the show
    // returns (answering no button) and the test says so.
    // (Looked for over this connection, under its trap: the box goes while it is looked at.)
    const auto gone = [&] {
      XWindowAttributes wa;
      return !XGetWindowAttributes(y, box, &wa) || wa.map_state != IsViewable;
    };
    if (!Test_WaitUntil(gone, std::chrono::milliseconds(10))) close();
  } else {
    for (pid_t child : Test_ChildrenOf(getpid()))
      if (child != server.pid()) kill(child, SIGKILL);
  }
  XSync(y, False);
  XCloseDisplay(y);
  return target != 0;
}

// A message box answers with the button clicked, each in its place (the error dialog's four,
// in their order), and a close from the window manager (WM_DELETE_WINDOW) closes it without a
// choice, saying so.
TEST_F(X11WindowTest, AMessageBoxAnswersTheButtonClickedAndItsCloseAsNone) {
  ASSERT_TRUE(Open(false));
  backend->Show();
  Display* x = XOpenDisplay(server.display().c_str());
  ASSERT_NE(x, nullptr);
  ASSERT_NE(ShownGameWindow(x), 0u);
  const std::vector<std::string> buttons = {"Abort", "Ignore", "Copy", "Clear"};
  for (int answer = -1; answer < int(buttons.size()); ++answer) {
    SCOPED_TRACE(answer < 0 ? std::string("closed") : buttons[size_t(answer)]);
    bool done = false;
    std::thread player([&] { done = AnswerTheBox(server, "Code Error", answer < 0 ? "" : buttons[size_t(answer)]); });
    plat::window::MessageBoxRequest request;
    request.title = "Code Error";
    request.text = "the check failed";
    request.buttons = buttons;
    request.error = true;
    std::string why;
    const int32_t chosen = backend->ShowMessageBox(request, &why);
    player.join();
    ASSERT_TRUE(done) << "no message box came up, or not its button: it " << why;
    EXPECT_EQ(chosen, answer) << why;
    if (answer < 0) {
      EXPECT_EQ(why, "was closed without a choice");
    }
  }
  XCloseDisplay(x);
}

// A box the game brings up on a click comes before the game has read the button's release: SDL
// holds the pointer for its window from the press until it reads the release, which it does only
// after the box. The box's buttons take the click all the same, and the game reads that release
// once the box is gone.
TEST_F(X11WindowTest, AMessageBoxShownWhileTheButtonIsDownTakesTheClick) {
  ASSERT_TRUE(Open(false));
  backend->Show();
  Display* x = XOpenDisplay(server.display().c_str());
  ASSERT_NE(x, nullptr);
  const Window game = ShownGameWindow(x);
  ASSERT_NE(game, 0u);
  // The pointer into the game's window, at (20, 20) of it as the game reads it (the window may
  // still be taking its place: the point is looked up again until the game reads it there).
  int gx = 0, gy = 0;
  ASSERT_TRUE(PumpUntil([&] {
    Window child = 0;
    XTranslateCoordinates(x, game, DefaultRootWindow(x), 20, 20, &gx, &gy, &child);
    XTestFakeMotionEvent(x, 0, gx, gy, CurrentTime);
    XFlush(x);
    return IO_WindowMouseX() == 20 && IO_WindowMouseY() == 20;
  })) << "the game reads the pointer at " << IO_WindowMouseX() << "," << IO_WindowMouseY();
  XTestFakeButtonEvent(x, 1, True, CurrentTime);
  XFlush(x);
  ASSERT_TRUE(PumpUntil([] { return IO_MouseButtonDown(1, 0); }));
  XTestFakeButtonEvent(x, 1, False, CurrentTime);  // let go, unread by the game until the box ends
  XSync(x, False);
  bool done = false;
  std::thread player([&] { done = AnswerTheBox(server, "Delete", "No"); });
  std::string why;
  const int32_t chosen = ShowDeleteBox(*backend, &why);
  player.join();
  ASSERT_TRUE(done) << "no message box came up: it " << why;
  EXPECT_EQ(chosen, 1) << "the click on No did not reach the box: it " << why;
  // The game's window reads the release it had not read.
  EXPECT_TRUE(PumpUntil([] { return !IO_MouseButtonDown(1, 0); }));
  XCloseDisplay(x);
}

// A window's 32-bit property items (atoms), as xprop shows them.
std::vector<unsigned long> AtomItems(Display* x, Window w, const char* property) {
  std::vector<unsigned long> items;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, w, XInternAtom(x, property, False), 0, 64, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32)
    items.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
  if (data) XFree(data);
  return items;
}
bool HasAtom(Display* x, Window w, const char* property, const char* atom) {
  const std::vector<unsigned long> items = AtomItems(x, w, property);
  return std::find(items.begin(), items.end(), XInternAtom(x, atom, False)) != items.end();
}

TEST_F(X11WindowTest, ALiveWallpaperIsTheDesktopsWindowAndTakesTheDesktopPointer) {
  ASSERT_TRUE(Open(true));
  EXPECT_TRUE(Window_State().onDesktop);

  Display* x = XOpenDisplay(server.display().c_str());
  ASSERT_NE(x, nullptr);
  const Window root = DefaultRootWindow(x);
  // The window of the desktop type among the root's children: the bottom one, covering the
  // screen, below the others and out of the task bar.
  Window wallpaper = 0;
  {
    Window r = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    ASSERT_TRUE(XQueryTree(x, root, &r, &parent, &children, &n));
    for (unsigned int i = 0; i < n; ++i)
      if (HasAtom(x, children[i], "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DESKTOP")) {
        EXPECT_EQ(wallpaper, 0u) << "one window of the desktop type";
        wallpaper = children[i];
        EXPECT_EQ(i, 0u) << "at the bottom of the stack";
      }
    if (children) XFree(children);
  }
  ASSERT_NE(wallpaper, 0u);
  EXPECT_EQ(AtomItems(x, wallpaper, "_NET_WM_WINDOW_TYPE").size(), 1u);
  EXPECT_TRUE(HasAtom(x, wallpaper, "_NET_WM_STATE", "_NET_WM_STATE_BELOW"));
  EXPECT_TRUE(HasAtom(x, wallpaper, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
  XWindowAttributes wa;
  ASSERT_TRUE(XGetWindowAttributes(x, wallpaper, &wa));
  EXPECT_EQ(wa.map_state, IsViewable);
  EXPECT_EQ(wa.width, 1024);
  EXPECT_EQ(wa.height, 768);
  EXPECT_FALSE(backend->Occluded());

  // Another window over the left half: the pointer there is over it, not the wallpaper, yet the
  // wallpaper's mouse follows the desktop pointer and its button.
  const Window cover = XCreateSimpleWindow(x, root, 0, 0, 512, 768, 0, 0, 0);
  XMapRaised(x, cover);
  XSync(x, False);
  Window_SetDesktopMouse(true);
  XWarpPointer(x, None, root, 0, 0, 0, 0, 100, 200);
  XFlush(x);
  ASSERT_TRUE(PumpUntil([] { return IO_WindowMouseX() == 100 && IO_WindowMouseY() == 200; }))
      << "mouse at " << IO_WindowMouseX() << "," << IO_WindowMouseY();
  XTestFakeButtonEvent(x, 1, True, CurrentTime);
  XFlush(x);
  ASSERT_TRUE(PumpUntil([] { return IO_MouseButtonDown(1, 0); }));
  XTestFakeButtonEvent(x, 1, False, CurrentTime);
  XFlush(x);
  ASSERT_TRUE(PumpUntil([] { return !IO_MouseButtonDown(1, 0); }));
  XTestFakeMotionEvent(x, 0, 700, 50, CurrentTime);  // over the wallpaper itself: still one source
  XFlush(x);
  ASSERT_TRUE(PumpUntil([] { return IO_WindowMouseX() == 700 && IO_WindowMouseY() == 50; }));
  EXPECT_FALSE(backend->Occluded()) << "half of it shows";

  // Hidden: under a window as large as the screen (unless that one is translucent), in the
  // hidden state a window manager gives a minimised window, or unmapped.
  XMoveResizeWindow(x, cover, 0, 0, 1024, 768);
  XSync(x, False);
  EXPECT_TRUE(backend->Occluded());
  const unsigned long halfOpaque = 0x80000000ul;
  const Atom opacity = XInternAtom(x, "_NET_WM_WINDOW_OPACITY", False);
  XChangeProperty(x, cover, opacity, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&halfOpaque), 1);
  XSync(x, False);
  EXPECT_FALSE(backend->Occluded()) << "a translucent window does not hide it";
  XDeleteProperty(x, cover, opacity);
  XUnmapWindow(x, cover);
  XSync(x, False);
  EXPECT_FALSE(backend->Occluded());
  const Atom hidden = XInternAtom(x, "_NET_WM_STATE_HIDDEN", False);
  const Atom state = XInternAtom(x, "_NET_WM_STATE", False);
  const std::vector<unsigned long> before = AtomItems(x, wallpaper, "_NET_WM_STATE");
  XChangeProperty(x, wallpaper, state, XA_ATOM, 32, PropModeAppend, reinterpret_cast<const unsigned char*>(&hidden),
                  1);
  XSync(x, False);
  EXPECT_TRUE(backend->Occluded()) << "minimised";
  XChangeProperty(x, wallpaper, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(before.data()), int(before.size()));
  XSync(x, False);
  EXPECT_FALSE(backend->Occluded());
  XUnmapWindow(x, wallpaper);
  XSync(x, False);
  EXPECT_TRUE(backend->Occluded()) << "unmapped";

  XDestroyWindow(x, cover);
  XCloseDisplay(x);
}

// The real runner in a window: another client destroying its window (as xdotool windowclose and
// a window manager's kill do) ends the game as closing it does, with the clean shutdown (the
// temporary folder goes) and exit 0, where Xlib's default answer to the next request on the
// window ("BadWindow") ended the process with 1. So it does while the game still loads (the
// runner held still meanwhile, right after its graphics started): the close is not lost to the
// start of the main loop.
TEST(X11Runner, AWindowDestroyedFromOutsideEndsTheGameLikeAClose) {
  Xvfb server;
  std::string why;
  if (!server.Start(&why)) GTEST_SKIP() << "Xvfb could not start: " << why;
  const auto readAll = ReadWholeFile;
  for (const bool looping : {true, false}) {
    SCOPED_TRACE(looping ? "in the main loop" : "while the game loads");
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sw_x11_runner_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "tmp");
    const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
    const pid_t pid = Test_SpawnProcess(
        {SW_STONEWAKE, "-noaudio", "-game", SW_GAME_DATA_FILE},
        {"DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11", "TMPDIR=" + (dir / "tmp").string(),
         "XDG_DATA_HOME=" + (dir / "data").string()},
        out, err);
    ASSERT_NE(pid, 0);
    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    ::Window window = 0;
    // The main loop running, or the input started (after the graphics, before the first room),
    // then the window (a hang guard only).
    const char* const waitFor = looping ? "Entering main loop" : "Attempting to set gamepadcount to 12";
    const auto deadline = Test_HangDeadline();
    while (!window && std::chrono::steady_clock::now() < deadline) {
      if (readAll(out).find(waitFor) != std::string::npos) {
        if (!looping) kill(pid, SIGSTOP);
        window = WindowOfProcess(x, pid);
        if (!window && !looping) kill(pid, SIGCONT);
      }
      if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!window) {
      const Test_ProcessEnd end = Test_KillProcess(pid);
      FAIL() << "the runner's window did not come (" << end.how << "):\n" << readAll(out) << readAll(err);
    }
    XDestroyWindow(x, window);
    XSync(x, False);
    if (!looping) kill(pid, SIGCONT);
    Test_ProcessEnd end = Test_WaitForProcess(pid, Test_HangDeadline(), std::chrono::milliseconds(50));
    const bool ended = end.ended;
    if (!ended) end = Test_KillProcess(pid);
    XCloseDisplay(x);
    EXPECT_TRUE(ended) << "the runner went on without its window:\n" << readAll(out);
    EXPECT_EQ(end.ExitCode(), 0) << end.how << ":\n" << readAll(err);
    EXPECT_EQ(readAll(err).find("X Error"), std::string::npos) << readAll(err);
    EXPECT_NE(readAll(out).find("###game_end###254"), std::string::npos) << "not ended as a close";
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp")) << "the temporary folder was left behind";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}

}  // namespace
