// Control and call instructions: branches, calls of builtins, scripts, extension functions and
// method values, returns, duplicate and swap, and the with statement (pushenv/popenv).
#include <algorithm>
#include <cstring>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/error.h"
#include "runtime/code/internal_builtins.h"
#include "runtime/code/methods.h"
#include "runtime/code/profiler.h"
#include "runtime/code/with.h"
#include "runtime/core/convert.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/instances/with_targets.h"
#include "runtime/vm/vm_context.h"
#include "runtime/vm/vm_exceptions.h"
#include "runtime/vm/vm_hooks.h"

struct VMWithRecord {
  WithIterator it;
  int32_t position;  // distance from the end of the stack block of its stack entry
};

namespace {

constexpr uint32_t kWithMagic = 0x57495448u;  // "WITH"

bool IsNumberKind(uint32_t k) {
  return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
}

bool CheckArguments(VMExecContext& ctx, uint8_t* sp, int n) {
  if (sp + 16 * int64_t(n) > VM_FrameFloor(ctx)) {
    VM_FatalError(ctx, "DoCall :: the %d arguments are not on the stack", n);
    return false;
  }
  for (int i = 0; i < n; ++i) {
    if (Tags4(ctx, sp + 16 * i) != kVarTags) {
      VM_FatalError(ctx, "DoCall :: argument %d of %d is not a value entry", i + 1, n);
      return false;
    }
  }
  return true;
}

// The arguments of a native call, aligned for the callee: the stack entries themselves when
// they are aligned, else moved into a buffer that owns them for the call. A builtin given fewer
// than it declares (bytecode may pass fewer) gets the buffer too, its missing ones undefined:
// its readers take a slot past the count as unset, but a builtin that reads a declared slot
// itself would otherwise read what lies above the arguments on the stack (a frame's header).
// Without memory for that buffer Values() is null and the entries stay on the stack: the caller
// fails the call (VM_FatalError) and the run's clean-up releases them.
class CallArguments {
 public:
  CallArguments(VMExecContext& ctx, uint8_t* sp, int n, int declared = 0) : m_n(std::max(n, declared)) {
    if (declared <= n && ((reinterpret_cast<uintptr_t>(sp) & 7) == 0 || n == 0)) {
      m_args = reinterpret_cast<RValue*>(sp);
      return;
    }
    // The interpreter's own copy of a call's arguments (at most 65,535 of them, 1 MiB), made
    // under a grant of whatever bound the allocation meter holds.
    MemoryMeterGrant grant;
    m_owned = m_n <= kInline ? m_inline : static_cast<RValue*>(MM_ALLOC(sizeof(RValue) * size_t(m_n), false));
    if (!m_owned) return;
    for (int i = 0; i < n; ++i) {
      LoadValue(m_owned[i], sp + 16 * i);
      uint32_t undefinedKind = VALUE_UNDEFINED;
      memcpy(sp + 16 * i + 12, &undefinedKind, 4);
    }
    for (int i = n; i < m_n; ++i) m_owned[i].ConstructUndefined();
    m_args = m_owned;
  }
  ~CallArguments() {
    if (!m_owned) return;
    for (int i = 0; i < m_n; ++i) RValue::FreeIfOwningNoThrow(m_owned[i]);
    if (m_owned != m_inline) MM_FREE(m_owned);
  }
  CallArguments(const CallArguments&) = delete;
  CallArguments& operator=(const CallArguments&) = delete;
  RValue* Values() { return m_args; }

 private:
  static constexpr int kInline = 8;
  int m_n;
  RValue* m_args = nullptr;
  RValue* m_owned = nullptr;
  RValue m_inline[kInline];
};

// Links the builtin and its arguments as the current ones (the argument readers read a slot at
// or past the count as unset: bytecode may pass fewer arguments than the builtin reads, and the
// stack entries past them are the caller's) and as the top of the stack-trace chain for the call.
class BuiltinCallScope {
 public:
  BuiltinCallScope(const BuiltinFunctionEntry* entry, RValue* args, int n, bool rootMarker)
      : m_current(entry, args, n), m_marker(rootMarker) {
    m_frame.previous = StackTrace_Top();
    m_frame.functionName = entry->name;
    m_frame.currentLine = -1;
    *StackTrace_TopAddress() = &m_frame;
    if (m_marker) GC_PushRoot(nullptr);
  }
  ~BuiltinCallScope() {
    if (m_marker) GC_PopRoots(1);
    StackTrace_Pop(&m_frame);
  }
  BuiltinCallScope(const BuiltinCallScope&) = delete;
  BuiltinCallScope& operator=(const BuiltinCallScope&) = delete;

