// The paths of the common call and return, inline for the fast loop; every other case goes
// through VM_CallScript and VM_PopFrame. Internal to the interpreter.
#pragma once
#include <cstring>

#include "runtime/code/code_unit.h"
#include "runtime/code/code_variables.h"
#include "runtime/code/game_state.h"
#include "runtime/code/methods.h"
#include "runtime/code/profiler.h"
#include "runtime/core/array.h"
#include "runtime/core/object.h"
#include "runtime/vm/vm_context.h"
#include "runtime/vm/vm_exceptions.h"
#include "runtime/vm/vm_hooks.h"

inline void FrameStore64(uint8_t* p, uint64_t v) { memcpy(p, &v, 8); }

// Tags the 30 cells of a frame header as taken by nothing.
inline void TagFrameHeader(VMExecContext& ctx, void* header) {
  uint8_t* t = TagOf(ctx, header);
  const uint64_t fixed = 0x0404040404040404ull;
  FrameStore64(t, fixed);
  FrameStore64(t + 8, fixed);
  FrameStore64(t + 16, fixed);
  FrameStore64(t + 22, fixed);
}

// The prepared instruction the caller resumes at, when ctx.nextHandler is the one at ctx.pc
// (the debug loop, and a handler resumed off an instruction start, leave it unknown: -1).
inline int32_t VM_ReturnIndex(const VMExecContext& ctx) {
  const VMPrepared* p = ctx.prepared;
  const int32_t next = ctx.nextHandler;
  return next >= 0 && next <= p->count && p->insns[next].offset == ctx.pc ? next : -1;
}

// The header, the switch to the callee and its entry: every call ends here. args holds the
// callee's m arguments (already in place). returnIndex is VM_ReturnIndex's; entryIndex the
// callee's entry instruction when known (else -1).
[[gnu::always_inline]] inline uint8_t* EnterFrame(VMExecContext& ctx, CCode* script,
                                                uint8_t* args, int32_t m, int32_t shift,
                                                CInstance* calleeSelf, TdObjectBase* locals,
                                                bool freeLocals, int32_t returnIndex,
                                                int32_t entryIndex) {
  auto* frame = reinterpret_cast<VMCallFrame*>(args - kFrameSize);
  TagFrameHeader(ctx, frame);
  frame->guard = kFrameGuard;
  frame->returnPc = ctx.pc;
  frame->callerArgc = ctx.argc;
  frame->callerFrame = ctx.frame ? VM_DistanceFromEnd(ctx, ctx.frame) : -1;
  frame->callerLocalsSupplied = ctx.localsSupplied;
  frame->callerArgs = VM_DistanceFromEnd(ctx, ctx.args);
  frame->self = ctx.self;
  frame->other = ctx.other;
  frame->code = ctx.code;
  frame->tryRecord = nullptr;
  frame->callerLocals = ctx.locals;
  frame->argShift = shift;
  frame->withDepth = ctx.withCount;
  frame->calleeArgc = m;
  frame->returnIndex = returnIndex;
  auto* selfObj = reinterpret_cast<TdObjectBase*>(calleeSelf);
  if ((script->codeFlags & 0x80000000u) && selfObj) [[unlikely]] {
    frame->savedPrototype = selfObj->prototype;
    TdObjectBase* proto = script->GetMethodPrototype();
    selfObj->prototype = proto;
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
    ctx.localsSupplied = 1;
  } else if (locals) {
    ctx.locals = locals;
    ctx.localsSupplied = freeLocals ? 0 : 1;
  } else {
    ctx.locals = Locals_Create(int(script->localsCount));
    ctx.localsSupplied = 0;
  }
  ++ctx.depth;
  auto* sp = reinterpret_cast<uint8_t*>(frame);
  ctx.sp = sp;
  if (entryIndex >= 0) {
    ctx.pc = script->isScript;
    ctx.nextHandler = entryIndex;
  } else {
    VM_Jump(ctx, script->isScript);
  }
  return sp;
}

