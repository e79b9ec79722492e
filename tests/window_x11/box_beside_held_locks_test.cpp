// A message box of the SDL window comes up and is answered whatever another thread of the process
// holds when the game asks for it. A box shown in a process forked from this one without a
// program of its own (SDL's, on X11) finds every lock another thread held at the fork held for
// ever; it ran setlocale and XOpenDisplay there, and waited for ever, with the game waiting on it.
// Each case holds one such lock from a thread of the test, asleep inside the call that took it:
//   the C library's locale lock: setlocale() for a locale whose file is a FIFO nobody writes (the
//     loaders' JSON parser takes the same lock at every parse: newlocale, duplocale, freelocale);
//   the display library's global lock: XOpenDisplay() of a display that takes the connection and
//     never answers (Xlib holds it while it connects).
// The box is looked for, by its title and as a dialog of the game's window, and answered over a
// display connection opened before the hold, under an error trap set up before it (opening one,
// and the first trap, take the display library's global lock).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/sdl/sdl_window.h"
#include "runtime/window/game_window.h"
#include "runtime/window/window_services.h"
#include "tests/support/asleep_calls.h"
#include "tests/support/fifo_releaser.h"
#include "tests/support/spawn_process.h"
#include "tests/support/test_process.h"
#include "tests/support/test_waits.h"
#include "tests/window_x11/x11_server.h"  // X last: its macros would clash with the names above

#include <X11/keysym.h>

namespace {

// A lock held by a thread of the test from Take (true once the thread holds it; false, saying
// why, when it cannot be held here) until Release, which ends the hold and joins the thread.
class HeldLock {
 public:
  virtual ~HeldLock() = default;
  virtual bool Take(std::string* why) = 0;
  virtual void Release() = 0;
};

// The locale lock: the thread is inside setlocale(), asleep in the open of the FIFO that stands
// for the locale's LC_CTYPE file (LOCPATH points at its folder), until the FIFO's other end opens.
class LocaleLock final : public HeldLock {
 public:
  bool Take(std::string* why) override {
    m_folder = Test_MakeTemporaryFolder("sw_locale_");
    if (m_folder.empty()) return Fail(why, "no folder for the locale");
    std::filesystem::create_directories(m_folder + "/swheld");
    m_fifo = m_folder + "/swheld/LC_CTYPE";
    if (mkfifo(m_fifo.c_str(), 0600) != 0) return Fail(why, "mkfifo failed");
    setenv("LOCPATH", m_folder.c_str(), 1);
    m_thread = std::thread([this] {
      m_tid = gettid();
      setlocale(LC_CTYPE, "swheld");
    });
    // Held once the thread is asleep in the FIFO's open (the system shows the wait; a hang guard).
    struct stat fifo;
    if (stat(m_fifo.c_str(), &fifo) != 0) return Fail(why, "the FIFO went");
    return Test_WaitUntil([&] {
      for (const Test_AsleepCall& c : Test_AsleepCalls()) {
        fifo_waits::BlockedOpen open;
        struct stat opened;
        if (c.tid == m_tid && fifo_waits::AsleepInOpen(c, &open) &&
            stat(fifo_waits::Target(c, open).c_str(), &opened) == 0 && opened.st_dev == fifo.st_dev &&
            opened.st_ino == fifo.st_ino)
          return true;
      }
      return false;
    }) || Fail(why, "setlocale() never waited on the FIFO");
  }
  void Release() override {
    if (!m_thread.joinable()) return;
    // The writer's end opens at once while the reader waits: the reader then reads an empty
    // file, the locale is refused, and setlocale() returns with the lock released.
    const int w = open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (w >= 0) close(w);
    m_thread.join();
    unsetenv("LOCPATH");
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
  }

 private:
  static bool Fail(std::string* why, const char* what) {
    *why = what;
    return false;
  }
  std::string m_folder, m_fifo;
  std::thread m_thread;
  std::atomic<pid_t> m_tid{0};
};

// The display library's global lock: the thread is inside XOpenDisplay() of a display whose
// server (an abstract socket of the test's own, at a display number no server uses) accepts the
// connection and never sends the answer that the connection's setup waits for. Closing the
// accepted connection lets XOpenDisplay fail and return.
class DisplayLibraryLock final : public HeldLock {
 public:
  bool Take(std::string* why) override {
    for (int n = 6000; n < 6100 && m_listener < 0; ++n) {
      const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
      if (std::filesystem::exists(path) || std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      memcpy(a.sun_path + 1, path.data(), path.size());  // the abstract name, as xcb tries first
      const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
      if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), length) == 0 && listen(s, 1) == 0) {
        m_listener = s;
        m_display = ":" + std::to_string(n);
      } else if (s >= 0) {
        close(s);
      }
    }
    if (m_listener < 0) return Fail(why, "no display number for the silent server");
    m_thread = std::thread([this] {
      if (Display* d = XOpenDisplay(m_display.c_str())) XCloseDisplay(d);
    });
    // Once the connection is taken, XOpenDisplay holds the lock: it takes it before it connects.
    pollfd p{m_listener, POLLIN, 0};
    if (poll(&p, 1, kTestHangSeconds * 1000) != 1) return Fail(why, "XOpenDisplay() never connected");
    m_peer = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    return m_peer >= 0 || Fail(why, "accept failed");
  }
  void Release() override {
    if (m_peer >= 0) close(m_peer);
    if (m_listener >= 0) close(m_listener);
    m_peer = m_listener = -1;
    if (m_thread.joinable()) m_thread.join();
  }

 private:
  static bool Fail(std::string* why, const char* what) {
    *why = what;
    return false;
  }
  int m_listener = -1, m_peer = -1;
  std::string m_display;
  std::thread m_thread;
};

