// Arithmetic and logic instructions: add, sub, mul, div, rem (integer quotient), mod (remainder),
// and, or, xor, shl, shr, each in its typed form and its script forms.
//
// Integer sums, differences and products wrap; the smallest integer divided by -1 wraps with
// remainder 0; string repetition checks its size in 64 bits. Those rules and the string
// routines are the value operators' own (int_arith.h, String_Repeat, String_Join).
#include <cmath>
#include <cstring>

#include "runtime/code/error.h"
#include "runtime/code/object_model.h"
#include "runtime/core/convert.h"
#include "runtime/core/int_arith.h"
#include "runtime/core/value_ops.h"
#include "runtime/vm/vm_exceptions.h"
#include "runtime/vm/vm_operand.h"
#include "runtime/vm/vm_strings.h"

namespace {

// The texts of one operator's typed form.
struct OperatorTexts {
  // Resolve picks from these four by the kind of the value that would not reduce to a scalar, so
  // the order here must match its switch.
  const char* right[4];  // pointer, undefined, array, malformed
  const char* left[4];
  // Null for add and mul: Typed then skips the text-to-real step, and Compute receives the text
  // itself.
  const char* string;          // a string under the string rule
  const char* rightVarString;  // a string value on the right (null: the same text)
  const char* unsupported;
};

// Both macros glue adjacent literals, so their arguments must be string literals:
// SIDE_TEXTS("DoAdd", "1") starts with "DoAdd :1: illegal pointer use". The braces fill one
// four-entry side of the table.
#define SIDE_TEXTS(op, side)                                                          \
  { op " :" side ": illegal pointer use", op " :" side ": undefined value",            \
    op " :" side ": illegal array use", op " :" side ": Malformed variable" }
#define STRING_TEXT(op) op " :: Execution Engine - Cannot operate on string type"

// Side "1" is the right operand, which is taken off the stack first; side "2" is the left one.
const OperatorTexts kAdd = {SIDE_TEXTS("DoAdd", "1"), SIDE_TEXTS("DoAdd", "2"), nullptr, nullptr,
                            "DoAdd :: Execution Error"};
const OperatorTexts kSub = {SIDE_TEXTS("DoSub", "1"), SIDE_TEXTS("DoSub", "2"), STRING_TEXT("DoSub"),
                            nullptr, "DoSub:: Execution Error"};
const OperatorTexts kMul = {{"illegal pointer use", "undefined value", "illegal array use", "Variable is malformed"},
                            {"illegal pointer use", "undefined value", "Variable is malformed", "Variable is malformed"},
                            nullptr, nullptr, "DoMul :: Execution Error"};
// Division and rem word a string value on the right differently from a string typed as such, hence
// the fourth entry.
const OperatorTexts kDiv = {SIDE_TEXTS("DoDiv", "1"), SIDE_TEXTS("DoDiv", "2"), STRING_TEXT("DoDiv"),
                            "DoDiv :1: Execution Engine - Cannot operate on string type",
                            "DoDiv :: Execution Error"};
const OperatorTexts kRem = {SIDE_TEXTS("DoRem", "1"), SIDE_TEXTS("DoRem", "2"), STRING_TEXT("DoRem"),
                            "DoRem :1: Execution Engine - Cannot operate on string type",
                            "DoRem :: Execution Error"};
const OperatorTexts kMod = {SIDE_TEXTS("DoMod", "1"), SIDE_TEXTS("DoMod", "2"), STRING_TEXT("DoMod"),
                            nullptr, "DoMod :: Execution Error"};
const OperatorTexts kAnd = {SIDE_TEXTS("DoAnd", "1"), SIDE_TEXTS("DoAnd", "2"), STRING_TEXT("DoAnd"),
                            nullptr, "DoAnd :: Execution Error"};
const OperatorTexts kOr = {SIDE_TEXTS("DoOr", "1"), SIDE_TEXTS("DoOr", "2"), STRING_TEXT("DoOr"),
                           nullptr, "DoOr :: Execution Error"};
const OperatorTexts kXor = {SIDE_TEXTS("DoXor", "1"), SIDE_TEXTS("DoXor", "2"), STRING_TEXT("DoXor"),
                            nullptr, "DoXor :: Execution Error"};
const OperatorTexts kShl = {{"DoShl :: illegal pointer use", "DoShl :: undefined value",
                             "DoShl :: illegal array use", "DoShl :: Malformed variable"},
                            SIDE_TEXTS("DoShl", "2"), STRING_TEXT("DoShl"), nullptr,
                            "DoShl :: Execution Error"};
const OperatorTexts kShr = {SIDE_TEXTS("DoShr", "1"), SIDE_TEXTS("DoShr", "2"), STRING_TEXT("DoShr"),
                            nullptr, "DoShr :: Execution Error"};
#undef SIDE_TEXTS
#undef STRING_TEXT

// Resolves an RValue operand by its kind; a failure reports the side's text and leaves VMC_V.
void Resolve(VMExecContext& ctx, VMOperand& op, const char* const texts[4]) {
  // Only an operand still held as a value needs work. VM_ResolveScalar rewrites it in place when
  // it can, so after success cls names the scalar class and the rest of the typed path never meets
  // VMC_V.
  if (op.cls != VMC_V || VM_ResolveScalar(op)) return;
  switch (op.value.Kind()) {
    case VALUE_PTR: VM_FatalError(ctx, "%s", texts[0]); return;
    case VALUE_UNDEFINED: VM_FatalError(ctx, "%s", texts[1]); return;
    case VALUE_ARRAY: VM_FatalError(ctx, "%s", texts[2]); return;
    default: VM_FatalError(ctx, "%s", texts[3]); return;
  }
}

// The string rule of the operators other than add and mul: a text becomes its real.
void StringToReal(VMExecContext& ctx, VMOperand& op, const char* text) {
  // Operands of other classes pass untouched. Once converted, a text counts as a real, so "7" - 2
  // takes the real branch and gives 5.0, and "7" divided by integer 0 follows real division
  // instead of the zero check.
  if (op.cls != VMC_S) return;
  op.d = VM_TextToReal(ctx, op.text, text);
  op.cls = VMC_D;
}

inline bool IsReal(const VMOperand& o) { return o.cls == VMC_D; }
// VMC_I is the 32-bit class and VMC_L the 64-bit one. VMC_B is deliberately outside these tests: a
// boolean operand is accepted only by the branches of and, or and xor that name it.
inline bool IsInt(const VMOperand& o) { return o.cls == VMC_I || o.cls == VMC_L; }
inline bool IsNumber(const VMOperand& o) { return IsReal(o) || IsInt(o); }
inline void SetD(VMResult& r, double d) { r.cls = VMC_D; r.d = d; }
inline void SetI(VMResult& r, int32_t i) { r.cls = VMC_I; r.i = i; }
inline void SetL(VMResult& r, int64_t l) { r.cls = VMC_L; r.l = l; }

enum class Op { Add, Sub, Mul, Div, Rem, Mod, And, Or, Xor, Shl, Shr };

// The typed form's table of one operator: false for an unsupported pair. `stop` is set when a
// failure already reported (a zero divisor).
bool Compute(VMExecContext& ctx, Op op, uint32_t word, VMOperand& l, VMOperand& r, VMResult& out) {
  const bool bothInt = IsInt(l) && IsInt(r);
  // Decides the result width once both sides are known to be integers: one 64-bit side is enough
  // to compute in 64 bits.
  const bool anyLong = l.cls == VMC_L || r.cls == VMC_L;
  switch (op) {
    case Op::Add:
      if (l.cls == VMC_S && r.cls == VMC_S) {
        out.cls = VMC_S;
        // The join may come back null; Typed checks for that before pushing.
        out.s = String_Join(l.text, r.text);
        return true;
      }
      // Text is accepted beside a number only on the right. With the text on the left the pair
      // falls through to the IsNumber test and ends as unsupported.
      if (r.cls == VMC_S && (IsReal(l) || IsInt(l))) {
        if (IsReal(l)) {
          // The text's number loses its fraction before the sum, while the left side keeps its
          // own: 1.5 + "2.7" gives 1.5 + 2 = 3.5.
          SetD(out, l.d + double(Real_TruncInt32(VM_TextToReal(ctx, r.text, nullptr))));
        } else {
          bool failed;
          int64_t v = String_ToInt64Report(r.text, true, &failed);
          // The left side sets the width: the parsed 64-bit number is cut to its low 32 bits for a
          // VMC_I and used whole for a VMC_L.
          if (l.cls == VMC_I) SetI(out, Add32(l.i, int32_t(v)));
          else SetL(out, Add64(l.l, v));
        }
        return true;
      }
      if (!IsNumber(l) || !IsNumber(r)) return false;
      if (bothInt) {
        // VM_OperandInt gives either integer class as 64 bits, so a mixed pair is widened before
        // adding. Two 32-bit operands stay 32-bit: 2147483647 + 1 wraps to -2147483648.
        if (anyLong) SetL(out, Add64(VM_OperandInt(l), VM_OperandInt(r)));
        else SetI(out, Add32(l.i, r.i));
      } else {
        SetD(out, VM_OperandReal(l) + VM_OperandReal(r));
      }
      return true;
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
      // Repetition takes the count on the left and the text on the right: 3 * "ab" gives "ababab",
      // and a count of 2.9 is cut to 2. A VMC_L count or a text on the left is unsupported.
      if (op == Op::Mul && r.cls == VMC_S && (l.cls == VMC_D || l.cls == VMC_I)) {
        int32_t n = l.cls == VMC_I ? l.i : Real_TruncInt32(l.d);
        out.cls = VMC_S;
        out.s = String_Repeat(r.text, n);
        return true;
      }
      if (!IsNumber(l) || !IsNumber(r)) return false;
      // One real side makes the whole operation real. This comes before the zero check, so 1.0 / 0
      // yields infinity under IEEE rules and raises no error.
      if (!bothInt) {
        double a = VM_OperandReal(l), b = VM_OperandReal(r);
        SetD(out, op == Op::Sub ? a - b : op == Op::Mul ? a * b : a / b);
        return true;
      }
      // Only integer pairs get here, where a zero divisor has no result to give.
      if (op == Op::Div && VM_OperandInt(r) == 0) {
        VM_FatalError(ctx, "DoDiv :: Divide by zero");
        // True means the failure is already reported; returning false would make Typed report the
        // unsupported text as well. Typed sees ctx.stopped and pushes nothing.
        return true;
      }
      if (anyLong) {
        int64_t a = VM_OperandInt(l), b = VM_OperandInt(r);
        SetL(out, op == Op::Sub ? Sub64(a, b) : op == Op::Mul ? Mul64(a, b) : Div64(a, b));
      } else {
        SetI(out, op == Op::Sub ? Sub32(l.i, r.i) : op == Op::Mul ? Mul32(l.i, r.i) : Div32(l.i, r.i));
      }
      return true;
    case Op::Rem: {
      if (!IsNumber(l) || !IsNumber(r)) return false;
      // The quotient is taken between truncated operands, so a real divisor is judged after
      // truncation: 7 rem 0.5 is a division by zero, while 7.9 rem 2.5 becomes 7 / 2 and gives
      // 3.0.
      bool zero = IsReal(r) ? Real_TruncInt32(std::fabs(r.d)) == 0 : VM_OperandInt(r) == 0;
      if (zero) {
        VM_FatalError(ctx, "DoRem :: Divide by zero");
        return true;
      }
      // The pair of classes picks the result class. Two VMC_I stay 32-bit, and a real side
      // normally gives a real holding a whole number. The exception is a real left with a VMC_L
      // right, which gives a VMC_L. The last branch takes the remaining integer pairs, those with
      // at least one 64-bit side.
      if (l.cls == VMC_I && r.cls == VMC_I) SetI(out, Div32(l.i, r.i));
      else if (l.cls == VMC_I && r.cls == VMC_D) SetD(out, double(Div32(l.i, Real_TruncInt32(r.d))));
      else if (l.cls == VMC_D && r.cls == VMC_D) SetD(out, double(Div64(Real_TruncInt64(l.d), Real_TruncInt64(r.d))));
      else if (l.cls == VMC_D && r.cls == VMC_I) SetD(out, double(Div64(Real_TruncInt64(l.d), r.i)));
      else if (l.cls == VMC_L && r.cls == VMC_D) SetD(out, double(Div64(l.l, Real_TruncInt64(r.d))));
      else if (l.cls == VMC_D && r.cls == VMC_L) SetL(out, Div64(Real_TruncInt64(l.d), r.l));
      else SetL(out, Div64(VM_OperandInt(l), VM_OperandInt(r)));
      return true;
    }
    case Op::Mod: {
      if (!IsNumber(l) || !IsNumber(r)) return false;
      // Unlike rem, a real divisor is not truncated, so 0.5 is valid here: 7.25 mod 0.5 gives
      // 0.25. A real divisor of magnitude below 1e-10 counts as zero.
      bool zero = IsReal(r) ? (IsReal(l) || l.cls == VMC_I || l.cls == VMC_L) && std::fabs(r.d) < 1e-10
                            : VM_OperandInt(r) == 0;
      if (zero) {
        VM_FatalError(ctx, "DoMod :: Divide by zero");
        return true;
      }
      // fmod keeps the sign of the left operand: -7.5 mod 2 gives -1.5. Integer pairs go through
      // the Mod helpers, which cover the smallest integer with -1.
      if (IsReal(r) || IsReal(l)) SetD(out, std::fmod(VM_OperandReal(l), VM_OperandReal(r)));
      else if (anyLong) SetL(out, Mod64(VM_OperandInt(l), VM_OperandInt(r)));
      else SetI(out, Mod32(l.i, r.i));
      return true;
    }
    case Op::And:
    case Op::Or:
    case Op::Xor: {
      // One 64-bit routine serves the three operators at both widths. Sign-extended 32-bit inputs
      // give a result whose low 32 bits are the 32-bit answer, so the cast for the VMC_I case
      // loses nothing.
      auto apply = [op](int64_t a, int64_t b) {
        return op == Op::And ? (a & b) : op == Op::Or ? (a | b) : (a ^ b);
      };
      if (l.cls == VMC_B && r.cls == VMC_B) {
        // Any nonzero i counts as true, so both sides are reduced to bool first; comparing raw
        // values would make xor of 1 and 2 true. The result stays a boolean.
        bool a = l.i != 0, b = r.i != 0;
        out.cls = VMC_B;
        out.i = op == Op::And ? (a && b) : op == Op::Or ? (a || b) : (a != b);
        return true;
      }
      // A boolean mixes with a real for and and or, as 0 or 1: true & 3.7 becomes 1 & 3 and gives
      // 1.0. Xor rejects this pair, and a boolean beside an integer is rejected by the number test
      // below for all three.
      if ((l.cls == VMC_B && IsReal(r)) || (IsReal(l) && r.cls == VMC_B)) {
        if (op == Op::Xor) return false;
        int64_t a = l.cls == VMC_B ? int64_t(l.i != 0) : Real_TruncInt64(l.d);
        int64_t b = r.cls == VMC_B ? int64_t(r.i != 0) : Real_TruncInt64(r.d);
        SetD(out, double(apply(a, b)));
        return true;
      }
      if (!IsNumber(l) || !IsNumber(r)) return false;
      // Reals lose their fraction before the bits are combined, and the result goes back to a
      // real: 6.9 | 1 becomes 6 | 1 and gives 7.0.
      if (IsReal(l) || IsReal(r)) {
        int64_t a = IsReal(l) ? Real_TruncInt64(l.d) : VM_OperandInt(l);
        int64_t b = IsReal(r) ? Real_TruncInt64(r.d) : VM_OperandInt(r);
        SetD(out, double(apply(a, b)));
      } else if (anyLong) {
        SetL(out, apply(VM_OperandInt(l), VM_OperandInt(r)));
      } else {
        SetI(out, int32_t(apply(l.i, r.i)));
      }
      return true;
    }
    case Op::Shl:
    case Op::Shr: {
      if (!IsNumber(l) || !IsNumber(r)) return false;
      const bool left = op == Op::Shl;
      // This bit of the instruction word asks for a right shift that fills with zeros instead of
      // the sign. The left shift tests its own flag first and ignores it.
      const bool logical = (word & 0x8000) != 0;
      int64_t count = IsReal(r) ? Real_TruncInt64(r.d) : VM_OperandInt(r);
      auto shift64 = [&](int64_t v) -> int64_t {
        // Masking the count keeps the C++ shift defined for any input: a count of 64 shifts by 0
        // and -1 shifts by 63. The unsigned cast does the same for left shifts of negative values.
        unsigned c = unsigned(count) & 63;
        if (left) return int64_t(uint64_t(v) << c);
        return logical ? int64_t(uint64_t(v) >> c) : (v >> c);
      };
      auto shift32 = [&](int32_t v) -> int32_t {
        // The same at 32 bits, with the count taken modulo 32. For -8 shifted right by 1, the
        // sign-filling form gives -4 and the zero-filling form 2147483644.
        unsigned c = unsigned(count) & 31;
        if (left) return int32_t(uint32_t(v) << c);
        return logical ? int32_t(uint32_t(v) >> c) : (v >> c);
      };
      // The width depends on the pair. An integer VMC_I shifted by a VMC_I or a real stays 32-bit,
      // so 1 << 33 gives 2; a real or VMC_L left side, or a VMC_L count, shifts in 64 bits, so 1.0
      // << 33 gives 8589934592.0. A real on either side makes the result real.
      if (IsReal(l)) SetD(out, double(shift64(Real_TruncInt64(l.d))));
      else if (l.cls == VMC_L && IsReal(r)) SetD(out, double(shift64(l.l)));
      else if (l.cls == VMC_I && IsReal(r)) SetD(out, double(shift32(l.i)));
      else if (l.cls == VMC_I && r.cls == VMC_I) SetI(out, shift32(l.i));
      else SetL(out, shift64(VM_OperandInt(l)));
      return true;
    }
  }
  // Reached only for an op outside the enumeration, as each case returns by itself.
  return false;
}

uint8_t* Typed(VMExecContext& ctx, Op op, const OperatorTexts& texts, uint32_t word, uint8_t* sp) {
  VMOperand right, left;
  // The right operand was pushed last, so it comes off first, and the first type in the word
  // describes it. Swapping these two calls would exchange the operands and misread their entries.
  sp = VM_TakeOperand(ctx, sp, VM_FirstType(word), right);
  if (ctx.stopped) return sp;
  sp = VM_TakeOperand(ctx, sp, VM_SecondType(word), left);
  if (ctx.stopped) return sp;
  Resolve(ctx, right, texts.right);
  Resolve(ctx, left, texts.left);
  if (ctx.stopped) return sp;
  if (texts.string) {
    // Tells a value that turned out to hold a string from an operand declared as a string. It must
    // be read before StringToReal, which changes cls.
    bool rightVarString = right.declared == VM_TYPE_VAR && right.cls == VMC_S;
    StringToReal(ctx, right, rightVarString && texts.rightVarString ? texts.rightVarString : texts.string);
    StringToReal(ctx, left, texts.string);
    if (ctx.stopped) return sp;
  }
  VMResult result;
  if (!Compute(ctx, op, word, left, right, result)) {
    VM_FatalError(ctx, "%s", texts.unsupported);
    return sp;
  }
  // After a reported failure the result may never have been set, so this test stands before the
  // push. The operands are already gone from the returned stack pointer.
  if (ctx.stopped || result.cls == VMC_NONE) return sp;
  if (result.cls == VMC_S && !result.s) return sp;  // too long: reported
  // If either operand was declared as a value, the result is pushed as one too, even when it is a
  // plain number; otherwise it is pushed in its own typed form.
  bool asValue = left.declared == VM_TYPE_VAR || right.declared == VM_TYPE_VAR;
  return VM_PushResult(ctx, sp, result, asValue);
}

// ---- script forms ------------------------------------------------------------------------------

struct ScriptTexts {
  // before and after name an unset left and right operand; the other two are reported when a
  // conversion returns 1.
  const char* before;
  const char* after;
  const char* leftFailed;
  const char* rightFailed;
};

// Returns 0 on success and 1 for a failure the caller must report. Any other status also ends the
// instruction, but without a message from here.
typedef int (*Conversion)(RValue* out, RValue* value);
// Fixes the third argument so that the conversion fits the Conversion signature.
int ToNumber(RValue* out, RValue* value) { return RValue_ToNumber(out, value, false); }

// Takes both operands as values; false (nothing to push) after an unset operand's reference
// error or a failed conversion.
bool ScriptOperands(VMExecContext& ctx, uint32_t word, uint8_t*& sp, const ScriptTexts& t,
                    Conversion leftConv, Conversion rightConv, VMValue& l, VMValue& r) {
  // The raw operands live here, and only their converted forms reach l and r. sp is a reference,
  // so the caller's stack pointer has moved past whatever was taken, also when this returns false.
  VMValue right, left;
  right.ConstructUnset();
  left.ConstructUnset();
  sp = VM_StackEntryToRValue(ctx, sp, VM_FirstType(word), right);
  if (ctx.stopped) return false;
  sp = VM_StackEntryToRValue(ctx, sp, VM_SecondType(word), left);
  if (ctx.stopped) return false;
  if (left.Kind() == VALUE_UNSET) Script_ThrowReferenceError(t.before);
  if (right.Kind() == VALUE_UNSET) Script_ThrowReferenceError(t.after);
  // Left is converted before right, and a failed left leaves the right unconverted. Keep this
  // order, since a conversion may have effects or errors of its own.
  int status = leftConv(&l, &left);
  if (status == 1) Error_Report("%s", t.leftFailed);
  if (status != 0) return false;
  status = rightConv(&r, &right);
  if (status == 1) Error_Report("%s", t.rightFailed);
  return status == 0;
}

uint8_t* PushReal(VMExecContext& ctx, uint8_t* sp, double d) { return VM_PushReal(ctx, sp, d); }

double ScriptRemainder(double x, double y) {
  uint64_t nanBits = 0x7FFFFFFFFFFFFFFFull;
  // The bits are copied with memcpy so that the script form returns one fixed NaN pattern,
  // whichever operand caused it.
  double nan;
  memcpy(&nan, &nanBits, 8);
  if (std::isnan(x) || std::isnan(y) || std::isinf(x) || y == 0) return nan;
  // A finite number with an infinite divisor is its own remainder, and returning x for zero keeps
  // the sign of -0. Otherwise the sign follows x: -5 % 3 gives -2.
  if (std::isinf(y) || x == 0) return x;
  return std::fmod(x, y);
}

uint8_t* ScriptNumeric(VMExecContext& ctx, uint32_t word, uint8_t* sp, const ScriptTexts& t,
                       double (*fn)(double, double)) {
  VMValue l, r;
  // On failure the operands are consumed and nothing is pushed in their place.
  if (!ScriptOperands(ctx, word, sp, t, ToNumber, ToNumber, l, r)) return sp;
  return PushReal(ctx, sp, fn(VM_NumberOf(l), VM_NumberOf(r)));
}

uint8_t* ScriptBitwise(VMExecContext& ctx, uint32_t word, uint8_t* sp, const ScriptTexts& t,
                       Conversion leftConv, Conversion rightConv, double (*fn)(double, double)) {
  // Differs from ScriptNumeric in that each side names its own conversion, which the right shifts
  // need for their signed and unsigned sides.
  VMValue l, r;
  if (!ScriptOperands(ctx, word, sp, t, leftConv, rightConv, l, r)) return sp;
  return PushReal(ctx, sp, fn(VM_NumberOf(l), VM_NumberOf(r)));
}

// The detour through int64_t matters: a 32-bit unsigned number such as 4294967295 does not fit
// int32_t, and casting such a double directly is undefined. Narrowing the integer afterwards keeps
// the low 32 bits.
inline int32_t I32(double d) { return int32_t(int64_t(d)); }
inline uint32_t U32(double d) { return uint32_t(int64_t(d)); }

// Add is the one script operator whose meaning depends on the operands. Both are first reduced to
// primitives; if either is then a string the two are joined as text, otherwise they are added as
// numbers. So 1 + "2" gives "12", while true + 1 gives 2.
uint8_t* ScriptAdd(VMExecContext& ctx, uint32_t word, uint8_t* sp) {
  static const ScriptTexts kPrimitive = {
      "could not find variable before '+' operator", "could not find variable after '+' operator",
      "Could not convert left-hand-side of add operator to a primitive",
      "Could not convert right-hand-side of add operator to a primitive"};
  // The first two texts are null because unset operands were already dealt with under kPrimitive;
  // only the conversion texts are read.
  static const ScriptTexts kNumber = {nullptr, nullptr,
                                      "Could not convert left-hand-side of add operator to a number",
                                      "Could not convert right-hand-side of add operator to a number"};
  VMValue l, r;
  auto toPrimitive = [](RValue* out, RValue* v) { return F_JS_ToPrimitive(out, v, 0); };
  if (!ScriptOperands(ctx, word, sp, kPrimitive, toPrimitive, toPrimitive, l, r)) return sp;
  // The test must follow the reduction to primitives, because an object can turn into a string
  // there.
  if (l.Kind() == VALUE_STRING || r.Kind() == VALUE_STRING) {
    VMValue ls, rs;
    // The || keeps left-to-right order and skips the right side once the left has failed. Nothing
    // is pushed in that case.
    if (RValue_ToJSString(&ls, &l) != 0 || RValue_ToJSString(&rs, &r) != 0) return sp;
    SharedString* joined = String_Join(RValue::GetString(ls), RValue::GetString(rs));
    if (!joined) return sp;
    // The script form always pushes an RValue.
    RValue v;
    v.pString = joined;
    v.flags = 0;
    v.kind = VALUE_STRING;
    return VM_PushValue(ctx, sp, v);
  }
  VMValue ln, rn;
  int status = RValue_ToNumber(&ln, &l, false);
  if (status == 1) Error_Report("%s", kNumber.leftFailed);
  if (status != 0) return sp;
  status = RValue_ToNumber(&rn, &r, false);
  if (status == 1) Error_Report("%s", kNumber.rightFailed);
  if (status != 0) return sp;
  return PushReal(ctx, sp, VM_NumberOf(ln) + VM_NumberOf(rn));
}

}  // namespace

