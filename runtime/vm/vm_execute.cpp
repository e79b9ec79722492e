// Running bytecode: VM_Execute with its stack block and first frame, the fast loop over the
// prepared instructions, the debug loop over the raw words, fatal VM errors and the branch
// counter. One file: the fast loop and the paths it falls back to are read together.
#if defined(__GNUC__) && !defined(__clang__)
// GCC's common-subexpression pass merges the dispatch jumps of a computed-goto loop into one
// indirect jump, which the branch predictor then cannot learn per instruction.
#pragma GCC optimize("no-gcse")
#endif
#include <algorithm>
#include <exception>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

#include "platform/clock/clock.h"
#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/code_variables.h"
#include "runtime/code/error.h"
#include "runtime/code/game_state.h"
#include "runtime/code/methods.h"
#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/memory/bucket.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/own_work.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/value_ops.h"
#include "runtime/core/value_words.h"
#include "runtime/variables/builtin_variables.h"
#include "runtime/variables/variable_access.h"
#include "runtime/vm/vm.h"
#include "runtime/vm/vm_context.h"
#include "runtime/vm/vm_exceptions.h"
#include "runtime/vm/vm_frame_paths.h"
#include "runtime/vm/vm_hooks.h"

VMExecContext* g_VMCurrent = nullptr;
bool g_VMErrorSuppressed = false;
bool g_VMError = false;
bool g_VMBoundedRun = false;
bool g_VMBadRefsIgnore = false;
bool g_VMTrace = false;
bool g_VMDisassemble = false;
uint32_t g_VMBranchCount = 0;
int32_t g_VMTransferCountdown = 4095;

const VMHandler g_VMHandlers[32] = {
    DoPush, DoPushLocal, DoPushGlobal, DoPushBuiltin, DoPushI, DoPop,   DoDup,     DoConv,
    DoMul,  DoDiv,       DoRem,        DoMod,         DoAdd,   DoSub,   DoAnd,     DoOr,
    DoXor,  DoNeg,       DoNot,        DoShl,         DoShr,   DoSet,   DoB,       DoBT,
    DoBF,   DoCall,      DoPushEnv,    DoPopEnv,      DoRet,   DoExit,  DoPopNull, DoPopNull,
};

