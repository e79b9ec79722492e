// The tests' reads of an X display (tests/support/x_windows.h) while another client's windows come
// and go, as other tests' windows do on the display that ctest's jobs share: a window that goes
// between the listing of the display's windows and a read of it is passed over, where Xlib's
// default answer to that read's error (BadWindow) ended the test process (X_GetWindowAttributes,
// 0.14 s into the message-box test beside seven others). And the reads tell a process's own
// windows and the dialogs over them from another process's, such as a message box a runner of an
// earlier test left up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_waits.h"
#include "tests/support/x_windows.h"
#include "tests/window_x11/x11_server.h"  // X last: its macros would clash with the names above

#include <X11/Xutil.h>

namespace {

// A mapped top-level window titled `title`, naming `pid` as its process (none: 0) and a dialog of
// `over` (none: 0).
::Window MakeWindow(Display* x, const char* title, pid_t pid = 0, ::Window over = 0) {
  const ::Window w = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 40, 30, 0, 0, 0);
  XStoreName(x, w, title);
  if (pid) {
    const unsigned long value = (unsigned long)pid;
    XChangeProperty(x, w, XInternAtom(x, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
  }
  if (over) XSetTransientForHint(x, w, over);
  XMapWindow(x, w);
  return w;
}

// A display of its own, and a connection of the test's to it for the windows it makes.
class X11DisplayReads : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!server.Start(&why)) GTEST_SKIP() << "Xvfb could not start: " << why;
    x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
  }
  void TearDown() override {
    if (x) XCloseDisplay(x);
  }
  Xvfb server;
  Display* x = nullptr;
};

TEST_F(X11DisplayReads, PassOverWindowsThatGoMeanwhile) {
  MakeWindow(x, "Steady", getpid());
  XSync(x, False);
  // Another client keeps fifty windows up, making one and destroying its oldest as fast as it
  // can, until the reads are done: every listing holds windows that go before they are read.
  std::atomic<bool> done{false};
  std::atomic<int> made{0};
  std::thread churn([&] {
    Display* y = XOpenDisplay(server.display().c_str());
    if (!y) return;
    std::deque<::Window> up;
    while (!done.load()) {
      up.push_back(MakeWindow(y, "Churn"));
      if (up.size() > 50) {
        XDestroyWindow(y, up.front());
        up.pop_front();
      }
      XSync(y, False);
      ++made;
    }
    XCloseDisplay(y);
  });
  // The reads go on (two hundred at least) until windows have come and gone meanwhile: the other
  // client makes them in its own time (a hang guard only).
  if (!Test_WaitUntil([&] { return made.load() >= 50; })) {
    done = true;
    churn.join();
    FAIL() << "the other client made no windows";
  }
  const int madeBefore = made.load();
  const auto deadline = Test_HangDeadline();
  int read = 0;
  for (; (read < 200 || made.load() == madeBefore) && std::chrono::steady_clock::now() < deadline; ++read) {
    EXPECT_EQ(Test_WindowsNamed(server.display(), "Steady", getpid()).size(), 1u) << read;
    Test_WindowsNamed(server.display(), "Churn");
  }
  const int madeDuring = made.load() - madeBefore;
  done = true;
  churn.join();
  EXPECT_GT(madeDuring, 0) << "no window came or went while the display was read";
}

// Xlib has one error handler for the process, and other parts of it set their own for a while and
// put back what they found (the GL driver, SDL, the window's own walks), on their own threads and
// in their own order. A trap keeps taking its display's errors whatever they do meanwhile, from
// the thread that set it or another, and leaves the process's handler every other display's
// errors, during the trap and after it. (Traps that swapped the handler lost it to one put back
// after them, and from then on none took anything: the next read of a window gone ended the test
// program in the middle of whichever test came next.)
int g_reachedTheProcess = 0;
int Reached(Display*, XErrorEvent*) { return ++g_reachedTheProcess, 0; }
int Quiet(Display*, XErrorEvent*) { return 0; }

