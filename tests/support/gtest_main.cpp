#include <clocale>

#include <gtest/gtest.h>

#include "runtime/core/gc.h"
#include "runtime/core/mutex.h"

int main(int argc, char** argv) {
  setlocale(LC_ALL, "C");
  Thread_MarkMainThread();
  testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  // Errors raised by the tests leave exception structs behind; a last full collection frees
  // what is unreachable so the leak checker sees only real leaks.
  GC_Collect();
  return rc;
}
