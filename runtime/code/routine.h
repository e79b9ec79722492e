// The helper layer of game routines. A hand-written bdl_Script_<name>, bdl_GlobalScript_<name>,
// bdl_Object_<object>_<Event>_<n> or room routine includes only this header and reads close to
// the script it came from:
//
//   RValue& bdl_Script_fib(CInstance* self, CInstance* other, RValue& result, int argc,
//                          RValue** argv) {
//     BDL_SCRIPT("bdl_Script_fib", 1);
//     const RValue& n = bdl::Arg(argc, argv, 0);
//     BDL_LINE(2);
//     if (bdl::Less(n, 2.0)) return bdl::Return(result, n);
//     ...
//   }
//
// A Value reads as in the script (`hp - amount <= 0.0` for a Value hp: the operators are the
// functions below), and calls go through the routine's context (`const bdl::Ctx c{self, other};`,
// `c.Call(F::instance_destroy)`, `c.Run(bdl_Script_fib, n)`).
//
// Rules the helpers keep: the stack-trace frame is linked on entry and unlinked on every exit,
// unwinding included; locals (bdl::Value) release what they hold; values are stored into
// objects only through SetVar (and binders through BindGlobalScript), which keep the holder on
// the collector's root stack;
// comparisons use the runtime epsilon; real-with-real work stays inline.
#pragma once
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/methods.h"
#include "runtime/code/profiler.h"
#include "runtime/code/with.h"
#include "runtime/core/array.h"
#include "runtime/core/object_services.h"
#include "runtime/core/plain_box.h"
#include "runtime/core/value_ops.h"

// The small inline paths of routines (reads and writes of variables, the arithmetic and the
// comparisons on reals, returns): always in line. A unit that compiles many routines together
// (a unity build) exhausts the compiler's budget for growing the unit, and the compiler would
// then call them out of line: a call, and a value returned through memory, for a load and a test.
#define BDL_INLINE [[gnu::always_inline]] inline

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

// The three words of a value, passed and returned in registers. Out-of-line helpers take and
// give values this way rather than by address, so a Value whose address is never taken
// otherwise (an operator result) can live in registers.
struct ValueWords {
  // The payload's bits as a double, so that a real travels in a vector register (the first word
  // of a two-word result or argument goes there when it is a double alone); the bits of anything
  // else go through it untouched.
  double payload;
  uint32_t flags;
  uint32_t kind;
};
// Releases what the value with these words holds.
void ReleaseWordsNoThrow(ValueWords words) noexcept;
// The same for a value of that kind and payload (its attributes play no part in releasing it).
void ReleasePayloadNoThrow(int64_t payload, uint32_t kind) noexcept;
BDL_INLINE ValueWords Words(const RValue& v) { return {v.val, v.flags, v.kind}; }
// dst = the value with these words (what dst held is not released).
BDL_INLINE void SetWords(RValue& dst, ValueWords w) {
  dst.val = w.payload;
  dst.flags = w.flags;
  dst.kind = w.kind;
}
// A copy of a value's words as a new temporary, for an out-of-line path to take by address. The
// value's own address then stays in the routine, so that what a routine holds in its own values
// (its arguments and results in a direct call among them) can live in registers.
BDL_INLINE RValue Detached(const RValue& v) {
  RValue t;
  t.v64 = v.v64;
  t.flags = v.flags;
  t.kind = v.kind;
  return t;
}
// The words of a copy of v that holds a reference of its own (v owns its payload).
ValueWords SlowCopyWords(const RValue& v);
// The words of `old` assigned v: a copy of v with its own reference, then what old held released.
ValueWords SlowAssignWords(ValueWords old, const RValue& v);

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
  [[gnu::always_inline]] void SetWords(ValueWords w) { ::bdl::SetWords(*this, w); }
  [[gnu::always_inline]] void CopyFrom(const RValue& v) {
    if (!v.IsOwning()) [[likely]] {
      v64 = v.v64;
      flags = v.flags;
      kind = v.kind;
    } else {
      SetWords(SlowCopyWords(Detached(v)));
    }
  }
  [[gnu::always_inline]] void AssignFrom(const RValue& v) {
    if (!IsOwning() && !v.IsOwning()) [[likely]] {
      v64 = v.v64;
      flags = v.flags;
      kind = v.kind;
    } else {
      SetWords(SlowAssignWords(Words(*this), Detached(v)));
    }
  }
};