namespace {

constexpr int32_t kBlockSize = 0x8000;
constexpr int32_t kTransferChunk = 4096;
// Runs started from inside runs (builtins calling back into bytecode) nest on the machine stack.
constexpr int32_t kMaxNesting = 200;

VMHooks g_hooks{};
VMStepState g_step = {-1, 0, 0, nullptr, nullptr, false};
int64_t g_budget = -1;  // control transfers left; -1 unlimited
int32_t g_chunk = kTransferChunk;
int32_t g_nesting = 0;
uint32_t g_debugInstructionCount = 0;
int64_t g_lastDebugService = 0;

// The bounds of the debugger code that is running (VM_RunDebugBounded); inactive otherwise. Its
// time is checked at the end of every transfer chunk, which is kVMDebugClockCadence while it
// runs, and before every call it makes: a clock read every 64 branches costs little next to
// them, and one before each call little next to a call, which may be a slow builtin (a text of
// megabytes parsed, a large struct written out): at most the one call in progress runs past the
// deadline. Its memory is the allocation meter's bound, which refuses what would pass it before
// it is granted.
//
// Its time is time it could run: the deadline is put off by what the thread has waited for a
// core since it was set (the hooks' core wait), so that on a loaded machine, where the thread
// waits its turn between reads of the clock, the code still gets its time bound of running, and
// a watch that reads a value is not refused because other processes had the cores meanwhile.
// The wait is read only once the clock has passed the deadline, so that the checks cost a clock
// read as before; sleeping, and waiting on another thread (a lock, the GPU's workers), count.
struct DebugRunBounds {
  bool active = false;
  int64_t deadline = INT64_MAX;       // on the hooks' clock
  int64_t waited = 0;                 // the core wait when the deadline was last put off
  uint64_t bytesLimit = UINT64_MAX;   // on the allocation meter's count
  uint64_t refusals = 0;             // the meter's refusals when the run began
  bool outOfTime = false;
  bool outOfMemory = false;
};
DebugRunBounds g_debugRun;

// Allocating takes time too (zeroing, page faults, the copying a builtin does into what it
// made): the clock is also read after each kDebugCheckBytes that debugger code asks for, and at
// each allocation past that, even inside one builtin's call, so that a call that works as it
// allocates cannot carry the code far past its deadline.
constexpr uint64_t kDebugCheckBytes = uint64_t(1) << 20;
// The code stops at its next transfer once it has asked for all but kDebugReserveBytes of its
// bound. Between two transfers the interpreter's own operations make small things (a struct, a
// method, a short text), so code that loops over them stops there, before the meter refuses
// any; what reaches the bound is a large request, or a builtin that makes many in one call.
constexpr uint64_t kDebugReserveBytes = uint64_t(1) << 20;
uint64_t StopBytes() {
  return g_debugRun.bytesLimit > kDebugReserveBytes ? g_debugRun.bytesLimit - kDebugReserveBytes : 0;
}

// The meter's next stop: where the code is to stop for memory, or the next clock read before it.
void SetMeterStop() {
  const uint64_t counted = MemoryManager_MeteredBytes();
  const uint64_t next = counted > UINT64_MAX - kDebugCheckBytes ? UINT64_MAX : counted + kDebugCheckBytes;
  MemoryManager_SetMeterLimit(std::min(StopBytes(), next));
}

int64_t CoreWait() { return VM_CoreWaitMicroseconds(); }

// Puts the deadline off by the core wait since it was last put off (none is INT64_MAX).
void PutOffDeadline(DebugRunBounds& run) {
  const int64_t waited = CoreWait();
  if (waited > run.waited && run.deadline != INT64_MAX) {
    const int64_t more = waited - run.waited;
    run.deadline = run.deadline < INT64_MAX - 1 - more ? run.deadline + more : INT64_MAX - 1;
  }
  run.waited = std::max(run.waited, waited);
}

// Whether the running debugger code's time is spent: the clock past its deadline, once that is
// put off by what the thread waited for a core. (The clock is read first: a wait that comes
// between the two reads is then counted in the code's favour, never against it.)
bool DebugTimeSpent() {
  if (g_debugRun.deadline == INT64_MAX) return false;
  const int64_t now = g_hooks.timeMicroseconds();
  if (now <= g_debugRun.deadline) return false;
  PutOffDeadline(g_debugRun);
  return now > g_debugRun.deadline;
}

// The allocation meter reached its next stop (inside an allocation, before it is granted): the
// running debugger code's next transfer takes the slow path, which checks its bounds. Once its
// time is spent, the meter refuses this allocation and every later one, so that a builtin that
// goes on allocating fails there instead of running on to its end.
void DebugMeterPassed() {
  g_VMTransferCountdown = 0;
  if (DebugTimeSpent()) {
    g_debugRun.outOfTime = true;
    MemoryManager_SetMeterBound(MemoryManager_MeteredBytes());
  }
  SetMeterStop();
}

// Whether the running debugger code has passed its time or memory bound (noting which).
bool DebugBoundPassed() {
  if (g_debugRun.outOfTime) return true;
  if (g_debugRun.outOfMemory || MemoryManager_MeterRefusals() != g_debugRun.refusals ||
      MemoryManager_MeteredBytes() > StopBytes())
    return g_debugRun.outOfMemory = true;
  if (DebugTimeSpent()) return g_debugRun.outOfTime = true;
  SetMeterStop();
  return false;
}

// Stops the running debugger code (the run of ctx, when there is one) once it has passed its
// time or memory bound; whether it has.
bool StopAtDebugBound(VMExecContext* ctx) {
  if (!DebugBoundPassed()) return false;
  if (ctx)
    VM_FatalError(*ctx, g_debugRun.outOfMemory ? "VM :: the debugger code's memory bound is passed"
                                               : "VM :: the debugger code's time is spent");
  return true;
}

// Whether the allocation meter has refused an allocation of the running debugger code: the run
// has failed, and no result of a call it made is stored any more.
bool BoundedRunRefused() { return g_debugRun.active && MemoryManager_MeterRefusals() != g_debugRun.refusals; }

void ResetCountdown() {
  g_chunk = g_debugRun.active ? kVMDebugClockCadence : kTransferChunk;
  if (g_budget >= 0 && g_budget < g_chunk) g_chunk = int32_t(g_budget > 0 ? g_budget : 1);
  g_VMTransferCountdown = g_chunk - 1;
}

// The transfers the budget has left, those of the chunk in progress counted (-1: no limit). The
// budget is charged a chunk at a time, at the chunk's end.
int64_t BudgetLeft() {
  if (g_budget < 0) return -1;
  const int64_t spentInChunk = std::max<int64_t>(0, int64_t(g_chunk) - 1 - g_VMTransferCountdown);
  return std::max<int64_t>(0, g_budget - spentInChunk);
}


// What a fused instruction reads when its variable slot is out of reach: not a real, and unset,
// so the push runs alone and reports as it does.
const RValue kNotReal = {0.0, 0, VALUE_UNSET};

inline void StoreReal(uint8_t* p, double d) { bdl::SetRealBytes(p, d); }

// Whether the n entries whose first tag is at tags are value entries.
inline bool ArgumentsTagged(const uint8_t* tags, int n) {
  for (const uint8_t* end = tags + 4 * n; tags != end; tags += 4)
    if (LoadAt<uint32_t>(tags) != kVarTags) return false;
  return true;
}

// A nested function ran off its end: its frame goes and real 0 is its result.
uint8_t* FallOffEnd(VMExecContext& ctx, uint8_t* sp) {
  ctx.sp = sp;
  uint8_t* top = VM_PopFrame(sp, ctx);
  if (ctx.stopped) return sp;
  uint8_t* slot = top - 16;
  StoreReal(slot, 0.0);
  SetVarTags(ctx, slot);
  return slot;
}

// ---- the fast loop ---------------------------------------------------------------------------------

uint8_t* FastLoop(VMExecContext& ctx, uint8_t* sp) {
  static void* const kLabels[VMD_COUNT] = {
      &&general,     &&end,         &&truncated,   &&bad_branch,  &&op_b,        &&op_bt,
      &&op_bf,       &&pushi,       &&push_int,    &&push_double, &&push_local,  &&push_self,
      &&push_arg,    &&pop_local,   &&pop_self,    &&conv_iv,     &&call_script, &&call_builtin,
      &&popz_v,      &&ret_v,       &&add_vv,      &&add_vi,      &&add_vd,      &&sub_vv,
      &&sub_vi,      &&sub_vd,      &&mul_vv,      &&mul_vi,      &&mul_vd,      &&div_vv,
      &&div_vi,      &&div_vd,      &&cmp_vv,      &&cmp_vi,      &&cmp_vd,      &&cmpb_vv,
      &&cmpb_vi,     &&cmpb_vd,     &&arg_cmpb,    &&arg_add,     &&arg_sub,     &&arg_mul,
      &&arg_div,     &&local_cmpb,  &&local_add,   &&local_sub,   &&local_mul,   &&local_div,
      &&arg_ret,     &&local_ret,   &&arg_add_call, &&arg_sub_call, &&local_add_call,
      &&local_sub_call, &&add_vv_ret,  &&sub_vv_ret,  &&local_add_set, &&local_sub_set,
      &&self_add_local, &&self_sub_local,
  };
  // The context's fields the instructions read, kept in locals: stores through the byte stack
  // could alias any field, so the compiler would otherwise load them again after every push.
  // They change only in out-of-line calls, after which RELOAD() reads them again, and in the
  // loop's own call and return, which set both. The position (ip) and the stack pointer are the
  // loop's own: ctx.pc, nextHandler, currentInstruction and sp are written before each
  // out-of-line call that may read them, and are stale in between.
  //
  // The loop's own call and return switch the running function in these locals alone: the
  // context's frame, arguments, code, prepared code and locals, the argument context and
  // the array scope are left stale (`stale`) and written by SYNC() before anything out of line
  // runs, which is the only code that reads them while the loop runs.
  const VMInsn* insns;
  const VMInsn* ip;
  uint8_t* limit;
  uintptr_t tagBias;  // the tag of p is at tagBias + p / 4
  RValue* args;
  int32_t argc;
  TdObjectBase* locals;
  TdObjectBase* self;
  VMCallFrame* frame;
  VMPrepared* prepared;
  CCode* code;
  bool stale = false;
  VMHandler handler = nullptr;

#define RELOAD()                                                                         \
  do {                                                                                   \
    prepared = ctx.prepared;                                                             \
    insns = prepared->insns;                                                             \
    frame = ctx.frame;                                                                   \
    code = ctx.code;                                                                     \
    limit = ctx.stackLimit;                                                              \
    tagBias = uintptr_t(ctx.tags) - (uintptr_t(ctx.stackBase) >> 2);                     \
    args = ctx.args;                                                                     \
    argc = ctx.argc;                                                                     \
    locals = ctx.locals;                                                                 \
    self = reinterpret_cast<TdObjectBase*>(ctx.self);                                    \
  } while (0)
// The running function's state into the context and the process-wide argument context, after
// the loop's own calls and returns changed it.
#define SYNC()                                                                           \
  do {                                                                                   \
    if (stale) {                                                                         \
      stale = false;                                                                     \
      ctx.frame = frame;                                                                 \
      ctx.prepared = prepared;                                                           \
      ctx.code = code;                                                                   \
      ctx.args = args;                                                                   \
      ctx.argc = argc;                                                                   \
      ctx.locals = locals;                                                               \
      g_ArgumentContext.args = args;                                                     \
      g_ArgumentContext.count = argc;                                                    \
      g_ArrayScope = self;                                                               \
    }                                                                                    \
  } while (0)
#define TAG(p) reinterpret_cast<uint8_t*>(tagBias + (uintptr_t(p) >> 2))
#define TAGS4(p) LoadAt<uint32_t>(TAG(p))
#define TAGS2(p) LoadAt<uint16_t>(TAG(p))
#define SET_VAR_TAGS(p) StoreAt<uint32_t>(TAG(p), kVarTags)
#define DISPATCH() goto* kLabels[ip->dispatch]
#define NEXT()  \
  do {          \
    ++ip;       \
    DISPATCH(); \
  } while (0)
#define NEXT_PUSHED()                           \
  do {                                          \
    ++ip;                                       \
    if (sp < limit) [[unlikely]] goto grow;     \
    DISPATCH();                                 \
  } while (0)
// Pushes a copy of the slot when it holds a value that owns nothing; else the general handler.
#define PUSH_PLAIN(slotExpr)                                         \
  do {                                                               \
    const RValue* s = (slotExpr);                                    \
    uint32_t k = s->kind;                                            \
    if (RValue::IsPlainKind(k)) { \
      sp -= 16;                                                      \
      MoveEntry(sp, s);                                              \
      SET_VAR_TAGS(sp);                                              \
      NEXT_PUSHED();                                                 \
    }                                                                \
    goto general;                                                    \
  } while (0)
// After an out-of-line call that may have switched frames or moved the stack.
#define RESUME()                                \
  do {                                          \
    if (ctx.stopped) {                          \
      ctx.sp = sp;                              \
      return sp;                                \
    }                                           \
    RELOAD();                                   \
    ip = insns + ctx.nextHandler;               \
    if (sp < limit) goto grow;                  \
    DISPATCH();                                 \
  } while (0)
// Typed operator of an RValue left operand holding a real with a right operand of `rsize`
// bytes read by `rexpr`; anything else goes to the general handler.
#define REAL_OPERATOR(rsize, rcheck, rexpr, op)                               \
  do {                                                                        \
    uint8_t* l = sp + (rsize);                                                \
    if ((rcheck) && TAGS4(l) == kVarTags && KindAt(l) == VALUE_REAL)          \
      REAL_RESULT_AT(l, RealAt(l) op(rexpr));                                 \
    goto general;                                                             \
  } while (0)
// An operator's real result in place of its left operand at l, which becomes the top.
#define REAL_RESULT_AT(l, result)                                             \
  do {                                                                        \
    StoreReal(l, result);                                                     \
    sp = l;                                                                   \
    NEXT();                                                                   \
  } while (0)
#define REAL_COMPARE(rsize, rcheck, rexpr)                                    \
  do {                                                                        \
    uint8_t* l = sp + (rsize);                                                \
    if ((rcheck) && TAGS4(l) == kVarTags && KindAt(l) == VALUE_REAL) {        \
      double d = RealAt(l) - (rexpr);                                         \
      if (d == d) {                                                           \
        sp = l + 12;                                                          \
        int32_t b = (ip->aux >> (int(d < -g_CompareEpsilon) | int(d > g_CompareEpsilon) << 1)) & 1; \
        memcpy(sp, &b, 4);                                                    \
        *TAG(sp) = VM_TAG_RAW;                                                \
        NEXT();                                                               \
      }                                                                       \
    }                                                                         \
    goto general;                                                             \
  } while (0)
// The branch after the comparison ip[k], on the answer for the difference d (not NaN): counted
// as a transfer; the instruction after the branch, or its target, runs next.
#define BRANCH_ON_ANSWER(d, k)                                                \
  do {                                                                        \
    --g_VMTransferCountdown;                                                  \
    const int answer = int((d) < -g_CompareEpsilon) | int((d) > g_CompareEpsilon) << 1; \
    ip = (ip[k].aux >> answer) & 1 ? insns + ip[(k) + 1].arg : ip + (k) + 2;  \
    DISPATCH();                                                               \
  } while (0)
// The comparison and the branch after it; the branch instruction is skipped.
#define REAL_COMPARE_BRANCH(rsize, rcheck, rexpr)                             \
  do {                                                                        \
    uint8_t* l = sp + (rsize);                                                \
    if ((rcheck) && TAGS4(l) == kVarTags && KindAt(l) == VALUE_REAL &&        \
        g_VMTransferCountdown > 0) {                                          \
      double d = RealAt(l) - (rexpr);                                         \
      if (d == d) {                                                           \
        sp = l + 16;                                                          \
        BRANCH_ON_ANSWER(d, 0);                                               \
      }                                                                       \
    }                                                                         \
    goto general;                                                             \
  } while (0)
// The constant pushed by the instruction after a fused variable push (aux 1: read as the int
// in its arg, a whole double constant included).
#define FUSED_CONSTANT() (ip->aux ? double(ip[1].arg) : LoadAt<double>(prepared->bytes + ip[1].offset + 4))
// The fused compare-and-branch of a variable holding a real, with the branch counted: the push,
// the constant, the comparison and the branch are skipped over.
#define FUSED_COMPARE_BRANCH(slotExpr, fallback)                                \
  do {                                                                          \
    const RValue* s = (slotExpr);                                               \
    if (s->kind == VALUE_REAL && g_VMTransferCountdown > 0) {                   \
      double d = s->val - FUSED_CONSTANT();                                     \
      if (d == d) BRANCH_ON_ANSWER(d, 2);                                       \
    }                                                                           \
    goto fallback;                                                              \
  } while (0)
// The fused operator of a variable holding a real and the constant: its real result pushed.
#define FUSED_OPERATOR_THEN(slotExpr, op, fallback, next)                        \
  do {                                                                          \
    const RValue* s = (slotExpr);                                               \
    if (s->kind == VALUE_REAL) {                                                \
      double result = s->val op FUSED_CONSTANT();                               \
      sp -= 16;                                                                 \
      StoreReal(sp, result);                                                    \
      SET_VAR_TAGS(sp);                                                         \
      ip += 3;                                                                  \
      if (sp < limit) [[unlikely]] goto grow;                                   \
      next;                                                                     \
    }                                                                           \
    goto fallback;                                                              \
  } while (0)
#define FUSED_OPERATOR(slotExpr, op, fallback) FUSED_OPERATOR_THEN(slotExpr, op, fallback, DISPATCH())
// The fused operator of a local holding a real and the constant, stored back into the local by
// the pop.v.v after the operator: the slot is updated in place (the kind stays real, the flags
// are those of the real the pop would store) and the pop skipped.
#define FUSED_LOCAL_UPDATE(op)                                                  \
  do {                                                                          \
    if (locals && locals->slots && uint32_t(ip->arg) < locals->slotCount) {     \
      RValue* const s = &locals->slots[ip->arg];                                \
      if (s->kind == VALUE_REAL) STORE_IN_PLACE(s, s->val op FUSED_CONSTANT()); \
    }                                                                           \
    goto push_local;                                                            \
  } while (0)
// A real stored into a variable's slot by a fused update of four instructions, and the next.
#define STORE_IN_PLACE(slot, result)                                            \
  do {                                                                          \
    StoreReal(reinterpret_cast<uint8_t*>(slot), result);                        \
    ip += 4;                                                                    \
    DISPATCH();                                                                 \
  } while (0)
// The return of `value` (owning nothing, or moved off the stack) to the caller, on the fast
// loop's own path: the callee's stack is empty at `top`, and its frame has no try record, open
// with statement, pending exception or flag of VM_PopFrame's. The arguments and the locals the
// callee made are released, the value takes the slot of the last argument (a push when there
// were none), and the caller goes on at its resume instruction; else `fallback`. The guard word
// is not checked here: headers are written only by the call paths, and no instruction writes at
// or above the running frame's header but into its argument slots (the header's cells are
// tagged as taken by nothing). VM_PopFrame, the unwinder and the debugger's walk check it.
#define LEAN_RETURN(top, value, fallback)                                         \
  do {                                                                          \
    VMCallFrame* const header = frame;                                          \
    if ((top) != reinterpret_cast<uint8_t*>(header) || (header->flags & kFrameGeneralReturn) || \
        header->tryRecord || ctx.withCount != header->withDepth || g_VMExceptionPending) [[unlikely]] \
      goto fallback;                                                            \
    auto* const calleeArgs = reinterpret_cast<RValue*>(reinterpret_cast<uint8_t*>(header) + kFrameSize); \
    if (header->flags & VM_FRAME_OWNS_LOCALS) {                                 \
      SYNC();                                                                   \
      ReleaseArguments(ctx, calleeArgs, argc);                                  \
      VM_FreeLocals(locals);                                                    \
    } else if (ArgumentsOwnNothing(calleeArgs, argc)) [[likely]] {              \
    } else {                                                                    \
      SYNC();                                                                   \
      VM_ReleaseArgumentValues(ctx, calleeArgs, argc);                          \
    }                                                                           \
    sp = reinterpret_cast<uint8_t*>(calleeArgs + argc) - 16;                    \
    stale = true;                                                               \
    --ctx.depth;                                                                \
    frame = VM_CallerFrame(header);                                             \
    ctx.self = header->self;                                                    \
    ctx.other = header->other;                                                  \
    self = reinterpret_cast<TdObjectBase*>(header->self);                       \
    locals = header->callerLocals;                                              \
    code = header->code;                                                        \
    prepared = header->callerPrepared;                                          \
    argc = header->callerArgc;                                                  \
    args = VM_CallerArgs(header);                                               \
    insns = prepared->insns;                                                    \
    ip = insns + header->resume;                                                \
    StoreValue(sp, value);                                                      \
    SET_VAR_TAGS(sp);                                                           \
    DISPATCH();                                                                 \
  } while (0)
// A nested function returning a variable that owns nothing; else the push runs by itself (and
// the ret.v after it).
#define FUSED_RETURN(slotExpr, fallback)                                        \
  do {                                                                          \
    const RValue* s = (slotExpr);                                               \
    const uint32_t k = s->kind;                                                 \
    if (RValue::IsPlainKind(k)) {           \
      RValue value;                                                             \
      MoveEntry(&value, s);                                                     \
      LEAN_RETURN(sp, value, fallback);                                         \
    }                                                                           \
    goto fallback;                                                              \
  } while (0)
// add.v.v or sub.v.v of two reals and the ret.v after it: the result is returned on the common
// return; else the result is pushed and ret.v runs (`alone`: a label of the expansion's own).
#define REAL_OPERATOR_RETURN(op, alone)                                         \
  do {                                                                          \
    uint8_t* const l = sp + 16;                                                 \
    if (RIGHT_VAR && TAGS4(l) == kVarTags && KindAt(l) == VALUE_REAL) {         \
      const double result = RealAt(l) op RealAt(sp);                            \
      if (ctx.depth > 0) {                                                      \
        const RValue value = {result, 0, VALUE_REAL};                           \
        LEAN_RETURN(l + 16, value, alone);                                      \
      }                                                                         \
    alone:                                                                      \
      REAL_RESULT_AT(l, result);                                                \
    }                                                                           \
    goto general;                                                               \
  } while (0)
// A variable of self updated by a local, both holding reals: the checks of push_self, push_local
// and pop_self pass for it, and the sum is stored where pop.v.v would store it.
#define SELF_UPDATE_BY_LOCAL(op)                                                 \
  do {                                                                          \
    if (self && !g_RollbackActive &&                                            \
        !(self->objectKind == OBJECT_KIND_INSTANCE && ip->arg < g_InstanceBuiltinCount) && \
        locals && locals->slots && uint32_t(ip[1].arg) < locals->slotCount) {   \
      RValue* const slot = VM_OwnSlot(self, ip->arg);                           \
      const RValue* const local = &locals->slots[ip[1].arg];                    \
      if (slot && slot->kind == VALUE_REAL && local->kind == VALUE_REAL)        \
        STORE_IN_PLACE(slot, slot->val op local->val);                          \
    }                                                                           \
    goto push_self;                                                             \
  } while (0)
#define ARG_SLOT (ip->arg < argc ? &args[ip->arg] : &kNotReal)
#define LOCAL_SLOT \
  (locals && locals->slots && uint32_t(ip->arg) < locals->slotCount ? &locals->slots[ip->arg] : &kNotReal)
#define RIGHT_VAR (TAGS4(sp) == kVarTags && KindAt(sp) == VALUE_REAL)
#define RIGHT_INT (*TAG(sp) == VM_TAG_RAW)
#define RIGHT_DOUBLE (TAGS2(sp) == kRaw8Tags)

  RELOAD();
  ip = insns + ctx.nextHandler;
  if (sp < limit) goto grow;
  DISPATCH();

grow:
  SYNC();
  ctx.sp = sp;
  sp = VM_EnsureStack(sp, ctx);
  if (ctx.stopped) return sp;
  RELOAD();
  DISPATCH();

general:
  handler = g_VMHandlers[VM_HandlerIndex(ip->word)];
call:
  SYNC();
  ctx.currentInstruction = ip->offset;
  ctx.pc = ip[1].offset;
  ctx.nextHandler = int32_t(ip - insns) + 1;
  ctx.sp = sp;
  sp = handler(ip->word, sp, prepared->bytes + ip->offset + 4, ctx);
  RESUME();

end:
  SYNC();
  if (ctx.depth == 0) {
    ctx.pc = VM_Length(ctx);
    ctx.sp = sp;
    return sp;
  }
  ctx.currentInstruction = ip->offset;
  sp = FallOffEnd(ctx, sp);
  RESUME();

truncated:
  SYNC();
  ctx.currentInstruction = ip->offset;
  ctx.sp = sp;
  VM_FatalError(ctx, "Instruction at %d runs past the end of the code (%d bytes)", ip->offset,
                VM_Length(ctx));
  return sp;

bad_branch:
  SYNC();
  ctx.currentInstruction = ip->offset;
  ctx.sp = sp;
  VM_FatalError(ctx, "Branch target %lld lies outside the code (%d bytes) or inside an operand",
                (long long)ip->offset + 4 * (long long)VM_BranchWords(ip->word), VM_Length(ctx));
  return sp;

op_b:
  // The branch counter's slow path (message pump, budget) runs in the general handler.
  if (g_VMTransferCountdown <= 0) [[unlikely]] goto general;
  --g_VMTransferCountdown;
  ip = insns + ip->arg;
  DISPATCH();

op_bt:
  if (!RIGHT_INT || g_VMTransferCountdown <= 0) goto general;
  --g_VMTransferCountdown;
  {
    int32_t v = Int32At(sp);
    sp += 4;
    ip = v != 0 ? insns + ip->arg : ip + 1;
  }
  DISPATCH();

op_bf:
  if (!RIGHT_INT || g_VMTransferCountdown <= 0) goto general;
  --g_VMTransferCountdown;
  {
    int32_t v = Int32At(sp);
    sp += 4;
    ip = v == 0 ? insns + ip->arg : ip + 1;
  }
  DISPATCH();

pushi:
push_int:
  sp -= 4;
  memcpy(sp, &ip->arg, 4);
  *TAG(sp) = VM_TAG_RAW;
  NEXT_PUSHED();

push_double:
  sp -= 8;
  memcpy(sp, prepared->bytes + ip->offset + 4, 8);
  StoreAt<uint16_t>(TAG(sp), kRaw8Tags);
  NEXT_PUSHED();

push_local:
  if (locals && locals->slots && uint32_t(ip->arg) < locals->slotCount)
    PUSH_PLAIN(&locals->slots[ip->arg]);
  goto general;

push_self:
  if (self && !(self->objectKind == OBJECT_KIND_INSTANCE && ip->arg < g_InstanceBuiltinCount))
    if (const RValue* slot = VM_OwnSlot(self, ip->arg)) PUSH_PLAIN(slot);
  goto general;

push_arg:
  if (ip->arg < argc) PUSH_PLAIN(&args[ip->arg]);
  goto general;

pop_local:
  if (ip->aux && TAGS4(sp) == kVarTags && locals && locals->slots &&
      uint32_t(ip->arg) < locals->slotCount) {
    RValue* slot = &locals->slots[ip->arg];
    if (!slot->IsOwning() && !RValue::IsOwningKind(KindAt(sp))) {
      MoveEntry(slot, sp);
      sp += 16;
      NEXT();
    }
  }
  handler = DoPopLocalFast;
  goto call;

pop_self:
  if (self && !g_RollbackActive && TAGS4(sp) == kVarTags &&
      !(self->objectKind == OBJECT_KIND_INSTANCE && ip->arg < g_InstanceBuiltinCount)) {
    RValue* slot = VM_OwnSlot(self, ip->arg);
    if (slot && !slot->IsOwning() && !RValue::IsOwningKind(KindAt(sp))) {
      MoveEntry(slot, sp);
      sp += 16;
      NEXT();
    }
  }
  goto general;

conv_iv:
  if (RIGHT_INT) {
    double d = double(Int32At(sp));
    sp -= 12;
    StoreReal(sp, d);
    SET_VAR_TAGS(sp);
    NEXT_PUSHED();
  }
  handler = DoConvIntToVarFast;
  goto call;

call_script: {
  // A constant call of a bytecode script: the fast loop pushes its frame and enters it when the
  // call passes the declared arguments on an aligned stack with room for the header. The
  // arguments' tags are checked; the header's first cell is taken by nothing, so arguments that
  // pass lie below the running frame's header.
  const VMCallTarget* target = &prepared->targets[ip->reserved];
  if (!target->code) [[unlikely]] {
    target = VM_ResolveCallTarget(prepared, int32_t(ip - insns));
    if (!target) {
      handler = DoCallScriptFast;
      goto call;
    }
  }
  const int n = int(ip->word & 0xffff);
  if (target->entry >= 0 && g_VMTransferCountdown > 0 && !(reinterpret_cast<uintptr_t>(sp) & 7) &&
      sp - limit >= kFrameSize + 8 && !g_VMTrace && ArgumentsTagged(TAG(sp), n)) [[likely]] {
    --g_VMTransferCountdown;
    auto* const header = reinterpret_cast<VMCallFrame*>(sp - kFrameSize);
    VM_WriteFrameHeader(header, TAG(header), target->frameFlags, target->resume, frame, code, prepared,
                        ctx.withCount, args, argc, reinterpret_cast<CInstance*>(self), ctx.other, locals);
    stale = true;
    args = reinterpret_cast<RValue*>(sp);
    argc = n;
    frame = header;
    code = target->code;
    prepared = target->prepared;
    ++ctx.depth;
    insns = target->insns;
    ip = target->entryInsn;
    sp = reinterpret_cast<uint8_t*>(header);
    locals = nullptr;
    // A callee that makes its locals struct pays for an allocation: the lean call, which makes
    // none, is the one laid out straight through to its first instruction.
    if (target->frameFlags & VM_FRAME_OWNS_LOCALS) [[unlikely]] {
      SYNC();
      ctx.sp = sp;
      locals = Locals_Create(int(code->localsCount));
      ctx.locals = locals;
      if (!locals) [[unlikely]] {
        VM_FatalError(ctx, "VM :: no memory for a call's locals");
        return sp;
      }
    }
    DISPATCH();
  }
  SYNC();
  ctx.currentInstruction = ip->offset;
  ctx.pc = ip[1].offset;
  ctx.nextHandler = target->resume;
  ctx.sp = sp;
  sp = VM_CallScript(target->code, n, sp, ctx, nullptr, ctx.self, false);
  RESUME();
}

call_builtin:
  handler = DoCallBuiltinFast;
  goto call;

popz_v:
  if (TAGS4(sp) == kVarTags && RValue::IsPlainKind(KindAt(sp))) {
    sp += 16;
    NEXT();
  }
  goto general;

ret_v: {
  // A nested function returns its value into the slot above its caller's arguments.
  if (ctx.depth <= 0 || TAGS4(sp) != kVarTags) goto general;
  RValue value;
  LoadValue(value, sp);
  LEAN_RETURN(sp + 16, value, ret_v_popped);
ret_v_popped:
  SYNC();
  ctx.currentInstruction = ip->offset;
  // The entry keeps the value until the caller's slot takes it: a return that stops (or raises)
  // in VM_PopFrame leaves it to the run's end, which releases the stack from ctx.sp.
  ctx.sp = sp;
  uint8_t* top = VM_PopFrame(sp + 16, ctx);
  if (ctx.stopped) return sp;
  sp = top - 16;
  StoreValue(sp, value);
  SetVarTags(ctx, sp);
  RESUME();
}

add_vv: REAL_OPERATOR(16, RIGHT_VAR, RealAt(sp), +);
add_vi: REAL_OPERATOR(4, RIGHT_INT, double(Int32At(sp)), +);
add_vd: REAL_OPERATOR(8, RIGHT_DOUBLE, RealAt(sp), +);
sub_vv: REAL_OPERATOR(16, RIGHT_VAR, RealAt(sp), -);
sub_vi: REAL_OPERATOR(4, RIGHT_INT, double(Int32At(sp)), -);
sub_vd: REAL_OPERATOR(8, RIGHT_DOUBLE, RealAt(sp), -);
mul_vv: REAL_OPERATOR(16, RIGHT_VAR, RealAt(sp), *);
mul_vi: REAL_OPERATOR(4, RIGHT_INT, double(Int32At(sp)), *);
mul_vd: REAL_OPERATOR(8, RIGHT_DOUBLE, RealAt(sp), *);
div_vv: REAL_OPERATOR(16, RIGHT_VAR, RealAt(sp), /);
div_vi: REAL_OPERATOR(4, RIGHT_INT, double(Int32At(sp)), /);
div_vd: REAL_OPERATOR(8, RIGHT_DOUBLE, RealAt(sp), /);
cmp_vv: REAL_COMPARE(16, RIGHT_VAR, RealAt(sp));
cmp_vi: REAL_COMPARE(4, RIGHT_INT, double(Int32At(sp)));
cmp_vd: REAL_COMPARE(8, RIGHT_DOUBLE, RealAt(sp));
cmpb_vv: REAL_COMPARE_BRANCH(16, RIGHT_VAR, RealAt(sp));
cmpb_vi: REAL_COMPARE_BRANCH(4, RIGHT_INT, double(Int32At(sp)));
cmpb_vd: REAL_COMPARE_BRANCH(8, RIGHT_DOUBLE, RealAt(sp));
arg_cmpb: FUSED_COMPARE_BRANCH(ARG_SLOT, push_arg);
arg_add: FUSED_OPERATOR(ARG_SLOT, +, push_arg);
arg_sub: FUSED_OPERATOR(ARG_SLOT, -, push_arg);
arg_mul: FUSED_OPERATOR(ARG_SLOT, *, push_arg);
arg_div: FUSED_OPERATOR(ARG_SLOT, /, push_arg);
local_cmpb: FUSED_COMPARE_BRANCH(LOCAL_SLOT, push_local);
local_add: FUSED_OPERATOR(LOCAL_SLOT, +, push_local);
local_sub: FUSED_OPERATOR(LOCAL_SLOT, -, push_local);
local_mul: FUSED_OPERATOR(LOCAL_SLOT, *, push_local);
local_div: FUSED_OPERATOR(LOCAL_SLOT, /, push_local);
arg_ret: FUSED_RETURN(ARG_SLOT, push_arg);
local_ret: FUSED_RETURN(LOCAL_SLOT, push_local);
arg_add_call: FUSED_OPERATOR_THEN(ARG_SLOT, +, push_arg, goto call_script);
arg_sub_call: FUSED_OPERATOR_THEN(ARG_SLOT, -, push_arg, goto call_script);
local_add_call: FUSED_OPERATOR_THEN(LOCAL_SLOT, +, push_local, goto call_script);
local_sub_call: FUSED_OPERATOR_THEN(LOCAL_SLOT, -, push_local, goto call_script);
add_vv_ret: REAL_OPERATOR_RETURN(+, add_vv_alone);
sub_vv_ret: REAL_OPERATOR_RETURN(-, sub_vv_alone);
local_add_set: FUSED_LOCAL_UPDATE(+);
local_sub_set: FUSED_LOCAL_UPDATE(-);
self_add_local: SELF_UPDATE_BY_LOCAL(+);
self_sub_local: SELF_UPDATE_BY_LOCAL(-);

#undef RELOAD
#undef SYNC
#undef TAG
#undef TAGS4
#undef TAGS2
#undef SET_VAR_TAGS
#undef DISPATCH
#undef NEXT
#undef NEXT_PUSHED
#undef RESUME
#undef LEAN_RETURN
#undef PUSH_PLAIN
#undef REAL_OPERATOR
#undef REAL_RESULT_AT
#undef REAL_COMPARE
#undef REAL_COMPARE_BRANCH
#undef BRANCH_ON_ANSWER
#undef FUSED_CONSTANT
#undef FUSED_COMPARE_BRANCH
#undef FUSED_OPERATOR
#undef FUSED_OPERATOR_THEN
#undef FUSED_LOCAL_UPDATE
#undef STORE_IN_PLACE
#undef SELF_UPDATE_BY_LOCAL
#undef FUSED_RETURN
#undef REAL_OPERATOR_RETURN
#undef ARG_SLOT
#undef LOCAL_SLOT
#undef RIGHT_VAR
#undef RIGHT_INT
#undef RIGHT_DOUBLE
}

// ---- the debug loop -----------------------------------------------------------------------------------

// The source line of the running instruction (-1 when unknown) and the depth over all runs.
int32_t CurrentLine(const VMExecContext& ctx, int32_t offset) {
  const int32_t* pair = VM_FindLineTable(VM_LineTable(ctx), offset);
  return pair ? VM_GetLineNumber(pair, VM_SourceText(ctx), nullptr) : -1;
}
int32_t TotalDepth(const VMExecContext& ctx) {
  int32_t d = 0;
  for (const VMExecContext* c = &ctx; c; c = c->parent) d += c->depth + 1;
  return d;
}

// Services the debugger between instructions; true when the run must stop before this one.
bool DebugService(VMExecContext& ctx) {
  // Debugger code (a watch, a condition) neither serves the link nor stops: the packets that
  // come meanwhile are read once it has given its answer (after the break it may decide on), so
  // they apply in the order the debugger sent them, whatever the core's speed.
  if (g_debugRun.active) return false;
  const VMHooks& h = g_hooks;
  if (++g_debugInstructionCount > 20000) {
    g_debugInstructionCount = 0;
    int64_t now = h.timeMicroseconds();
    if (now - g_lastDebugService > 500000) {
      g_lastDebugService = now;
      if (h.debugTick) h.debugTick();
    }
  }
  bool stop = false;
  if (g_step.mode >= 0 && g_step.mode <= 2) {
    int32_t line = CurrentLine(ctx, ctx.pc);
    int32_t depth = TotalDepth(ctx);
    const char* source = VM_SourceText(ctx);
    bool moved = source && (source != g_step.startSource || line != g_step.startLine);
    if (moved) {
      if (g_step.mode == 0) stop = true;
      else if (depth <= g_step.startDepth && (g_step.mode == 1 || ctx.code != g_step.startCode))
        stop = true;
    }
  }
  if (g_step.pauseRequested) stop = true;
  if (stop) {
    g_step.pauseRequested = false;
    g_step.mode = -1;
  }
  return stop;
}

// An instruction of debugger code. A call (of a builtin, a script (bytecode or the game's own),
// a method value or an extension function) checks the bounds first, the clock read: one that
// would start past the deadline stops the run instead. An instruction during which the
// allocation meter refused an allocation has no result: whatever it made of what it could not
// have (a call's failure value, a shorter array, a fresh array where a copy was refused) is left
// on the run's own stack or in its locals, which the run's end releases, and the run stops
// before any instruction can store it anywhere else.
uint8_t* BoundedInstruction(uint32_t handler, uint32_t word, uint8_t* sp, const uint8_t* operand,
                            VMExecContext& ctx) {
  if (handler == VM_H_CALL && StopAtDebugBound(&ctx)) return sp;
  sp = g_VMHandlers[handler](word, sp, operand, ctx);
  g_VMCurrent = &ctx;
  if (!ctx.stopped && BoundedRunRefused())
    VM_FatalError(ctx, "VM :: the debugger code's memory bound refused an allocation");
  return sp;
}

// Out of line: it runs only while a debugger is attached, or debugger code runs (which runs
// nowhere else: what its bounds ask of a call is asked here, never on the fast loop's way).
// (Inlined into VM_Execute, GCC 12 at -O3 also loses sight of the cleanup that takes the context
// out of g_VMCurrent and warns that a local's address outlives it.)
[[gnu::noinline]] uint8_t* DebugLoop(VMExecContext& ctx, uint8_t* sp) {
  const bool server = g_hooks.debuggerServerExists && g_hooks.debuggerServerExists();
  // A run is bounded from its start to its end (a bounded run started inside it has its own
  // loop, and leaves the bounds as it found them).
  const bool bounded = g_debugRun.active;
  for (;;) {
    if (ctx.stopped) return sp;
    if (ctx.pc >= VM_Length(ctx)) {
      if (ctx.depth == 0) {
        ctx.sp = sp;
        return sp;
      }
      sp = FallOffEnd(ctx, sp);
      continue;
    }
    if (sp < ctx.stackLimit) {
      ctx.sp = sp;
      sp = VM_EnsureStack(sp, ctx);
      if (ctx.stopped) return sp;
    }
    ctx.sp = sp;
    g_VMCurrent = &ctx;
    if (server && DebugService(ctx)) {
      sp = DoBreak(VM_STEP_BREAK_WORD, sp, nullptr, ctx, false);
      g_VMCurrent = &ctx;
      continue;
    }
    const int32_t pc = ctx.pc;
    uint32_t word;
    memcpy(&word, VM_Bytes(ctx) + pc, 4);
    const int32_t size = VM_InstructionSize(word);
    ctx.currentInstruction = pc;
    if (int64_t(pc) + size > VM_Length(ctx)) {
      VM_FatalError(ctx, "Instruction at %d runs past the end of the code (%d bytes)", pc, VM_Length(ctx));
      return sp;
    }
    ctx.pc = pc + size;
    ctx.nextHandler = -1;
    const uint32_t handler = VM_HandlerIndex(word);
    if (bounded) [[unlikely]]
      sp = BoundedInstruction(handler, word, sp, VM_Bytes(ctx) + pc + 4, ctx);
    else
      sp = g_VMHandlers[handler](word, sp, VM_Bytes(ctx) + pc + 4, ctx);
    g_VMCurrent = &ctx;
  }
}

// Runs the loop of the context; an exception caught by a try record of this run goes on at its
// handler, any other leaves the run.
uint8_t* Run(VMExecContext& ctx, uint8_t* sp, bool debug) {
  for (;;) {
    try {
      return debug ? DebugLoop(ctx, sp) : FastLoop(ctx, sp);
    } catch (TdBDLException& e) {
      g_VMCurrent = &ctx;
      sp = ctx.sp;
      if (ctx.stopped || !VM_ResumeAtHandler(ctx, e.value, sp)) throw;
      ctx.sp = sp;
    }
  }
}

// The end of a run, however it ends: frames, stack, locals and the run's state are given back.
class RunCleanup {
 public:
  RunCleanup(VMExecContext& ctx, const ArgumentContext& savedArgs, TdObjectBase* savedScope)
      : m_ctx(ctx), m_savedArgs(savedArgs), m_savedScope(savedScope) {}
  ~RunCleanup() { Run(); }
  RunCleanup(const RunCleanup&) = delete;
  RunCleanup& operator=(const RunCleanup&) = delete;

