/*
 * Formats each error into g_lastReport, then either passes the text to the core's raiseError hook
 * or, while errors are suppressed, sets a flag for the caller to take and returns. Text past 1,023
 * characters is cut.
 */
#include "runtime/core/error_report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/core/core_hooks.h"

namespace {
bool g_suppressed = false;
bool g_errorWhileSuppressed = false;
bool g_variableTablesExist = true;
char g_lastReport[1024] = "";
}  // namespace

const char* Error_LastReport() { return g_lastReport; }
void Error_SetSuppressed(bool on) { g_suppressed = on; }
bool Error_IsSuppressed() { return g_suppressed; }
bool Error_TakeErrorWhileSuppressed() {
  bool b = g_errorWhileSuppressed;
  g_errorWhileSuppressed = false;
  return b;
}
void Error_SetVariableTablesExist(bool exist) { g_variableTablesExist = exist; }
bool Error_VariableTablesExist() { return g_variableTablesExist; }

void Error_ResetReportState() {
  g_suppressed = false;
  g_errorWhileSuppressed = false;
  g_lastReport[0] = '\0';
}

void Error_Report(const char* format, ...) {
  if (g_suppressed) {
    g_errorWhileSuppressed = true;
    va_list ap;
    va_start(ap, format);
    vsnprintf(g_lastReport, sizeof g_lastReport, format, ap);
    va_end(ap);
    return;
  }
  // The hook reads this local copy, so a further report made while it runs can rewrite
  // g_lastReport without changing the text in its hands.
  char buffer[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buffer, sizeof buffer, format, ap);
  va_end(ap);
  memcpy(g_lastReport, buffer, sizeof buffer);
  Core_Hooks().raiseError(buffer, true, false);
}
