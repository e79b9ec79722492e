// The out-of-line halves of the routine helpers (routine.h). Each inline path of the helpers (a
// real with a real, a value that owns nothing in an instance's storage, a builtin variable read in
// place) handles the common case in line and hands everything else to one of these. They take
// and give values as words (ValueWords), so that no value's address leaves the inline path and
// what a routine holds can stay in registers.
#pragma once
#include <cmath>
#include <cstdint>

#include "runtime/code/profiler.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/routine_types.h"
#include "runtime/core/value.h"
#include "runtime/core/value_ops.h"
#include "runtime/core/value_words.h"

// The small inline paths of routines (reads and writes of variables, the arithmetic and the
// comparisons on reals, returns): always in line. A unit that compiles many routines together
// (a unity build) exhausts the compiler's budget for growing the unit, and the compiler would
// then call them out of line: a call, and a value returned through memory, for a load and a test.
#define BDL_INLINE [[gnu::always_inline]] inline

namespace bdl {

class Value;
struct VarCell;
struct BuiltinCell;

// ---- values ---------------------------------------------------------------------------------------
// Releases what the value with these words holds.
void ReleaseWordsNoThrow(ValueWords words) noexcept;
// The same for a value of that kind and payload (its attributes play no part in releasing it).
void ReleasePayloadNoThrow(int64_t payload, uint32_t kind) noexcept;
// The words of a copy of v that holds a reference of its own (v owns its payload).
ValueWords SlowCopyWords(const RValue& v);
// The words of `old` assigned v: a copy of v with its own reference, then what old held released.
ValueWords SlowAssignWords(ValueWords old, const RValue& v);
// A routine's result made undefined when it held anything else, what it held released.
void SlowResultPrologue(RValue& result);

// ---- arithmetic and comparisons ------------------------------------------------------------------
// The general operators hand back their (owning) result as words in registers, so the inline
// callers never pass the address of their own result out of line.
ValueWords SlowAdd(const RValue& a, const RValue& b);
ValueWords SlowSub(const RValue& a, const RValue& b);
ValueWords SlowMul(const RValue& a, const RValue& b);
ValueWords SlowDiv(const RValue& a, const RValue& b);
ValueWords SlowMod(const RValue& a, const RValue& b);
// Less of a value that is not a real against a number.
bool SlowLess(const RValue& a, double b);
// The general comparison (-1, 0, 1; -2 for values that do not compare) with the runtime epsilon.
inline int Compare(const RValue& a, const RValue& b, int mode) {
  const RValue x = Detached(a), y = Detached(b);
  return RValue_Compare(&x, &y, g_CompareEpsilon, mode);
}
// The comparison of two reals by their difference d; a NaN difference goes to the general one.
BDL_INLINE int CompareReal(double d, const RValue& a, const RValue& b, int mode) {
  if (d == d) return std::fabs(d) <= g_CompareEpsilon ? 0 : (d < 0 ? -1 : 1);
  return Compare(a, b, mode);
}

// ---- variables ------------------------------------------------------------------------------------
BDL_INLINE TdObjectBase* AsObject(CInstance* inst) { return reinterpret_cast<TdObjectBase*>(inst); }
// Only an instance is read or written through a cell's getter and setter, or in place at a
// field's offset: a plain struct (or the global object) holds the instance variables' names as
// ordinary members, which the registry reads and writes (only `id` answers for it, with -1).
BDL_INLINE bool IsInstanceHolder(CInstance* inst) {
  return AsObject(inst)->objectKind == OBJECT_KIND_INSTANCE;
}
// The holder's storage slot at `place` of a layout, whatever it holds (unset included), when the
// holder has that layout; null otherwise (the slow paths then learn the holder's layout, or find
// the variable in the member map).
BDL_INLINE RValue* StoredSlotAt(CInstance* holder, const MemberLayout* layout, int32_t place) {
  if (holder == nullptr) [[unlikely]] return nullptr;
  const TdObjectBase* o = AsObject(holder);
  if (o->layout != layout) [[unlikely]] return nullptr;
  if (uint32_t(place) >= o->storedCount) [[unlikely]] return nullptr;
  RValue* s = &o->stored[uint32_t(place)];
  if (s == nullptr) __builtin_unreachable();  // storage is never null: callers' tests fold away
  return s;
}
// The slow paths are where a cell learns a holder's layout, so the inline path makes no call: the
// compiler may then keep a read and the write that follows it (`SetMy(self, V::hp,
// My(self, V::hp) - 1)`) on one check of the holder's layout.
int32_t LearnPlace(const TdObjectBase* holder, const VarCell& cell);
void SlowGetVar(CInstance* holder, const VarCell& cell, RValue& out);
ValueWords SlowGetVarWords(CInstance* holder, const VarCell& cell);
void SlowSetVar(CInstance* holder, const VarCell& cell, ValueWords value);
// Metered code (a game script a debugger's watch called) stops at its next builtin call or store
// once the allocation meter has refused it anything: its run has failed, and what it made of
// what it could not have is not to be stored. Raises the script exception (StopRefusedCall:
// with the call's result made undefined first).
void StopRefusedRoutine();
void StopRefusedCall(RValue& result);
// holder.name += amount (kAdd) or -= amount as the read, the operator and the store. They are out
// of line, so what a routine holds in line is the test and the update: with them in line the
// whole was too large for the compiler to inline at all.
template <bool kAdd>
void SlowUpdateVar(CInstance* holder, const VarCell& cell, double amount);

// ---- builtin variables and builtins ---------------------------------------------------------------
// out is undefined on entry (a new Value).
void SlowGetBuiltin(CInstance* inst, const VarCell& cell, RValue& out);
void SlowSetBuiltin(CInstance* inst, const VarCell& cell, const RValue& value);
void GetBuiltinFailed(const VarCell& cell, RValue& out);
void SetBuiltinFailed(const VarCell& cell);
// Through the getter, or the id read in place (out of line: what callers inline is the read of
// a float field).
Value GetBuiltinOutOfLine(CInstance* inst, const VarCell& cell);
// The runtime error of a call of a builtin the runtime did not register.
void MissingBuiltin(const BuiltinCell& cell);
// result = undefined, inline for a result that owns nothing (a new Value, whose stores then fold
// away).
BDL_INLINE void UndefinedResult(RValue& result) {
  if (result.IsOwning()) [[unlikely]] {
    SlowResultPrologue(result);
  } else {
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_UNDEFINED;
  }
}
// Calls of up to this many arguments look for a real form.
constexpr int kMostRealFormArgs = 4;
// Reals into a builtin with a real form: its arithmetic on them into result, without the argument
// record (unless the profiler counts builtin calls); false when the call is not one.
template <typename... A>
BDL_INLINE bool CallRealForm(const BuiltinFunctionEntry& entry, RValue& result, const A&... args) {
  constexpr int kArgs = int(sizeof...(A));
  if constexpr (kArgs >= 1 && kArgs <= kMostRealFormArgs) {
    if (entry.real != nullptr && entry.argc == kArgs &&
        ((static_cast<const RValue&>(args).kind == VALUE_REAL) && ...) && !ProfilerActive) [[likely]] {
      const double reals[kArgs] = {static_cast<const RValue&>(args).val...};
      const double r = entry.real(reals);
      if (result.IsOwning()) [[unlikely]] SlowResultPrologue(result);
      result.val = r;
      result.flags = 0;
      result.kind = VALUE_REAL;
      return true;
    }
  }
  return false;
}

}  // namespace bdl