// A string constant over static text, made once (never freed while the static holds it).
class ConstString : public RValue {
 public:
  explicit ConstString(const char* text) {
    v64 = 0;
    flags = 0;
    RValue::InitConstString(*this, text);
  }
};

// ---- arguments and results ------------------------------------------------------------------------

// Copies a value's bytes as two 8-byte words. Values are mostly written that way (payload, then
// flags and kind together), and a wider load over two narrower stores would miss store
// forwarding; the empty asm keeps the compiler from merging the two words into one vector move.
BDL_INLINE void CopyWords(RValue& dst, const RValue& src) {
  uint64_t tail;
  __builtin_memcpy(&tail, &src.flags, sizeof tail);
  asm("" : "+r"(tail));
  dst.v64 = src.v64;
  __builtin_memcpy(&dst.flags, &tail, sizeof tail);
}

void SlowResultPrologue(RValue& result);
// Prologue of a routine with a result: undefined (payload 0, kind 5), what it held released.
// Callers mostly hand over an undefined value, whose kind is left as it is: the compiler then
// knows the result owns nothing when the routine returns.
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
  const ValueWords w = SlowAssignWords(Words(result), Detached(v));
  SetWords(result, w);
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

// The general operators hand back their (owning) result as words in registers, so the inline
// callers never pass the address of their own result out of line.
ValueWords SlowAdd(const RValue& a, const RValue& b);
ValueWords SlowSub(const RValue& a, const RValue& b);
ValueWords SlowMul(const RValue& a, const RValue& b);
ValueWords SlowDiv(const RValue& a, const RValue& b);
ValueWords SlowMod(const RValue& a, const RValue& b);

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
  if (dst.kind == VALUE_REAL && b.kind == VALUE_REAL) dst.val += b.val;
  else dst += b;
}
BDL_INLINE void AddTo(RValue& dst, double b) {
  if (dst.kind == VALUE_REAL) dst.val += b;
  else dst += b;
}
BDL_INLINE void SubFrom(RValue& dst, const RValue& b) {
  if (dst.kind == VALUE_REAL && b.kind == VALUE_REAL) dst.val -= b.val;
  else dst -= b;
}
BDL_INLINE void Inc(RValue& v) {
  if (v.kind == VALUE_REAL) v.val += 1.0;
  else ++v;
}
BDL_INLINE void Dec(RValue& v) {
  if (v.kind == VALUE_REAL) v.val -= 1.0;
  else --v;
}

// ---- comparisons and truth -----------------------------------------------------------------------
// Real with real: d = a - b against the epsilon; a NaN difference goes to the general routine.
// Undefined is never less or greater than a number (the general result -2 is false).

inline int Compare(const RValue& a, const RValue& b, int mode) {
  const RValue x = Detached(a), y = Detached(b);
  return RValue_Compare(&x, &y, g_CompareEpsilon, mode);
}
BDL_INLINE int CompareReal(double d, const RValue& a, const RValue& b, int mode) {
  if (d == d) return std::fabs(d) <= g_CompareEpsilon ? 0 : (d < 0 ? -1 : 1);
  return Compare(a, b, mode);
}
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
  }
// Less of a real against a number: a - b < -epsilon decides it, NaN included (never less).
// Written as b - a > epsilon, the same test (IEEE subtraction is exactly antisymmetric).
bool SlowLess(const RValue& a, double b);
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
#define BDL_CMP_LEFT(Name) \
  BDL_INLINE bool Name(double a, const RValue& b) { return Name(Value(a), b); }
