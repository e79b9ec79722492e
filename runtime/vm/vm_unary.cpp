// The one-operand instructions: neg (negation, or the script's unary plus), not (logical or
// bitwise complement) and conv (type conversion), in typed and script forms.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/code/error.h"
#include "runtime/code/object_model.h"
#include "runtime/core/convert.h"
#include "runtime/core/int_arith.h"
#include "runtime/vm/vm_exceptions.h"
#include "runtime/vm/vm_operand.h"
#include "runtime/vm/vm_strings.h"

namespace {

// A NaN with the sign bit clear and all other bits set. DoNeg pushes it for any NaN operand, so
// the result has one bit pattern instead of the operand's pattern with its sign flipped.
double CanonicalNaN() {
  uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
  double d;
  memcpy(&d, &bits, 8);
  return d;
}
// Takes the top entry as a value for a script form; false after the unset operand's error.
bool ScriptOperand(VMExecContext& ctx, uint32_t word, uint8_t*& sp, VMValue& v, const char* unset) {
  v.ConstructUnset();
  sp = VM_StackEntryToRValue(ctx, sp, VM_FirstType(word), v);
  // On false the callers return at once with the updated sp and push no result.
  if (ctx.stopped) return false;
  if (v.Kind() == VALUE_UNSET) Script_ThrowReferenceError(unset);
  return true;
}

// Replaces the entry at sp (of `size` bytes) by a real RValue.
uint8_t* ReplaceWithReal(VMExecContext& ctx, uint8_t* sp, int32_t size, double d) {
  // The stack grows towards lower addresses, so adding size steps over the old entry before the
  // push. Callers that have already taken the entry pass 0.
  return VM_PushReal(ctx, sp + size, d);
}

// Negation, or the complement of the real's 64-bit truncation.
inline double UnaryReal(bool neg, double d) { return neg ? -d : double(~Real_TruncInt64(d)); }

// Typed neg and not, in place. `neg` selects the operation.
uint8_t* TypedUnary(VMExecContext& ctx, uint32_t word, uint8_t* sp, bool neg) {
  const uint32_t type = VM_FirstType(word);
  const char* stringFatal = neg ? "DoNeg :: Execution Engine - Cannot operate on string type"
                                : "DoNot :: Execution Engine - Cannot operate on string type";
  // Other types stay as they are; the debugger's strings are strings too.
  if (type > VM_TYPE_DEBUG_STRING) return sp;
  VM_CheckEntry(ctx, sp, type);
  if (ctx.stopped) return sp;
  switch (type) {
    // The result has the width of the operand, so it overwrites the entry and sp stays put. For
    // 2.5, neg stores -2.5, while not truncates to 2, complements to -3 and stores -3.0.
    case VM_TYPE_DOUBLE: StoreAt(sp, UnaryReal(neg, RealAt(sp))); return sp;
    case VM_TYPE_FLOAT: {
      float f = LoadAt<float>(sp);
      // A float is complemented through 32 bits, not the 64 that UnaryReal uses for doubles.
      StoreAt(sp, neg ? -f : float(~Real_TruncInt32(double(f))));
      return sp;
    }
    case VM_TYPE_INT: {
      int32_t i = Int32At(sp);
      StoreAt(sp, neg ? Neg32(i) : ~i);
      return sp;
    }
    case VM_TYPE_BOOL: {
      int32_t i = Int32At(sp);
      // For a typed bool, not is logical: 0 becomes 1 and any other value becomes 0. Negation
      // stays arithmetic, so 1 becomes -1.
      StoreAt(sp, neg ? Neg32(i) : int32_t(i == 0));
      return sp;
    }
    case VM_TYPE_LONG: {
      int64_t l = Int64At(sp);
      StoreAt(sp, neg ? Neg64(l) : ~l);
      return sp;
    }
    case VM_TYPE_STRING:
    case VM_TYPE_DEBUG_STRING: {
      VMString s;
      sp = VM_TakeString(ctx, sp, s.s);
      // A string cannot be changed in place: its entry is taken off, its text is read as a number,
      // and the outcome is pushed as a real whatever the text looked like.
      double d = VM_TextToReal(ctx, s.Text(), stringFatal);
      return VM_PushReal(ctx, sp, UnaryReal(neg, d));
    }
    default: break;
  }
  // Types without a case above are read as a variable. Numeric kinds change only their payload and
  // keep their kind, and StoreValue writes them back at the end; the error kinds return before
  // that and leave the entry as it was.
  RValue v;
  LoadValue(v, sp);
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: v.val = UnaryReal(neg, v.val); break;
    case VALUE_INT32: v.v32 = neg ? Neg32(v.v32) : ~v.v32; break;
    case VALUE_INT64: v.v64 = neg ? Neg64(v.v64) : ~v.v64; break;
    case VALUE_STRING: {
      VMValue taken;
      // Taking the value moves sp past the entry and makes taken its holder while the text is
      // parsed. That is why ReplaceWithReal gets size 0: the entry must not be skipped twice.
      sp = VM_TakeValue(ctx, sp, taken);
      double d = VM_TextToReal(ctx, VM_ValueText(taken), stringFatal);
      return ReplaceWithReal(ctx, sp, 0, UnaryReal(neg, d));
    }
    case VALUE_ARRAY:
      VM_FatalError(ctx, neg ? "DoNeg :1: illegal array use" : "DoNot :: illegal array use");
      return sp;
    case VALUE_PTR:
      VM_FatalError(ctx, neg ? "DoNeg :1: illegal pointer use" : "DoNot :: Malformed variable");
      return sp;
    case VALUE_UNDEFINED:
      VM_FatalError(ctx, neg ? "DoNeg :1: undefined value" : "DoNot :: Malformed variable");
      return sp;
    case VALUE_REF:
      VM_FatalError(ctx, neg ? "DoNeg :1: illegal reference use" : "DoNot :: Malformed variable");
      return sp;
    default:
      VM_FatalError(ctx, neg ? "DoNeg :1: Malformed variable" : "DoNot :: Malformed variable");
      return sp;
  }
  StoreValue(sp, v);
  return sp;
}

