// How long a test waits for what is sure to come before it fails as hung: a thread's or a
// child's answer, a reply on a socket, a server's start, a process's end; and how long a child
// process that runs something that must end (a death test's body) may run before an alarm ends
// it. Neither is a measure of speed, and no test asserts one (speed goes in bench/): the bound
// is far past what any such wait or child takes on a machine that runs the tests, under every
// sanitizer, on a core three times slower than the development machines' and shared with two
// busy loops (the longest child, the skeleton's hit tests at huge scales, takes 5 s on a
// development machine under the thread sanitizer, and 14 s there beside four busy loops on two
// cores). It is there only so that a test that hangs fails with its own message.
//
// It stays below what CTest gives a test before it ends it as hung: 300 seconds to a test of the
// normal build, 900 to a share of a sanitizer build's program (CMakeLists.txt, TIMEOUT). So the
// test's own guard ends a hang first, and the other tests of its share still run.
//
// A wait that shows that something does NOT come (nothing more arrives, a sound is still
// playing) is not a hang guard and keeps its own short span: a slow machine can only make it
// easier to pass. Where the work itself may not end (a loop that a float would never finish),
// a test counts it (steps, samples, reads of a test clock) where it can; where it cannot, it
// runs the work in a child under Test_EndIfHung.
#pragma once
#include <unistd.h>

#include <chrono>
#include <thread>

inline constexpr int kTestHangSeconds = 240;

// When a wait that starts now gives up.
inline std::chrono::steady_clock::time_point Test_HangDeadline() {
  return std::chrono::steady_clock::now() + std::chrono::seconds(kTestHangSeconds);
}

// Until `done` holds: `step` (what makes it come), then a sleep of `pause`. False only when it
// has not come after kTestHangSeconds.
template <class Done, class Step>
bool Test_StepUntil(Done&& done, Step&& step, std::chrono::microseconds pause = std::chrono::milliseconds(1)) {
  const auto deadline = Test_HangDeadline();
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    step();
    std::this_thread::sleep_for(pause);
  }
  return true;
}
// The same with nothing to do but wait (another thread or process makes it come).
template <class Done>
bool Test_WaitUntil(Done&& done, std::chrono::microseconds pause = std::chrono::milliseconds(1)) {
  return Test_StepUntil(done, [] {}, pause);
}

// In a child process that runs work which must end: a SIGALRM ends the child once
// kTestHangSeconds have passed, so that work that never ends fails its test.
inline void Test_EndIfHung() { alarm(unsigned(kTestHangSeconds)); }