BDL_CMP_LEFT(Less)
BDL_CMP_LEFT(LessEq)
BDL_CMP_LEFT(Greater)
BDL_CMP_LEFT(GreaterEq)
BDL_CMP_LEFT(Equal)
BDL_CMP_LEFT(NotEqual)
#undef BDL_CMP_LEFT

// Truth of a condition: a real is true above 0.5; other kinds through the bool conversion.
BDL_INLINE bool Truth(const RValue& v) {
  if (v.kind == VALUE_REAL) [[likely]] return v.val > 0.5;
  const RValue t = Detached(v);
  return RValue_ToBool(&t);
}

// ---- operators --------------------------------------------------------------------------------------
// `a + b`, `a < b` and the rest, with at least one side a Value, are the functions above: the same
// fast paths, epsilon, string and array rules and errors. A number on either side is a real (an
// int is widened; a bool is refused, since a boolean value compares differently). Two plain
// values (RValue) keep the core operators, whose owning result nothing releases: hold one side in
// a Value.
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

// A variable id resolved by name once at load, and the variable's place in the layout of the
// instance last met through the cell (checked against the holder's layout at every use; a
// layout's places never move, so only the layout needs checking).
// A cell that has met no layout yet holds kUnmetLayout, which no holder has, so one comparison
// tells a remembered place from one to look up; one that last met a holder without a layout (a
// struct) holds null and no place, so the next such holder misses inline.
// A builtin variable's cell also keeps where the registry holds the getter and setter of its id
// (null when the registry was not reachable at resolution, or the variable is read-only or not a
// builtin), so that a read or write of x calls the getter or setter directly; and, for a getter
// that only reads the instance (x, y, id), what it reads and that getter, so that the read is
// done in place while the registry still holds it.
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
// `self` and `other` may be instances or plain structs: these go through the object base, which
// tells them apart; only a value that owns nothing, in an instance's own storage, is read or
// written in place.

BDL_INLINE TdObjectBase* AsObject(CInstance* inst) { return reinterpret_cast<TdObjectBase*>(inst); }
inline bool IsInstance(CInstance* inst) {
  return inst != nullptr && Objects().objectKind(AsObject(inst)) == OBJECT_KIND_INSTANCE;
}
// The instance a target value designates for (self, other): -1 self, -2 other, an instance id,
// or an object (its first instance); null when there is none, undefined included.
BDL_INLINE CInstance* InstanceOf(CInstance* self, CInstance* other, const RValue& target) {
  if (target.kind == VALUE_REAL) [[likely]] {
    // What every instanceForTarget gives for these two (code_hooks.h).
    if (target.val == -2.0) return other;
    if (target.val == -1.0) return self;
  }
  if (target.Kind() == VALUE_UNDEFINED) return nullptr;
  return Code_Hooks().instanceForTarget(self, other, target.AsInt32());
}
// The global object (`global`), which holds the game's globals; null before start-up has set it.
inline CInstance* GlobalObject() {
  auto global = Code_Hooks().globalObject;
  return global ? global() : nullptr;
}

