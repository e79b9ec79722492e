// The real runner in a window on a display of its own that goes away: the X server closes the
// game's connection (XKillClient on the game's window, what xkill does) or the server ends. The
// game ends at once with the exit status of a lost display, one line on standard error saying so
// and its temporary folder removed, wherever it was: in its main loop, while it loads (held still
// right after its graphics started, and let go once the display is gone), or while a message box
// of its own is up (whose process ends with it). Xlib's default answer to a broken connection,
// exit(1), ran the exit handlers, which reached SDL's window teardown: in some tries it waited
// there for good on the dead connection, and in none was the temporary folder removed. The hang
// came in some tries only, so each case runs several times.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/window.h"
#include "runtime/world/dispatch/event.h"
#include "tests/support/spawn_process.h"
#include "tests/support/test_process.h"
#include "tests/support/test_waits.h"
#include "tools/datafile/writer.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"
#include "tests/window_x11/x11_server.h"  // X last: its macros would clash with the names above

namespace {

enum class Stage { MainLoop, Loading, MessageBox };
enum class Loss { ConnectionClosed, ServerEnded };
constexpr int kTries = 4;

// The error runner's game (tests/shell/runner/error_runner.cpp) with only obj_failing, whose
// first Step raises an error: in a window the error's message box comes up and waits.
std::string WriteFailingGame(const std::filesystem::path& dir) {
  datafile::DataFileWriter w;
  w.AddCode("bdl_Object_obj_failing_Step_0");
  std::vector<datafile::ObjectSpec> objects(1);
  objects[0].name = "obj_failing";
  objects[0].events = {{EVENT_STEP, 0, 0}};
  datafile::AddObjects(w, objects);
  datafile::RoomSpec room;
  room.name = "rm_errors";
  room.width = room.height = 64;
  room.instances = {{8, 8, 0, 100001}};
  datafile::AddRooms(w, {room});
  w.GeneralInfo().roomOrder = {0};
  w.GeneralInfo().lastInstanceId = 100001;
  const std::string path = (dir / "failing.win").string();
  EXPECT_TRUE(w.WriteFile(path));
  return path;
}

// A viewable top-level window on the display other than `except` (a message box's), or 0; one
// that goes meanwhile is passed over.
::Window AnotherViewableWindow(Display* x, ::Window except) {
  ::Window root = 0, parent = 0, *children = nullptr, found = 0;
  unsigned int n = 0;
  Test_XErrorTrap trap(x);
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &n)) return 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    if (children[i] != except && XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable)
      found = children[i];
  }
  if (children) XFree(children);
  return found;
}

