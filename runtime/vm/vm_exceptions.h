// Script exceptions in bytecode: try records, resuming a run at its catch or finally block, and
// the try builtins the compiler lowers try/catch/finally into.
//
// A script exception travels as a native TdBDLException (thrown by the error reporter, by
// `@@throw@@` and by the routines below). Each interpreter loop catches it: when a frame of its
// own run has a try record, the frames above are popped and the run goes on at the record's
// catch block (or its finally block when it has no catch) with the exception value on the stack;
// otherwise the run ends and the exception goes on to the code that started the run, which may
// be an outer run with a try of its own. A thrown value that no run catches and that is not the
// error reporter's exception struct is reported as "Unable to find a handler for exception %s".
//
// Between the resume and `@@finish_catch@@` the exception is pending; `@@finish_finally@@` throws
// a pending exception on (a finally block reached without a catch).
#pragma once
#include <cstdint>

#include "runtime/code/error.h"
#include "runtime/core/value.h"

struct VMExecContext;
struct VMCallFrame;

struct VMTryRecord {
  VMTryRecord* previous;
  CInstance* savedSelf;
  CInstance* savedOther;
  int32_t stackPosition;  // distance from the end of the stack block
  int32_t catchOffset;    // -1: none
  int32_t finallyOffset;  // -1: none
  int32_t withDepth;
  int32_t argc;
  int32_t argsPosition;   // distance from the end of the stack block
  uint32_t rootDepth;
  bool resumed;           // a run went on at this record once: later unwinding passes it over
};

// Whether a try record with a catch or finally block is open in any running context.
bool VM_HasExceptionHandler();
bool VM_ContextHasHandler(const VMExecContext& ctx);
// Unwinds ctx to its nearest try record and prepares the resume: frames above it are popped,
// the stack is cut back to the record's position with the value (moved in) on top, pc is the
// catch or finally offset. False (nothing changed) when ctx has no usable try record.
bool VM_ResumeAtHandler(VMExecContext& ctx, RValue& value, uint8_t*& sp);
// Throws the pending exception on.
[[noreturn]] void VM_ThrowException();
// Throws a script error (an "Error" struct with the name and the message).
[[noreturn]] void VM_ThrowScriptError(const char* name, const char* message);
// Throws a "ReferenceError" script error with the message.
[[noreturn]] inline void Script_ThrowReferenceError(const char* message) {
  VM_ThrowScriptError("ReferenceError", message);
}
// An exception leaving the outermost run with nothing left to catch it: a value other than the
// error reporter's exception struct becomes the report "Unable to find a handler for exception
// %s\n" (which throws); the struct is thrown on as it is.
[[noreturn]] void VM_ThrowUnhandled(TdBDLException& e);

// Between a resume at a catch or finally block and @@finish_catch@@ (or the rethrow).
extern bool g_VMExceptionPending;
inline bool VM_ExceptionPending() { return g_VMExceptionPending; }
void VM_FreeTryRecords(VMCallFrame* frame);
// The pending exception is forgotten when the frame (or, with frame null, the run) that handles
// it ends.
void VM_ForgetHandlingFrame(VMExecContext& ctx, VMCallFrame* frame);

// The try builtins, replacing the no-op entries of the internal builtin table.
void VM_RegisterTryBuiltins();