  void Run() noexcept {
    if (m_done) return;
    m_done = true;
    VMExecContext& ctx = m_ctx;
    bool savedSuppressed = g_VMErrorSuppressed;
    g_VMErrorSuppressed = true;  // nothing here may raise
    try {
      uint8_t* sp = ctx.sp ? ctx.sp : ctx.stackBase + ctx.stackSize;
      ctx.stopped = false;
      while (ctx.depth > 0 && ctx.frame && ctx.frame->guard == kFrameGuard && !ctx.stopped)
        sp = VM_PopFrame(sp, ctx);
      VM_EndWiths(ctx, 0);
      if (ctx.frame) VM_FreeTryRecords(ctx.frame);
      VM_ForgetHandlingFrame(ctx, nullptr);
      VM_ReleaseRange(ctx, sp, ctx.stackBase + ctx.stackSize);
      if (ctx.frame && (ctx.frame->flags & VM_FRAME_OWNS_LOCALS)) VM_FreeLocals(ctx.locals);
    } catch (...) {
    }
    g_VMErrorSuppressed = savedSuppressed;
    MM_FREE(ctx.withs);
    MM_FREE(ctx.elementRefs);
    g_ArgumentContext = m_savedArgs;
    g_ArrayScope = m_savedScope;
    if (GC_RootDepth() > ctx.rootDepth) GC_PopRoots(GC_RootDepth() - ctx.rootDepth);
    g_VMCurrent = ctx.parent;
    if (ctx.parent) ctx.parent->child = nullptr;
    if (ctx.pooledBlock) Bucket_VMStacks().Free(ctx.stackBase);
    else MM_FREE(ctx.stackBase);
    MM_FREE(ctx.tags);
    --g_nesting;
  }

