// The comparison instruction "set": typed comparisons with the runtime's epsilon, the script
// relational and equality comparisons and the `in` membership test. It always pushes one 4-byte
// bool entry (1 or 0), or nothing when a script form ends in an error.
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

// Resolves an RValue operand into its comparison class.
void Resolve(VMExecContext& ctx, VMOperand& op, bool right) {
  // Kinds that VM_ResolveScalar does not settle are classed here. Pointers, objects and arrays
  // share the address class, so they compare by identity and not by content.
  if (op.cls != VMC_V || VM_ResolveScalar(op)) return;
  const RValue& v = op.value;
  switch (v.Kind()) {
    case VALUE_REF: op.cls = VMC_I; op.i = v.v32; return;
    case VALUE_PTR:
    case VALUE_OBJECT:
    case VALUE_ARRAY: op.cls = VMC_ADDR; op.addr = uintptr_t(v.ptr); return;
    case VALUE_UNDEFINED: op.cls = VMC_UNDEF; op.i = v.v32; return;
    default:
      // This call can return with ctx.stopped set and op.cls still VMC_V, so DoSet tests the flag
      // before it compares.
      VM_FatalError(ctx, right ? "DoSet :1: Malformed variable" : "DoSet :2: Malformed variable");
      return;
  }
}

inline bool IsIntLike(uint8_t c) { return c == VMC_I || c == VMC_L || c == VMC_B; }

// The difference test of codes 1-6; a NaN difference makes every code false.
bool Decide(uint32_t code, double d, double e) {
  // Without this test code 4 would already be false for NaN, as are the others: every comparison
  // with NaN fails. It states the rule for all codes at once.
  if (std::isnan(d)) return false;
  switch (code) {
    // d is left minus right, and differences within e count as equal. With e = 0.001 and d =
    // -0.0005, codes 2, 3 and 5 answer true and codes 1, 4 and 6 false.
    case 1: return d < -e;
    case 2: return d <= e;
    case 3: return d >= -e && d <= e;
    case 4: return d < -e || d > e;
    case 5: return d >= -e;
    case 6: return d > e;
    default: return false;
  }
}

// Exact counterpart of Decide for texts and addresses, where an epsilon has no meaning.
bool DecideSign(uint32_t code, int sign) {
  switch (code) {
    case 1: return sign < 0;
    case 2: return sign <= 0;
    case 3: return sign == 0;
    case 4: return sign != 0;
    case 5: return sign >= 0;
    case 6: return sign > 0;
    default: return false;
  }
}

