// Try records, resuming at catch and finally blocks, and the try builtins.
#include "runtime/vm/vm_exceptions.h"

#include <cstring>
#include <string>

#include "runtime/code/builtins.h"
#include "runtime/code/code_variables.h"
#include "runtime/code/game_state.h"
#include "runtime/code/object_model.h"
#include "runtime/core/convert.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/vm/vm_context.h"

// Keeps a list of try records on each call frame and uses it to continue a run after a script
// exception. F_TryHook pushes a record on the running frame and F_TryUnhook pops it;
// VM_ResumeAtHandler finds the innermost usable one, restores the state saved in it and jumps to
// its block. From then on the exception is pending, held here with the context and frame handling
// it, until F_FinishCatch drops it, F_FinishFinally throws it on, or the handling frame or run
// ends.
bool g_VMExceptionPending = false;

namespace {

// Holds its own reference to the value; ctx and frame are kept so that VM_ForgetHandlingFrame can
// tell whose end drops the exception.
struct PendingException {
  RValue value;
  VMExecContext* ctx;
  VMCallFrame* frame;
};
PendingException g_pending = {{}, nullptr, nullptr};

void ClearPending() {
  g_VMExceptionPending = false;
  g_pending.ctx = nullptr;
  g_pending.frame = nullptr;
  RValue::FreeIfOwningNoThrow(g_pending.value);
  g_pending.value.ConstructUndefined();
}

// A record that was resumed once stays linked but is passed over, so an exception thrown inside a
// catch block goes to an outer try instead of back to the same block.
bool Usable(const VMTryRecord* r) {
  return !r->resumed && (r->catchOffset != -1 || r->finallyOffset != -1);
}

// The frame of ctx holding the innermost usable try record (null when none), and the record.
VMCallFrame* FindHandler(const VMExecContext& ctx, VMTryRecord** record) {
  VMCallFrame* f = ctx.frame;
  // Looks at no more than depth + 1 frames: the nested calls and the run's entry frame. A damaged
  // guard word ends the search as if there were no handler.
  for (int32_t n = 0; f && n <= ctx.depth; ++n) {
    if (f->guard != kFrameGuard) return nullptr;
    for (VMTryRecord* r = f->tryRecord; r; r = r->previous)
      if (Usable(r)) {
        *record = r;
        return f;
      }
    if (f->flags & VM_FRAME_ENTRY) break;
    f = VM_CallerFrame(f);
  }
  return nullptr;
}

bool IsExceptionStruct(const RValue& v) {
  if (v.Kind() != VALUE_OBJECT || !v.pObj) return false;
  const char* name = Objects().className(v.pObj);
  return name && strcmp(name, "TdBDLException") == 0;
}

// ---- the try builtins ------------------------------------------------------------------------

int32_t OffsetArgument(int argc, RValue* args, int i) {
  return i < argc ? RValue_ToInt32(&args[i]) : -1;
}

// Having no block (-1) is valid; any other offset must be the start of an instruction, since
// VM_ResumeAtHandler later jumps to it.
bool ValidOffset(const VMExecContext& ctx, int32_t offset) {
  return offset == -1 || (offset < VM_Length(ctx) && VM_InsnAt(ctx.prepared, offset) >= 0);
}

void F_TryHook(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  VMExecContext* ctx = g_VMCurrent;
  if (!ctx || !ctx->frame) return;
  if (ctx->frame->guard != kFrameGuard) {
    VM_FatalError(*ctx, "VM stack corrupted :: call frame guard %08x", ctx->frame->guard);
    return;
  }
  int32_t catchOffset = OffsetArgument(argc, args, 0);
  int32_t finallyOffset = OffsetArgument(argc, args, 1);
  if (!ValidOffset(*ctx, catchOffset) || !ValidOffset(*ctx, finallyOffset)) {
    VM_FatalError(*ctx, "@@try_hook@@ :: offsets %d / %d are not instructions of the code",
                  catchOffset, finallyOffset);
    return;
  }
  // Just above the two arguments: where the call's result goes, and the exception value later.
  uint8_t* position = ctx->sp + 16 * (argc > 0 ? argc : 0);
  // The 16-byte slot just below position receives the exception value on a resume, so it must fit
  // inside the block and under the frame.
  if (position > VM_FrameFloor(*ctx) || position < ctx->stackBase + 16) return;
  auto* r = static_cast<VMTryRecord*>(MM_ALLOC(sizeof(VMTryRecord), true));
  if (!r) {
    VM_FatalError(*ctx, "@@try_hook@@ :: no memory for the try's record");
    return;
  }
  r->previous = ctx->frame->tryRecord;
  r->savedSelf = ctx->self;
  r->savedOther = ctx->other;
  // Stored as a distance from the block's end, as the arguments' position is, because growing the
  // stack may move the block and leave a raw pointer stale.
  r->stackPosition = VM_DistanceFromEnd(*ctx, position);
  r->catchOffset = catchOffset;
  r->finallyOffset = finallyOffset;
  r->withDepth = ctx->withCount;
  r->argc = ctx->argc;
  r->argsPosition = VM_DistanceFromEnd(*ctx, ctx->args);
  r->rootDepth = ctx->callRootDepth;
  ctx->frame->tryRecord = r;
}

void F_TryUnhook(RValue&, CInstance*, CInstance*, int, RValue*) {
  VMExecContext* ctx = g_VMCurrent;
  if (!ctx || !ctx->frame || !ctx->frame->tryRecord) return;
  VMTryRecord* r = ctx->frame->tryRecord;
  ctx->self = r->savedSelf;
  ctx->other = r->savedOther;
  ctx->frame->tryRecord = r->previous;
  MM_FREE(r);
}

void F_FinishCatch(RValue&, CInstance*, CInstance*, int, RValue*) { ClearPending(); }

void F_FinishFinally(RValue& result, CInstance*, CInstance*, int, RValue*) {
  if (!g_VMExceptionPending) return;
  // The result gets its own reference first, because VM_ThrowException moves the pending value
  // out.
  RValue::Assign(result, g_pending.value);
  VM_ThrowException();
}

}  // namespace