 private:
  VMExecContext& m_ctx;
  ArgumentContext m_savedArgs;
  TdObjectBase* m_savedScope;
  bool m_done = false;
};

void EnsurePool() {
  static bool ready = false;
  if (!ready) {
    Bucket_VMStacks().Init();
    ready = true;
  }
}

}  // namespace

// ---- state, budget and errors ---------------------------------------------------------------------

VMHooks& VM_Hooks() { return g_hooks; }
VMStepState& VM_StepState() { return g_step; }

int64_t VM_CoreWaitMicroseconds() {
  // Both of the thread's own counts are on the runtime's clock: with another clock they count
  // nothing.
  const bool runtimeClock = g_hooks.timeMicroseconds == Timing_Time;
  int64_t waited = runtimeClock ? RuntimeOwnWork_Microseconds() : 0;
  if (g_hooks.coreWaitMicroseconds && (runtimeClock || g_hooks.coreWaitMicroseconds != plat::ThreadCoreWaitMicroseconds))
    waited += g_hooks.coreWaitMicroseconds();
  return waited;
}

bool VM_CurrentDebugFrame(VMDebugFrame* out) {
  const VMExecContext* ctx = g_VMCurrent;
  if (!ctx) return false;
  *out = VMDebugFrame{ctx->code, ctx->pc, ctx->self, ctx->other, ctx->locals, ctx->argc, ctx->args};
  return true;
}