// ---- handlers ---------------------------------------------------------------------------------------

VM_HANDLER(DoAdd) {
  // Mode 1 is the script add that may join text, mode 2 adds strictly as numbers, and any other
  // mode is the typed form.
  switch (VM_Mode(word)) {
    case 1: return ScriptAdd(ctx, word, sp);
    case 2: {
      static const ScriptTexts t = {"could not find variable before '+'", "could not find variable after '+'",
                                    "Could not convert left-hand-side of add operator to a number # 2",
                                    "Could not convert right-hand-side of add operator to a number # 2"};
      return ScriptNumeric(ctx, word, sp, t, [](double a, double b) { return a + b; });
    }
    default: return Typed(ctx, Op::Add, kAdd, word, sp);
  }
}

VM_HANDLER(DoSub) {
  // Only mode 1 selects the script form here, as in mul, div and mod; the bitwise and shift
  // handlers take it for any nonzero mode.
  if (VM_Mode(word) == 1) {
    static const ScriptTexts t = {"could not find variable before '-'", "could not find variable after '-'",
                                  "Could not convert left-hand-side of subtraction operator to a number",
                                  "Could not convert right-hand-side of subtraction operator to a number"};
    return ScriptNumeric(ctx, word, sp, t, [](double a, double b) { return a - b; });
  }
  return Typed(ctx, Op::Sub, kSub, word, sp);
}

