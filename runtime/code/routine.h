// The helper layer of game routines. A hand-written bdl_Script_<name>, bdl_GlobalScript_<name>,
// bdl_Object_<object>_<Event>_<n> or room routine includes only this header and reads close to
// the script it came from:
//
//   RValue& bdl_Script_fib(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
//     BDL_SCRIPT("bdl_Script_fib", 1);
//     const RValue& n = bdl::Arg(argc, argv, 0);
//     BDL_LINE(2);
//     if (bdl::Less(n, 2.0)) return bdl::Return(result, n);
//     ...
//   }
//
// A Value reads as in the script (`hp - amount <= 0.0` for a Value hp: the operators are the
// functions below), and calls go through the routine's context (`const bdl::Ctx c{self, other};`,
// `c.Call(F::instance_destroy)`, `c.Run(bdl_Script_fib, n)`). A script with a direct entry for
// calls between routines is made with routine_direct.h; pair_probe.h answers place_meeting for a
// pair moved step by step. What the inline paths leave to out-of-line code is in routine_paths.h;
// string constants, arrays, structs, method values and the objects a target names in
// routine_data.h.
//
// Rules the helpers keep: the stack-trace frame is linked on entry and unlinked on every exit,
// unwinding included; locals (bdl::Value) release what they hold; values are stored into
// objects only through SetVar (and binders through BindGlobalScript), which keep the holder on
// the collector's root stack; comparisons use the runtime epsilon; real-with-real work stays inline.
#pragma once
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "runtime/code/builtin_variable_table.h"
#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/profiler.h"
#include "runtime/code/routine_data.h"
#include "runtime/code/routine_paths.h"
#include "runtime/code/with.h"
#include "runtime/core/array.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/value_ops.h"
#include "runtime/core/value_words.h"

namespace bdl {

// ---- stack-trace frame --------------------------------------------------------------------------
class Frame {
 public:
  // The generated side owns the chain top (g_StackTraceTop) and links its frames directly; the
  // runtime reads the chain through the address handed over at start-up.
  Frame(const char* name, int32_t firstLine) {
    m_frame.previous = g_StackTraceTop;
    m_frame.functionName = name;
    m_frame.currentLine = firstLine;
    g_StackTraceTop = &m_frame;
  }
  ~Frame() { g_StackTraceTop = m_frame.previous; }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  void Line(int32_t line) { m_frame.currentLine = line; }

 private:
  StackTraceFrame m_frame;
};

// ---- locals -----------------------------------------------------------------------------------------
// A value that releases what it holds when it goes out of scope (every exit, unwinding too).
class Value : public RValue {
 public:
  [[gnu::always_inline]] Value() { ConstructUndefined(); }
  [[gnu::always_inline]] Value(double d) {  // NOLINT: numbers convert implicitly, as in the script
    // The payload as a whole word, which the compiler keeps in a register whether it is next read
    // as a real or as words.
    __builtin_memcpy(&v64, &d, sizeof d);
    flags = 0;
    kind = VALUE_REAL;
  }
  [[gnu::always_inline]] Value(const RValue& v) { CopyFrom(v); }  // NOLINT
  [[gnu::always_inline]] Value(const Value& v) : RValue() { CopyFrom(v); }
  // Always inline: a test and a branch, where a call was what large routines got otherwise.
  [[gnu::always_inline]] ~Value() {
    if (IsOwning()) [[unlikely]] ReleasePayloadNoThrow(v64, kind);
  }
  [[gnu::always_inline]] Value& operator=(const RValue& v) {
    AssignFrom(v);
    return *this;
  }
  [[gnu::always_inline]] Value& operator=(const Value& v) {
    AssignFrom(v);
    return *this;
  }
  Value& operator=(double d) {
    SetReal(d);
    return *this;
  }
  // Takes over a value that owns its payload (the result of a core binary operator). A Value
  // releases its own payload, so it is never adopted.
  static Value Adopt(const RValue& owned) { return Adopt(ValueWords{owned.val, owned.flags, owned.kind}); }
  static Value Adopt(const Value&) = delete;
  [[gnu::always_inline]] static Value Adopt(ValueWords owned) {
    Value v;
    ::bdl::SetWords(v, owned);
    return v;
  }
  // Hands over what the value holds, as words; the value is left undefined.
  [[gnu::always_inline]] ValueWords TakeWords() {
    const ValueWords w{val, flags, kind};
    kind = VALUE_UNDEFINED;
    return w;
  }