std::vector<VMDebugFrame> VM_DebugCallers() {
  constexpr int kMaxCallsPerRun = 100;
  std::vector<VMDebugFrame> callers;
  for (const VMExecContext* ctx = g_VMCurrent; ctx; ctx = ctx->parent) {
    if (ctx != g_VMCurrent)
      callers.push_back(VMDebugFrame{ctx->code, ctx->pc, ctx->self, ctx->other, ctx->locals, ctx->argc, ctx->args});
    const VMCallFrame* f = ctx->frame;
    // The run's first frame header stands for its entry, not a call: depth counts the calls.
    for (int n = 0; f && n < ctx->depth && n < kMaxCallsPerRun && f->guard == kFrameGuard; ++n) {
      callers.push_back(VMDebugFrame{f->code, VM_ResumeOffset(f), f->self, f->other, f->callerLocals,
                                     f->callerArgc, VM_CallerArgs(f)});
      f = (f->flags & VM_FRAME_ENTRY) ? nullptr : VM_CallerFrame(f);
    }
  }
  return callers;
}

bool VM_RunDebug(CCode* code, CInstance* self, CInstance* other, TdObjectBase* locals, RValue* result,
                 int64_t transfers, int64_t* spent) {
  VMDebugBounds bounds;
  bounds.transfers = transfers;
  VMDebugSpent made;
  const bool ok = VM_RunDebugBounded(code, self, other, locals, result, bounds, &made);
  if (spent) *spent = made.transfers;
  return ok;
}

