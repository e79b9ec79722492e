// Call frames of bytecode-to-bytecode calls: pushed and popped on the VM stack, so calls between
// bytecode functions never recurse on the machine stack.
#include <cstdio>
#include <cstring>

#include "runtime/code/game_state.h"
#include "runtime/code/methods.h"
#include "runtime/core/array.h"
#include "runtime/core/gc.h"
#include "runtime/core/object_classes.h"
#include "runtime/debug/console.h"
#include "runtime/vm/vm_context.h"
#include "runtime/vm/vm_exceptions.h"
#include "runtime/vm/vm_hooks.h"

void VM_FreeLocals(TdObjectBase* locals) {
  if (!locals) return;
  if (locals->flags & OBJECT_FLAG_REMEMBERED) GC_ForgetObject(locals);
  GC_FreeObject(locals, true);
}

void VM_LoadCode(VMExecContext& ctx, CCode* code, VMBuffer* buffer) {
  ctx.code = code;
  ctx.buffer = buffer;
  ctx.prepared = VM_PrepareHandlers(buffer);
  ctx.bytes = buffer->bytes;
  ctx.length = ctx.prepared->length;
  ctx.name = code ? code->name : nullptr;
  ctx.lineTable = code ? code->debugBuffer : nullptr;
  ctx.sourceText = code ? code->sourceText : nullptr;
}

void VM_Jump(VMExecContext& ctx, int64_t target) {
  int32_t index = VM_InsnAt(ctx.prepared, target);
  // The debug loop decodes the words as they are now (breakpoints patch them after
  // preparation): inside the code on a word boundary is all it needs.
  if (index < 0 && ctx.debugLoop && target >= 0 && target <= ctx.length && !(target & 3)) index = 0;
  if (index < 0) {
    VM_FatalError(ctx, "Branch target %lld lies outside the code (%d bytes) or inside an operand",
                  (long long)target, ctx.length);
    return;
  }
  ctx.pc = int32_t(target);
  ctx.nextHandler = index;
}

void VM_CountTransfer() {
  if (--g_VMTransferCountdown >= 0) [[likely]] return;
  VM_TransferSlowPath();
}

uint8_t* VM_CallScript(CCode* script, int argc, uint8_t* sp, VMExecContext& ctx,
                       TdObjectBase* locals, CInstance* calleeSelf, bool freeLocals) {
  if (!script) {
    VM_FatalError(ctx, "call to non-existent script\n");
    return sp;
  }
  for (int i = 0; i < argc; ++i) VM_CheckEntry(ctx, sp + 16 * i, VM_TYPE_VAR);
  if (!script->vmBuffer || script->vmBuffer->length <= 0) {
    VM_ReleaseRange(ctx, sp, sp + 16 * argc);
    sp += 16 * argc;
    return VM_PushUndefined(ctx, sp);
  }
  if (g_VMTrace) DebugConsole().Output("script call = %s\n", script->name ? script->name : "");
  VM_CountTransfer();
  int m = argc > script->argsCount ? argc : script->argsCount;
  const int64_t need = 16 * int64_t(m - argc) + kFrameSize + 8;
  sp = VM_EnsureRoom(sp, ctx, need);
  if (ctx.stopped) return sp;
  uint8_t* top = sp + 16 * argc;  // where the caller's arguments end
  uint8_t* args = sp - 16 * (m - argc);
  int32_t shift = (reinterpret_cast<uintptr_t>(args) & 7) ? 4 : 0;
  args -= shift;
  if (args != sp) {
    memmove(args, sp, size_t(16 * argc));
    memmove(TagOf(ctx, args), TagOf(ctx, sp), size_t(4 * argc));
  }
  for (int i = argc; i < m; ++i) VM_PushUndefined(ctx, args + 16 * (i + 1));
  if (shift) *TagOf(ctx, top - 4) = VM_TAG_FIXED;

  auto* frame = reinterpret_cast<VMCallFrame*>(args - kFrameSize);
  memset(TagOf(ctx, frame), VM_TAG_FIXED, kFrameSize / 4);
  memset(frame, 0, sizeof *frame);
  frame->guard = kFrameGuard;
  frame->returnPc = ctx.pc;
  frame->callerArgc = ctx.argc;
  frame->callerFrame = ctx.frame ? VM_DistanceFromEnd(ctx, ctx.frame) : -1;
  frame->callerLocalsSupplied = ctx.localsSupplied;
  frame->callerArgs = VM_DistanceFromEnd(ctx, ctx.args);
  frame->self = ctx.self;
  frame->other = ctx.other;
  frame->code = ctx.code;
  frame->buffer = ctx.buffer;
  frame->lineTable = ctx.lineTable;
  frame->sourceText = ctx.sourceText;
  frame->name = ctx.name;
  frame->tryRecord = nullptr;
  frame->callerLocals = ctx.locals;
  auto* selfObj = reinterpret_cast<TdObjectBase*>(calleeSelf);
  frame->savedPrototype = selfObj ? selfObj->prototype : nullptr;
  frame->argShift = shift;
  frame->withDepth = ctx.withCount;
  frame->calleeArgc = m;

  ctx.frame = frame;
  ctx.args = reinterpret_cast<RValue*>(args);
  ctx.argc = m;
  g_ArgumentContext.args = ctx.args;
  g_ArgumentContext.count = m;
  g_ArrayScope = reinterpret_cast<TdObjectBase*>(ctx.self);
  ctx.self = calleeSelf;
  if ((script->codeFlags & 0x80000000u) && selfObj) {
    TdObjectBase* proto = script->GetMethodPrototype();
    selfObj->prototype = proto;
    proto->className = script->name;
  }
  VM_LoadCode(ctx, script, script->vmBuffer);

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
  if (g_ProfilerOn && VM_Hooks().profilerEnter) VM_Hooks().profilerEnter(0, script->index);
  sp = reinterpret_cast<uint8_t*>(frame);
  ctx.sp = sp;
  VM_Jump(ctx, script->isScript);
  return sp;
}

