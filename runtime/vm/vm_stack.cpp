// The tagged VM stack: taking and pushing entries, releasing abandoned ones, growing the block.
#include <algorithm>
#include <cstring>

#include "runtime/code/code_variables.h"
#include "runtime/code/error.h"
#include "runtime/code/game_state.h"
#include "runtime/core/memory/bucket.h"
#include "runtime/core/memory/memory.h"
#include "runtime/vm/vm_context.h"

namespace {

// A grown stack is a whole number of 16 KiB steps, and at least twice its old size: each growth
// copies the whole stack, so doubling keeps a run that reaches the limit to a handful of copies.
constexpr int32_t kGrowStep = 0x4000;
constexpr int32_t kGrowMargin = 0x400;
// The largest stack a run may use; deeper recursion is an execution error, not a memory crash.
constexpr int64_t kMaxStackSize = 16 << 20;

const char* TypeName(uint32_t type) {
  switch (type) {
    case VM_TYPE_DOUBLE: return "double";
    case VM_TYPE_FLOAT: return "float";
    case VM_TYPE_INT: return "int";
    case VM_TYPE_LONG: return "long";
    case VM_TYPE_BOOL: return "bool";
    case VM_TYPE_VAR: return "variable";
    case VM_TYPE_STRING: case VM_TYPE_DEBUG_STRING: return "string";
    default: return "empty";
  }
}

[[gnu::noinline]] void WrongEntry(VMExecContext& ctx, const uint8_t* sp, uint32_t type) {
  if (sp >= VM_FrameFloor(ctx))
    VM_FatalError(ctx, "Stack underflow :: no %s entry left in the frame", TypeName(type));
  else
    VM_FatalError(ctx, "Stack entry :: expected a %s entry", TypeName(type));
}

}  // namespace

bool VM_HasEntry(const VMExecContext& ctx, const uint8_t* sp, uint32_t type) {
  const uint8_t* floor = VM_FrameFloor(ctx);
  int32_t size = VM_EntrySize(type);
  if (sp < ctx.stackBase || sp + size > floor) return false;
  switch (size) {
    case 0: return true;
    case 4: return *TagOf(ctx, sp) == VM_TAG_RAW;
    case 8:
      return (type == VM_TYPE_STRING || type == VM_TYPE_DEBUG_STRING) ? Tags2(ctx, sp) == kStrTags
                                                                        : Tags2(ctx, sp) == kRaw8Tags;
    default: return Tags4(ctx, sp) == kVarTags;
  }
}

void VM_CheckEntry(VMExecContext& ctx, const uint8_t* sp, uint32_t type) {
  if (!VM_HasEntry(ctx, sp, type)) WrongEntry(ctx, sp, type);
}

uint8_t* VM_FrameFloor(const VMExecContext& ctx) {
  return ctx.frame ? reinterpret_cast<uint8_t*>(ctx.frame) : ctx.stackBase + ctx.stackSize;
}

uint8_t* VM_TakeValue(VMExecContext& ctx, uint8_t* sp, RValue& out) {
  if (Tags4(ctx, sp) != kVarTags || sp + 16 > VM_FrameFloor(ctx)) {
    WrongEntry(ctx, sp, VM_TYPE_VAR);
    out.ConstructUndefined();
    return sp;
  }
  LoadValue(out, sp);
  // The stack copy no longer owns anything.
  uint32_t undefinedKind = VALUE_UNDEFINED;
  memcpy(sp + 12, &undefinedKind, 4);
  return sp + 16;
}

uint8_t* VM_TakeString(VMExecContext& ctx, uint8_t* sp, SharedString*& out) {
  out = nullptr;
  if (Tags2(ctx, sp) != kStrTags || sp + 8 > VM_FrameFloor(ctx)) {
    WrongEntry(ctx, sp, VM_TYPE_STRING);
    return sp;
  }
  out = StringAt(sp);
  memset(sp, 0, 8);
  return sp + 8;
}

uint8_t* VM_TakeInt(VMExecContext& ctx, uint8_t* sp, int32_t& out) {
  out = 0;
  if (*TagOf(ctx, sp) != VM_TAG_RAW || sp + 4 > VM_FrameFloor(ctx)) {
    WrongEntry(ctx, sp, VM_TYPE_INT);
    return sp;
  }
  out = Int32At(sp);
  return sp + 4;
}

uint8_t* VM_TakeRaw8(VMExecContext& ctx, uint8_t* sp, int64_t& out) {
  out = 0;
  if (Tags2(ctx, sp) != kRaw8Tags || sp + 8 > VM_FrameFloor(ctx)) {
    WrongEntry(ctx, sp, VM_TYPE_DOUBLE);
    return sp;
  }
  out = Int64At(sp);
  return sp + 8;
}

uint8_t* VM_PushValue(VMExecContext& ctx, uint8_t* sp, const RValue& v) {
  sp -= 16;
  StoreValue(sp, v);
  SetVarTags(ctx, sp);
  return sp;
}

uint8_t* VM_PushUndefined(VMExecContext& ctx, uint8_t* sp) {
  RValue u;
  u.ConstructUndefined();
  return VM_PushValue(ctx, sp, u);
}

uint8_t* VM_PushReal(VMExecContext& ctx, uint8_t* sp, double d) {
  RValue r;
  r.ConstructFromDouble(d);
  r.flags = 0;
  return VM_PushValue(ctx, sp, r);
}