 private:
  bdl::CurrentBuiltinScope m_current;
  StackTraceFrame m_frame;
  bool m_marker;
};

// n arguments in, one value out: the arguments are released and the result takes the slot of
// the last one (a push when there were none). (In bounded debugger code the debug loop checks
// the call for a refused allocation once it returns.)
uint8_t* StoreCallResult(VMExecContext& ctx, uint8_t* sp, int n, VMValue& result) {
  VM_ReleaseRange(ctx, sp, sp + 16 * n);
  uint8_t* slot = n > 0 ? sp + 16 * (n - 1) : sp - 16;
  StoreValue(slot, result.Release());
  SetVarTags(ctx, slot);
  return slot;
}

// A call whose arguments could not be laid out for the callee (CallArguments) is not made.
bool ArgumentsMissing(VMExecContext& ctx, const RValue* args) {
  if (args) [[likely]] return false;
  VM_FatalError(ctx, "VM :: no memory for the arguments of a call");
  return true;
}

uint8_t* CallBuiltin(VMExecContext& ctx, uint8_t* sp, int32_t f, int n, bool fast) {
  if (f < 0 || f >= BuiltinFunction_Count()) {
    VM_FatalError(ctx, "DoCall :: builtin function index %d out of range", f);
    return sp;
  }
  if (!CheckArguments(ctx, sp, n)) return sp;
  const BuiltinFunctionEntry* entry = &g_BuiltinFunctions[f];
  VMValue result;
  ctx.sp = sp;
  ctx.callRootDepth = GC_RootDepth();
  {
    CallArguments args(ctx, sp, n, entry->argc);
    if (ArgumentsMissing(ctx, args.Values())) return sp;
    BuiltinCallScope scope(entry, args.Values(), n, fast);
    ProfilerScope profile(kProfileBuiltin, uint32_t(f));
    entry->routine(result, ctx.self, ctx.other, n, args.Values());
  }
  g_VMCurrent = &ctx;
  return StoreCallResult(ctx, sp, n, result);
}

uint8_t* CallNativeScript(VMExecContext& ctx, uint8_t* sp, TScriptRoutine routine,
                          CInstance* self, int n) {
  VMValue result;
  ctx.sp = sp;
  ctx.callRootDepth = GC_RootDepth();
  {
    CallArguments args(ctx, sp, n);
    if (ArgumentsMissing(ctx, args.Values())) return sp;
    // The routine takes its arguments by pointer: past eight, a table of them, made as the
    // argument copy is (at most 65,535 pointers, 512 KiB).
    RValue* inlinePtrs[8];
    RValue** ptrs = inlinePtrs;
    if (n > 8) {
      MemoryMeterGrant grant;
      ptrs = static_cast<RValue**>(MM_ALLOC(sizeof(RValue*) * size_t(n), false));
    }
    if (!ptrs) {
      VM_FatalError(ctx, "VM :: no memory for the arguments of a call");
      return sp;
    }
    for (int i = 0; i < n; ++i) ptrs[i] = &args.Values()[i];
    struct FreePtrs {
      RValue** p;
      RValue** inl;
      ~FreePtrs() {
        if (p != inl) MM_FREE(p);
      }
    } freePtrs{ptrs, inlinePtrs};
    GCRootScope root(reinterpret_cast<TdObjectBase*>(self));
    routine(self, ctx.other, result, n, ptrs);
  }
  g_VMCurrent = &ctx;
  return StoreCallResult(ctx, sp, n, result);
}

uint8_t* CallScriptIndex(VMExecContext& ctx, uint8_t* sp, int32_t scriptIndex, int n) {
  ScriptRecordView s{};
  if (!Method_ScriptByIndex(scriptIndex, &s)) {
    VM_FatalError(ctx, "call to non-existent script\n");
    return sp;
  }
  if (s.code && s.code->vmBuffer && s.code->vmBuffer->length > 0)
    return VM_CallScript(s.code, n, sp, ctx, nullptr, ctx.self, false);  // checks the arguments
  if (!CheckArguments(ctx, sp, n)) return sp;
  // A script bound to a generated routine runs natively.
  if (s.routine) {
    VM_CountTransfer();
    return CallNativeScript(ctx, sp, s.routine, ctx.self, n);
  }
  VM_ReleaseRange(ctx, sp, sp + 16 * n);
  return VM_PushUndefined(ctx, sp + 16 * n);
}

// An extension function by its id (code index - 500000): the extensions call it through the
// hook; an id nothing is bound to is a fatal error.
uint8_t* CallExtension(VMExecContext& ctx, uint8_t* sp, int32_t index, int n) {
  if (!CheckArguments(ctx, sp, n)) return sp;
  ctx.sp = sp;
  if (auto call = VM_Hooks().callExtension) {
    VMValue result;
    ctx.callRootDepth = GC_RootDepth();
    bool called;
    {
      CallArguments args(ctx, sp, n);
      if (ArgumentsMissing(ctx, args.Values())) return sp;
      called = call(ctx.self, ctx.other, index, n, args.Values(), &result);
    }
    g_VMCurrent = &ctx;
    if (called) return StoreCallResult(ctx, sp, n, result);
  }
  VM_FatalError(ctx, "DoCall :: extension function %d does not exist", index);
  return sp;
}

uint8_t* CallByIndex(VMExecContext& ctx, uint8_t* sp, int32_t f, int n) {
  if (f >= 100000 && f <= 500000) return CallScriptIndex(ctx, sp, f - 100000, n);
  if (f > 500000) return CallExtension(ctx, sp, f - 500000, n);
  return CallBuiltin(ctx, sp, f, n, false);
}

// ---- callv -------------------------------------------------------------------------------------

// The self of a callv: a bound self wins; else from the stacked self value.
CInstance* CallSelf(VMExecContext& ctx, CScriptRef* m, const RValue& selfValue, bool native) {
  if (m->boundSelf.Kind() == VALUE_OBJECT && m->boundSelf.pObj)
    return reinterpret_cast<CInstance*>(m->boundSelf.pObj);
  switch (selfValue.Kind()) {
    case VALUE_OBJECT:
    case VALUE_PTR: return reinterpret_cast<CInstance*>(selfValue.pObj);
    case VALUE_REF: {
      int32_t id = RValue_RefIndex(selfValue);
      CInstance* found = Instance_FindForTarget(ctx.self, ctx.other, id);
      if (found) return found;
      if (native) Error_Report("Unable to get object for index %d\n", id);
      return ctx.self;
    }
    default:
      if (native || IsNumberKind(selfValue.Kind())) return ctx.self;
      return nullptr;
  }
}

// Puts the method's bound arguments before the call's n arguments; returns the new count.
int PrependBoundArguments(VMExecContext& ctx, uint8_t*& sp, CScriptRef* m, int n) {
  VMValue bound;
  if (!Objects().getMember(m, "[[BoundArgs]]", &bound) || bound.Kind() != VALUE_ARRAY ||
      !bound.pArray)
    return n;
  int32_t extra = Objects().arrayLength(bound.pArray);
  if (extra <= 0) return n;
  sp = VM_EnsureRoom(sp, ctx, 16 * int64_t(extra));
  if (ctx.stopped) return n;
  for (int32_t i = extra - 1; i >= 0; --i) {
    VMValue e;
    Objects().readElement(bound.pArray, i, &e);
    sp = VM_PushValue(ctx, sp, e.Release());
  }
  return n + extra;
}

// Pads the arguments with undefined up to the function's declared length.
int PadToLength(VMExecContext& ctx, uint8_t*& sp, CScriptRef* m, int n) {
  static int32_t lengthId = -1;
  if (lengthId < 0) lengthId = Objects().findVariableId("length");
  VMValue len;
  if (!Objects().getMemberById(m, lengthId, &len)) return n;
  int32_t want = RValue_ToInt32(&len);
  if (want <= n || want > 0xFFFF) return n;
  sp = VM_EnsureRoom(sp, ctx, 16 * int64_t(want - n));
  if (ctx.stopped) return n;
  uint8_t* args = sp - 16 * (want - n);
  memmove(args, sp, size_t(16 * n));
  memmove(TagOf(ctx, args), TagOf(ctx, sp), size_t(4 * n));
  for (int i = n; i < want; ++i) VM_PushUndefined(ctx, args + 16 * (i + 1));
  sp = args;
  return want;
}

uint8_t* CallValue(VMExecContext& ctx, uint8_t* sp, int n) {
  VMValue callee, selfValue;
  sp = VM_TakeValue(ctx, sp, callee);
  if (ctx.stopped) return sp;
  sp = VM_TakeValue(ctx, sp, selfValue);
  if (ctx.stopped || !CheckArguments(ctx, sp, n)) return sp;
  VM_CountTransfer();
  uint32_t k = callee.Kind();
  VMValue made;
  RValue* target = &callee;
  if (IsNumberKind(k) || (k == VALUE_REF && RValue_RefType(callee) == REFTYPE_SCRIPT)) {
    int32_t i = RValue_ToInt32(&callee);
    ScriptRecordView s{};
    bool valid = (i >= 0 && i < BuiltinFunction_Count()) ||
                 (i > 99999 && Method_ScriptByIndex(i - 100000, &s));
    if (!valid) {
      Error_Report("attempting to call invalid function with script index %d", i);
      return sp;
    }
    Method_CreateFromIndex(&made, i);
    target = &made;
  }
  if (!Object_IsMethodValue(*target)) {
    if (target->Kind() == VALUE_UNSET) VM_ThrowScriptError("Error", "Invalid callv target");
    if (!g_VMBadRefsIgnore) Error_Report("Invalid callv target #2");
    return sp;
  }
  auto* m = static_cast<CScriptRef*>(target->pObj);
  CCode* code = m->codeRecord;
  if (code && code->vmBuffer && code->vmBuffer->length > 0 && !m->scriptRoutine &&
      !m->builtinRoutine) {
    TdObjectBase* locals = nullptr;
    if (!(code->codeFlags & 4)) {
      locals = Locals_Create(int(code->localsCount));
      if (!locals) {
        VM_FatalError(ctx, "VM :: no memory for a call's locals");
        return sp;
      }
      if (m->callValue.Kind() == VALUE_OBJECT && m->callValue.pObj) {
        locals->SetPrototype(m->callValue.pObj);
        GC_WriteBarrier(locals, locals->prototype);
      }
    }
    CInstance* self = CallSelf(ctx, m, selfValue, false);
    if (m->boundSelf.Kind() == VALUE_OBJECT && m->boundSelf.pObj)
      n = PrependBoundArguments(ctx, sp, m, n);
    n = PadToLength(ctx, sp, m, n);
    if (ctx.stopped) {
      if (locals) VM_FreeLocals(locals);
      return sp;
    }
    return VM_CallScript(code, n, sp, ctx, locals, self, locals && !(code->codeFlags & 2));
  }
  if (m->builtinRoutine || m->scriptRoutine) {
    CInstance* self = CallSelf(ctx, m, selfValue, true);
    if (m->boundSelf.Kind() == VALUE_OBJECT && m->boundSelf.pObj)
      n = PrependBoundArguments(ctx, sp, m, n);
    if (ctx.stopped) return sp;
    if (m->scriptRoutine) return CallNativeScript(ctx, sp, m->scriptRoutine, self, n);
    VMValue result;
    ctx.sp = sp;
    ctx.callRootDepth = GC_RootDepth();
    {
      CallArguments args(ctx, sp, n);
      if (ArgumentsMissing(ctx, args.Values())) return sp;
      GC_PushRoot(nullptr);
      struct PopMarker {
        ~PopMarker() { GC_PopRoots(1); }
      } popMarker;
      bdl::CurrentBuiltinScope named(g_CurrentBuiltin, args.Values(), n);
      m->builtinRoutine(result, self, ctx.other, n, args.Values());
    }
    g_VMCurrent = &ctx;
    return StoreCallResult(ctx, sp, n, result);
  }
  Error_Report("Invalid callv target #1");
  return sp;
}

// ---- with ---------------------------------------------------------------------------------------

// The next `with` record; null, with the records as they were, without memory for more.
VMWithRecord* NewWith(VMExecContext& ctx) {
  if (ctx.withCount >= ctx.withCapacity) {
    int32_t cap = ctx.withCapacity ? ctx.withCapacity * 2 : 4;
    MemoryMeterGrant grant;  // the interpreter's own records, one per `with` open
    auto* grown = static_cast<VMWithRecord*>(MM_REALLOC(ctx.withs, sizeof(VMWithRecord) * size_t(cap)));
    if (!grown) return nullptr;
    ctx.withs = grown;
    ctx.withCapacity = cap;
  }
  return &ctx.withs[ctx.withCount++];
}

uint8_t* PushWithEntry(VMExecContext& ctx, uint8_t* sp, int32_t index) {
  sp -= 8;
  uint32_t magic = kWithMagic;
  memcpy(sp, &magic, 4);
  memcpy(sp + 4, &index, 4);
  memset(TagOf(ctx, sp), VM_TAG_FIXED, 2);
  ctx.withs[index].position = VM_DistanceFromEnd(ctx, sp);
  return sp;
}

// The with record on top of the stack, or -1.
int32_t TopWith(const VMExecContext& ctx, const uint8_t* sp) {
  if (sp + 8 > VM_FrameFloor(ctx) || Tags2(ctx, sp) != (VM_TAG_FIXED | (VM_TAG_FIXED << 8)))
    return -1;
  uint32_t magic = uint32_t(Int32At(sp));
  int32_t index = Int32At(sp + 4);
  if (magic != kWithMagic || index != ctx.withCount - 1 || index < 0) return -1;
  if (ctx.withs[index].position != VM_DistanceFromEnd(ctx, sp)) return -1;
  return index;
}

}  // namespace