// ---- conv -------------------------------------------------------------------------------------

SharedString* Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
SharedString* Formatted(const char* format, ...) {
  char buffer[64];
  va_list ap;
  va_start(ap, format);
  // vsnprintf cuts at the buffer size and terminates the text. The longest int64 needs 20
  // characters, so the integer formats fit with room to spare.
  vsnprintf(buffer, sizeof buffer, format, ap);
  va_end(ap);
  return SharedString::Create(buffer);
}

int64_t TextInt64(const char* text) {
  // The flag is not needed, because a rejected text has been reported by then and yields 0.
  bool failed;
  return String_ToInt64Report(text, true, &failed);
}

uint8_t* TypedConv(VMExecContext& ctx, uint32_t word, uint8_t* sp) {
  const uint32_t from = VM_FirstType(word), to = VM_SecondType(word);
  VMOperand src;
  // The operand leaves the stack before it is examined, so the error exits below return an sp that
  // is already past it.
  sp = VM_TakeOperand(ctx, sp, from, src);
  if (ctx.stopped) return sp;
  // A variable is first reduced to the class of what it holds, so the code below deals with plain
  // classes only. A bool inside a variable becomes a double here, so it converts to the string
  // "1", whereas a typed bool gives "true".
  if (src.cls == VMC_V) {
    const RValue& v = src.value;
    switch (v.Kind()) {
      case VALUE_REAL: case VALUE_BOOL: src.cls = VMC_D; src.d = v.val; break;
      case VALUE_STRING:
        src.cls = VMC_S;
        // The text is only borrowed; src.value keeps it alive until the function returns.
        src.text = VM_ValueText(v);
        break;
      case VALUE_INT32: case VALUE_REF: src.cls = VMC_I; src.i = v.v32; break;
      case VALUE_INT64: case VALUE_PTR: case VALUE_OBJECT: src.cls = VMC_L; src.l = v.v64; break;
      case VALUE_UNDEFINED: case VALUE_NULL:
        // Undefined and null can only be converted to bool. The answer then comes from the 32-bit
        // payload being nonzero.
        if (to != VM_TYPE_BOOL) {
          VM_FatalError(ctx, "DoConv :1: illegal undefined/null use");
          return sp;
        }
        src.cls = VMC_B;
        src.i = v.v32;
        break;
      case VALUE_ARRAY: VM_FatalError(ctx, "DoConv :1: illegal array use"); return sp;
      case VALUE_UNSET: VM_FatalError(ctx, "DoConv :1: Could not find variable"); return sp;
      default: VM_FatalError(ctx, "DoConv :1: Malformed variable"); return sp;
    }
  }
  // Both tests rely on the order of the constants: classes after VMC_S and target types after
  // VM_TYPE_STRING have no conversion here.
  if (src.cls > VMC_S || to > VM_TYPE_STRING) {
    VM_FatalError(ctx, "DoConv :: Execution Error");
    return sp;
  }
  // The source as each kind of number; texts convert with their reports.
  double d = 0;
  int64_t l = 0;
  bool truth = false;
  // Truth depends on the source. Reals must exceed 0.5, so 0.5 is false and 0.6 is true; integers
  // must be above 0, so -1 is false; a typed bool is true for any nonzero value. Strings skip this
  // step and are parsed by the target's case.
  switch (src.cls) {
    case VMC_D: d = src.d; l = Real_TruncInt64(d); truth = d > 0.5; break;
    case VMC_F: d = double(src.f); l = Real_TruncInt64(d); truth = d > 0.5; break;
    case VMC_I: d = double(src.i); l = src.i; truth = src.i > 0; break;
    case VMC_L: d = double(src.l); l = src.l; truth = src.l > 0; break;
    case VMC_B: truth = src.i != 0; d = truth ? 1.0 : 0.0; l = truth ? 1 : 0; break;
    default: break;
  }
  VMResult r;
  switch (to) {
    case VM_TYPE_DOUBLE:
      r.cls = VMC_D;
      r.d = src.cls == VMC_S ? VM_TextToReal(ctx, src.text, nullptr) : d;
      break;
    case VM_TYPE_FLOAT: {
      // A float source is passed on unchanged. The result goes out through VM_PushInt as its raw 4
      // bytes, since a float entry is as wide as an int entry and no numeric conversion may
      // happen.
      float f = src.cls == VMC_S ? float(VM_TextToReal(ctx, src.text, nullptr)) : src.cls == VMC_F ? src.f : float(d);
      int32_t bits;
      memcpy(&bits, &f, 4);
      return VM_PushInt(ctx, sp, bits);
    }
    case VM_TYPE_INT:
      r.cls = VMC_I;
      // Reals are truncated, so 3.9 gives 3, while int64 sources and parsed texts keep their low
      // 32 bits.
      if (src.cls == VMC_S) r.i = int32_t(TextInt64(src.text));
      else if (src.cls == VMC_D || src.cls == VMC_F) r.i = Real_TruncInt32(d);
      else if (src.cls == VMC_B) r.i = truth ? 1 : 0;
      else r.i = int32_t(l);
      break;
    case VM_TYPE_LONG:
      r.cls = VMC_L;
      r.l = src.cls == VMC_S ? TextInt64(src.text) : l;
      break;
    case VM_TYPE_BOOL: {
      r.cls = VMC_B;
      bool failed;
      r.i = (src.cls == VMC_S ? String_ToBoolReport(src.text, true, &failed) : truth) ? 1 : 0;
      break;
    }
    case VM_TYPE_STRING:
      r.cls = VMC_S;
      switch (src.cls) {
        // %g keeps six significant digits and drops trailing zeros: 2.0 becomes "2" and 1234567.0
        // becomes "1.23457e+06".
        case VMC_D: case VMC_F: r.s = Formatted("%g", d); break;
        case VMC_I: r.s = Formatted("%d", src.i); break;
        case VMC_L: r.s = Formatted("%lld", (long long)src.l); break;
        case VMC_B: r.s = SharedString::Create(truth ? "true" : "false"); break;
        default:
          // The string moves into the result.
          if (src.declared == VM_TYPE_VAR) {
            // The variable keeps its own reference to the string, so the result needs one more.
            // The typed branch hands over its only reference instead and clears the source, which
            // leaves a single owner.
            r.s = src.value.pString;
            if (r.s) r.s->AddRef();
          } else {
            r.s = src.string.s;
            src.string.s = nullptr;
          }
          // A null string turns into an empty one, so the result carries a record.
          if (!r.s) r.s = SharedString::Create("");
          break;
      }
      break;
    case VM_TYPE_VAR: {
      RValue v;
      v.v64 = 0;
      v.flags = 0;
      switch (src.cls) {
        // Int and float sources turn into reals, so int 7 becomes 7.0. Only a 64-bit source stays
        // an integer inside the variable.
        case VMC_D: case VMC_F: case VMC_I: v.val = d; v.kind = VALUE_REAL; break;
        case VMC_L: v.v64 = src.l; v.kind = VALUE_INT64; break;
        case VMC_B: v.val = truth ? 1.0 : 0.0; v.kind = VALUE_BOOL; break;
        default:
          if (src.declared == VM_TYPE_VAR) {
            // Release gives up the value's ownership and the bytes are copied whole, so kind,
            // flags and any reference move to v without a second count.
            RValue taken = src.value.Release();
            memcpy(static_cast<void*>(&v), &taken, sizeof v);
          } else {
            v.pString = src.string.s;
            src.string.s = nullptr;
            v.kind = VALUE_STRING;
          }
          break;
      }
      return VM_PushValue(ctx, sp, v);
    }
    default: break;
  }
  return VM_PushResult(ctx, sp, r, false);
}

}  // namespace

