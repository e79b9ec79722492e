// Runtime errors: every error of every subsystem goes through Error_Report.
#pragma once
#include "runtime/core/value.h"

// The native exception thrown for script errors and `throw`: one value, the exception struct.
class TdBDLException {
 public:
  RValue value;
};

// printf-style report. From game load on it throws TdBDLException; while errors are
// suppressed it only records that an error happened and returns.
void Error_Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The short text of the most recent report (what Error_Report formatted), for error_last and
// for tests.
const char* Error_LastReport();
void Error_SetSuppressed(bool on);
bool Error_IsSuppressed();
// Set by Error_Report while errors are suppressed; callers read and clear it.
bool Error_TakeErrorWhileSuppressed();
