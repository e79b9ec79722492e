// The extended instructions (opcode byte 0xff, selected by the immediate): nested array writes,
// the static-initialisation marks of functions, reference constants, the nullish test, and the
// breakpoint instruction with the breakpoint table.
#include <cstring>

#include "runtime/code/error.h"
#include "runtime/code/profiler.h"
#include "runtime/core/array.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/vm/vm.h"
#include "runtime/vm/vm_context.h"
#include "runtime/vm/vm_hooks.h"

// An element reference handed out by pushac: the pointer value it made and where it points.
struct ElementRef {
  // The address put into the pointer value; it serves as the lookup key in ElementOf, which only
  // compares it and reads the element through record and index.
  RValue* element;
  ArrayRecord* record;
  int32_t index;
};

namespace {

// Id of the member that VM_X_SETSTATIC sets to 1.0 and VM_X_ISSTATICOK looks for.
constexpr int32_t kStaticsInitialisedId = 99999;
// VM_X_POPAF sets the count back to 0, so this bounds the pushac steps between two popaf.
constexpr int32_t kMaxElementRefs = 4096;

// Owner of the array the last successful pushac stepped into. VM_X_POPAF takes it for its write
// and clears it.
TdObjectBase* g_arrayOwner = nullptr;
TdObjectBase* g_savedArrayOwner = nullptr;
VMBreakpoint g_breakpoints[kVMBreakpointCount];
// While true, no break word is written into code; table entries can still be added and removed.
bool g_breakpointsSuspended = false;

// The element a pointer value made by pushac designates now (re-derived from its array, which
// may have moved its items since), or null.
RValue* ElementOf(VMExecContext& ctx, const RValue& v) {
  if (v.Kind() != VALUE_PTR || !v.ptr) return nullptr;
  // Newest first: when memory is reused, two refs can carry the same address, and the later one is
  // the one that counts.
  for (int32_t i = ctx.elementRefCount - 1; i >= 0; --i) {
    const ElementRef& r = ctx.elementRefs[i];
    if (r.element != v.ptr) continue;
    if (!r.record || r.index < 0 || r.index >= r.record->length || !r.record->items) return nullptr;
    return &r.record->items[r.index];
  }
  return nullptr;
}

// False past kMaxElementRefs, or without memory for the table's growth (the refs it holds stay).
bool AddElementRef(VMExecContext& ctx, RValue* element, ArrayRecord* record, int32_t index) {
  if (ctx.elementRefCount >= kMaxElementRefs) return false;
  // Capacity goes 8, 16, 32 and so on.
  if (ctx.elementRefCount >= ctx.elementRefCapacity &&
      !MM_GrowArray(ctx.elementRefs, ctx.elementRefCapacity, ctx.elementRefCapacity ? ctx.elementRefCapacity * 2 : 8))
    return false;
  ctx.elementRefs[ctx.elementRefCount++] = ElementRef{element, record, index};
  return true;
}

// The array value an entry holds: the value itself, or the element a pointer value designates.
RValue* ArrayHolder(VMExecContext& ctx, RValue& entry) {
  if (entry.Kind() == VALUE_PTR) return ElementOf(ctx, entry);
  return &entry;
}

// Grows the array's items to n elements; the new ones are undefined. False, with the array as it
// was, without memory for them.
bool GrowItems(ArrayRecord* rec, int32_t n) {
  // Expects n to be at least the present length: from 3 to 6, slots 3, 4 and 5 are constructed.
  // The resize may move the items, so element addresses taken earlier must not be used after it.
  int32_t old = rec->length;
  if (!MM_ResizeArray(rec->items, uint64_t(n))) return false;
  for (int32_t i = old; i < n; ++i) rec->items[i].ConstructUndefined();
  rec->length = n;
  return true;
}

// The object that holds the current function's statics, or null without code or when none could be
// had. The prototype is tested before GetMethodPrototype runs, so the class name is set only when
// that call made it.
TdObjectBase* StaticStruct(VMExecContext& ctx) {
  if (!ctx.code) return nullptr;
  bool made = ctx.code->methodPrototype == nullptr;
  TdObjectBase* st = ctx.code->GetMethodPrototype();
  if (made && st) st->className = ctx.code->name;
  return st;
}

// Turns a pending index error into a report and hands sp back unchanged, so a handler can end with
// it. The error is copied first because it is cleared before the report goes out.
uint8_t* ReportIndex(uint8_t* sp) {
  if (g_ArrayIndexError.pending) {
    ArrayIndexError e = g_ArrayIndexError;
    ArrayIndexError_Clear();
    Error_Report("Variable Index [%d] out of range [%d]", e.index, e.length);
  }
  return sp;
}

// Runs a hit breakpoint: decides whether to stop, puts the real instructions back, lets the
// debugger pause, executes the covered instruction itself and then arms the table again.
uint8_t* Breakpoint(uint8_t* sp, VMExecContext& ctx, bool fromPopNull) {
  const VMHooks& h = VM_Hooks();
  int32_t at = fromPopNull ? ctx.currentInstruction : ctx.pc;
  auto* address = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(VM_Bytes(ctx)) + at);
  bool stop = true;
  // Without this hook, or with conditions switched off, a breakpoint stops even if it has a
  // condition.
  if (h.breakpointConditionsEnabled && h.breakpointConditionsEnabled()) {
    for (const VMBreakpoint& b : g_breakpoints) {
      if (b.address != address || !b.condition) continue;
      double value = 0;
      g_VMError = false;
      bool ok = h.evaluateCondition && h.evaluateCondition(b.condition, b.conditionLength, &value);
      // A condition that can't be evaluated stops too; otherwise 1 stops and 0.5 does not. The
      // error flag is cleared on both sides so that a failing condition doesn't show up as an
      // error of the running code.
      stop = !ok || g_VMError || value > 0.5;
      g_VMError = false;
      break;
    }
  }
  if (stop) ProfilerActive = false;
  ctx.pc = at;
  // Must come before the word is read below, which would otherwise be the break word and not the
  // instruction it covers.
  for (const VMBreakpoint& b : g_breakpoints)
    if (b.address) *b.address = b.savedWord;
  if (stop && h.debuggerServerExists && h.debuggerServerExists() && h.debugPauseLoop)
    h.debugPauseLoop();
  // The instruction the breakpoint covered. A break word no table entry covers is passed over.
  uint32_t word;
  // Checked in two steps: the 4-byte word must fit before its size can be read from it, then the
  // whole instruction. The 64-bit sums can't overflow.
  if (int64_t(at) + 4 > VM_Length(ctx)) {
    VM_FatalError(ctx, "Instruction at %d runs past the end of the code (%d bytes)", at, VM_Length(ctx));
    return sp;
  }
  memcpy(&word, VM_Bytes(ctx) + at, 4);
  int32_t size = VM_InstructionSize(word);
  if (int64_t(at) + size > VM_Length(ctx)) {
    VM_FatalError(ctx, "Instruction at %d runs past the end of the code (%d bytes)", at, VM_Length(ctx));
    return sp;
  }
  ctx.currentInstruction = at;
  // Set before the handler runs: an instruction of 8 bytes at 40 runs with pc already at 48.
  ctx.pc = at + size;
  int32_t index = VM_InsnAt(ctx.prepared, ctx.pc);
  ctx.nextHandler = index >= 0 ? index : ctx.nextHandler;
  if (VM_Opcode(word) == VM_OP_EXTENDED && VM_Immediate(word) == VM_X_BREAK) return sp;
  g_VMCurrent = &ctx;
  sp = g_VMHandlers[VM_HandlerIndex(word)](word, sp, VM_Bytes(ctx) + at + 4, ctx);
  // Set again in case the handler ran something that changed it.
  g_VMCurrent = &ctx;
  // Tested after the pause and the handler, so suspending breakpoints during either leaves the
  // real instructions in place.
  if (!g_breakpointsSuspended)
    for (const VMBreakpoint& b : g_breakpoints)
      if (b.address) *b.address = VM_BREAKPOINT_WORD;
  return sp;
}

}  // namespace