// The cell's variable when the holder keeps it in its layout's storage (an instance's variable
// the object's layout places): a value that owns nothing (a real, a bool, an instance reference,
// an int) is read there in place, and written in place over another such value, without a
// member-map probe, at the place the cell remembers for the holder's layout. Everything else
// (strings, arrays, structs and properties, an unset slot) goes to the out-of-line paths.
//
// The slow paths take and give values as words, so no value's address leaves the inline path,
// and they are where a cell learns a holder's layout, so the inline path makes no call: the
// compiler may then keep a read and the write that follows it (`SetMy(self, V::hp,
// My(self, V::hp) - 1)`) on one check of the holder's layout.
int32_t LearnPlace(const TdObjectBase* holder, const VarCell& cell);
// The holder's storage slot of the cell's variable, whatever it holds (unset included), when
// the cell remembers the holder's layout; null otherwise (the slow paths then learn the layout,
// or find the variable in the member map).
BDL_INLINE RValue* StoredSlot(CInstance* holder, const VarCell& cell) {
  if (holder == nullptr) [[unlikely]] return nullptr;
  const TdObjectBase* o = AsObject(holder);
  if (o->layout != cell.layout) [[unlikely]] return nullptr;
  const uint32_t place = uint32_t(cell.place);
  if (place >= o->storedCount) [[unlikely]] return nullptr;
  RValue* s = &o->stored[place];
  if (s == nullptr) __builtin_unreachable();  // storage is never null: callers' tests fold away
  return s;
}
// A set value that owns nothing (every kind but string, array and object, which is also what a
// property is): an assignment copies its words, with no reference to take or release and no
// property to call. A kind word with bits beyond the kinds (unset among them) is not one. A real,
// by far the most common, is told by one test.
BDL_INLINE bool IsPlainKind(uint32_t kind) {
  return kind == VALUE_REAL || (kind < 16 && !RValue::IsOwningKind(kind));
}
void SlowGetVar(CInstance* holder, const VarCell& cell, RValue& out);
ValueWords SlowGetVarWords(CInstance* holder, const VarCell& cell);
void SlowSetVar(CInstance* holder, const VarCell& cell, ValueWords value);

// Reads a member into out; an absent member reads undefined.
BDL_INLINE void GetVar(CInstance* holder, const VarCell& cell, RValue& out) {
  const RValue* s = StoredSlot(holder, cell);
  if (s != nullptr && IsPlainKind(s->kind) && !out.IsOwning()) [[likely]] {
    CopyWords(out, *s);
    return;
  }
  SlowGetVar(holder, cell, out);
}
BDL_INLINE Value GetVar(CInstance* holder, const VarCell& cell) {
  const RValue* s = StoredSlot(holder, cell);
  if (s != nullptr && IsPlainKind(s->kind)) [[likely]]
    return Value::Adopt(ValueWords{s->val, s->flags, s->kind});
  return Value::Adopt(SlowGetVarWords(holder, cell));
}
// Stores value into a member with the holder on the collector's root stack.
BDL_INLINE void SetVar(CInstance* holder, const VarCell& cell, const RValue& value) {
  RValue* s = StoredSlot(holder, cell);
  if (s != nullptr && IsPlainKind(value.kind) && IsPlainKind(s->kind)) [[likely]] {
    // What the assignment does between such values: the value and its word of attributes.
    CopyWords(*s, value);
    return;
  }
  SlowSetVar(holder, cell, ValueWords{value.val, value.flags, value.kind});
}
BDL_INLINE void SetVar(CInstance* holder, const VarCell& cell, double value) {
  RValue* s = StoredSlot(holder, cell);
  if (s != nullptr && IsPlainKind(s->kind)) [[likely]] {
    s->val = value;
    // Attributes 0 and the kind real (0) in one store.
    static_assert(VALUE_REAL == 0);
    const uint64_t tail = 0;
    __builtin_memcpy(&s->flags, &tail, sizeof tail);
    return;
  }
  SlowSetVar(holder, cell, ValueWords{value, 0, VALUE_REAL});
}
// holder.name += amount and holder.name -= amount: a real in the holder's storage is updated in
// place, on one look-up of its place (the sum or difference a real with no attributes, as the read,
// the operator and the store give it); anything else goes as that read, operator and store.
// (The read, operator and store are out of line, so what a routine holds in line is the test and
// the update: with them in line the whole was too large for the compiler to inline at all.)
template <bool kAdd>
void SlowUpdateVar(CInstance* holder, const VarCell& cell, double amount);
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
// holder.name[index] = value, as an element assignment does: a member that holds no array
// becomes a new array first, and writing past the end grows it, the new elements before
// `index` holding the real 0. A negative index is the runtime's index error.
void SetVarElement(CInstance* holder, const VarCell& cell, int32_t index, const RValue& value);
// out = holder.name[index]; an index outside the array, or a member that is not an array, is
// the runtime's error.
void GetVarElement(CInstance* holder, const VarCell& cell, int32_t index, RValue& out);
// out = array[index] for an array value held in a local; the same errors as GetVarElement.
void GetElement(const RValue& array, int32_t index, RValue& out);
// A new array of `length` undefined elements, as an array literal makes it.
Value NewArray(int32_t length);
// array[index] = value for an array value held in a local.
void SetElement(RValue& array, int32_t index, const RValue& value);
// A new empty struct, as a struct literal makes it; its members are added with SetVar.
Value NewStruct();
// A method value over `routine` bound to `boundSelf` (a struct or an instance; null: bound to
// none), as a function declared in a constructor is bound to the struct it builds. The routine of
// a script the data file marks a constructor gives a constructor, which `new` accepts.
Value NewMethod(TScriptRoutine routine, CInstance* boundSelf);

