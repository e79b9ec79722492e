#include <clocale>

#include <gtest/gtest.h>

#include "runtime/core/mutex.h"
#include "runtime/core/objects/gc.h"
#include "runtime/shell/startup.h"
#include "tests/support/test_process.h"

int main(int argc, char** argv) {
  setlocale(LC_ALL, "C");
  // Before anything reads the environment: no test draws on the caller's screen, and what the
  // tests leave in the temporary folder goes with the process.
  Test_LeaveTheCallersDisplay();
  Test_TakeTemporaryFolder();
  Thread_MarkMainThread();
  // Every test program runs over the product's wiring; fixtures replace the entries they test.
  Startup_InstallHooks();
  testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  // Errors raised by the tests leave exception structs behind; a last full collection frees
  // what is unreachable so the leak checker sees only real leaks.
  GC_Collect();
  return rc;
}