VM_HANDLER(DoMul) {
  if (VM_Mode(word) == 1) {
    static const ScriptTexts t = {"could not find lhs variable on multiply", "could not find lhs variable on multiply",
                                  "Could not convert left-hand-side of '*' operator to a number",
                                  "Could not convert right-hand-side of '*' operator to a number"};
    return ScriptNumeric(ctx, word, sp, t, [](double a, double b) { return a * b; });
  }
  return Typed(ctx, Op::Mul, kMul, word, sp);
}

VM_HANDLER(DoDiv) {
  if (VM_Mode(word) == 1) {
    static const ScriptTexts t = {"could not find lhs variable on div", "could not find lhs variable on div",
                                  "Could not convert left-hand-side of '/' operator to a number",
                                  "Could not convert right-hand-side of '/' operator to a number"};
    // No zero check: script division works on reals, so 1 / 0 gives infinity and 0 / 0 gives NaN,
    // where the typed integer form stops with an error.
    return ScriptNumeric(ctx, word, sp, t, [](double a, double b) { return a / b; });
  }
  return Typed(ctx, Op::Div, kDiv, word, sp);
}

// Has no script form, so the mode is not looked at.
VM_HANDLER(DoRem) { return Typed(ctx, Op::Rem, kRem, word, sp); }