// ---- builtin variables (x, y, speed, room_width, ...) ------------------------------------------------
// Of an instance (or the room's, for the global ones), by the id the cell resolved to: through
// the getter or setter the cell keeps, else the builtin variable registry reached through
// Code_Hooks(). A null instance is the runtime's error and reads undefined; a getter that leaves
// the value unset reads undefined; a getter or setter that fails is the runtime's error
// "<name>: no such builtin variable in this runtime".
// out is undefined on entry (a new Value).
void SlowGetBuiltin(CInstance* inst, const VarCell& cell, RValue& out);
void SlowSetBuiltin(CInstance* inst, const VarCell& cell, const RValue& value);
void GetBuiltinFailed(const VarCell& cell, RValue& out);
void SetBuiltinFailed(const VarCell& cell);
// Only an instance is read or written through the cell's getter and setter, or in place at a
// field's offset: a plain struct (or the global object) given as inst holds the instance
// variables' names as ordinary members, which the registry reads and writes (only `id` answers
// for it, with -1), and a global builtin is the same variable whatever inst is.
BDL_INLINE bool IsInstanceHolder(CInstance* inst) {
  return AsObject(inst)->objectKind == OBJECT_KIND_INSTANCE;
}
// Through the getter, or the id read in place (out of line: what callers inline is the read of
// a float field).
Value GetBuiltinOutOfLine(CInstance* inst, const VarCell& cell);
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