TEST_F(X11DisplayReads, ATrapTakesItsDisplaysErrorsWhateverTheProcesssHandlerDoes) {
  Display* other = XOpenDisplay(server.display().c_str());
  ASSERT_NE(other, nullptr);
  const XErrorHandler before = XSetErrorHandler(Reached);
  g_reachedTheProcess = 0;
  const ::Window gone = MakeWindow(x, "Gone");
  XDestroyWindow(x, gone);
  XSync(x, False);
  const auto read = [&](Display* d) {
    XWindowAttributes a;
    return XGetWindowAttributes(d, gone, &a) != 0;
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Another part of the process sets its handler before the trap and puts back what it found
    // while the trap still stands.
    const XErrorHandler found = XSetErrorHandler(Quiet);
    std::optional<Test_XErrorTrap> trap(std::in_place, x);
    XSetErrorHandler(found);
    EXPECT_FALSE(read(x));
    EXPECT_TRUE(trap->Caught());
    EXPECT_EQ(g_reachedTheProcess, 0) << "the trapped display's error reached the process's handler";
    EXPECT_FALSE(read(other));
    XSync(other, False);
    EXPECT_EQ(g_reachedTheProcess, 1) << "another display's error did not reach the process's handler";
    // A trap on the same display set by another thread while this one stands, and still standing
    // once this one has ended, takes that thread's errors.
    std::mutex step;
    std::condition_variable turn;
    int stage = 0;
    bool caught = false;
    std::thread second([&] {
      Test_XErrorTrap its(x);
      std::unique_lock<std::mutex> lock(step);
      stage = 1;
      turn.notify_all();
      turn.wait(lock, [&] { return stage == 2; });
      caught = !read(x) && its.Caught();
    });
    {
      std::unique_lock<std::mutex> lock(step);
      turn.wait(lock, [&] { return stage == 1; });
    }
    trap.reset();
    {
      std::lock_guard<std::mutex> lock(step);
      stage = 2;
    }
    turn.notify_all();
    second.join();
    EXPECT_TRUE(caught);
    EXPECT_EQ(g_reachedTheProcess, 1);
    // Every trap gone: the process's handler has the errors again, on both displays.
    g_reachedTheProcess = 0;
    EXPECT_FALSE(read(x));
    EXPECT_FALSE(read(other));
    XSync(x, False);
    XSync(other, False);
    EXPECT_EQ(g_reachedTheProcess, 2);
    g_reachedTheProcess = 0;
  }
  XSetErrorHandler(before);
  XCloseDisplay(other);
}

// Test_WindowsNamed with an owner counts its windows and the dialogs over them only; a window
// it gave is no longer shown once it has gone.
TEST_F(X11DisplayReads, TellAProcesssWindowsAndDialogsFromOthers) {
  const pid_t runner = 4242, other = 4343;
  const ::Window game = MakeWindow(x, "Stonewake", runner);
  const ::Window box = MakeWindow(x, "Code Error", 0, game);
  const ::Window left = MakeWindow(x, "Code Error", 0, MakeWindow(x, "Stonewake", other));
  const ::Window plain = MakeWindow(x, "Code Error");
  XSync(x, False);
  const std::string d = server.display();
  EXPECT_EQ(Test_WindowsNamed(d, "Code Error", runner), std::vector<unsigned long>{box});
  EXPECT_EQ(Test_WindowsNamed(d, "Code Error", other), std::vector<unsigned long>{left});
  EXPECT_EQ(Test_WindowsNamed(d, "Code Error").size(), 3u);
  EXPECT_EQ(Test_WindowsNamed(d, "Stonewake", runner), std::vector<unsigned long>{game});
  EXPECT_FALSE(Test_DisplayShowsWindowNamed(d, "Code Error", 4444));
  EXPECT_TRUE(Test_WindowStillShows(d, box, "Code Error"));
  EXPECT_FALSE(Test_WindowStillShows(d, box, "Stonewake")) << "another title";
  XDestroyWindow(x, box);
  XUnmapWindow(x, plain);
  XSync(x, False);
  EXPECT_FALSE(Test_WindowStillShows(d, box, "Code Error")) << "a window that has gone";
  EXPECT_FALSE(Test_WindowStillShows(d, plain, "Code Error")) << "a window no longer mapped";
  EXPECT_TRUE(Test_WindowsNamed(d, "Code Error", runner).empty());
}

}  // namespace