bool Running(pid_t pid) {
  const std::string stat = Test_ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
  return !stat.empty() && stat.find(") Z ") == std::string::npos;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void ExpectTheGameEndsAtOnce(Stage stage, Loss loss) {
#ifndef SW_ERROR_RUNNER
  if (stage == Stage::MessageBox) GTEST_SKIP() << "the error runner is not built here";
#endif
  for (int attempt = 0; attempt < kTries; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt + 1));
    Xvfb server;
    std::string why;
    if (!server.Start(&why)) GTEST_SKIP() << "Xvfb could not start: " << why;
    const std::filesystem::path dir = Test_MakeTemporaryFolder("sw_display_loss_");
    ASSERT_FALSE(dir.empty());
    std::filesystem::create_directories(dir / "tmp");
    const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
    std::vector<std::string> args{SW_STONEWAKE, "-noaudio", "-game", SW_GAME_DATA_FILE};
#ifdef SW_ERROR_RUNNER
    if (stage == Stage::MessageBox) args = {SW_ERROR_RUNNER, "-noaudio", "-game", WriteFailingGame(dir)};
#endif
    const pid_t pid = Test_SpawnProcess(args,
                                        {"DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                         "TMPDIR=" + (dir / "tmp").string(), "XDG_DATA_HOME=" + (dir / "data").string()},
                                        out, err);
    ASSERT_NE(pid, 0);
    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    // The game's window and the stage reached (a hang guard only).
    ::Window window = 0;
    pid_t box = 0;
    bool ready = false, stopped = false;
    const auto deadline = Test_HangDeadline();
    while (!ready && Running(pid) && std::chrono::steady_clock::now() < deadline) {
      const std::string printed = ReadWholeFile(out);
      switch (stage) {
        case Stage::MainLoop:
          if (printed.find("Entering main loop") == std::string::npos) break;
          window = WindowOfProcess(x, pid);
          ready = window != 0;
          break;
        case Stage::Loading:
          // The input starts after the graphics, before the first room.
          if (printed.find("Attempting to set gamepadcount to 12") == std::string::npos) break;
          kill(pid, SIGSTOP);
          window = WindowOfProcess(x, pid);
          stopped = ready = window != 0;
          if (!ready) kill(pid, SIGCONT);
          break;
        case Stage::MessageBox: {
          const std::vector<pid_t> children = Test_ChildrenOf(pid);
          window = WindowOfProcess(x, pid);
          ready = !children.empty() && window && AnotherViewableWindow(x, window);
          if (ready) box = children[0];
          break;
        }
      }
      if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!ready) {
      const Test_ProcessEnd end = Test_KillProcess(pid);
      XCloseDisplay(x);
      FAIL() << "the runner did not get there (" << end.how << "):\n" << ReadWholeFile(out) << ReadWholeFile(err);
    }
    EXPECT_FALSE(std::filesystem::is_empty(dir / "tmp")) << "the runner made no temporary folder";

    if (loss == Loss::ConnectionClosed) {
      XKillClient(x, window);
      XSync(x, False);
      XCloseDisplay(x);
    } else {
      XCloseDisplay(x);  // before its server goes
      server.End();
    }
    if (stopped) kill(pid, SIGCONT);
    const auto lost = std::chrono::steady_clock::now();
    // It ends at once; the bound is a hang guard only (the time it took is in the message).
    Test_ProcessEnd end =
        Test_WaitForProcess(pid, lost + std::chrono::seconds(kTestHangSeconds), std::chrono::milliseconds(2));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lost).count();
    const bool ended = end.ended;
    if (!ended) end = Test_KillProcess(pid);
    const std::string printed = ReadWholeFile(err);
    EXPECT_TRUE(ended) << "the game went on " << seconds << " s after its display went:\n" << printed;
    EXPECT_EQ(end.ExitCode(), plat::window::kDisplayLostExitStatus) << end.how << ":\n" << printed;
    EXPECT_EQ(Count(printed, "The display \"" + server.display() + "\" went away"), 1u) << printed;
    EXPECT_EQ(printed.find("XIO"), std::string::npos) << "Xlib's own end:\n" << printed;
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp")) << "the temporary folder was left behind";
    if (box) {
      // The box's process ends with the game (it may take a moment to be reaped once orphaned).
      const auto reaped = Test_HangDeadline();
      while (Running(box) && std::chrono::steady_clock::now() < reaped)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const bool boxGone = !Running(box);
      if (!boxGone) kill(box, SIGKILL);
      EXPECT_TRUE(boxGone) << "the message box's process " << box << " outlived the game";
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}

struct LossCase {
  const char* name;
  Stage stage;
  Loss loss;
};
constexpr LossCase kLosses[] = {
    {"ItsConnectionClosedInTheMainLoop", Stage::MainLoop, Loss::ConnectionClosed},
    {"TheServerEndingInTheMainLoop", Stage::MainLoop, Loss::ServerEnded},
    {"ItsConnectionClosedWhileItLoads", Stage::Loading, Loss::ConnectionClosed},
    {"TheServerEndingWhileItLoads", Stage::Loading, Loss::ServerEnded},
    {"ItsConnectionClosedUnderAMessageBox", Stage::MessageBox, Loss::ConnectionClosed},
    {"TheServerEndingUnderAMessageBox", Stage::MessageBox, Loss::ServerEnded},
};

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class X11DisplayLoss : public testing::TestWithParam<LossCase> {};

TEST_P(X11DisplayLoss, EndsTheGameAtOnce) { ExpectTheGameEndsAtOnce(GetParam().stage, GetParam().loss); }

INSTANTIATE_TEST_SUITE_P(Runner, X11DisplayLoss, testing::ValuesIn(kLosses),
                         [](const testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

}  // namespace
