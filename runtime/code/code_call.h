// The contract between generated routines and the runtime: stack-trace frames, builtin calls by
// registry index, string values and method values for binders.
#pragma once
#include <cstdint>

#include "runtime/core/objects/object_services.h"
#include "runtime/core/value.h"

// One per active generated routine, on the native stack.
struct StackTraceFrame {
  StackTraceFrame* previous;
  const char* functionName;
  int32_t currentLine;  // 0 before the first statement; negative: the frame has no line
};

// The generated side's chain top. The runtime reads the chain only through the address handed
// over at start-up (StackTrace_SetTopAddress); by default that is this variable.
extern StackTraceFrame* g_StackTraceTop;
void StackTrace_SetTopAddress(StackTraceFrame** top);
StackTraceFrame** StackTrace_TopAddress();
inline StackTraceFrame* StackTrace_Top() { return *StackTrace_TopAddress(); }
// Epilogue and unwind step: the top goes back to the frame's previous entry.
void StackTrace_Pop(StackTraceFrame* frame);

// Routine kinds. Binders take the script signature: callers that hand a routine more
// arguments than it uses stay defined behaviour.
typedef void (*TEventRoutine)(CInstance* self, CInstance* other);

// Calls builtin `index` (no range check: indices come from load-time resolution). The argument
// values are viewed bytewise; the caller keeps ownership.
RValue* Code_CallBuiltin(CInstance* self, CInstance* other, RValue* result, int argc, int index,
                         RValue** argv);

// The shared undefined value that missing script arguments read.
extern const RValue g_UndefinedArgument;

// out = object value of a new method object over routine, bound to boundSelf when given. When the
// routine is a script's, the method is marked constructor (script flags bit 31) and its static
// struct is the script's, made on first use as a method prototype named like the script.
void Method_CreateValue(RValue* out, TScriptRoutine routine, TdObjectBase* boundSelf);

// What Method_CreateValue needs of the script registry (Code_Hooks().scriptOfRoutine): the
// script whose generated function is routine, its flags word, its name and where its static
// struct is kept.
struct ScriptOfRoutine {
  uint32_t flags;
  const char* name;
  TdObjectBase** staticStruct;
};

// `@@NewBDLArray@@` (array literal): result = a new array holding the arguments in order.
void F_NewBDLArray(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