uint8_t* VM_PopFrame(uint8_t* sp, VMExecContext& ctx) {
  VMCallFrame* frame = ctx.frame;
  if (!frame || frame->guard != kFrameGuard) {
    VM_FatalError(ctx, "VM stack corrupted :: call frame guard %08x", frame ? frame->guard : 0u);
    return sp;
  }
  if (g_ProfilerOn && VM_Hooks().profilerLeave) VM_Hooks().profilerLeave();
  auto* header = reinterpret_cast<uint8_t*>(frame);
  uint8_t* argsEnd = header + kFrameSize + 16 * frame->calleeArgc + frame->argShift;
  if (!frame->buffer) return header + kFrameSize;
  --ctx.depth;
  // What the callee left on its stack, its with statements and try records end with it.
  VM_ReleaseRange(ctx, sp, header);
  VM_EndWiths(ctx, frame->withDepth);
  VM_FreeTryRecords(frame);
  VM_ForgetHandlingFrame(ctx, frame);
  if ((ctx.code->codeFlags & 0x80000000u) && ctx.self)
    reinterpret_cast<TdObjectBase*>(ctx.self)->prototype = frame->savedPrototype;
  if (!ctx.localsSupplied) VM_FreeLocals(ctx.locals);

  ctx.self = frame->self;
  ctx.other = frame->other;
  ctx.frame = frame->callerFrame < 0 ? nullptr : VM_FrameAt(ctx, frame->callerFrame);
  ctx.locals = frame->callerLocals;
  ctx.localsSupplied = frame->callerLocalsSupplied;
  VM_LoadCode(ctx, frame->code, frame->buffer);
  ctx.name = frame->name;
  ctx.lineTable = frame->lineTable;
  ctx.sourceText = frame->sourceText;
  VM_Jump(ctx, frame->returnPc);

  VM_ReleaseRange(ctx, header + kFrameSize, argsEnd);
  ctx.argc = frame->callerArgc;
  ctx.args = reinterpret_cast<RValue*>(ctx.stackBase + ctx.stackSize - frame->callerArgs);
  g_ArgumentContext.args = ctx.args;
  g_ArgumentContext.count = ctx.argc;
  g_ArrayScope = reinterpret_cast<TdObjectBase*>(ctx.self);
  frame->guard = 0;
  return argsEnd;
}
