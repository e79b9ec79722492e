/*
 * Prints through vfprintf and flushes at once; a negative result becomes 0.
 */
#include "runtime/core/stdout_console.h"

#include <cstdarg>
#include <cstdio>

int Console_StdoutPrintf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = vfprintf(stdout, format, ap);
  va_end(ap);
  fflush(stdout);
  return n < 0 ? 0 : n;
}
