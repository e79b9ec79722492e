// Calling convention of generated code: stack-trace chain, builtin calls, strings, binders.
#include "runtime/code/code_call.h"

#include <alloca.h>
#include <cstring>

#include "runtime/code/builtins.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/routine.h"
#include "runtime/core/array.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"

StackTraceFrame* g_StackTraceTop = nullptr;

namespace {
StackTraceFrame** g_topAddress = &g_StackTraceTop;
}

// Null goes back to this file's own chain top, so the stored address is never null and
// StackTrace_Pop writes through it unchecked.
void StackTrace_SetTopAddress(StackTraceFrame** top) {
  g_topAddress = top ? top : &g_StackTraceTop;
}
StackTraceFrame** StackTrace_TopAddress() { return g_topAddress; }
void StackTrace_Pop(StackTraceFrame* frame) { *g_topAddress = frame->previous; }

const RValue g_UndefinedArgument = {0.0, 0, VALUE_UNDEFINED};

RValue* Code_CallBuiltin(CInstance* self, CInstance* other, RValue* result, int argc, int index,
                         RValue** argv) {
  const BuiltinFunctionEntry& entry = g_BuiltinFunctions[index];
  // The copies sit side by side because routines index args directly. They live on this call's
  // stack, so a routine must not keep their address after it returns.
  RValue* args = argc > 0 ? static_cast<RValue*>(alloca(sizeof(RValue) * size_t(argc))) : nullptr;
  for (int i = 0; i < argc; ++i) memcpy(static_cast<void*>(&args[i]), argv[i], sizeof(RValue));
  // A routine that sets no result therefore returns undefined.
  result->SetUndefined();
  // Publishes the argument block and its count, which the typed argument readers use to catch a
  // slot at or past argc.
  bdl::CurrentBuiltinScope scope(&entry, args, argc);
  ProfilerScope profile(kProfileBuiltin, uint32_t(index));
  entry.routine(*result, self, other, argc, args);
  return result;
}


void Method_CreateValue(RValue* out, TScriptRoutine routine, TdObjectBase* boundSelf) {
  Objects().createMethod(out, routine, boundSelf);
  ScriptOfRoutine script{};
  auto scriptOf = Code_Hooks().scriptOfRoutine;
  // Without script information the method stays a plain one, with no constructor mark or static
  // struct set here.
  if (!Object_IsMethodValue(*out) || scriptOf == nullptr || !scriptOf(routine, &script))
    return;
  auto* m = static_cast<CScriptRef*>(out->pObj);
  if (script.flags & 0x80000000u) m->flags |= OBJECT_FLAG_CONSTRUCTOR;
  if (script.staticStruct) {
    if (*script.staticStruct == nullptr) {
      GCRootScope root(m);
      TdObjectBase* p = Method_CreatePrototype();
      // The script's slot is still null here, so the next method made for it tries again.
      if (!p) return;
      p->className = script.name;
      *script.staticStruct = p;
    }
    m->staticStruct = *script.staticStruct;
    GC_WriteBarrier(m, m->staticStruct);
  }
}

void F_NewBDLArray(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  ArrayRecord* rec = Array_CreateValue(result);
  if (!rec) return;
  ++rec->refCount;
  // The elements are stored outside any copy-on-write scope, last first so the array is sized
  // once, with self on the root stack as the holder.
  struct ScopeReset {
    TdObjectBase* saved = g_ArrayScope;
    ScopeReset() { g_ArrayScope = nullptr; }
    // Restoring in the destructor also covers an exception thrown while an element is stored.
    ~ScopeReset() { g_ArrayScope = saved; }
  } scope;
  GCRootScope root(reinterpret_cast<TdObjectBase*>(self));
  // Three arguments are stored at 2, 1, 0, so the first store already needs the full length; with
  // none the array stays empty.
  for (int i = argc - 1; i >= 0; --i) Array_SetElement(&result, &args[i], nullptr, i);
}
