// What a test starts (Test_SpawnProcess, tests/support/spawn_process.h) ends with the test
// process, however that ends: a test process ended by Xlib on an X error (exit) or killed left
// its runner up, with the runner's message box on the display the tests share, where the next
// run of the same test took that box for its own runner's.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/spawn_process.h"
#include "tests/support/test_waits.h"

namespace {

// Whether the process is there and not yet ended (an ended one whose new parent has not reaped
// it yet is a zombie).
bool Running(pid_t pid) {
  const std::string stat = Test_ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
  return !stat.empty() && stat.find(") Z ") == std::string::npos;
}

TEST(SpawnedProcess, EndsWithTheTestProcessThatStartedIt) {
  for (const int signal : {0, SIGKILL}) {
    SCOPED_TRACE(signal ? "killed" : "exited");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t tester = fork();
    ASSERT_GE(tester, 0);
    if (tester == 0) {  // the test process: it starts a program that would run for long, then ends
      close(fds[0]);
      const pid_t started = Test_SpawnProcess({"/bin/sleep", "1000"}, {}, "/dev/null", "/dev/null");
      if (write(fds[1], &started, sizeof started) != sizeof started) _exit(2);
      if (signal) raise(signal);
      _exit(1);
    }
    close(fds[1]);
    pid_t started = 0;
    const bool told = read(fds[0], &started, sizeof started) == sizeof started;
    close(fds[0]);
    waitpid(tester, nullptr, 0);
    ASSERT_TRUE(told && started > 0) << "the program did not start";
    const bool ended = Test_WaitUntil([&] { return !Running(started); }, std::chrono::milliseconds(10));
    if (!ended) kill(started, SIGKILL);
    EXPECT_TRUE(ended) << "the program outlived the test process that started it";
  }
}

// A program that cannot be started is told as such (no process), as posix_spawn told it.
TEST(SpawnedProcess, AProgramThatCannotStartGivesNoProcess) {
  EXPECT_EQ(Test_SpawnProcess({"/nonexistent/program"}, {}, "/dev/null", "/dev/null"), 0);
}

}  // namespace
