// The one error reporter of the runtime and the script exception it throws. Every error of every
// area goes through Error_Report; the code area composes the full error (context message, stack
// trace, exception struct) through the core's raiseError hook.
#pragma once
#include <cstdint>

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

// Whether the variable tables exist: from then on a raised error throws. Starts true so that
// code run outside the start-up sequence (tools, tests) throws; the start-up sequence clears it
// before loading and the variable names set it when they create their tables.
void Error_SetVariableTablesExist(bool exist);
bool Error_VariableTablesExist();

// Clears the suppression state and the last report (part of Error_ResetState).
void Error_ResetReportState();