bool VM_RunDebugBounded(CCode* code, CInstance* self, CInstance* other, TdObjectBase* locals, RValue* result,
                        const VMDebugBounds& bounds, VMDebugSpent* spent) {
  // The run's own budget, within what an enclosing one has left; the enclosing one goes on
  // afterwards less what this run spent.
  // Without either, it counts down from a figure no run reaches, so that what it spent is known.
  const int64_t transfers = bounds.transfers;
  const int64_t enclosing = BudgetLeft();
  const int64_t own = transfers < 0   ? (enclosing < 0 ? INT64_MAX / 4 : enclosing)
                      : enclosing < 0 ? transfers
                                      : std::min(transfers, enclosing);
  // Its time and memory, within what an enclosing run has left of its own.
  const DebugRunBounds enclosingRun = g_debugRun;
  // The draw state as the game left it, put back once the run has ended.
  std::function<void()> putBackDrawState;
  if (!enclosingRun.active && g_hooks.keepDrawState) {
    try {
      putBackDrawState = g_hooks.keepDrawState();
    } catch (const std::bad_alloc&) {
      // Without memory to keep it, the run does not start: it could not leave the state as it is.
      result->ConstructUndefined();
      if (spent) *spent = VMDebugSpent{};
      return false;
    }
  }
  if (!enclosingRun.active) MemoryManager_StartMeter(UINT64_MAX, DebugMeterPassed);
  const uint64_t bytesBefore = MemoryManager_MeteredBytes();
  // The enclosing run's deadline as it stands now (put off by the waits since it last was), so
  // that this run's, which may be that one, starts from the same core wait.
  DebugRunBounds enclosingNow = enclosingRun;
  PutOffDeadline(enclosingNow);
  DebugRunBounds run;
  run.active = true;
  run.deadline = enclosingNow.deadline;
  run.waited = enclosingNow.waited;
  if (bounds.microseconds >= 0) {
    const int64_t allowed = std::min<int64_t>(bounds.microseconds, INT64_MAX / 4);
    run.deadline = std::min(run.deadline, g_hooks.timeMicroseconds() + allowed);
  }
  run.bytesLimit = std::min(enclosingRun.bytesLimit, bytesBefore + std::min<uint64_t>(bounds.bytes, UINT64_MAX / 4));
  run.refusals = MemoryManager_MeterRefusals();
  g_debugRun = run;
  const bool savedBounded = g_VMBoundedRun;
  g_VMBoundedRun = true;
  MemoryManager_SetMeterBound(run.bytesLimit);
  SetMeterStop();
  VM_SetInstructionBudget(own);
  if (!enclosingRun.active) Metered_BeginRun();
  const size_t creations = Metered_Mark();
  VMExecContext* savedCurrent = g_VMCurrent;
  const bool savedSuppressed = g_VMErrorSuppressed;
  const int32_t savedMode = g_step.mode;
  const bool savedPause = g_step.pauseRequested;  // a pause asked for the game's code waits for it
  g_step.mode = -1;
  g_step.pauseRequested = false;
  g_VMErrorSuppressed = true;
  g_VMError = false;
  bool failed = false;
  try {
    VM_Execute(code, self, other, result, locals, 0, nullptr);
  } catch (TdBDLException& e) {
    RValue::FreeIfOwningNoThrow(e.value);
    failed = true;
  } catch (const std::exception&) {
    // A builtin's own failure that no script can catch (a standard container without memory):
    // the debugger's code fails with it, and the game goes on.
    failed = true;
  }
  // A refused allocation fails the run however the code went on: a builtin that answered its
  // failure value, or code that caught the error, made no answer of what it was asked.
  if (MemoryManager_MeterRefusals() != run.refusals && !g_debugRun.outOfTime) g_debugRun.outOfMemory = true;
  failed = failed || g_VMError || g_debugRun.outOfTime || g_debugRun.outOfMemory;
  if (failed) {
    RValue::FreeIfOwningNoThrow(*result);
    result->ConstructUndefined();
  }
  g_VMError = false;
  g_VMErrorSuppressed = savedSuppressed;
  g_step.mode = savedMode;
  g_step.pauseRequested = savedPause;
  g_VMCurrent = savedCurrent;
  const int64_t made = own - BudgetLeft();
  if (spent) {
    spent->transfers = made;
    spent->bytes = MemoryManager_MeteredBytes() - bytesBefore;
    spent->outOfTime = g_debugRun.outOfTime;
    spent->outOfMemory = g_debugRun.outOfMemory;
  }
  // What passed this run's bounds is the enclosing run's to notice at its next check.
  g_debugRun = enclosingRun;
  g_VMBoundedRun = savedBounded;
  if (enclosingRun.active) {
    MemoryManager_SetMeterBound(enclosingRun.bytesLimit);
    SetMeterStop();
  } else {
    MemoryManager_StopMeter();
  }
  // The draw state first, so that a target the run set and left is not taken for a name of it.
  if (putBackDrawState) putBackDrawState();
  // A failed run leaves nothing it made in the runtime's tables but what the game names (which
  // stays, as had the run succeeded); what one inside another made waits for the enclosing
  // run's end.
  if (failed || bounds.takeBackCreations)
    Metered_TakeBack(creations, MemoryManager_MeteredBytes() - bytesBefore, !enclosingRun.active);
  else if (!enclosingRun.active) Metered_Keep(creations);
  VM_SetInstructionBudget(enclosing < 0 ? -1 : std::max<int64_t>(0, enclosing - made));
  return !failed;
}