// Empties the table without touching the code. The saved words are lost with it, so
// Breakpoint_RestoreAll has to run first if they are still needed.
void Breakpoint_ResetAll() {
  for (VMBreakpoint& b : g_breakpoints) b = VMBreakpoint{0, nullptr, 0, nullptr};
}

// False only when the table is full. For a known address the result is true, and the new condition
// is ignored.
bool Breakpoint_Add(uint32_t* address, const void* condition, int32_t conditionLength) {
  // The same address twice keeps the first entry: a second entry would save the break word
  // as the instruction and write it back for good.
  for (const VMBreakpoint& b : g_breakpoints)
    if (b.address == address) return true;
  for (VMBreakpoint& b : g_breakpoints) {
    if (b.address) continue;
    // The condition is kept as a pointer, not copied, so it must outlive the entry. The
    // instruction is saved before the break word replaces it.
    b = VMBreakpoint{*address, address, conditionLength, condition};
    if (!g_breakpointsSuspended) *address = VM_BREAKPOINT_WORD;
    return true;
  }
  return false;
}

// Doesn't save the words again, so calling it twice does no harm.
void Breakpoint_ArmAll() {
  if (g_breakpointsSuspended) return;
  for (const VMBreakpoint& b : g_breakpoints)
    if (b.address) *b.address = VM_BREAKPOINT_WORD;
}