void VM_EndWiths(VMExecContext& ctx, int32_t depth) {
  while (ctx.withCount > depth && ctx.withCount > 0) {
    VMWithRecord& r = ctx.withs[--ctx.withCount];
    With_End(&r.it, &ctx.self, &ctx.other);
  }
}

// ---- branches -----------------------------------------------------------------------------------

VM_HANDLER(DoB) {
  VM_CountTransfer();
  VM_Jump(ctx, int64_t(ctx.currentInstruction) + 4 * int64_t(VM_BranchWords(word)));
  return sp;
}

VM_HANDLER(DoBT) {
  int32_t v;
  sp = VM_TakeInt(ctx, sp, v);
  VM_CountTransfer();
  if (v != 0) VM_Jump(ctx, int64_t(ctx.currentInstruction) + 4 * int64_t(VM_BranchWords(word)));
  return sp;
}

VM_HANDLER(DoBF) {
  int32_t v;
  sp = VM_TakeInt(ctx, sp, v);
  VM_CountTransfer();
  if (v == 0) VM_Jump(ctx, int64_t(ctx.currentInstruction) + 4 * int64_t(VM_BranchWords(word)));
  return sp;
}

// ---- calls --------------------------------------------------------------------------------------

VM_HANDLER(DoCall) {
  int n = int(word & 0xffff);
  switch (VM_FirstType(word)) {
    case VM_TYPE_INT: {
      if (!VM_HasOperand4(word)) {
        VM_FatalError(ctx, "DoCall :: the call has no function index");
        return sp;
      }
      int32_t f = Int32At(operand);
      if (f == 499999) {
        // The script is named by the top entry.
        if (n < 1) {
          VM_FatalError(ctx, "DoCall :: the called script is missing");
          return sp;
        }
        VMValue top;
        sp = VM_TakeValue(ctx, sp, top);
        if (ctx.stopped) return sp;
        f = TdGI32(&top, 0);
        --n;
        if (f == 499999) {
          VM_FatalError(ctx, "call to non-existent script\n");
          return sp;
        }
      }
      return CallByIndex(ctx, sp, f, n);
    }
    case VM_TYPE_VAR: return CallValue(ctx, sp, n);
    default:
      VM_FatalError(ctx, "DoCall :: Execution Engine type error");
      return sp;
  }
}