// Builtin by its resolved index, inline (Code_CallBuiltin is the same call out of line): the
// arguments are viewed bytewise, result is set to undefined, and the current builtin is recorded
// for argument messages and put back however the call ends (CurrentBuiltinScope, builtins.h).
// A call of a builtin the runtime did not register (its cell never resolved) raises the runtime
// error "<name>: no such builtin in this runtime" (while errors are suppressed the call gives
// undefined). Reals passed to a builtin with a real form (lengthdir_x, round, random, ...: see
// routine_types.h) take the form, which gives the routine's result without the argument record.
void MissingBuiltin(const BuiltinCell& cell);
// Calls of up to this many arguments look for a real form.
constexpr int kMostRealFormArgs = 4;
template <typename... A>
inline RValue& CallBuiltin(const BuiltinCell& cell, CInstance* self, CInstance* other,
                           RValue& result, const A&... args) {
  if (cell.index < 0) [[unlikely]] {
    result.SetUndefined();
    MissingBuiltin(cell);
    return result;
  }
  const BuiltinFunctionEntry& entry = g_BuiltinFunctions[cell.index];
  constexpr int kArgs = int(sizeof...(A));
  if constexpr (kArgs >= 1 && kArgs <= kMostRealFormArgs) {
    // Reals into a builtin with a real form: its arithmetic on them, without the argument record
    // (unless the profiler counts builtin calls).
    if (entry.real != nullptr && entry.argc == kArgs &&
        ((static_cast<const RValue&>(args).kind == VALUE_REAL) && ...) && !ProfilerActive) [[likely]] {
      const double reals[kArgs] = {static_cast<const RValue&>(args).val...};
      const double r = entry.real(reals);
      if (result.IsOwning()) [[unlikely]] SlowResultPrologue(result);
      result.val = r;
      result.flags = 0;
      result.kind = VALUE_REAL;
      return result;
    }
  }
  RValue argv[sizeof...(A) + 1];
  int i = 0;
  // Word by word, as the values were mostly just written (see CopyWords).
  (CopyWords(argv[i++], static_cast<const RValue&>(args)), ...);
  // Undefined: inline for a result that owns nothing (a new Value, whose stores then fold away).
  if (result.IsOwning()) [[unlikely]] {
    SlowResultPrologue(result);
  } else {
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_UNDEFINED;
  }
  CurrentBuiltinScope scope(&entry, argv, int(sizeof...(A)));
  ProfilerScope profile(kProfileBuiltin, uint32_t(cell.index));
  entry.routine(result, self, other, int(sizeof...(A)), argv);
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

// ---- direct calls between scripts ------------------------------------------------------------------
// A script made with BDL_DIRECT_SCRIPT has two entries: the common one (a TScriptRoutine, which the
// runtime, method values and script_execute call) and a direct one, which routines call through
// CallScript and Ctx::Run. The direct entry takes its arguments as words (in registers while they
// fit: as many as the script names, those the call leaves out undefined) and gives its result
// back as words, so that a call between routines stores no argument array and no result, and the
// values a script holds can stay in registers. The body is written once, as any script's; the
// common entry calls the direct one. Frames, lines, errors and call stacks are any script's.

// The arguments of a direct entry, its own for the call (OwnedArgs below). argv[i] and
// Arg(argc, argv, i) read them as they read a script's argument array; those past the call's
// count are undefined.
template <int K>
struct DirectArgs {
  static_assert(K >= 1, "a script without arguments has a pack of one, left undefined");
  RValue values[K];
  BDL_INLINE const RValue* operator[](int i) const { return &values[i]; }
};
template <int K>
BDL_INLINE const RValue& Arg(int, const DirectArgs<K>& argv, int i) {
  return i < K ? argv.values[i] : g_UndefinedArgument;
}
template <int K>
using DirectEntry = ValueWords (*)(CInstance* self, CInstance* other, int argc, DirectArgs<K> args);

// A script with a direct entry, as routines name it; it converts to its common entry wherever a
// TScriptRoutine is wanted.
template <int K, TScriptRoutine Common, DirectEntry<K> Direct>
struct DirectScript {
  constexpr operator TScriptRoutine() const { return Common; }  // NOLINT
  RValue& operator()(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) const {
    return Common(self, other, result, argc, argv);
  }
};

// dst = a copy of v with its own reference (v's words when it owns nothing).
BDL_INLINE void CopyWordsHeld(RValue& dst, const RValue& v) {
  if (!v.IsOwning()) [[likely]] return CopyWords(dst, v);
  const ValueWords w = SlowCopyWords(Detached(v));
  SetWords(dst, w);
}

// A direct entry's arguments are its own: what they hold is released when it returns, however it
// returns. A caller hands over a temporary as it is and passes a copy of anything else.
template <int K>
class OwnedArgs {
 public:
  BDL_INLINE explicit OwnedArgs(DirectArgs<K>& args) : m_args(args) {}
  OwnedArgs(const OwnedArgs&) = delete;
  OwnedArgs& operator=(const OwnedArgs&) = delete;
  BDL_INLINE ~OwnedArgs() {
    for (RValue& v : m_args.values)
      if (v.kind != VALUE_REAL && v.IsOwning()) [[unlikely]] ReleasePayloadNoThrow(v.v64, v.kind);
  }

 private:
  DirectArgs<K>& m_args;
};
template <typename A>
BDL_INLINE void PassDirect(RValue& dst, A&& arg) {
  using Plain = std::remove_cvref_t<A>;
  static_assert(std::is_base_of_v<RValue, Plain>, "a script's arguments are values");
  if constexpr (std::is_rvalue_reference_v<A&&> && std::is_same_v<Plain, Value>) {
    // A temporary the caller would release: handed over, left undefined.
    Value& temporary = arg;
    CopyWords(dst, temporary);
    temporary.kind = VALUE_UNDEFINED;
  } else {
    CopyWordsHeld(dst, arg);
  }
}
// result = the words a direct entry handed back, what result held released.
BDL_INLINE RValue& TakeResult(RValue& result, ValueWords w) {
  if (result.IsOwning()) [[unlikely]] ReleaseWordsNoThrow(Words(result));
  SetWords(result, w);
  return result;
}

// Script to script through the direct entry. A call with more arguments than the script names
// goes through the common entry, whose argument count the script reads.
template <int K, TScriptRoutine Common, DirectEntry<K> Direct, typename... A>
BDL_INLINE RValue& CallScript(DirectScript<K, Common, Direct>, CInstance* self, CInstance* other, RValue& result,
                              A&&... args) {
  if constexpr (sizeof...(A) > size_t(K)) {
    return CallScript(Common, self, other, result, args...);
  } else {
    DirectArgs<K> pack;
    int i = 0;
    (PassDirect(pack.values[i++], std::forward<A>(args)), ...);
    for (; i < K; ++i) CopyWords(pack.values[i], g_UndefinedArgument);
    return TakeResult(result, Direct(self, other, int(sizeof...(A)), pack));
  }
}

// The common entry of a direct script: a copy of each argument (the caller's values may change
// while it runs), the direct entry, and its result into result.
template <int K>
RValue& EnterDirect(DirectEntry<K> direct, CInstance* self, CInstance* other, RValue& result, int argc,
                    RValue** argv) {
  DirectArgs<K> pack;
  for (int i = 0; i < K; ++i) {
    if (i < argc) CopyWordsHeld(pack.values[i], *argv[i]);
    else CopyWords(pack.values[i], g_UndefinedArgument);
  }
  return TakeResult(result, direct(self, other, argc, pack));
}

// A method value (or a builtin/script number) called with self and other; a bound method runs
// with its bound self.
template <typename... A>
inline RValue& CallMethod(CInstance* self, CInstance* other, RValue& result, RValue& method,
                          const A&... args) {
  RValue* argv[sizeof...(A) + 1] = {const_cast<RValue*>(static_cast<const RValue*>(&args))...};
  Code_CallMethod(self, other, &result, int(sizeof...(A)), &method, argv);
  return result;
}

// ---- the routine's context ------------------------------------------------------------------------
// self and other of a routine, held by reference so that a with statement, which moves them,
// moves the context too: `const bdl::Ctx c{self, other};` then `c.Call(F::instance_destroy)`.
// A builtin is named by its resolved cell or by a name of the caller's table, which a `Fn(name)`
// beside the name's type turns into the cell.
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
  // A script called directly; its result.
  template <typename... A>
  Value Run(TScriptRoutine routine, const A&... args) const {
    Value out;
    CallScript(routine, self, other, out, args...);
    return out;
  }
  template <int K, TScriptRoutine Common, DirectEntry<K> Direct, typename... A>
  Value Run(DirectScript<K, Common, Direct> script, A&&... args) const {
    Value out;
    CallScript(script, self, other, out, std::forward<A>(args)...);
    return out;
  }
};