 private:
  [[gnu::always_inline]] void CopyFrom(const RValue& v) {
    if (!v.IsOwning()) [[likely]] {
      v64 = v.v64;
      flags = v.flags;
      kind = v.kind;
    } else {
      ::bdl::SetWords(*this, SlowCopyWords(Detached(v)));
    }
  }
  [[gnu::always_inline]] void AssignFrom(const RValue& v) {
    if (!IsOwning() && !v.IsOwning()) [[likely]] {
      v64 = v.v64;
      flags = v.flags;
      kind = v.kind;
    } else {
      ::bdl::SetWords(*this, SlowAssignWords(Words(*this), Detached(v)));
    }
  }
};

// ---- arguments and results ------------------------------------------------------------------------
// Prologue of a routine with a result: undefined, what it held released. An undefined value handed
// over keeps its kind: the compiler then knows the result owns nothing when the routine returns.
BDL_INLINE void ResultPrologue(RValue& result) {
  if (result.kind != VALUE_UNDEFINED) [[unlikely]] return SlowResultPrologue(result);
  result.v64 = 0;
  result.flags = 0;
}

// Argument i of a script; a missing one reads undefined. Never reads past argc.
BDL_INLINE const RValue& Arg(int argc, RValue** argv, int i) {
  return i < argc ? *argv[i] : g_UndefinedArgument;
}
// When either side owns its payload, the result takes its own reference to v out of line (so the
// copy inlines), by words.
BDL_INLINE RValue& Return(RValue& result, const RValue& v) {
  if (!result.IsOwning() && !v.IsOwning()) [[likely]] {
    CopyWords(result, v);
    return result;
  }
  SetWords(result, SlowAssignWords(Words(result), Detached(v)));
  return result;
}
// A temporary (the result of an operator) is moved into the result without a copy.
BDL_INLINE RValue& Return(RValue& result, Value&& v) {
  if (result.IsOwning()) [[unlikely]] ReleaseWordsNoThrow(Words(result));
  result.v64 = v.v64;
  result.flags = v.flags;
  result.kind = v.kind;
  if (v.IsOwning()) v.kind = VALUE_UNDEFINED;  // the reference moved to result
  return result;
}
BDL_INLINE RValue& Return(RValue& result, double d) {
  result.SetReal(d);
  return result;
}

// ---- arithmetic: real with real inline, everything else through the general operators ----------
BDL_INLINE Value Num(double d) { return Value(d); }
#define BDL_ARITH(Name, op, Slow)                                                           \
  BDL_INLINE Value Name(const RValue& a, const RValue& b) {                                 \
    if (a.kind == VALUE_REAL && b.kind == VALUE_REAL) [[likely]] return Value(a.val op b.val); \
    return Value::Adopt(Slow(Detached(a), Detached(b)));                                    \
  }                                                                                         \
  BDL_INLINE Value Name(const RValue& a, double b) {                                        \
    if (a.kind == VALUE_REAL) [[likely]] return Value(a.val op b);                          \
    return Value::Adopt(Slow(Detached(a), Value(b)));                                       \
  }                                                                                         \
  BDL_INLINE Value Name(double a, const RValue& b) {                                        \
    if (b.kind == VALUE_REAL) [[likely]] return Value(a op b.val);                          \
    return Value::Adopt(Slow(Value(a), Detached(b)));                                       \
  }
BDL_ARITH(Add, +, SlowAdd)
BDL_ARITH(Sub, -, SlowSub)
BDL_ARITH(Mul, *, SlowMul)
BDL_ARITH(Div, /, SlowDiv)
#undef BDL_ARITH

inline Value Mod(const RValue& a, const RValue& b) { return Value::Adopt(SlowMod(a, b)); }
inline Value Mod(const RValue& a, double b) { return Mod(a, Value(b)); }
inline Value Mod(double a, const RValue& b) { return Mod(Value(a), b); }

// In place: dst += b and the like (the compound operators of the runtime).
BDL_INLINE void AddTo(RValue& dst, const RValue& b) {
  if (dst.kind == VALUE_REAL && b.kind == VALUE_REAL) dst.val += b.val; else dst += b;
}
BDL_INLINE void AddTo(RValue& dst, double b) { if (dst.kind == VALUE_REAL) dst.val += b; else dst += b; }
BDL_INLINE void SubFrom(RValue& dst, const RValue& b) {
  if (dst.kind == VALUE_REAL && b.kind == VALUE_REAL) dst.val -= b.val; else dst -= b;
}
BDL_INLINE void Inc(RValue& v) { if (v.kind == VALUE_REAL) v.val += 1.0; else ++v; }
BDL_INLINE void Dec(RValue& v) { if (v.kind == VALUE_REAL) v.val -= 1.0; else --v; }

// ---- comparisons and truth -----------------------------------------------------------------------
// Real with real: d = a - b against the epsilon; a NaN difference goes to the general routine.
// Undefined is never less or greater than a number (the general result -2 is false).
#define BDL_CMP(Name, mode, test)                                                        \
  BDL_INLINE bool Name(const RValue& a, const RValue& b) {                               \
    int c = (a.kind == VALUE_REAL && b.kind == VALUE_REAL) ? CompareReal(a.val - b.val, a, b, mode) \
                                                           : Compare(a, b, mode);        \
    return test;                                                                         \
  }                                                                                      \
  BDL_INLINE bool Name(const RValue& a, double b) {                                      \
    if (a.kind == VALUE_REAL) [[likely]] {                                               \
      double d = a.val - b;                                                              \
      if (d == d) [[likely]] {                                                           \
        int c = std::fabs(d) <= g_CompareEpsilon ? 0 : (d < 0 ? -1 : 1);                \
        return test;                                                                     \
      }                                                                                  \
    }                                                                                    \
    Value bv(b);                                                                         \
    int c = Compare(a, bv, mode);                                                        \
    return test;                                                                         \
  }                                                                                      \
  BDL_INLINE bool Name(double a, const RValue& b) { return Name(Value(a), b); }
// Less of a real against a number: a - b < -epsilon decides it, NaN included (never less).
// Written as b - a > epsilon, the same test (IEEE subtraction is exactly antisymmetric).
BDL_INLINE bool Less(const RValue& a, double b) {
  if (a.kind == VALUE_REAL) [[likely]] return b - a.val > g_CompareEpsilon;
  return SlowLess(Detached(a), b);
}
BDL_INLINE bool Less(const RValue& a, const RValue& b) {
  if (a.kind == VALUE_REAL && b.kind == VALUE_REAL) [[likely]]
    return b.val - a.val > g_CompareEpsilon;
  return Compare(a, b, 1) == -1;
}
BDL_CMP(LessEq, 1, c == 0 || c == -1)
BDL_CMP(Greater, 1, c == 1)
BDL_CMP(GreaterEq, 1, c == 0 || c == 1)
BDL_CMP(Equal, 0, c == 0)
BDL_CMP(NotEqual, 0, c != 0)
#undef BDL_CMP
// A number on the left is compared as the value it makes.
BDL_INLINE bool Less(double a, const RValue& b) { return Less(Value(a), b); }

// Truth of a condition: a real is true above 0.5; other kinds through the bool conversion.
BDL_INLINE bool Truth(const RValue& v) {
  if (v.kind == VALUE_REAL) [[likely]] return v.val > 0.5;
  const RValue t = Detached(v);
  return RValue_ToBool(&t);
}

// ---- operators --------------------------------------------------------------------------------------
// `a + b`, `a < b` and the rest, with at least one side a Value, are the functions above. A number
// on either side is a real (an int is widened; a bool is refused, since a boolean value compares
// differently). Two plain values (RValue) keep the core operators, whose owning result nothing
// releases: hold one side in a Value.
#define BDL_OPERATOR(op, Name, Result)                                                   \
  BDL_INLINE Result operator op(const Value& a, const Value& b) { return Name(a, b); }    \
  BDL_INLINE Result operator op(const Value& a, const RValue& b) { return Name(a, b); }   \
  BDL_INLINE Result operator op(const RValue& a, const Value& b) { return Name(a, b); }   \
  BDL_INLINE Result operator op(const Value& a, double b) { return Name(a, b); }          \
  BDL_INLINE Result operator op(double a, const Value& b) { return Name(a, b); }          \
  BDL_INLINE Result operator op(const Value& a, int b) { return Name(a, double(b)); }     \
  BDL_INLINE Result operator op(int a, const Value& b) { return Name(double(a), b); }     \
  Result operator op(const Value& a, bool b) = delete;                                     \
  Result operator op(bool a, const Value& b) = delete;
BDL_OPERATOR(+, Add, Value)
BDL_OPERATOR(-, Sub, Value)
BDL_OPERATOR(*, Mul, Value)
BDL_OPERATOR(/, Div, Value)
BDL_OPERATOR(%, Mod, Value)
BDL_OPERATOR(<, Less, bool)
BDL_OPERATOR(<=, LessEq, bool)
BDL_OPERATOR(>, Greater, bool)
BDL_OPERATOR(>=, GreaterEq, bool)
BDL_OPERATOR(==, Equal, bool)
BDL_OPERATOR(!=, NotEqual, bool)
#undef BDL_OPERATOR

// ---- name-resolved cells -----------------------------------------------------------------------------
// A variable id resolved by name once at load, and its place in the layout of the holder last met
// (checked against the holder's layout at every use: places never move). No layout met yet is
// kUnmetLayout, which no holder has; a holder without a layout (a struct) leaves null. A builtin
// variable's cell also keeps where the registry holds its getter and setter (null: not reachable,
// read-only, not a builtin), and for a getter that only reads a field of the instance (x, y, id),
// the field and that getter, so that the read is done in place while the registry holds it.
extern const MemberLayout kUnmetLayout;
struct VarCell {
  const char* name;
  int32_t id;
  mutable int32_t place = -1;
  mutable const MemberLayout* layout = &kUnmetLayout;
  const TBuiltinGetter* getter = nullptr;
  const TBuiltinSetter* setter = nullptr;
  TBuiltinGetter fieldGetter = nullptr;
  BuiltinField field{};
};
// A builtin function index resolved by name once at load.
struct BuiltinCell {
  const char* name;
  int32_t index;
};
// Resolves every cell; false (with the first name missing) when a name is unknown.
bool ResolveVarCells(VarCell* cells, int count, const char** missing);
bool ResolveBuiltinCells(BuiltinCell* cells, int count, const char** missing);

// ---- variables of self, other or any object -------------------------------------------------------
// `self` and `other` may be instances or plain structs, which the object base tells apart. Only a
// value that owns nothing (RValue::IsPlainKind), in the storage of the holder's layout, is read or
// written in line, at the place the cell remembers; anything else (strings, arrays, structs and
// properties, an unset slot) takes the out-of-line paths (routine_paths.h).
// The holder's storage slot of the cell's variable (StoredSlotAt), whatever it holds.
BDL_INLINE RValue* StoredSlot(CInstance* holder, const VarCell& cell) {
  return StoredSlotAt(holder, cell.layout, cell.place);
}

// Reads a member into out; an absent member reads undefined.
BDL_INLINE void GetVar(CInstance* holder, const VarCell& cell, RValue& out) {
  const RValue* s = StoredSlot(holder, cell);
  if (s != nullptr && RValue::IsPlainKind(s->kind) && !out.IsOwning()) [[likely]] {
    CopyWords(out, *s);
    return;
  }
  SlowGetVar(holder, cell, out);
}
BDL_INLINE Value GetVar(CInstance* holder, const VarCell& cell) {
  const RValue* s = StoredSlot(holder, cell);
  if (s != nullptr && RValue::IsPlainKind(s->kind)) [[likely]]
    return Value::Adopt(ValueWords{s->val, s->flags, s->kind});
  return Value::Adopt(SlowGetVarWords(holder, cell));
}
// Stores value into a member with the holder on the collector's root stack.
BDL_INLINE void SetVar(CInstance* holder, const VarCell& cell, const RValue& value) {
  RValue* s = StoredSlot(holder, cell);
  if (s != nullptr && RValue::IsPlainKind(value.kind) && RValue::IsPlainKind(s->kind)) [[likely]] {
    // What the assignment does between such values: the value and its word of attributes.
    CopyWords(*s, value);
    return;
  }
  SlowSetVar(holder, cell, ValueWords{value.val, value.flags, value.kind});
}
BDL_INLINE void SetVar(CInstance* holder, const VarCell& cell, double value) {
  RValue* s = StoredSlot(holder, cell);
  if (s != nullptr && RValue::IsPlainKind(s->kind)) [[likely]] {
    SetRealWords(*s, value);
    return;
  }
  SlowSetVar(holder, cell, ValueWords{value, 0, VALUE_REAL});
}
// holder.name += amount and -= amount: a real in the holder's storage is updated in place, on one
// look-up of its place; anything else goes as the read, the operator and the store.
template <bool kAdd>
BDL_INLINE void UpdateVar(CInstance* holder, const VarCell& cell, double amount) {
  RValue* s = StoredSlot(holder, cell);
  if (s != nullptr && s->kind == VALUE_REAL) [[likely]] {
    s->val = kAdd ? s->val + amount : s->val - amount;
    s->flags = 0;
    return;
  }
  SlowUpdateVar<kAdd>(holder, cell, amount);
}
BDL_INLINE void AddToVar(CInstance* holder, const VarCell& cell, double amount) {
  UpdateVar<true>(holder, cell, amount);
}
BDL_INLINE void SubFromVar(CInstance* holder, const VarCell& cell, double amount) {
  UpdateVar<false>(holder, cell, amount);
}

// ---- builtin variables (x, y, speed, room_width, ...) ------------------------------------------------
// Of an instance (or the room's, for the global ones), through the getter or setter the cell
// keeps, else the registry (Code_Hooks()). A null instance is the runtime's error and reads
// undefined, as does a getter that leaves the value unset; a getter or setter that fails is the
// runtime's error "<name>: no such builtin variable in this runtime".
BDL_INLINE Value GetBuiltin(CInstance* inst, const VarCell& cell) {
  // What the getter would give (a real with no attributes), read in place.
  if (cell.field.kind == BuiltinField::kFloat && inst != nullptr && IsInstanceHolder(inst) &&
      *cell.getter == cell.fieldGetter) [[likely]] {
    float f;
    __builtin_memcpy(&f, reinterpret_cast<const char*>(inst) + cell.field.offset, sizeof f);
    return Value(double(f));
  }
  return GetBuiltinOutOfLine(inst, cell);
}
BDL_INLINE void SetBuiltin(CInstance* inst, const VarCell& cell, const RValue& value) {
  const TBuiltinSetter setter = cell.setter ? *cell.setter : nullptr;
  if (inst == nullptr || setter == nullptr || value.IsOwning() || !IsInstanceHolder(inst)) [[unlikely]]
    return SlowSetBuiltin(inst, cell, value);
  // The setter gets a copy, as through the registry; a value that owns nothing is its words.
  Value held;
  CopyWords(held, value);
  if (!setter(inst, kNoIndex, &held)) [[unlikely]] SetBuiltinFailed(cell);
}

// ---- calls ----------------------------------------------------------------------------------------
// Builtin by its resolved index, inline (Code_CallBuiltin is the same call out of line): result
// set to undefined, the current builtin recorded for argument messages while it runs. A builtin
// the runtime did not register raises "<name>: no such builtin in this runtime" (undefined while
// errors are suppressed). Reals into a builtin with a real form (lengthdir_x, round, random, ...:
// routine_types.h) take the form, without the argument record.
template <typename... A>
inline RValue& CallBuiltin(const BuiltinCell& cell, CInstance* self, CInstance* other,
                           RValue& result, const A&... args) {
  if (cell.index < 0) [[unlikely]] {
    result.SetUndefined();
    MissingBuiltin(cell);
    return result;
  }
  const BuiltinFunctionEntry& entry = g_BuiltinFunctions[cell.index];
  if (CallRealForm(entry, result, args...)) [[likely]] return result;
  RValue argv[sizeof...(A) + 1];
  int i = 0;
  // Word by word, as the values were mostly just written (see CopyWords).
  (CopyWords(argv[i++], static_cast<const RValue&>(args)), ...);
  UndefinedResult(result);
  CurrentBuiltinScope scope(&entry, argv, int(sizeof...(A)));
  ProfilerScope profile(kProfileBuiltin, uint32_t(cell.index));
  entry.routine(result, self, other, int(sizeof...(A)), argv);
  if (MemoryManager_MeterHasRefused()) [[unlikely]] StopRefusedCall(result);
  return result;
}

// Script to script: a direct native call. The callee sets result to undefined first.
template <typename... A>
inline RValue& CallScript(TScriptRoutine routine, CInstance* self, CInstance* other,
                          RValue& result, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return routine(self, other, result, 0, nullptr);
  } else {
    RValue* argv[sizeof...(A)] = {const_cast<RValue*>(static_cast<const RValue*>(&args))...};
    return routine(self, other, result, int(sizeof...(A)), argv);
  }
}

