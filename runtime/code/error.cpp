// Placeholder error reporter: records the text and throws; replaced by the error module.
#include "runtime/code/error.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
std::string g_last;
bool g_suppressed = false;
bool g_errorWhileSuppressed = false;
}  // namespace

void Error_Report(const char* format, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  g_last = buf;
  if (g_suppressed) {
    g_errorWhileSuppressed = true;
    return;
  }
  TdBDLException e;
  e.value.ConstructUndefined();
  throw e;
}
const char* Error_LastReport() { return g_last.c_str(); }
void Error_SetSuppressed(bool on) { g_suppressed = on; }
bool Error_IsSuppressed() { return g_suppressed; }
bool Error_TakeErrorWhileSuppressed() {
  bool b = g_errorWhileSuppressed;
  g_errorWhileSuppressed = false;
  return b;
}