// ---- a pair probed pass after pass ------------------------------------------------------------------
// place_meeting(x, y, id) of self where it stands against the one instance `id` (a reference),
// asked again and again while a routine moves the pair by small steps (a push apart). When both
// collide by plain boxes, that test compares the two boxes alone, and Meets gives its answer for
// trial positions of the pair from the boxes' arithmetic, neither instance moved: the routine can
// run its steps on numbers and write the pair once. Making a usable probe does to the pair's boxes
// what that test does, so Meets where the pair stands is the test itself. Usable() is false for
// any other pair (no room running, an instance not in play, a mask, a turn, a precise or skeletal
// sprite), which takes place_meeting itself.
class PairProbe {
 public:
  PairProbe(CInstance* self, const RValue& id) {
    const auto shapes = Code_Hooks().plainPairShapes;
    m_usable = shapes != nullptr && id.Kind() == VALUE_REF && RValue_RefType(id) == REFTYPE_INSTANCE &&
               shapes(self, RValue_RefIndex(id), &m_self, &m_other);
  }
  bool Usable() const { return m_usable; }
  // Self at (sx, sy) meets the instance at (ox, oy).
  bool Meets(float sx, float sy, float ox, float oy) const {
    return PlainBox_Meet(m_other.At(ox, oy), m_self.At(sx, sy), m_other.whole);
  }
  // How many steps from there are sure to meet, self moving by (sdx, sdy) and the instance by
  // (odx, ody) on each, every coordinate rounded to a float (PlainBox_SureMeetingSteps).
  int SureMeetingSteps(float sx, float sy, double sdx, double sdy, float ox, float oy, double odx, double ody,
                       int most) const {
    return PlainBox_SureMeetingSteps(m_other, ox, oy, odx, ody, m_self, sx, sy, sdx, sdy, m_other.whole, most);
  }