void VM_BeginStep(int32_t mode) {
  // Where the step starts: the running code's line and call depth, or nowhere without a run.
  if (const VMExecContext* ctx = g_VMCurrent) {
    g_step.startLine = CurrentLine(*ctx, ctx->pc);
    g_step.startSource = VM_SourceText(*ctx);
    g_step.startCode = ctx->code;
    g_step.startDepth = TotalDepth(*ctx);
  } else {
    g_step.startLine = -1;
    g_step.startSource = nullptr;
    g_step.startCode = nullptr;
    g_step.startDepth = 0;
  }
  g_step.mode = mode;
}

void VM_SetInstructionBudget(int64_t transfers) {
  g_budget = transfers < 0 ? -1 : transfers;
  ResetCountdown();
}

void VM_TransferSlowPath() {
  g_VMBranchCount += uint32_t(g_chunk);
  if (g_budget >= 0) {
    g_budget -= g_chunk;
    if (g_budget <= 0) {
      g_budget = 0;
      ResetCountdown();
      if (g_VMCurrent) VM_FatalError(*g_VMCurrent, "VM :: the instruction budget is spent");
      return;
    }
  }
  ResetCountdown();
  if (g_debugRun.active) StopAtDebugBound(g_VMCurrent);
}

void VM_FatalError(VMExecContext& ctx, const char* format, ...) {
  g_VMError = true;
  char buffer[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buffer, sizeof buffer, format, ap);
  va_end(ap);
  if (g_VMErrorSuppressed || Error_IsSuppressed()) {
    bool saved = Error_IsSuppressed();
    Error_SetSuppressed(true);
    Error_Report("%s", buffer);  // recorded only
    Error_SetSuppressed(saved);
    ctx.stopped = true;
    return;
  }
  Error_Report("%s", buffer);
  // Before the game's tables exist the report shows the error and returns: the process ends.
  if (Code_Hooks().exitProcess) Code_Hooks().exitProcess(-1);
  else std::exit(-1);
  ctx.stopped = true;
}

