// Call frames of bytecode-to-bytecode calls: pushed and popped on the VM stack, so calls between
// bytecode functions never recurse on the machine stack.
#include <cstdio>
#include <cstring>

#include "runtime/code/game_state.h"
#include "runtime/code/methods.h"
#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/vm/vm_context.h"
#include "runtime/vm/vm_exceptions.h"
#include "runtime/vm/vm_frame_paths.h"
#include "runtime/vm/vm_hooks.h"

// Builds and takes down call frames on a VM stack that grows downwards, with one tag byte kept for
// each 4-byte cell. VM_CallScript checks and completes the arguments, then EnterFrame puts the
// header right below them and switches the context to the callee. VM_PopFrame ends what the callee
// still holds before RestoreCaller brings the caller's state back. A frame stores its resume point
// as a prepared instruction index or, when flagged, as a byte offset.
void VM_FreeLocals(TdObjectBase* locals) {
  if (!locals) return;
  if (locals->flags & OBJECT_FLAG_REMEMBERED) GC_ForgetObject(locals);
  GC_FreeObject(locals, true);
}

void VM_JumpSlow(VMExecContext& ctx, int64_t target) {
  int32_t index = VM_InsnAt(ctx.prepared, target);
  // The debug loop decodes the words as they are now (breakpoints patch them after
  // preparation): inside the code on a word boundary is all it needs.
  if (index < 0 && ctx.debugLoop && target >= 0 && target <= VM_Length(ctx) && !(target & 3)) index = 0;
  if (index < 0) {
    VM_FatalError(ctx, "Branch target %lld lies outside the code (%d bytes) or inside an operand",
                  (long long)target, VM_Length(ctx));
    return;
  }
  // In the debug loop the index may be the placeholder 0; ctx.pc holds the real target, and
  // VM_ReturnIndex compares the two before it uses nextHandler.
  ctx.pc = int32_t(target);
  ctx.nextHandler = index;
}

int32_t VM_ResumeOffset(const VMCallFrame* f) {
  if (f->flags & VM_FRAME_RESUME_OFFSET) return f->resume;
  if (!f->code || !f->code->vmBuffer) return -1;
  const VMPrepared* p = VM_PrepareHandlers(f->code->vmBuffer);
  // The unsigned comparison rejects negative indices as well; an index equal to count is accepted.
  return uint32_t(f->resume) <= uint32_t(p->count) ? p->insns[f->resume].offset : -1;
}

void VM_ReleaseArgumentValues(VMExecContext& ctx, RValue* args, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    auto* a = reinterpret_cast<uint8_t*>(args + i);
    if (!RValue::IsOwningKind(KindAt(a)) || Tags4(ctx, a) != kVarTags) continue;
    RValue v;
    LoadValue(v, a);
    // The slot turns undefined before the value is freed, so it no longer claims the reference
    // while the free runs.
    uint32_t undefinedKind = VALUE_UNDEFINED;
    memcpy(a + 12, &undefinedKind, 4);
    RValue::FreeIfOwningNoThrow(v);
  }
}