VM_HANDLER(DoNeg) {
  // Mode 1 is the script's minus and mode 2 its unary plus, which converts to a number and leaves
  // the sign alone. Other modes take the typed path.
  switch (VM_Mode(word)) {
    case 1:
    case 2: {
      const bool plus = VM_Mode(word) == 2;
      VMValue v, n;
      if (!ScriptOperand(ctx, word, sp, v,
                         plus ? "could not find lhs variable in unary - #2"
                              : "could not find lhs variable in unary-"))
        return sp;
      // Zero means n holds the number. Status 1 is reported here, and any nonzero status ends the
      // instruction with no result pushed.
      int status = RValue_ToNumber(&n, &v, false);
      if (status == 1) Error_Report("Unary - could not convert expr to a number");
      if (status != 0) return sp;
      double x = VM_NumberOf(n);
      if (!plus) x = std::isnan(x) ? CanonicalNaN() : -x;
      return VM_PushReal(ctx, sp, x);
    }
    default: return TypedUnary(ctx, word, sp, true);
  }
}

VM_HANDLER(DoNot) {
  switch (VM_Mode(word)) {
    case 1: {
      VMValue v;
      if (!ScriptOperand(ctx, word, sp, v, "could not find lhs variable in logical not")) return sp;
      // The answer is pushed as a plain int of 0 or 1, not as a variable.
      return VM_PushInt(ctx, sp, JS_ToBoolean(&v) ? 0 : 1);
    }
    case 2: {
      VMValue v, n;
      if (!ScriptOperand(ctx, word, sp, v, "could not find lhs variable in binary not")) return sp;
      int status = JS_ToInt32(&n, &v);
      if (status == 1) Error_Report("Unary ~ could not convert expr to a number");
      if (status != 0) return sp;
      // The complement is taken in 32 bits and pushed as a real: 5 gives -6.0.
      return VM_PushReal(ctx, sp, double(~int32_t(int64_t(VM_NumberOf(n)))));
    }
    default: return TypedUnary(ctx, word, sp, false);
  }
}

