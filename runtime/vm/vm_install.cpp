// The interpreter's entries for the code floor's hooks, its builtins and `debug_get_callstack`.
#include <string>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/code_variables.h"
#include "runtime/code/error.h"
#include "runtime/code/game_state.h"
#include "runtime/code/methods.h"
#include "runtime/core/convert.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/data/load_game.h"
#include "runtime/vm/vm.h"
#include "runtime/vm/vm_context.h"
#include "runtime/vm/vm_exceptions.h"

// Connects the interpreter to the code that calls it. Two adapters pass a unit to VM_Execute: this
// one takes the arguments from g_ArgumentContext and supplies no locals, while VM_ExecuteMethod
// gets both from its caller. The queries read g_VMCurrent and give false or null when nothing
// runs. At start-up, VM_Init sets the trace flag that VM_CallScript tests, and VM_RegisterBuiltins
// adds the script-visible functions.
void VM_RunBytecode(CInstance* self, CInstance* other, CCode* unit, RValue* result, int32_t) {
  VM_Execute(unit, self, other, result, nullptr, g_ArgumentContext.count, g_ArgumentContext.args);
}

void VM_ExecuteMethod(CInstance* self, CInstance* other, RValue* result, CCode* code,
                      TdObjectBase* locals, int argc, RValue* args, RValue*) {
  VM_Execute(code, self, other, result, locals, argc, args);
}

bool VM_ErrorLocation(BytecodeErrorLocation* out) {
  const VMExecContext* c = g_VMCurrent;
  if (!c) return false;
  // Keeps the name alive after the return: out->functionName points into it and holds until a
  // later call stores another name.
  static std::string functionName;
  out->present = true;
  out->codeName = VM_CodeName(*c);
  out->functionName = nullptr;
  out->line = 0;
  out->lineText = nullptr;
  const char* source = VM_SourceText(*c);
  const int32_t* pair = VM_FindLineTable(VM_LineTable(*c), c->currentInstruction);
  out->hasLines = pair && source;
  if (out->hasLines) {
    char* name = nullptr;
    out->line = VM_GetLineNumber(pair, source, &name);
    if (name) {
      functionName = name;
      // VM_GetLineNumber hands over an allocated copy, which is freed once its text is in the
      // static string.
      MM_FREE(name);
      out->functionName = functionName.c_str();
    }
    out->lineText = VM_GetSourceLineText(pair, source);
  }
  return true;
}

CInstance* VM_CurrentSelf() { return g_VMCurrent ? g_VMCurrent->self : nullptr; }
TdObjectBase* VM_CurrentStaticStruct() {
  return g_VMCurrent && g_VMCurrent->code ? g_VMCurrent->code->methodPrototype : nullptr;
}

// Fills an array with "name:line" texts from the innermost frame outwards, followed by a number 0.
// With 3 frames and a limit of 2 it holds two texts and the 0. A limit of zero or less counts as
// 100.
void F_DebugGetCallstack(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  int32_t maxFrames = argc > 0 ? TdGI32(args, 0) : 100;
  if (maxFrames <= 0) maxFrames = 100;
  int32_t count = 0;
  for (StackTraceFrame* f = StackTrace_Top(); f; f = f->previous) ++count;
  int32_t n = count < maxFrames ? count : maxFrames;
  RValue::FreeIfOwning(result);
  result.ConstructUndefined();
  Objects().createArray(&result, n + 1);
  StackTraceFrame* f = StackTrace_Top();
  for (int32_t k = 0; k < n; ++k, f = f->previous) {
    std::string text = f->functionName ? f->functionName : "";
    // currentLine counts from 0, so 4 prints as ":5"; a negative line is left out. The 64-bit sum
    // cannot overflow.
    if (f->currentLine >= 0) text.append(":").append(std::to_string(int64_t(f->currentLine) + 1));
    RValue e;
    e.ConstructUndefined();
    RValue::SetString(e, text.c_str());
    Objects().setElement(&result, k, &e);
    RValue::FreeIfOwning(e);
  }
  RValue zero;
  zero.ConstructFromDouble(0.0);
  zero.flags = 0;
  Objects().setElement(&result, n, &zero);
}

void VM_RegisterBuiltins() {
  // The internal builtins are registered first; these replace their no-op try entries.
  VM_RegisterTryBuiltins();
  int index = -1;
  // Registers only when the name is not found, so a repeated call adds no second entry.
  if (!BuiltinFunction_Find("debug_get_callstack", &index))
    BuiltinFunction_Register("debug_get_callstack", F_DebugGetCallstack, -1, 0);
}

void VM_Init() {
  Breakpoint_ResetAll();
  const RunnerStartupFlags& flags = Runner_StartupFlags();
  g_VMTrace = flags.traceOption || flags.trace;
}
