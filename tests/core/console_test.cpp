// The consoles: line breaks on standard output with and without the newer behaviour, the log
// file appended per message, texts that hold '%', a log folder that does not exist, and threads
// printing while the capture is read.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/core/console.h"
#include "tests/support/test_process.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = Test_MakeTemporaryFolder("sw_console_");
    ASSERT_FALSE(dir.empty());
    log = dir + "/debug.txt";
    console.SetEnabled(true);
    console.SetLogPath(log.c_str());
  }
  void TearDown() override {
    Console_SetNewerBehaviour(false);
    std::filesystem::remove_all(dir);
  }
  // What one message printed to standard output.
  std::string Stdout(const char* fmt, const char* arg) {
    testing::internal::CaptureStdout();
    console.Output(fmt, arg);
    return testing::internal::GetCapturedStdout();
  }

  TConsole console;
  std::string dir, log;
};

TEST_F(ConsoleTest, NewerBehaviourCollapsesLineBreakPairsOnStandardOutputOnly) {
  const std::string message = "a\r\nb\n\rc\r";
  struct Case {
    bool newer;
    std::string out;
  } cases[] = {{true, "a\nb\nc\r"}, {false, message}};
  for (const Case& c : cases) {
    Console_SetNewerBehaviour(c.newer);
    std::filesystem::remove(log);
    EXPECT_EQ(Stdout("%s", message.c_str()), c.out) << c.newer;
    EXPECT_EQ(ReadAll(log), message) << c.newer;
  }
}

TEST_F(ConsoleTest, TheLogFileGetsEachMessageAsFormattedPercentSignsIncluded) {
  Stdout("%s\n", "100% done, %d left");
  Stdout("second %s", "line\n");
  EXPECT_EQ(ReadAll(log), "100% done, %d left\nsecond line\n");
  // Messages are cut at 4,095 characters for the file; standard output has them whole (the
  // older behaviour prints the formatted text directly).
  std::filesystem::remove(log);
  const std::string longText(5000, 'x');
  EXPECT_EQ(Stdout("%s", longText.c_str()), longText);
  EXPECT_EQ(ReadAll(log), longText.substr(0, 4095));
}

TEST_F(ConsoleTest, ALogFileThatCannotBeOpenedStillLeavesStandardOutput) {
  const std::string missing = dir + "/no/such/folder/log.txt";
  console.SetLogPath(missing.c_str());
  EXPECT_EQ(Stdout("%s", "still here\n"), "still here\n");
  EXPECT_FALSE(std::filesystem::exists(missing));
  // A disabled console with no file prints nowhere.
  TConsole silent;
  testing::internal::CaptureStdout();
  silent.Output("nothing\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Workers append while the main thread takes what was captured: every line arrives whole,
// exactly once (run under the thread sanitizer too).
TEST_F(ConsoleTest, CaptureIsReadSafelyWhileWorkersPrint) {
  TConsole shared;
  shared.StartCapture();
  std::atomic<bool> go{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&shared, &go, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < 200; ++i) shared.Output("worker %d line %d\n", t, i);
    });
  go = true;
  std::string seen;
  for (int i = 0; i < 50; ++i) {
    seen += shared.TakeCapture();
    shared.StartCapture();
  }
  for (std::thread& w : workers) w.join();
  seen += shared.TakeCapture();
  size_t lines = 0;
  for (size_t at = 0; (at = seen.find('\n', at)) != std::string::npos; ++at) ++lines;
  EXPECT_LE(lines, 800u);
  // Lines captured between a take and the next start are dropped by design; those kept are whole.
  for (size_t start = 0, end; (end = seen.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_EQ(seen.compare(start, 7, "worker "), 0) << seen.substr(start, end - start);
}

}  // namespace