bool VM_ContextHasHandler(const VMExecContext& ctx) {
  VMTryRecord* r = nullptr;
  return FindHandler(ctx, &r) != nullptr;
}

// Covers the enclosing runs too: VM_Execute asks this before it reports an exception as unhandled.
bool VM_HasExceptionHandler() {
  for (const VMExecContext* c = g_VMCurrent; c; c = c->parent)
    if (VM_ContextHasHandler(*c)) return true;
  return false;
}


void VM_FreeTryRecords(VMCallFrame* frame) {
  while (VMTryRecord* r = frame->tryRecord) {
    frame->tryRecord = r->previous;
    MM_FREE(r);
  }
}

// A null frame matches whichever frame of ctx is handling the exception; one pending in another
// run is left alone.
void VM_ForgetHandlingFrame(VMExecContext& ctx, VMCallFrame* frame) {
  if (g_VMExceptionPending && g_pending.ctx == &ctx && (frame == nullptr || g_pending.frame == frame))
    ClearPending();
}

bool VM_ResumeAtHandler(VMExecContext& ctx, RValue& value, uint8_t*& sp) {
  VMTryRecord* record = nullptr;
  VMCallFrame* target = FindHandler(ctx, &record);
  if (!target) return false;
  while (ctx.frame != target && !ctx.stopped) sp = VM_PopFrame(sp, ctx);
  if (ctx.stopped) return false;
  // Set before the block runs, so that anything thrown from it looks further out.
  record->resumed = true;
  uint8_t* slot = ctx.stackBase + ctx.stackSize - record->stackPosition - 16;
  if (slot < ctx.stackBase || slot + 16 > VM_FrameFloor(ctx)) {
    VM_FatalError(ctx, "VM stack corrupted :: try position outside the frame");
    return false;
  }
  VM_EndWiths(ctx, record->withDepth);
  // Deeper than at the try: what lies above the slot ends. Shallower: the cells between come
  // back into the live stack, empty.
  if (sp < slot + 16) VM_ReleaseRange(ctx, sp, slot + 16);
  else VM_ClearCells(ctx, slot + 16, sp);
  // Drops the roots pushed since the try began: with 7 now and 4 recorded, 3 are popped.
  if (GC_RootDepth() > record->rootDepth) GC_PopRoots(GC_RootDepth() - record->rootDepth);
  ctx.self = record->savedSelf;
  ctx.other = record->savedOther;
  ctx.argc = record->argc;
  ctx.args = reinterpret_cast<RValue*>(ctx.stackBase + ctx.stackSize - record->argsPosition);
  g_ArgumentContext.args = ctx.args;
  g_ArgumentContext.count = ctx.argc;
  // The finally block is the target only when there is no catch.
  VM_Jump(ctx, record->catchOffset != -1 ? record->catchOffset : record->finallyOffset);
  if (ctx.stopped) return false;
  // An exception still pending from an earlier resume is released here, before the new one takes
  // its place.
  ClearPending();
  // The pending copy needs a reference of its own, as the stack takes over the one in value; value
  // is then made undefined so that the caught exception does not release it again.
  g_pending.value.CopyConstruct(value);
  g_VMExceptionPending = true;
  g_pending.ctx = &ctx;
  g_pending.frame = target;
  sp = VM_PushValue(ctx, slot + 16, value);  // the stack takes over the value's reference
  value.ConstructUndefined();
  VM_CountTransfer();
  return true;
}