VM_HANDLER(DoConv) {
  // The mode is tested bit by bit here, unlike in neg and not. Bit 0 asks for a truth value and
  // wins when both are set, bit 1 asks for a number, and neither selects the typed conversion.
  const uint32_t mode = VM_Mode(word);
  if (mode & 1) {
    VMValue v;
    if (!ScriptOperand(ctx, word, sp, v, "could not find lhs variable on conv")) return sp;
    return VM_PushInt(ctx, sp, JS_ToBoolean(&v) ? 1 : 0);
  }
  if (mode & 2) {
    VMValue v, n;
    if (!ScriptOperand(ctx, word, sp, v, "could not find lhs variable on conv")) return sp;
    int status = RValue_ToNumber(&n, &v, false);
    if (status == 1) Error_Report("DoConv - could not convert expr to a number");
    if (status != 0) return sp;
    return VM_PushReal(ctx, sp, VM_NumberOf(n));
  }
  return TypedConv(ctx, word, sp);
}

VM_HANDLER(DoConvIntToVarFast) {
  int32_t i;
  sp = VM_TakeInt(ctx, sp, i);
  if (ctx.stopped) return sp;
  // Gives the same real that TypedConv makes of an int for a variable target, 7 becoming 7.0,
  // without decoding the instruction's types.
  return VM_PushReal(ctx, sp, double(i));
}