// Puts the instructions back but keeps the entries, so Breakpoint_ArmAll can set them again.
void Breakpoint_RestoreAll() {
  for (int i = kVMBreakpointCount - 1; i >= 0; --i)
    if (g_breakpoints[i].address) *g_breakpoints[i].address = g_breakpoints[i].savedWord;
}

// The live table of kVMBreakpointCount entries; a null address marks a free one.
const VMBreakpoint* Breakpoint_Table() { return g_breakpoints; }
bool Breakpoint_Suspended() { return g_breakpointsSuspended; }

// The address must not be null, since that is the mark of a free entry.
void Breakpoint_Remove(uint32_t* address) {
  for (VMBreakpoint& b : g_breakpoints)
    if (b.address == address) {
      *address = b.savedWord;
      b = VMBreakpoint{0, nullptr, 0, nullptr};
    }
}

// Changes only the flag. Break words already in the code stay until Breakpoint_RestoreAll, and
// lifting the suspension sets none until Breakpoint_ArmAll.
void Breakpoint_SetSuspended(bool suspended) { g_breakpointsSuspended = suspended; }

uint8_t* DoBreak(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext& ctx,
                 bool fromPopNull) {
  switch (VM_Immediate(word)) {
    case VM_X_CHKINDEX: {
      // The index is only looked at and stays on the stack; 0 to 31999 pass.
      VM_CheckEntry(ctx, sp, VM_TYPE_INT);
      if (ctx.stopped) return sp;
      int32_t i = Int32At(sp);
      if (i < 0) VM_FatalError(ctx, "Array index must be positive");
      else if (i >= 32000) VM_FatalError(ctx, "Array index must be < %d", 32000);
      return sp;
    }
    case VM_X_PUSHAF: {
      int32_t i;
      VMValue holder;
      // The index is on top, the array or pointer value below it.
      sp = VM_TakeInt(ctx, sp, i);
      if (!ctx.stopped) sp = VM_TakeValue(ctx, sp, holder);
      if (ctx.stopped) return sp;
      RValue* array = ArrayHolder(ctx, holder);
      VMValue out;
      ArrayIndexError_Clear();
      if (!array) {
        Error_Report("Array setup incorrect");
        return sp;
      }
      if (!Variable_ReadIndexed(&out, array, nullptr, i, false, false)) ReportIndex(sp);
      return VM_PushValue(ctx, sp, out.Release());
    }
    case VM_X_POPAF: {
      int32_t i;
      VMValue pointer, value;
      // Taken from the top down: index, pointer, value. Each step is skipped once an earlier one
      // has stopped the context.
      sp = VM_TakeInt(ctx, sp, i);
      if (!ctx.stopped) sp = VM_TakeValue(ctx, sp, pointer);
      if (!ctx.stopped) sp = VM_TakeValue(ctx, sp, value);
      if (ctx.stopped) return sp;
      RValue* slot = ElementOf(ctx, pointer);
      // The owner and the refs are used up before the write, so a failed write ends the chain too.
      // The slot has to be found first, as ElementOf finds nothing once the count is 0.
      TdObjectBase* owner = g_arrayOwner;
      g_arrayOwner = nullptr;
      ctx.elementRefCount = 0;
      if (!slot) {
        Error_Report("Array setup incorrect");
        return sp;
      }
      ArrayIndexError_Clear();
      {
        GCRootScope root(owner);
        Variable_WriteIndexed(slot, &value, owner, i);
      }
      return ReportIndex(sp);
    }
    case VM_X_PUSHAC: {
      int32_t i;
      sp = VM_TakeInt(ctx, sp, i);
      if (ctx.stopped) return sp;
      VM_CheckEntry(ctx, sp, VM_TYPE_VAR);
      if (ctx.stopped) return sp;
      VMValue holder;
      // The returned stack pointer is dropped on purpose: the result, or on failure the holder
      // itself, is stored back into this same entry.
      VM_TakeValue(ctx, sp, holder);
      RValue* arrayValue = ArrayHolder(ctx, holder);
      if (!arrayValue || arrayValue->Kind() != VALUE_ARRAY || !arrayValue->pArray) {
        StoreValue(sp, holder.Release());  // the entry stays as it was
        Error_Report("variable is not an array");
        return sp;
      }
      ArrayRecord* rec = arrayValue->pArray;
      if (!rec->cowScope) rec->cowScope = g_ArrayScope;
      // The highest index allowed is 1023999.
      if (i < 0 || !rec->items || i >= 32000 * 32) {
        int32_t length = rec->length;
        StoreValue(sp, holder.Release());
        Error_Report("Variable Index [%d] out of range [%d]", i, length);
        return sp;
      }
      // Writing past the end extends the array: index 5 in an array of 3 makes it 6 long.
      if (i >= rec->length && !GrowItems(rec, i + 1)) {
        StoreValue(sp, holder.Release());
        Error_Report("no memory for an array of %lld elements", (long long)i + 1);
        return sp;
      }
      RValue* element = &rec->items[i];
      TdObjectBase* owner = reinterpret_cast<TdObjectBase*>(rec->owner);
      // An element that isn't an array yet is replaced by an empty one, so a nested write can
      // build its inner arrays as it goes.
      if (element->Kind() != VALUE_ARRAY) {
        RValue::FreeIfOwning(*element);
        VMValue fresh;
        Objects().createArray(&fresh, 0);
        GCRootScope root(owner);
        RValue::Assign(*element, fresh);
      }
      if (!AddElementRef(ctx, element, rec, i)) {
        StoreValue(sp, holder.Release());
        if (ctx.elementRefCount >= kMaxElementRefs) VM_FatalError(ctx, "pushac :: too many nested array writes");
        else VM_FatalError(ctx, "pushac :: no memory for a nested array write");
        return sp;
      }
      g_arrayOwner = owner;
      RValue pointer;
      pointer.ptr = element;
      pointer.flags = 0;
      pointer.kind = VALUE_PTR;
      StoreValue(sp, pointer);  // the holder's own reference is released with it
      return sp;
    }
    case VM_X_SETOWNER: {
      int32_t v;
      sp = VM_TakeInt(ctx, sp, v);
      // The integer is stored as a pointer-sized tag; pushac copies it into arrays that have no
      // cowScope yet.
      if (!ctx.stopped) g_ArrayScope = reinterpret_cast<TdObjectBase*>(intptr_t(int64_t(v)));
      return sp;
    }
    case VM_X_ISSTATICOK: {
      int32_t ok = 0;
      if (TdObjectBase* st = StaticStruct(ctx)) {
        // No mark, a mark of another kind or a value other than 1.0 all give 0.
        RValue* mark = st->FindOwnMember(kStaticsInitialisedId);
        ok = mark && mark->Kind() == VALUE_REAL && mark->val == 1.0;
      }
      return VM_PushInt(ctx, sp, ok);
    }
    case VM_X_SETSTATIC:
      if (TdObjectBase* st = StaticStruct(ctx)) {
        GCRootScope root(st);
        if (RValue* done = st->FindOrAddOwnMember(kStaticsInitialisedId)) done->SetReal(1.0);
        else VM_FatalError(ctx, "VM :: no memory for a function's statics");
      }
      return sp;
    // There is one saved slot, so a second save before the restore overwrites the first.
    case VM_X_SAVEAREF: g_savedArrayOwner = g_arrayOwner; return sp;
    case VM_X_RESTOREAREF:
      g_arrayOwner = g_savedArrayOwner;
      g_savedArrayOwner = nullptr;
      return sp;
    case VM_X_ISNULLISH: {
      VM_CheckEntry(ctx, sp, VM_TYPE_VAR);
      if (ctx.stopped) return sp;
      // The tested entry stays on the stack and the result goes above it. Undefined and a null
      // pointer value count as nullish.
      uint32_t k = KindAt(sp) & KIND_MASK;
      bool nullish = k == VALUE_UNDEFINED || (k == VALUE_PTR && Int64At(sp) == 0);
      return VM_PushInt(ctx, sp, nullish ? 1 : 0);
    }
    case VM_X_PUSHREF: {
      uint32_t op = 0;
      // Without a 4-byte operand, op stays 0.
      if ((word & VM_WORD_OPERAND) && VM_OperandSize(VM_FirstType(word)) == 4) memcpy(&op, operand, 4);
      RValue r;
      // The operand's top byte moves to the high half beside 0x01000000 and its low 24 bits fill
      // the low half: 0x05000012 becomes 0x0100000500000012.
      r.v64 = int64_t((uint64_t(0x01000000u | (op >> 24)) << 32) | (op & 0xffffffu));
      r.flags = 0;
      r.kind = VALUE_REF;
      return VM_PushValue(ctx, sp, r);
    }
    case VM_X_BREAK: return Breakpoint(sp, ctx, fromPopNull);
    default:
      VM_FatalError(ctx, "Unhandled break instruction %08x", uint32_t(VM_Immediate(word)) & 0xffffu);
      return sp;
  }
}