// ---- VM_Execute -------------------------------------------------------------------------------------

void VM_Execute(CCode* code, CInstance* self, CInstance* other, RValue* result, TdObjectBase* locals,
                int argc, RValue* args) {
  VMBuffer* buffer = code ? code->vmBuffer : nullptr;
  if (!buffer || buffer->length <= 0 || !buffer->bytes) return;
  if (g_nesting >= kMaxNesting) {
    Error_Report("VM :: runs nested more than %d deep", kMaxNesting);
    return;
  }
  if (!VM_PrepareHandlers(buffer)) [[unlikely]] {  // a bounded run's only
    Error_Report("VM :: no memory to prepare %s", code->name ? code->name : "the code");
    return;
  }
  EnsurePool();
  if (g_VMTrace) DebugConsole().Output("script = %s\n", code->name ? code->name : "");
  if (g_VMDisassemble) {
    VM_DisassembleCode(code->name, buffer, &DebugConsole());
  }
  if (argc < 0 || !args) argc = 0;
  const int32_t n = argc > code->argsCount ? argc : code->argsCount;

  VMExecContext ctx;
  memset(static_cast<void*>(&ctx), 0, sizeof ctx);
  int64_t need = 16 * int64_t(n) + 16 + kFrameSize + 0x400 + 0x400;
  int32_t size = kBlockSize;
  if (need > size) size = int32_t(((need + 0x3fff) / 0x4000) * 0x4000);
  if (size == kBlockSize) {
    ctx.stackBase = static_cast<uint8_t*>(Bucket_VMStacks().Alloc(false));
    ctx.pooledBlock = ctx.stackBase != nullptr;
  }
  if (!ctx.stackBase) ctx.stackBase = static_cast<uint8_t*>(MM_ALLOC(uint64_t(size), false));
  ctx.stackSize = size;
  // The stack's block goes back however the tags' allocation ends: an exhausted heap's report may
  // raise the script error from inside it.
  struct StackInHand {
    VMExecContext& ctx;
    ~StackInHand() {
      if (ctx.tags) return;
      if (ctx.pooledBlock) Bucket_VMStacks().Free(ctx.stackBase);
      else MM_FREE(ctx.stackBase);
    }
  };
  {
    StackInHand inHand{ctx};
    ctx.tags = static_cast<uint8_t*>(MM_ALLOC(uint64_t(size / 4), true));
  }
  if (!ctx.stackBase || !ctx.tags) {
    MM_FREE(ctx.tags);
    Error_Report("VM :: no memory for a run's stack of %d bytes", size);
    return;
  }
  ctx.stackLimit = ctx.stackBase + 0x400;
  ++g_nesting;

  uint8_t* end = ctx.stackBase + size;
  memset(TagOf(ctx, end - 16), VM_TAG_FIXED, 4);
  auto* runArgs = reinterpret_cast<RValue*>(end - 16 - 16 * int64_t(n));
  for (int32_t i = 0; i < n; ++i) {
    RValue v;
    if (i < argc) v.CopyConstruct(args[i]);
    else v.ConstructUndefined();
    StoreValue(reinterpret_cast<uint8_t*>(&runArgs[i]), v);
    SetVarTags(ctx, reinterpret_cast<uint8_t*>(&runArgs[i]));
  }
  auto* frame = reinterpret_cast<VMCallFrame*>(reinterpret_cast<uint8_t*>(runArgs) - kFrameSize);
  memset(static_cast<void*>(frame), 0, sizeof *frame);
  memset(TagOf(ctx, frame), VM_TAG_FIXED, kFrameSize / 4);
  frame->guard = kFrameGuard;
  frame->flags = VM_FRAME_ENTRY;
  frame->resume = -1;
  frame->callerArgc = n;
  frame->callerArgs = kFrameSize;

  ArgumentContext savedArgs = g_ArgumentContext;
  TdObjectBase* savedScope = g_ArrayScope;
  g_ArgumentContext = ArgumentContext{runArgs, n};
  g_ArrayScope = reinterpret_cast<TdObjectBase*>(self);
  ctx.frame = frame;
  ctx.sp = reinterpret_cast<uint8_t*>(frame);
  ctx.args = runArgs;
  ctx.argc = n;
  ctx.self = self;
  ctx.other = other;
  ctx.rootDepth = GC_RootDepth();
  ctx.parent = g_VMCurrent;
  if (ctx.parent) ctx.parent->child = &ctx;
  g_VMCurrent = &ctx;
  RunCleanup cleanup(ctx, savedArgs, savedScope);

  try {
    VM_LoadCode(ctx, code);
    if (locals) {
      ctx.locals = locals;
    } else {
      int32_t slots = Method_LocalsCount();
      if (int32_t(code->localsCount) > slots) slots = int32_t(code->localsCount);
      ctx.locals = Locals_Create(slots);
      if (ctx.locals) frame->flags |= VM_FRAME_OWNS_LOCALS;
      else VM_FatalError(ctx, "VM :: no memory for a run's locals");
    }
    // Debugger code always runs in the debug loop, where its calls are checked against its
    // bounds (as it does whenever it runs for the debugger, which is attached then).
    ctx.debugLoop = g_debugRun.active || (g_hooks.debuggerServerExists && g_hooks.debuggerServerExists());
    VM_Jump(ctx, code->isScript);
    uint8_t* sp = ctx.sp;
    if (!ctx.stopped) sp = Run(ctx, sp, ctx.debugLoop);
    ctx.sp = sp;
    if (result && !ctx.stopped && sp < reinterpret_cast<uint8_t*>(ctx.frame)) {
      RValue out;
      out.ConstructUndefined();
      if (VM_HasEntry(ctx, sp, VM_TYPE_VAR)) {
        LoadValue(out, sp);
        uint32_t undefinedKind = VALUE_UNDEFINED;
        memcpy(sp + 12, &undefinedKind, 4);
      } else if (VM_HasEntry(ctx, sp, VM_TYPE_STRING)) {
        out.pString = StringAt(sp);
        out.kind = VALUE_STRING;
        memset(sp, 0, 8);
      }
      RValue::FreeIfOwning(*result);
      memcpy(static_cast<void*>(result), &out, sizeof out);
    }
    // Arguments changed through `argument` writes are seen by the caller.
    if (!ctx.stopped && ctx.depth == 0)
      for (int32_t i = 0; i < argc; ++i) RValue::Assign(args[i], ctx.args[i]);
  } catch (TdBDLException& e) {
    cleanup.Run();
    if (!VM_HasExceptionHandler()) VM_ThrowUnhandled(e);
    throw;
  }
  cleanup.Run();
}