void VM_ThrowException() {
  TdBDLException e;
  e.value.ConstructUndefined();
  if (g_VMExceptionPending) {
    // The reference moves into the exception (bytewise, not through the copy rule).
    memcpy(static_cast<void*>(&e.value), &g_pending.value, sizeof e.value);
    g_pending.value.ConstructUndefined();
  }
  // Cleared before the throw, so the exception in flight is no longer counted as pending; a later
  // resume sets it again.
  g_VMExceptionPending = false;
  g_pending.ctx = nullptr;
  g_pending.frame = nullptr;
  throw e;
}

void VM_ThrowScriptError(const char* name, const char* message) {
  VMValue text;  // released however the struct's making ends (it reports a lack of memory)
  RValue::SetString(text, message);
  TdBDLException e;
  e.value.ConstructUndefined();
  Error_CreateStruct(name, ObjectModel_ObjectPrototype(), &e.value, 1, &text);
  throw e;
}

// A value that cannot be converted to text is also thrown on unchanged.
void VM_ThrowUnhandled(TdBDLException& e) {
  if (IsExceptionStruct(e.value)) throw e;
  RValue text;
  text.ConstructUndefined();
  int status = RValue_ToJSString(&text, &e.value);
  if (status != 0) {
    RValue::FreeIfOwningNoThrow(text);
    throw e;
  }
  // Copied into a native string so that the script values can be released before Error_Report,
  // which may throw past the rest of this function.
  std::string message = RValue::GetString(text) ? RValue::GetString(text) : "";
  RValue::FreeIfOwning(text);
  std::string callstack;
  bool hasCallstack = false;
  if (e.value.Kind() == VALUE_OBJECT && e.value.pObj) {
    RValue c;
    c.ConstructUndefined();
    if (Objects().getMember(e.value.pObj, "callstack", &c)) {
      hasCallstack = true;
      RValue ct;
      ct.ConstructUndefined();
      // A callstack that fails to convert stays empty, but the two-part report is still chosen.
      if (RValue_ToJSString(&ct, &c) == 0 && RValue::GetString(ct)) callstack = RValue::GetString(ct);
      RValue::FreeIfOwning(ct);
    }
    RValue::FreeIfOwning(c);
  }
  RValue::FreeIfOwning(e.value);
  if (hasCallstack)
    Error_Report("Unable to find a handler for exception %s\n%s\n", message.c_str(), callstack.c_str());
  Error_Report("Unable to find a handler for exception %s\n", message.c_str());
  // Error_Report returns only while errors are suppressed: the exception ends here.
  throw TdBDLException{};
}

void VM_RegisterTryBuiltins() {
  BuiltinFunction_Replace("@@try_hook@@", F_TryHook);
  BuiltinFunction_Replace("@@try_unhook@@", F_TryUnhook);
  BuiltinFunction_Replace("@@finish_catch@@", F_FinishCatch);
  BuiltinFunction_Replace("@@finish_finally@@", F_FinishFinally);
}