// Return pressed and released in the box's window, as the window's own events (no extension of
// the display is asked for it).
void PressReturn(Display* y, ::Window box, KeyCode key) {
  for (const int type : {KeyPress, KeyRelease}) {
    XEvent e{};
    e.xkey.type = type;
    e.xkey.display = y;
    e.xkey.window = box;
    e.xkey.root = DefaultRootWindow(y);
    e.xkey.time = CurrentTime;
    e.xkey.keycode = key;
    e.xkey.same_screen = True;
    XSendEvent(y, box, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
  }
  XFlush(y);
}

struct HeldCase {
  const char* name;
  std::function<std::unique_ptr<HeldLock>()> make;
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class BoxBesideHeldLock : public ::testing::TestWithParam<HeldCase> {};

TEST_P(BoxBesideHeldLock, TheBoxComesUpAndIsAnswered) {
  Xvfb server;
  std::string why;
  if (!server.Start(&why)) GTEST_SKIP() << "Xvfb could not start: " << why;
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  std::unique_ptr<plat::window::WindowBackend> backend(plat::window::CreateSdlWindowBackend());
  Window_State() = WindowState{};
  Window_SetBackend(backend.get());
  ASSERT_TRUE(Window_Create(320, 240, 0));
  backend->Show();
  Display* y = XOpenDisplay(server.display().c_str());
  ASSERT_NE(y, nullptr);
  ::Window game = 0;
  ASSERT_TRUE(Test_WaitUntil([&] {
    Window_PumpMessages();
    Test_XErrorTrap trap(y);
    XWindowAttributes a;
    game = WindowOfProcess(y, getpid());
    return game && XGetWindowAttributes(y, game, &a) && a.map_state == IsViewable;
  })) << "the game's window never showed";
  const KeyCode returnKey = XKeysymToKeycode(y, XK_Return);
  {
    Test_XErrorTrap trap(y);  // stands through the hold: a window may go between the list and a read
    std::unique_ptr<HeldLock> held = GetParam().make();
    ASSERT_TRUE(held->Take(&why)) << why;

    plat::window::MessageBoxRequest request;
    request.title = "Held";
    request.text = "Another thread holds a lock.";
    request.buttons = {"Yes", "No"};
    std::atomic<bool> returned{false};
    int32_t chosen = -2;
    std::string said;
    std::thread shower([&] {
      chosen = backend->ShowMessageBox(request, &said);
      returned = true;
    });
    // The box, in its own time (a hang guard only); a box that never came is ended with its
    // process (every child of this process but its display server), so that the show returns.
    ::Window box = 0;
    const bool up = Test_WaitUntil(
                        [&] {
                          const std::vector<unsigned long> shown = Test_WindowsNamedOn(y, request.title, getpid());
                          box = shown.empty() ? 0 : ::Window(shown.front());
                          return returned || box != 0;
                        },
                        std::chrono::milliseconds(10)) &&
                    box != 0;
    if (up) {
      PressReturn(y, box, returnKey);
    } else {
      for (const pid_t child : Test_ChildrenOf(getpid()))
        if (child != server.pid()) kill(child, SIGKILL);
    }
    // What the show does after the box may itself need the lock (the display library's): the
    // hold ends before the show is waited for.
    held->Release();
    shower.join();
    EXPECT_TRUE(up) << "no message box came up while another thread held the lock (the show "
                    << (returned ? "returned " + std::to_string(chosen) + ": it " + said : std::string("waited")) << ")";
    if (up) {
      EXPECT_EQ(chosen, 0) << "Return chose the default button; the box " << said;
    }
  }
  XCloseDisplay(y);
  Window_Destroy();
  Window_SetBackend(nullptr);
  Window_State() = WindowState{};
}

const HeldCase kHeld[] = {
    {"TheLocaleLock", [] { return std::unique_ptr<HeldLock>(new LocaleLock); }},
    {"TheDisplayLibrarysGlobalLock", [] { return std::unique_ptr<HeldLock>(new DisplayLibraryLock); }},
};

INSTANTIATE_TEST_SUITE_P(HeldByAnotherThread, BoxBesideHeldLock, ::testing::ValuesIn(kHeld),
                         [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

}  // namespace
