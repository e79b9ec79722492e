#include <clocale>

#include <gtest/gtest.h>

#include "runtime/core/mutex.h"

int main(int argc, char** argv) {
  setlocale(LC_ALL, "C");
  Thread_MarkMainThread();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