VM_HANDLER(DoMod) {
  if (VM_Mode(word) == 1) {
    static const ScriptTexts t = {"could not find lhs variable on mod", "could not find lhs variable on mod",
                                  "Could not convert left-hand-side of '%' operator to a number",
                                  "Could not convert right-hand-side of '%' operator to a number"};
    return ScriptNumeric(ctx, word, sp, t, ScriptRemainder);
  }
  return Typed(ctx, Op::Mod, kMod, word, sp);
}

VM_HANDLER(DoAnd) {
  if (VM_Mode(word) != 0) {
    static const ScriptTexts t = {"could not find variable before '&'", "could not find variable after '&'",
                                  "Could not convert left-hand-side of '&' operator to a number",
                                  "Could not convert right-hand-side of '&' operator to a number"};
    // Both sides are brought to signed 32 bits, combined, and pushed as a real, so results range
    // from -2147483648 to 2147483647.
    return ScriptBitwise(ctx, word, sp, t, JS_ToInt32, JS_ToInt32,
                         [](double a, double b) { return double(I32(a) & I32(b)); });
  }
  return Typed(ctx, Op::And, kAnd, word, sp);
}

VM_HANDLER(DoOr) {
  if (VM_Mode(word) != 0) {
    static const ScriptTexts t = {"could not find variable before '|'", "could not find variable after '|'",
                                  "DoOr - could not convert lhs expr to a number",
                                  "DoOr - could not convert rhs expr to a number"};
    return ScriptBitwise(ctx, word, sp, t, JS_ToInt32, JS_ToInt32,
                         [](double a, double b) { return double(I32(a) | I32(b)); });
  }
  return Typed(ctx, Op::Or, kOr, word, sp);
}