VM_HANDLER(DoCallScriptFast) {
  return CallScriptIndex(ctx, sp, Int32At(operand) - 100000, int(word & 0xffff));
}

VM_HANDLER(DoCallBuiltinFast) {
  return CallBuiltin(ctx, sp, Int32At(operand), int(word & 0xffff), true);
}

// ---- returns ------------------------------------------------------------------------------------

VM_HANDLER(DoRet) {
  if (ctx.depth == 0) {
    ctx.pc = VM_Length(ctx);
    ctx.nextHandler = ctx.prepared->count;
    return sp;
  }
  uint32_t t = (word >> 16) & 0xff;
  // Held until it takes the caller's slot: released however the return ends before that.
  VMValue slotValue;
  switch (t) {
    case VM_TYPE_VAR: sp = VM_TakeValue(ctx, sp, slotValue); break;
    case VM_TYPE_DOUBLE: case VM_TYPE_LONG: {
      int64_t bits;
      sp = VM_TakeRaw8(ctx, sp, bits);
      slotValue.v64 = bits;
      break;
    }
    case VM_TYPE_FLOAT: case VM_TYPE_INT: case VM_TYPE_BOOL: {
      int32_t bits;
      sp = VM_TakeInt(ctx, sp, bits);
      memcpy(static_cast<void*>(&slotValue), &bits, 4);
      break;
    }
    case VM_TYPE_STRING: {
      VMString s;
      sp = VM_TakeString(ctx, sp, s.s);
      break;
    }
    default: break;  // 15 returns undefined; other types return nothing but undefined
  }
  if (ctx.stopped) return sp;
  uint8_t* top = VM_PopFrame(sp, ctx);
  uint8_t* slot = top - 16;
  StoreValue(slot, slotValue.Release());
  SetVarTags(ctx, slot);
  return slot;
}