// The callee's arguments in [args, end) are released and left undefined.
[[gnu::always_inline]] inline void ReleaseArguments(VMExecContext& ctx, uint8_t* args, uint8_t* end) {
  const int64_t count = (end - args) / 16;
  for (int64_t i = 0; i < count; ++i) {
    uint8_t* a = args + 16 * i;
    if (!RValue::IsOwningKind(KindAt(a)) || Tags4(ctx, a) != kVarTags) continue;
    RValue v;
    LoadValue(v, a);
    uint32_t undefinedKind = VALUE_UNDEFINED;
    memcpy(a + 12, &undefinedKind, 4);
    RValue::FreeIfOwningNoThrow(v);
  }
}

// The caller's state back from the frame header; the frame is gone.
[[gnu::always_inline]] inline void RestoreCaller(VMExecContext& ctx, VMCallFrame* frame) {
  ctx.self = frame->self;
  ctx.other = frame->other;
  ctx.frame = frame->callerFrame < 0 ? nullptr : VM_FrameAt(ctx, frame->callerFrame);
  ctx.locals = frame->callerLocals;
  ctx.localsSupplied = frame->callerLocalsSupplied;
  VM_LoadCode(ctx, frame->code);
  if (uint32_t(frame->returnIndex) <= uint32_t(ctx.prepared->count)) {
    ctx.pc = frame->returnPc;
    ctx.nextHandler = frame->returnIndex;
  } else {
    VM_Jump(ctx, frame->returnPc);
  }
  ctx.argc = frame->callerArgc;
  ctx.args = reinterpret_cast<RValue*>(ctx.stackBase + ctx.stackSize - frame->callerArgs);
  g_ArgumentContext.args = ctx.args;
  g_ArgumentContext.count = ctx.argc;
  g_ArrayScope = reinterpret_cast<TdObjectBase*>(ctx.self);
  frame->guard = 0;
}

// What a call needs of the stack to take the common path: its arguments aligned, value entries
// of the running frame, and room for the header; no trace.
[[gnu::always_inline]] inline bool VM_PlainCallStack(int argc, const uint8_t* sp, const VMExecContext& ctx) {
  if ((reinterpret_cast<uintptr_t>(sp) & 7) || g_VMTrace || sp - ctx.stackBase < kFrameSize + 8 + 0x400 ||
      sp + 16 * int64_t(argc) > VM_FrameFloorInline(ctx)) [[unlikely]]
    return false;
  for (int i = 0; i < argc; ++i)
    if (Tags4(ctx, sp + 16 * i) != kVarTags) [[unlikely]] return false;
  return true;
}

// The common call: as many arguments as declared, aligned, room enough, not traced. Null when
// the call needs the general path. returnIndex and entryIndex as for EnterFrame.
[[gnu::always_inline]] inline uint8_t* VM_TryEnterFrame(CCode* script, int argc, uint8_t* sp,
                                                      VMExecContext& ctx, TdObjectBase* locals,
                                                      CInstance* calleeSelf, bool freeLocals,
                                                      int32_t returnIndex, int32_t entryIndex) {
  if (!script || argc != script->argsCount || !script->vmBuffer || script->vmBuffer->length <= 0 ||
      !VM_PlainCallStack(argc, sp, ctx)) [[unlikely]]
    return nullptr;
  VM_CountTransfer();
  return EnterFrame(ctx, script, sp, argc, 0, calleeSelf, locals, freeLocals, returnIndex, entryIndex);
}

// The common return: nothing left on the callee's stack, no with, try, locals of its own or
// pending exception, no prototype to put back. Null when the return needs the general path.
[[gnu::always_inline]] inline uint8_t* VM_TryPopFrame(uint8_t* sp, VMExecContext& ctx) {
  VMCallFrame* frame = ctx.frame;
  auto* header = reinterpret_cast<uint8_t*>(frame);
  if (frame && frame->guard == kFrameGuard && frame->code && sp == header && !frame->tryRecord &&
      ctx.withCount == frame->withDepth && ctx.localsSupplied && !frame->argShift &&
      !(ctx.code->codeFlags & 0x80000000u) && !ProfilerActive && !VM_ExceptionPending()) [[likely]] {
    --ctx.depth;
    uint8_t* args = header + kFrameSize;
    uint8_t* argsEnd = args + 16 * frame->calleeArgc;
    ReleaseArguments(ctx, args, argsEnd);
    RestoreCaller(ctx, frame);
    return argsEnd;
  }
  return nullptr;
}
