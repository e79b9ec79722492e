// The real SDL window on a private Xvfb display: a key and a mouse button injected through the
// display server (its test extension) arrive as window messages and reach the step state that
// keyboard_check and mouse_x read. Skipped, saying why, only when Xvfb cannot start.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/window/sdl/sdl_window.h"
#include "runtime/input/io_state.h"
#include "runtime/window/window.h"
#include "runtime/window/window_services.h"
#include "runtime/world/cameras/view_mapping.h"

// X last: its macros (None, KeyPress, ...) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// An Xvfb server on a free display number, which it reports through a pipe once it listens.
class Xvfb {
 public:
  bool Start(std::string* why) {
    int fds[2];
    if (pipe(fds) != 0) return Fail(why, "pipe failed");
    m_pid = fork();
    if (m_pid < 0) return Fail(why, "fork failed");
    if (m_pid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1024x768x24",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    std::string number;
    char c;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return Fail(why, "Xvfb did not report a display");
    m_display = ":" + number;
    return true;
  }
  ~Xvfb() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
  }
  const std::string& display() const { return m_display; }

 private:
  static bool Fail(std::string* why, const char* text) {
    *why = text;
    return false;
  }
  pid_t m_pid = -1;
  std::string m_display;
};

// Pumps the window until the condition holds (the step taken each time), at most ~5 s.
template <class F>
bool PumpUntil(F done) {
  for (int i = 0; i < 500; ++i) {
    Window_PumpMessages();
    IO_Step();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(X11WindowTest, InjectedKeyAndMouseReachTheStepState) {
  Xvfb server;
  std::string why;
  if (!server.Start(&why)) GTEST_SKIP() << "Xvfb could not start: " << why;
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);

  std::unique_ptr<plat::window::WindowBackend> backend(plat::window::CreateSdlWindowBackend());
  Window_State() = WindowState{};
  Window_SetBackend(backend.get());
  ASSERT_TRUE(Window_Create(320, 240, 0));
  IO_Init();
  Window_SetPosition(100, 100);
  backend->Show();
  backend->Raise();
  for (int i = 0; i < 30; ++i) {  // let the window map and settle
    Window_PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  IO_Step();

  Display* x = XOpenDisplay(server.display().c_str());
  ASSERT_NE(x, nullptr);
  int event, error, major, minor;
  ASSERT_TRUE(XTestQueryExtension(x, &event, &error, &major, &minor));
  const int wx = Window_GetX(), wy = Window_GetY();
  XTestFakeMotionEvent(x, 0, wx + 40, wy + 30, CurrentTime);
  XFlush(x);
  // Without a room, room positions are window positions.
  ASSERT_TRUE(PumpUntil([] { return View_DeviceMouseX(0) == 40 && View_DeviceMouseY(0) == 30; }))
      << "mouse at " << View_DeviceMouseX(0) << "," << View_DeviceMouseY(0) << " window at " << wx << "," << wy;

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
  Window_Destroy();
  Window_SetBackend(nullptr);
  Window_State() = WindowState{};
}

}  // namespace