VM_HANDLER(DoExit) {
  if (ctx.depth == 0) {
    ctx.pc = VM_Length(ctx);
    ctx.nextHandler = ctx.prepared->count;
    return sp;
  }
  uint8_t* top = VM_PopFrame(sp, ctx);
  return VM_PushUndefined(ctx, top);
}

// ---- dup and swap -------------------------------------------------------------------------------

VM_HANDLER(DoDup) {
  uint32_t t = (word >> 16) & 0xff;
  if (t > 6) return sp;
  int32_t imm = int32_t(word & 0xffff);
  uint8_t* floor = VM_FrameFloor(ctx);
  if (!(imm & 0x8000)) {
    int32_t k = (imm & 0x7fff) + 1;
    int32_t size = VM_EntrySize(t);
    int64_t bytes = int64_t(size) * k;
    for (int32_t i = 0; i < k; ++i)
      if (!VM_HasEntry(ctx, sp + int64_t(size) * i, t)) {
        VM_FatalError(ctx, "DoDup :: %d entries of type %u are not on the stack", k, t);
        return sp;
      }
    sp = VM_EnsureRoom(sp, ctx, bytes);
    if (ctx.stopped) return sp;
    uint8_t* dst = sp - bytes;
    if (t == VM_TYPE_VAR) {
      for (int32_t i = 0; i < k; ++i) {
        RValue v, copy;
        LoadValue(v, sp + 16 * i);
        copy.CopyConstruct(v);
        StoreValue(dst + 16 * i, copy);
        SetVarTags(ctx, dst + 16 * i);
      }
    } else if (t == VM_TYPE_STRING) {
      // Each copy joins the live stack as it is made, the deepest first: a copy whose making
      // raises the script error (memory running out) leaves the copies made before it to the
      // unwinding, which releases the stack from ctx.sp.
      for (int32_t i = k - 1; i >= 0; --i) {
        SharedString* s = StringAt(sp + 8 * i);
        SharedString* copy = SharedString::Create(s && s->text ? s->text : "");
        uint8_t* at = dst + 8 * i;
        memcpy(at, &copy, 8);
        SetStrTags(ctx, at);
        ctx.sp = at;
      }
    } else {
      memcpy(dst, sp, size_t(bytes));
      SetRawTags(ctx, dst, int32_t(bytes));
    }
    return dst;
  }
  int32_t a = imm & 0x7ff;
  int32_t b = (imm >> 11) & 0xf;
  int32_t unit = t == VM_TYPE_INT ? 4 : t == VM_TYPE_VAR ? 16 : 0;
  if (unit == 0) {
    Error_Report("Argument type %d currently unhandled by DoDup swap mode", int(t));
    return sp;
  }
  int64_t total = int64_t(a + b) * unit;
  if (sp + total > floor) {
    VM_FatalError(ctx, "DoDup :: swap of %d and %d entries past the frame", a, b);
    return sp;
  }
  for (int32_t i = 0; i < a + b; ++i)
    if (!VM_HasEntry(ctx, sp + int64_t(unit) * i, t)) {
      VM_FatalError(ctx, "DoDup :: swap of %d and %d entries of type %u", a, b, t);
      return sp;
    }
  std::rotate(sp, sp + int64_t(a) * unit, sp + total);
  uint8_t* tags = TagOf(ctx, sp);
  std::rotate(tags, tags + int64_t(a) * unit / 4, tags + total / 4);
  return sp;
}

