/*
 * Formats the message once into a bounded buffer, then reports it with suppression on and puts the
 * caller's setting back.
 */
#include "runtime/rollback/rollback_report.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/core/console.h"
#include "runtime/core/error_report.h"

void Rollback_Report(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  DebugConsole().Output("%s\n", text);
  const bool wasSuppressed = Error_IsSuppressed();
  Error_SetSuppressed(true);
  // Passed through "%s" so that a percent sign in the finished text is not read as a format.
  Error_Report("%s", text);
  Error_SetSuppressed(wasSuppressed);
  if (!wasSuppressed) Error_TakeErrorWhileSuppressed();
}