// Reduces a difference to -1, 0 or 1 in its own type. Narrowing a 64-bit difference to int instead
// could lose it: 0x100000000 would become 0 and read as equal.
template <typename T>
int Sign(T v) {
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// A text operand converted for a typed comparison; on failure codes 3/4 answer at once and the
// ordering codes report and go on with 0.
enum class TextAs { Real, Int, Bool };
// Rewrites the operand in place, class included, and lets operands that are no text through
// unchanged, so the caller can pass both sides.
bool ConvertText(VMOperand& o, TextAs as, uint32_t code, bool* unequal) {
  if (o.cls != VMC_S) return true;
  bool ordering = code != 3 && code != 4;
  bool failed = false;
  switch (as) {
    case TextAs::Real: o.d = String_ToRealReport(o.text, ordering, &failed); o.cls = VMC_D; break;
    case TextAs::Int: o.l = String_ToInt64Report(o.text, ordering, &failed); o.cls = VMC_L; break;
    case TextAs::Bool: o.i = String_ToBoolReport(o.text, ordering, &failed) ? 1 : 0; o.cls = VMC_B; break;
  }
  if (failed && !ordering) {
    *unequal = true;
    return false;
  }
  // An ordering comparison goes on with the text as 0: a failed text on the left of 5 gives the
  // difference -5, so "less" holds.
  if (failed) {
    o.d = 0;
    o.l = 0;
    o.i = 0;
  }
  return true;
}

bool TypedCompare(uint32_t code, VMOperand& l, VMOperand& r) {
  const double e = g_CompareEpsilon;
  uint8_t a = l.cls, b = r.cls;
  // Texts against numbers convert the text by the other side's kind.
  if ((a == VMC_S) != (b == VMC_S)) {
    const VMOperand& other = a == VMC_S ? r : l;
    // The number's class picks the conversion: text against a real is compared as reals, against a
    // bool as bools, against an integer as 64-bit integers.
    TextAs as = other.cls == VMC_D || other.cls == VMC_F ? TextAs::Real
                : other.cls == VMC_B                     ? TextAs::Bool
                : IsIntLike(other.cls)                   ? TextAs::Int
                                                         : TextAs::Real;
    // Addresses and undefined have no number to convert the text to, so the text is never parsed
    // and only "not equal" holds.
    if (other.cls == VMC_ADDR || other.cls == VMC_UNDEF) return code == 4;
    bool unequal = false;
    if (!ConvertText(l, as, code, &unequal) || !ConvertText(r, as, code, &unequal))
      return code == 4;
    // ConvertText has changed the class of the text side, so the copies taken at the top are out
    // of date.
    a = l.cls;
    b = r.cls;
    if (as == TextAs::Real) {
      double ld = VM_OperandReal(l), rd = VM_OperandReal(r);
      bool withF = a == VMC_F || b == VMC_F;
      return Decide(code, withF ? ld - rd : Real_CompareDifference(ld, rd, e), e);
    }
    if (as == TextAs::Bool) return Decide(code, double(Sub32(int32_t(VM_OperandInt(l)), int32_t(VM_OperandInt(r)))), e);
    return Decide(code, double(Sub64(VM_OperandInt(l), VM_OperandInt(r))), e);
  }
  // Two texts are ordered by their bytes, not as numbers: "10" sorts before "9" because '1' is
  // less than '9'.
  if (a == VMC_S && b == VMC_S) return DecideSign(code, Sign(strcmp(l.text, r.text)));
  if (a == VMC_D && b == VMC_D) return Decide(code, Real_CompareDifference(l.d, r.d, e), e);
  if ((a == VMC_D && (b == VMC_I || b == VMC_L)) || ((a == VMC_I || a == VMC_L) && b == VMC_D))
    return Decide(code, VM_OperandReal(l) - VM_OperandReal(r), e);
  // Subtracting as integers before the conversion to double keeps neighbouring large values apart;
  // converted first, 2^53 and 2^53 + 1 would become the same double.
  if (IsIntLike(a) && IsIntLike(b)) return Decide(code, double(Sub64(VM_OperandInt(l), VM_OperandInt(r))), e);
  // Against a bool the difference loses its fraction first: 1.5 against true gives 0.5, then 0,
  // which counts as equal.
  if ((a == VMC_D && b == VMC_B) || (a == VMC_B && b == VMC_D))
    return Decide(code, double(Real_TruncInt32(VM_OperandReal(l) - VM_OperandReal(r))), e);
  if (a == VMC_ADDR && b == VMC_ADDR)
    return DecideSign(code, Sign(Sub64(int64_t(l.addr), int64_t(r.addr))));
  // Two undefined values compare by the 32-bit payload that Resolve copied, not as equal by kind
  // alone.
  if (a == VMC_UNDEF && b == VMC_UNDEF) return Decide(code, double(Sub32(l.i, r.i)), e);
  return code == 4;  // incomparable
}

uint8_t* PushBool(VMExecContext& ctx, uint8_t* sp, bool b) { return VM_PushInt(ctx, sp, b ? 1 : 0); }

// Takes both operands of a script form as values; false after the unset operand's error.
bool ScriptOperands(VMExecContext& ctx, uint32_t word, uint8_t*& sp, VMValue& l, VMValue& r,
                    const char* before, const char* after) {
  // Both holders come in undefined and own nothing, so overwriting them drops no reference. Unset
  // is the state tested below.
  r.ConstructUnset();
  l.ConstructUnset();
  // The right operand lies on top of the stack and has the word's first type, so it is taken
  // first. sp is a reference: the caller's pointer moves even when this returns false.
  sp = VM_StackEntryToRValue(ctx, sp, VM_FirstType(word), r);
  if (ctx.stopped) return false;
  sp = VM_StackEntryToRValue(ctx, sp, VM_SecondType(word), l);
  if (ctx.stopped) return false;
  if (l.Kind() == VALUE_UNSET) Script_ThrowReferenceError(before);
  if (r.Kind() == VALUE_UNSET) Script_ThrowReferenceError(after);
  return true;
}

}  // namespace

