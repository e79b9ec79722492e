// The overlay's log console fed by four threads printing through the debug console while the main
// thread reads it as the log window does: every snapshot holds whole lines only and stays near
// its bound, each thread's lines stay in order and the log ends with a thread's last line.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/debug/overlay/debug_log.h"

namespace {

struct Snapshot {
  bool wholeLines = true;
  size_t largest = 0;
};

void Check(const char* text, size_t length, void* user) {
  auto* s = static_cast<Snapshot*>(user);
  if (length > s->largest) s->largest = length;
  // Every line is "t<thread>:<n>" ended by a line break.
  size_t at = 0;
  while (at < length) {
    if (text[at] != 't') s->wholeLines = false;
    while (at < length && text[at] != '\n') ++at;
    if (at == length) s->wholeLines = false;
    ++at;
  }
}

TEST(LogCapture, FourThreadsPrintWhileTheWindowReads) {
  DebugLog_Clear();
  Console_SetTextHook(DebugOverlay_CaptureLogText);
  std::atomic<int> running{4};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &running] {
      for (int n = 0; n < 2000; ++n) DebugConsole().Output("t%d:%d\n", t, n);
      --running;
    });
  Snapshot s;
  // The window reads once a frame; a reader that never lets go of the log would starve the
  // printing threads on a machine of two cores.
  while (running > 0) {
    DebugLog_Read(Check, &s);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  for (std::thread& th : threads) th.join();
  DebugLog_Read(Check, &s);
  Console_SetTextHook(nullptr);
  EXPECT_TRUE(s.wholeLines);
  EXPECT_LE(s.largest, kLogLimit + 16) << "at most one message past the bound";
  const std::string log = DebugLog_Copy();
  int previous[4] = {-1, -1, -1, -1};
  int t = 0, n = 0, lines = 0;
  for (size_t at = 0; at < log.size(); at = log.find('\n', at) + 1, ++lines) {
    ASSERT_EQ(sscanf(log.c_str() + at, "t%d:%d", &t, &n), 2);
    ASSERT_TRUE(t >= 0 && t < 4);
    EXPECT_GT(n, previous[t]) << "thread " << t << " out of order";
    previous[t] = n;
  }
  EXPECT_GT(lines, 500);
  EXPECT_EQ(n, 1999) << "the last line printed is kept";
  DebugLog_Clear();
}

}  // namespace