uint8_t* VM_CallScript(CCode* script, int argc, uint8_t* sp, VMExecContext& ctx,
                       TdObjectBase* locals, CInstance* calleeSelf, bool freeLocals) {
  if (!script) {
    VM_FatalError(ctx, "call to non-existent script\n");
    return sp;
  }
  if (sp + 16 * int64_t(argc) > VM_FrameFloorInline(ctx)) [[unlikely]] {
    VM_FatalError(ctx, "DoCall :: the %d arguments are not on the stack", argc);
    return sp;
  }
  for (int i = 0; i < argc; ++i)
    if (Tags4(ctx, sp + 16 * i) != kVarTags) {
      VM_FatalError(ctx, "DoCall :: argument %d of %d is not a value entry", i + 1, argc);
      return sp;
    }
  // A script without code acts as a call that returned undefined: its arguments are released, one
  // undefined is pushed and no frame is made.
  if (!script->vmBuffer || script->vmBuffer->length <= 0) {
    VM_ReleaseRange(ctx, sp, sp + 16 * argc);
    sp += 16 * argc;
    return VM_PushUndefined(ctx, sp);
  }
  if (!VM_PrepareHandlers(script->vmBuffer)) [[unlikely]] {
    VM_FatalError(ctx, "VM :: no memory to prepare the script %s", script->name ? script->name : "");
    return sp;
  }
  if (g_VMTrace) [[unlikely]]
    DebugConsole().Output("script call = %s\n", script->name ? script->name : "");
  VM_CountTransfer();
  // Missing arguments are pushed as undefined, and the arguments moved down to align them.
  int m = argc > script->argsCount ? argc : script->argsCount;
  // With 1 argument passed and 3 declared, this is 2 * 16 bytes for the missing ones plus the
  // header; the last 8 leave room for the alignment shift.
  const int64_t need = 16 * int64_t(m - argc) + kFrameSize + 8;
  if (sp - ctx.stackBase < need + 0x400) {
    sp = VM_EnsureRoom(sp, ctx, need);
    if (ctx.stopped) return sp;
  }
  // Derived only now, since VM_EnsureRoom may have returned another sp. In the same example args
  // starts 32 bytes below sp, and 4 lower still if that address is not a multiple of 8.
  uint8_t* top = sp + 16 * argc;  // where the caller's arguments end
  uint8_t* args = sp - 16 * (m - argc);
  int32_t shift = (reinterpret_cast<uintptr_t>(args) & 7) ? 4 : 0;
  args -= shift;
  if (args != sp) {
    // Old and new places can overlap, hence memmove; the tags move along, 4 for each 16-byte
    // value.
    memmove(args, sp, size_t(16 * argc));
    memmove(TagOf(ctx, args), TagOf(ctx, sp), size_t(4 * argc));
  }
  // A push writes below the address it is given, so argument i is pushed from where argument i + 1
  // starts.
  for (int i = argc; i < m; ++i) VM_PushUndefined(ctx, args + 16 * (i + 1));
  // The 4 bytes of padding lie just under top and get a tag that marks them as no value.
  if (shift) *TagOf(ctx, top - 4) = VM_TAG_FIXED;

  return EnterFrame(ctx, script, args, m, shift, calleeSelf, locals, freeLocals);
}

uint8_t* VM_PopFrame(uint8_t* sp, VMExecContext& ctx) {
  VMCallFrame* frame = ctx.frame;
  auto* header = reinterpret_cast<uint8_t*>(frame);
  if (!frame || frame->guard != kFrameGuard) {
    VM_FatalError(ctx, "VM stack corrupted :: call frame guard %08x", frame ? frame->guard : 0u);
    return sp;
  }
  uint8_t* args = header + kFrameSize;
  if (frame->flags & VM_FRAME_ENTRY) return args;  // the run's first frame
  // Taken while ctx.argc is still the callee's: 3 arguments with padding end at args + 52.
  uint8_t* argsEnd = args + 16 * int64_t(ctx.argc) + ((frame->flags & VM_FRAME_SHIFTED) ? 4 : 0);
  --ctx.depth;
  // What the callee left on its stack, its with statements and try records end with it.
  if (sp < header) VM_ReleaseRange(ctx, sp, header);
  if (ctx.withCount > frame->withDepth) VM_EndWiths(ctx, frame->withDepth);
  if (frame->tryRecord) VM_FreeTryRecords(frame);
  if (VM_ExceptionPending()) VM_ForgetHandlingFrame(ctx, frame);
  // Here ctx.self and ctx.locals are still the callee's; RestoreCaller overwrites both, so the
  // prototype and owned locals must be dealt with first.
  if ((frame->flags & VM_FRAME_PROTOTYPE) && ctx.self)
    reinterpret_cast<TdObjectBase*>(ctx.self)->SetPrototype(frame->savedPrototype);
  if (frame->flags & VM_FRAME_OWNS_LOCALS) VM_FreeLocals(ctx.locals);

  ReleaseArguments(ctx, reinterpret_cast<RValue*>(args), ctx.argc);
  RestoreCaller(ctx, frame);
  return argsEnd;
}
