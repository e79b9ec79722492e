// Writing and reading call frame headers, shared by the general call and return (VM_CallScript,
// VM_PopFrame) and the fast loop's own call and return of plain script calls. Internal to the
// interpreter.
#pragma once
#include <cstring>

#include "runtime/code/code_unit.h"
#include "runtime/code/code_variables.h"
#include "runtime/code/game_state.h"
#include "runtime/code/methods.h"
#include "runtime/core/array.h"
#include "runtime/core/objects/object.h"
#include "runtime/vm/vm_context.h"
#include "runtime/vm/vm_exceptions.h"
#include "runtime/vm/vm_hooks.h"

// Tags the 20 cells of a frame header (tags: the tag of its first cell) as taken by nothing.
inline void TagFrameHeader(uint8_t* tags) {
  const uint64_t fixed = 0x0404040404040404ull;
  memcpy(tags, &fixed, 8);
  memcpy(tags + 8, &fixed, 8);
  memcpy(tags + 16, &fixed, 4);
}

// The prepared instruction the caller resumes at, when ctx.nextHandler is the one at ctx.pc
// (the debug loop, and a handler resumed off an instruction start, leave it unknown: -1).
inline int32_t VM_ReturnIndex(const VMExecContext& ctx) {
  const VMPrepared* p = ctx.prepared;
  const int32_t next = ctx.nextHandler;
  return next >= 0 && next <= p->count && p->insns[next].offset == ctx.pc ? next : -1;
}

// The caller's state the frame keeps for the return: the running function's arguments, self and
// locals as the caller passes them (the fast loop has them at hand), the rest from the context.
// callerFrame, callerCode and callerPrepared (always callerCode's) are the running function's.
[[gnu::always_inline]] inline void VM_WriteFrameHeader(VMCallFrame* frame, uint8_t* tags, uint32_t flags,
                                                     int32_t resume, VMCallFrame* callerFrame,
                                                     CCode* callerCode, VMPrepared* callerPrepared,
                                                     int32_t withDepth, RValue* callerArgs,
                                                     int32_t callerArgc, CInstance* callerSelf,
                                                     CInstance* callerOther, TdObjectBase* callerLocals) {
  auto* at = reinterpret_cast<uint8_t*>(frame);
  TagFrameHeader(tags);
  frame->guard = kFrameGuard;
  frame->flags = flags;
  frame->resume = resume;
  frame->callerArgc = callerArgc;
  frame->callerFrame = int32_t(reinterpret_cast<uint8_t*>(callerFrame) - at);
  frame->callerArgs = int32_t(reinterpret_cast<uint8_t*>(callerArgs) - at);
  frame->withDepth = withDepth;
  frame->code = callerCode;
  frame->self = callerSelf;
  frame->other = callerOther;
  frame->callerLocals = callerLocals;
  frame->tryRecord = nullptr;
  frame->callerPrepared = callerPrepared;
}
inline void VM_WriteFrame(VMExecContext& ctx, VMCallFrame* frame, uint8_t* tags, uint32_t flags,
                          int32_t resume, RValue* callerArgs, int32_t callerArgc, CInstance* callerSelf,
                          TdObjectBase* callerLocals) {
  VM_WriteFrameHeader(frame, tags, flags, resume, ctx.frame, ctx.code, ctx.prepared, ctx.withCount,
                      callerArgs, callerArgc, callerSelf, ctx.other, callerLocals);
}

// The header, the switch to the callee and its entry, for every call but the fast loop's own.
// args holds the callee's m arguments (already in place); shift is the padding after them.
inline uint8_t* EnterFrame(VMExecContext& ctx, CCode* script, uint8_t* args, int32_t m, int32_t shift,
                           CInstance* calleeSelf, TdObjectBase* locals, bool freeLocals) {
  auto* frame = reinterpret_cast<VMCallFrame*>(args - kFrameSize);
  const int32_t returnIndex = VM_ReturnIndex(ctx);
  uint32_t flags = shift ? uint32_t(VM_FRAME_SHIFTED) : 0u;
  if (returnIndex < 0) flags |= VM_FRAME_RESUME_OFFSET;
  VM_WriteFrame(ctx, frame, TagOf(ctx, frame), flags, returnIndex >= 0 ? returnIndex : ctx.pc,
                ctx.args, ctx.argc, ctx.self, ctx.locals);
  auto* selfObj = reinterpret_cast<TdObjectBase*>(calleeSelf);
  if ((script->codeFlags & 0x80000000u) && selfObj) [[unlikely]] {
    flags |= VM_FRAME_PROTOTYPE;
    frame->savedPrototype = selfObj->prototype;
    TdObjectBase* proto = script->GetMethodPrototype();
    selfObj->SetPrototype(proto);
    proto->className = script->name;
  }

  ctx.frame = frame;
  ctx.args = reinterpret_cast<RValue*>(args);
  ctx.argc = m;
  g_ArgumentContext.args = ctx.args;
  g_ArgumentContext.count = m;
  g_ArrayScope = reinterpret_cast<TdObjectBase*>(ctx.self);
  ctx.self = calleeSelf;
  VM_LoadCode(ctx, script);
  if (script->codeFlags & 4) {
    ctx.locals = nullptr;
  } else if (locals) {
    ctx.locals = locals;
    if (freeLocals) flags |= VM_FRAME_OWNS_LOCALS;
  } else {
    ctx.locals = Locals_Create(int(script->localsCount));
    flags |= VM_FRAME_OWNS_LOCALS;
    // (The frame is whole: the run's clean-up takes it down with the rest.)
    if (!ctx.locals) [[unlikely]] VM_FatalError(ctx, "VM :: no memory for a call's locals");
  }
  frame->flags = flags;
  ++ctx.depth;
  auto* sp = reinterpret_cast<uint8_t*>(frame);
  ctx.sp = sp;
  VM_Jump(ctx, script->isScript);
  return sp;
}

// Releases the owning values among the running function's count arguments at args (left
// undefined).
void VM_ReleaseArgumentValues(VMExecContext& ctx, RValue* args, int32_t count);
// Whether none of the count arguments at args owns a reference.
inline bool ArgumentsOwnNothing(const RValue* args, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (RValue::IsOwningKind(args[i].kind)) [[unlikely]] return false;
  return true;
}
inline void ReleaseArguments(VMExecContext& ctx, RValue* args, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (RValue::IsOwningKind(args[i].kind)) [[unlikely]] {
      VM_ReleaseArgumentValues(ctx, args + i, count - i);
      return;
    }
}

// The caller's state back from the frame header (not the entry frame's); the frame is gone.
inline void RestoreCaller(VMExecContext& ctx, VMCallFrame* frame) {
  ctx.self = frame->self;
  ctx.other = frame->other;
  ctx.frame = VM_CallerFrame(frame);
  ctx.locals = frame->callerLocals;
  VM_LoadCode(ctx, frame->code);
  if (frame->flags & VM_FRAME_RESUME_OFFSET) {
    VM_Jump(ctx, frame->resume);
  } else if (uint32_t(frame->resume) <= uint32_t(ctx.prepared->count)) {
    ctx.pc = ctx.prepared->insns[frame->resume].offset;
    ctx.nextHandler = frame->resume;
  } else {
    VM_FatalError(ctx, "VM stack corrupted :: resume instruction %d", frame->resume);
  }
  ctx.argc = frame->callerArgc;
  ctx.args = VM_CallerArgs(frame);
  g_ArgumentContext.args = ctx.args;
  g_ArgumentContext.count = ctx.argc;
  g_ArrayScope = reinterpret_cast<TdObjectBase*>(ctx.self);
}