// ---- with ---------------------------------------------------------------------------------------

VM_HANDLER(DoPushEnv) {
  const int64_t pastLoop = int64_t(ctx.currentInstruction) + 4 * int64_t(VM_BranchWords(word));
  VMValue target;
  if (word & (1u << 23)) {
    sp = VM_TakeValue(ctx, sp, target);
    if (ctx.stopped) return sp;
    if (target.Kind() != VALUE_OBJECT) {
      VM_FatalError(ctx, "FOo");
      return sp;
    }
  } else {
    int32_t t;
    sp = VM_TakeInt(ctx, sp, t);
    if (ctx.stopped) return sp;
    if (t == VM_TARGET_STACK) {
      sp = VM_TakeValue(ctx, sp, target);
      if (ctx.stopped) return sp;
      uint32_t k = target.Kind();
      if (!IsNumberKind(k) && k != VALUE_REF && k != VALUE_UNDEFINED && k != VALUE_OBJECT) {
        Error_Report("invalid with reference");
        target.SetUndefined();
      }
    } else if (t == VM_TARGET_GLOBAL) {
      VM_FatalError(ctx, "Cannot use global in with statement");
      return sp;
    } else if (t == VM_TARGET_LOCAL) {
      VM_FatalError(ctx, "Cannot use local in with statement");
      return sp;
    } else {
      target.ConstructFromDouble(double(t));
      target.flags = 0;
    }
  }
  sp = VM_EnsureRoom(sp, ctx, 8);
  if (ctx.stopped) return sp;
  VMWithRecord* r = NewWith(ctx);
  if (!r) {
    VM_FatalError(ctx, "VM :: no memory for a with statement's record");
    return sp;
  }
  int32_t index = ctx.withCount - 1;
  int visits = With_Begin(&r->it, &ctx.self, &ctx.other, &target);
  if (visits == kWithNoMemory) {
    --ctx.withCount;
    VM_FatalError(ctx, "VM :: no memory for the instances of a with statement");
    return sp;
  }
  if (visits == 2) {
    // Two instances run in the order they were gathered.
    CInstance* second = ctx.self;
    ctx.self = r->it.instances[1];
    r->it.instances[1] = second;
  }
  sp = PushWithEntry(ctx, sp, index);
  if (visits <= 0) {
    VM_CountTransfer();  // the jump past the loop may go backwards, as any branch may
    VM_Jump(ctx, pastLoop);
  }
  return sp;
}

VM_HANDLER(DoPopEnv) {
  int32_t index = TopWith(ctx, sp);
  if (index < 0) {
    VM_FatalError(ctx, "popenv :: no with statement is open");
    return sp;
  }
  VMWithRecord& r = ctx.withs[index];
  if (((word >> 16) & 0xff) != 0xf0) {
    VM_CountTransfer();
    if (With_Next(&r.it, &ctx.self)) {
      VM_Jump(ctx, int64_t(ctx.currentInstruction) + 4 * int64_t(VM_BranchWords(word)));
      return sp;
    }
  }
  With_End(&r.it, &ctx.self, &ctx.other);
  --ctx.withCount;
  return sp + 8;
}