uint8_t* VM_PushInt(VMExecContext& ctx, uint8_t* sp, int32_t v) {
  sp -= 4;
  memcpy(sp, &v, 4);
  *TagOf(ctx, sp) = VM_TAG_RAW;
  return sp;
}

uint8_t* VM_PushRaw8(VMExecContext& ctx, uint8_t* sp, int64_t v) {
  sp -= 8;
  memcpy(sp, &v, 8);
  SetRawTags(ctx, sp, 8);
  return sp;
}

uint8_t* VM_PushString(VMExecContext& ctx, uint8_t* sp, SharedString* s) {
  sp -= 8;
  memcpy(sp, &s, 8);
  SetStrTags(ctx, sp);
  return sp;
}

void VM_ReleaseRange(VMExecContext& ctx, uint8_t* from, uint8_t* to) {
  if (from < ctx.stackBase) from = ctx.stackBase;
  uint8_t* end = ctx.stackBase + ctx.stackSize;
  if (to > end) to = end;
  // Only whole entries are released: a cell whose first tag survived a later, smaller write
  // over the entry's other cells holds no reference of its own. An entry that begins in the
  // range ends with it even where it runs past `to`: code that popped past a try position and
  // pushed again leaves an entry across it, and resuming at the handler must not keep half of
  // it, nor drop its reference.
  for (uint8_t* p = from; p < to;) {
    const uint8_t tag = *TagOf(ctx, p);
    int32_t size = 4;
    if (tag == VM_TAG_VAR && p + 16 <= end && Tags4(ctx, p) == kVarTags) {
      RValue v;
      LoadValue(v, p);
      uint32_t undefinedKind = VALUE_UNDEFINED;
      memcpy(p + 12, &undefinedKind, 4);
      RValue::FreeIfOwningNoThrow(v);
      size = 16;
    } else if (tag == VM_TAG_STR && p + 8 <= end && Tags2(ctx, p) == kStrTags) {
      SharedString* s = StringAt(p);
      memset(p, 0, 8);
      if (s) SharedString::Release(s);
      size = 8;
    }
    // The cells of such an entry past the range come back empty.
    if (p + size > to) VM_ClearCells(ctx, to, p + size);
    p += size;
  }
}

void VM_ClearCells(VMExecContext& ctx, uint8_t* from, uint8_t* to) {
  if (to <= from) return;
  memset(from, 0, size_t(to - from));
  SetRawTags(ctx, from, int32_t(to - from));
}

uint8_t* VM_EnsureStack(uint8_t* sp, VMExecContext& ctx) { return VM_EnsureRoom(sp, ctx, 0); }

uint8_t* VM_EnsureRoom(uint8_t* sp, VMExecContext& ctx, int64_t bytes) {
  if (sp - ctx.stackBase >= bytes + kGrowMargin) return sp;
  int64_t need = bytes + kGrowMargin - (sp - ctx.stackBase);
  int64_t grow = ((need + kGrowStep - 1) / kGrowStep) * kGrowStep;
  const int64_t needed = int64_t(ctx.stackSize) + grow;
  if (needed > kMaxStackSize) {
    VM_FatalError(ctx, "VM stack overflow :: the stack would need %lld bytes", (long long)needed);
    return sp;
  }
  const int64_t newSize = std::min(std::max(needed, 2 * int64_t(ctx.stackSize)), kMaxStackSize);
  uint8_t* oldBase = ctx.stackBase;
  uint8_t* oldTags = ctx.tags;
  int32_t oldSize = ctx.stackSize;
  auto* base = static_cast<uint8_t*>(MM_ALLOC(uint64_t(newSize), false));
  // The new block goes back however the tags' allocation ends: an exhausted heap's report may
  // raise the script error from inside it.
  struct BlockInHand {
    uint8_t* block;
    ~BlockInHand() { MM_FREE(block); }
  } inHand{base};
  auto* tags = static_cast<uint8_t*>(MM_ALLOC(uint64_t(newSize / 4), true));
  inHand.block = nullptr;
  if (!base || !tags) {
    MM_FREE(base);
    MM_FREE(tags);
    VM_FatalError(ctx, "VM stack overflow :: no memory for a stack of %lld bytes", (long long)newSize);
    return sp;
  }
  int64_t shift = newSize - oldSize;
  memcpy(base + shift, oldBase, size_t(oldSize));
  memcpy(tags + shift / 4, oldTags, size_t(oldSize / 4));
  auto move = [&](auto* p) {
    using P = decltype(p);
    const auto* b = reinterpret_cast<const uint8_t*>(p);
    if (b < oldBase || b > oldBase + oldSize) return p;
    return reinterpret_cast<P>(base + shift + (b - oldBase));
  };
  sp = move(sp);
  ctx.sp = move(ctx.sp);
  if (ctx.frame) ctx.frame = move(ctx.frame);
  if (g_ArgumentContext.args == ctx.args) g_ArgumentContext.args = move(g_ArgumentContext.args);
  ctx.args = move(ctx.args);
  if (ctx.pooledBlock) Bucket_VMStacks().Free(oldBase);
  else MM_FREE(oldBase);
  MM_FREE(oldTags);
  ctx.pooledBlock = false;
  ctx.stackBase = base;
  ctx.tags = tags;
  ctx.stackSize = int32_t(newSize);
  ctx.stackLimit = base + kGrowMargin;
  return sp;
}