VM_HANDLER(DoXor) {
  if (VM_Mode(word) != 0) {
    static const ScriptTexts t = {"could not find variable before '^'", "could not find variable after '^'",
                                  "DoXor - could not convert lhs expr to a number",
                                  "DoXor - could not convert rhs expr to a number"};
    return ScriptBitwise(ctx, word, sp, t, JS_ToInt32, JS_ToInt32,
                         [](double a, double b) { return double(I32(a) ^ I32(b)); });
  }
  return Typed(ctx, Op::Xor, kXor, word, sp);
}

VM_HANDLER(DoShl) {
  if (VM_Mode(word) != 0) {
    static const ScriptTexts t = {"could not find variable before '<<'", "could not find variable after '<<'",
                                  "Could not convert left-hand-side of '<<' operator to a number",
                                  "Could not convert right-hand-side of '<<' operator to a number"};
    return ScriptBitwise(ctx, word, sp, t, JS_ToInt32, JS_ToInt32, [](double a, double b) {
      // The shift runs on unsigned bits and is then read as signed: 1 << 31 gives -2147483648. The
      // count uses its low five bits, so 33 shifts by 1.
      return double(int32_t(uint32_t(I32(a)) << (U32(b) & 31)));
    });
  }
  return Typed(ctx, Op::Shl, kShl, word, sp);
}

VM_HANDLER(DoShr) {
  if (VM_Mode(word) != 0) {
    static const ScriptTexts t = {"could not find variable before '>>'", "could not find variable after '>>'",
                                  "Could not convert left-hand-side of '>>' operator to a number",
                                  "Could not convert right-hand-side of '>>' operator to a number"};
    // The zero-filling form needs an unsigned left side, so both conversions differ from the plain
    // shift as well as the shift itself.
    if (word & 0x8000)
      return ScriptBitwise(ctx, word, sp, t, JS_ToUint32, JS_ToUint32, [](double a, double b) {
        // The unsigned result is pushed as a real, which holds it exactly: -1 shifted by 0 gives
        // 4294967295.
        return double(U32(a) >> (U32(b) & 31));
      });
    return ScriptBitwise(ctx, word, sp, t, JS_ToInt32, JS_ToUint32, [](double a, double b) {
      // The left side stays signed so that the sign is carried in: -8 >> 1 gives -4. Only the
      // count is converted as unsigned.
      return double(I32(a) >> (U32(b) & 31));
    });
  }
  // The typed form gets the whole word, because Compute reads the same 0x8000 bit from it to
  // choose the fill.
  return Typed(ctx, Op::Shr, kShr, word, sp);
}
