// Every fuzz program, the replay drivers and the libFuzzer targets alike, starts as a test process
// does (tests/support/test_process.h): off the caller's display, with a temporary folder of its
// own. It runs before main, so before libFuzzer's start or the driver's reads the environment.
#include "tests/support/test_process.h"

namespace {
[[maybe_unused]] const bool g_started = [] {
  Test_LeaveTheCallersDisplay();
  Test_TakeTemporaryFolder();
  return true;
}();
}  // namespace