 private:
  PlainBoxShape m_self, m_other;
  bool m_usable = false;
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

// Binder body: global variable `cell` of self = a method value for routine bound to self.
void BindGlobalScript(CInstance* self, const VarCell& cell, TScriptRoutine routine);

}  // namespace bdl

// Prologue of a script routine (result undefined, frame linked); BDL_LINE per statement.
#define BDL_SCRIPT(name, firstLine) \
  ::bdl::ResultPrologue(result);    \
  ::bdl::Frame bdl_frame_(name, firstLine)
// A script with a direct entry (see DirectScript), declared where routines name it and defined as
//   BDL_DIRECT_SCRIPT(bdl_Script_fib, 1) {
//     BDL_SCRIPT("bdl_Script_fib", 1);
//     const RValue& n = bdl::Arg(argc, argv, 0);
//     ...
//   }
// with self, other, result, argc and argv as in any script (argv holds `arity` values).
#define BDL_DECLARE_DIRECT_SCRIPT(name, arity)                                                     \
  RValue& name##_common(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv); \
  ::bdl::ValueWords name##_direct(CInstance* self, CInstance* other, int argc, ::bdl::DirectArgs<arity> args); \
  inline constexpr ::bdl::DirectScript<arity, name##_common, name##_direct> name {}
#define BDL_DIRECT_SCRIPT(name, arity)                                                             \
  [[gnu::always_inline]] static inline RValue& name##_body(CInstance* self, CInstance* other, RValue& result, \
                                                          int argc, const ::bdl::DirectArgs<arity>& argv); \
  ::bdl::ValueWords name##_direct(CInstance* self, CInstance* other, int argc, ::bdl::DirectArgs<arity> args) { \
    const ::bdl::OwnedArgs<arity> owned(args);                                                     \
    ::bdl::Value result;                                                                           \
    name##_body(self, other, result, argc, args);                                                  \
    return result.TakeWords();                                                                     \
  }                                                                                                \
  RValue& name##_common(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) { \
    return ::bdl::EnterDirect<arity>(name##_direct, self, other, result, argc, argv);              \
  }                                                                                                \
  static inline RValue& name##_body(CInstance* self, CInstance* other, RValue& result, int argc,    \
                                    const ::bdl::DirectArgs<arity>& argv)

// Prologue of an event, room or binder routine (no result; line 0 before the first statement).
#define BDL_EVENT(name) ::bdl::Frame bdl_frame_(name, 0)
#define BDL_LINE(n) bdl_frame_.Line(n)
// with (target) { body }: BDL_WITH(target) { body } inside a routine with `self` and `other`.
#define BDL_WITH(target) \
  for (::bdl::WithScope bdl_with_(self, other, (target)); bdl_with_.More(); bdl_with_.Next())