// Codes 0 to 6 are the typed forms, 7 to 10 the script relations, 11 is `in`, 12 and 13 loose
// equality, and the rest strict equality.
VM_HANDLER(DoSet) {
  const uint32_t code = VM_Mode(word);
  if (code <= 6) {
    VMOperand right, left;
    sp = VM_TakeOperand(ctx, sp, VM_FirstType(word), right);
    if (ctx.stopped) return sp;
    sp = VM_TakeOperand(ctx, sp, VM_SecondType(word), left);
    if (ctx.stopped) return sp;
    Resolve(ctx, right, true);
    Resolve(ctx, left, false);
    if (ctx.stopped) return sp;
    // The class alone cannot tell an array from an object or pointer once resolved, so the value's
    // kind is read again.
    bool leftArray = left.declared == VM_TYPE_VAR && left.value.Kind() == VALUE_ARRAY;
    bool rightArray = right.declared == VM_TYPE_VAR && right.value.Kind() == VALUE_ARRAY;
    // Ordering an array against anything but another array or undefined is an error. Array against
    // undefined passes and ends as incomparable, hence false.
    if (code != 3 && code != 4 &&
        ((leftArray && !rightArray && right.cls != VMC_UNDEF) ||
         (rightArray && !leftArray && left.cls != VMC_UNDEF))) {
      VM_FatalError(ctx, "illegal array use");
      if (ctx.stopped) return sp;
    }
    // Code 0 takes both operands and answers false without comparing.
    return PushBool(ctx, sp, code != 0 && TypedCompare(code, left, right));
  }
  VMValue l, r;
  switch (code) {
    case 7: case 8: case 9: case 10: {
      if (!ScriptOperands(ctx, word, sp, l, r, "could not find lhs variable on assignment",
                          "could not find lhs variable on assignment"))
        return sp;
      VMValue result;
      // One "less than" serves four relations: 7 is l < r, 8 is r < l, 9 is not (r < l), 10 is not
      // (l < r). For l = 3 and r = 5, code 10 negates a true result and pushes 0.
      int status = (code == 7 || code == 10) ? JS_LessThan(&result, &l, &r, true)
                                             : JS_LessThan(&result, &r, &l, false);
      if (status != 0) return sp;
      // Undefined means the values have no order, as with NaN. It must be caught before the
      // negation, or codes 9 and 10 would answer true.
      if (result.Kind() == VALUE_UNDEFINED) return PushBool(ctx, sp, false);
      bool less = RValue_ToBool(&result);
      return PushBool(ctx, sp, (code == 7 || code == 8) ? less : !less);
    }
    case 11: {
      if (!ScriptOperands(ctx, word, sp, l, r, "could not find variable before 'in'",
                          "could not find variable after 'in'"))
        return sp;
      if (r.Kind() != VALUE_OBJECT) {
        Error_Report("right-hand side of in operator must be an object");
        return sp;
      }
      VMValue name;
      int status = RValue_ToJSString(&name, &l);
      if (status == 1) Error_Report("could not convert left-hand side of in operator to a string");
      if (status != 0) return sp;
      RValue found;
      found.ConstructUnset();
      // A null object pointer leaves found unset, so the answer is false.
      if (r.pObj) Struct_GetProperty(r.pObj, &found, RValue::GetString(name) ? RValue::GetString(name) : "");
      // Only unset means absent: a property that holds undefined still counts as present.
      return PushBool(ctx, sp, found.Kind() != VALUE_UNSET);
    }
    case 12: case 13: {
      if (!ScriptOperands(ctx, word, sp, l, r, "could not find variable before comparison",
                          "could not find variable after comparison"))
        return sp;
      double eq = 0;
      if (JS_LooseEquals(&eq, &l, &r) != 0) return sp;
      return PushBool(ctx, sp, code == 12 ? eq != 0 : eq == 0);
    }
    default: {
      bool strict = code == 14;
      if (!ScriptOperands(ctx, word, sp, l, r,
                          strict ? "could not find variable before '==='" : "could not find variable before '!=='",
                          strict ? "could not find variable after '==='" : "could not find variable after '!=='"))
        return sp;
      bool eq = JS_StrictEquals(&l, &r);
      return PushBool(ctx, sp, strict ? eq : !eq);
    }
  }
}