// ---- the routine's context ------------------------------------------------------------------------
// self and other of a routine, by reference so that a with statement, which moves them, moves the
// context too. A builtin is named by its resolved cell or by a name of the caller's table, which a
// `Fn(name)` beside the name's type turns into the cell.
struct Ctx {
  CInstance*& self;
  CInstance*& other;

  template <typename... A>
  Value Call(const BuiltinCell& cell, const A&... args) const {
    Value out;
    CallBuiltin(cell, self, other, out, args...);
    return out;
  }
  template <typename Name, typename... A>
    requires std::is_enum_v<Name>
  Value Call(Name name, const A&... args) const {
    return Call(Fn(name), args...);
  }
  // A script called directly (a TScriptRoutine, or a script with a direct entry: routine_direct.h);
  // its result.
  template <typename Script, typename... A>
  Value Run(const Script& script, A&&... args) const {
    Value out;
    CallScript(script, self, other, out, std::forward<A>(args)...);
    return out;
  }
};

// ---- with -------------------------------------------------------------------------------------------
// One with statement: self and other are the routine's own variables; they are put back when the
// scope ends, however it ends (break, return, an error raised by the body).
class WithScope {
 public:
  WithScope(CInstance*& self, CInstance*& other, const RValue& target)
      : m_self(self), m_other(other) {
    m_it = WithIterator{self, other, nullptr, nullptr};
    m_more = Code_Hooks().withBegin(&m_it, &self, &other, &target) > 0;
  }
  ~WithScope() { With_End(&m_it, &m_self, &m_other); }
  WithScope(const WithScope&) = delete;
  WithScope& operator=(const WithScope&) = delete;
  bool More() const { return m_more; }
  void Next() { m_more = With_Next(&m_it, &m_self); }

 private:
  WithIterator m_it;
  CInstance*& m_self;
  CInstance*& m_other;
  bool m_more;
};

}  // namespace bdl

// Prologue of a script routine (result undefined, frame linked); BDL_LINE per statement.
#define BDL_SCRIPT(name, firstLine) \
  ::bdl::ResultPrologue(result);    \
  ::bdl::Frame bdl_frame_(name, firstLine)
// Prologue of an event, room or binder routine (no result; line 0 before the first statement).
#define BDL_EVENT(name) ::bdl::Frame bdl_frame_(name, 0)
#define BDL_LINE(n) bdl_frame_.Line(n)
// with (target) { body }: BDL_WITH(target) { body } inside a routine with `self` and `other`.
#define BDL_WITH(target) \
  for (::bdl::WithScope bdl_with_(self, other, (target)); bdl_with_.More(); bdl_with_.Next())
