// Value operators and comparison.
#include "runtime/core/value_ops.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/convert.h"
#include "runtime/core/error_report.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/int_arith.h"
#include "runtime/core/memory/memory.h"

// Binary operators return values by copy of a local: RValue is a plain 16-byte record whose
// implicit copy is the intended bitwise hand-over of ownership.
#pragma GCC diagnostic ignored "-Wdeprecated-copy"

double g_CompareEpsilon = 0.00001;
namespace {
// math_set_epsilon is the game's: the next game compares with the default tolerance.
const GameReset kDefaultEpsilon("comparison tolerance", [] { g_CompareEpsilon = 0.00001; });
}  // namespace
// Reads the tolerance shared by the whole runtime. The comparison operators pick it up through Cmp
// at the moment of each call, while a direct call of RValue_Compare uses the eps its caller
// passes.
double Math_GetEpsilon() { return g_CompareEpsilon; }
// Stores the value as given, with no range check. It takes effect from the next operator
// comparison and stays until it is set again or the reset registered above puts 0.00001 back.
void Math_SetEpsilon(double epsilon) { g_CompareEpsilon = epsilon; }

namespace {

// The largest text a string record can describe (length is 31 bits).
constexpr uint64_t kMaxStringLength = 0x7FFFFFFEu;

// The real of a right operand: its payload when it is exactly a real, else the conversion.
inline double RealOf(const RValue& r) { return r.kind == VALUE_REAL ? r.val : RValue_ToReal(&r); }

// The release must come before the store, because Free zeroes the payload and sets the kind to
// undefined. So d has to be worked out by the caller beforehand: it may come from the very string
// released here. The flags word of a number is left as it was; that of an owning value is cleared
// by Free.
inline void MakeReal(RValue& a, double d) {
  if (a.IsOwning()) RValue::Free(a);
  a.val = d;
  a.kind = VALUE_REAL;
}
// Releases nothing, so a must not hold a reference; the callers here reach it only from the int32
// cases. Clearing v64 first leaves the four payload bytes beside v32 at zero, so nothing of the
// former payload remains in them.
inline void MakeInt32(RValue& a, int32_t v) {
  a.v64 = 0;
  a.v32 = v;
  a.kind = VALUE_INT32;
}
// As with MakeInt32, a must hold a plain number, since its old payload is overwritten without a
// release. An int32 operand widens to this kind when its partner is an int64.
inline void MakeInt64(RValue& a, int64_t v) {
  a.v64 = v;
  a.kind = VALUE_INT64;
}
template <typename T>
inline int Sign(T d) {
  // Reduces a difference of any size to -1, 0 or 1. The ordering operators test for exactly these
  // numbers, so a raw strcmp result or an integer difference cannot be handed to them directly.
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// Replaces a by the text of str repeated n times (the size is checked by String_Repeat).
void RepeatString(RValue& a, const RValue& str, int32_t n) {
  const char* text = (str.pString && str.pString->text) ? str.pString->text : nullptr;
  // Build the record before releasing a: str may live inside a.
  SharedString* rec = String_Repeat(text, n);
  // String_Repeat has already reported the failure. If that report returns, a still holds its old
  // value, because nothing has been released yet.
  if (!rec) return;
  if (a.IsOwning()) RValue::Free(a);
  a.pString = rec;
  a.flags = 0;
  a.kind = VALUE_STRING;
}

// A checked divisor for %: 0 and NaN report "unable to mod by 0".
bool CheckedDivisor(const RValue& b, double* out) {
  // Converts the divisor once and hands the result back, so the caller does not convert it again.
  // On failure *out stays unwritten, and callers must use it only after a true result; they leave
  // their left operand unchanged otherwise.
  double d = RealOf(b);
  if (d == 0.0 || std::isnan(d)) {
    Error_Report("unable to mod by 0");
    return false;
  }
  *out = d;
  return true;
}

}  // namespace

// Writes exactly total bytes and no terminator. If total is not a multiple of len the last
// repetition is cut, and a total below len copies just the start of the text. The output must not
// overlap the text.
void String_FillRepeated(char* out, size_t total, const char* text, size_t len) {
  if (total == 0 || len == 0) return;
  size_t made = std::min(len, total);
  memcpy(out, text, made);
  // Each copy doubles what is made, so the work is a few dozen memcpy calls of growing size
  // whatever the count: the time goes with the bytes written, not with the repetitions.
  while (made < total) {
    // The step never exceeds what is already written, so source and target of the memcpy cannot
    // overlap. For "abc" repeated 5 times (total 15) made goes 3, 6, 12, and the last step copies
    // only the 3 bytes left.
    const size_t step = std::min(made, total - made);
    memcpy(out + made, out, step);
    made += step;
  }
}

// Returns a new record with one reference, which the caller takes over. Null means only that an
// error was reported: a count of zero or less, a null text and an empty text all give an empty
// string record instead.
SharedString* String_Repeat(const char* text, int32_t n) {
  uint64_t len = text ? strlen(text) : 0;
  if (n <= 0 || len == 0) return SharedString::Create("");
  // Multiplied in 64 bits so that the limit is tested on the true size. A text of 1,000,000 bytes
  // repeated 5,000 times needs 5,000,000,000 bytes, which would wrap in 32 bits and could slip
  // under the limit.
  uint64_t total = len * uint64_t(n);
  if (total > kMaxStringLength) {
    Error_Report("unable to repeat string: result of %llu bytes is too long",
                 (unsigned long long)total);
    return nullptr;
  }
  // Allocate writes the terminator behind the text, so the fill below covers only the total bytes
  // in front of it.
  SharedString* rec = SharedString::Allocate(size_t(total));
  if (!rec) {
    Error_Report("unable to repeat string: no memory for a result of %llu bytes", (unsigned long long)total);
    return nullptr;
  }
  String_FillRepeated(rec->text, size_t(total), text, size_t(len));
  return rec;
}

// Builds a fresh record and leaves both inputs alone, so either may belong to a string the caller
// releases afterwards. Null inputs count as empty. The result carries one reference for the
// caller; null means the failure has been reported.
SharedString* String_Join(const char* left, const char* right) {
  const char* l = left ? left : "";
  const char* r = right ? right : "";
  size_t ll = strlen(l), rl = strlen(r);
  if (uint64_t(ll) + rl > kMaxStringLength) {
    Error_Report("unable to add strings: result is too long");
    return nullptr;
  }
  SharedString* rec = SharedString::Allocate(ll + rl);
  if (!rec) {
    Error_Report("unable to add strings: no memory for a result of %zu bytes", ll + rl);
    return nullptr;
  }
  // The lengths were measured before the allocation and are used for the copies, so neither text
  // is scanned again. "ab" and "cde" go to offsets 0 and 2 of a 5-byte text whose terminator
  // Allocate has already written.
  memcpy(rec->text, l, ll);
  memcpy(rec->text + ll, r, rl);
  return rec;
}

// Renders both operands with their kind numbers for the message. Operators with a single operand
// pass it as both sides. It may return, in which case the calling operator leaves its left operand
// as it was.
void Code_ReportOperatorTypeError(const char* op, const RValue* left, const RValue* right) {
  TextBuilder l{}, r{};
  l.AppendValue(left);
  r.AppendValue(right);
  // The texts are copied to the stack so that nothing leaks when the report throws.
  char lt[256], rt[256];
  // Each text is cut to 255 characters plus the terminator, which bounds the message however long
  // a string operand is. Both builders are freed before Error_Report, because code after a
  // throwing report would not run.
  snprintf(lt, sizeof lt, "%s", l.Text());
  snprintf(rt, sizeof rt, "%s", r.Text());
  l.Free();
  r.Free();
  Error_Report("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, lt,
               int(left->kind & KIND_MASK), rt, int(right->kind & KIND_MASK));
}

// ---- compound operators -------------------------------------------------------------------------

RValue& operator*=(RValue& a, const RValue& b) {
  // A number on the left and a string on the right means repetition: 3 * "ab" gives "ababab". The
  // reverse order is not repetition; a string on the left falls through to the type error in the
  // switch below.
  uint32_t k = a.kind;
  if ((k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL) &&
      b.Kind() == VALUE_STRING) {
    RepeatString(a, b, RValue_ToInt32(&a));
    return a;
  }
  switch (a.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: a.val *= RealOf(b); break;
    // Two integers stay integers, widening to int64 when either side is one. Any other partner, a
    // bool included, makes the result a real. The left operand is read into a local before
    // MakeReal overwrites the payload.
    case VALUE_INT32:
      if (b.Kind() == VALUE_INT32) MakeInt32(a, Mul32(a.v32, b.v32));
      else if (b.Kind() == VALUE_INT64) MakeInt64(a, Mul64(a.v32, b.v64));
      else { double l = a.v32; MakeReal(a, l * RealOf(b)); }
      break;
    case VALUE_INT64:
      if (b.Kind() == VALUE_INT32) MakeInt64(a, Mul64(a.v64, b.v32));
      else if (b.Kind() == VALUE_INT64) MakeInt64(a, Mul64(a.v64, b.v64));
      else { double l = double(a.v64); MakeReal(a, l * RealOf(b)); }
      break;
    default: Code_ReportOperatorTypeError("*=", &a, &b); break;
  }
  return a;
}

// The left kind decides the operation. A string on the left accepts only a string, while a number
// on the left converts whatever stands on the right: a real 1 plus the string "2" is 3, but "2"
// plus 1 is reported as an error.
RValue& operator+=(RValue& a, const RValue& b) {
  switch (a.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: a.val += RealOf(b); break;
    case VALUE_STRING: {
      if (b.Kind() != VALUE_STRING) {
        Error_Report("unable to add a number to string");
        break;
      }
      // The joined record is complete before a is released, so a += a works, and a failed join
      // leaves a untouched. The new record arrives with its one reference, which a takes over
      // without a further AddRef.
      SharedString* rec = String_Join(a.pString ? a.pString->text : nullptr,
                                      b.pString ? b.pString->text : nullptr);
      if (!rec) break;
      RValue::Free(a);
      a.pString = rec;
      a.flags = 0;
      a.kind = VALUE_STRING;
      break;
    }
    case VALUE_INT32:
      if (b.Kind() == VALUE_REAL) MakeReal(a, double(a.v32) + b.val);
      else if (b.Kind() == VALUE_INT64) MakeInt64(a, Add64(a.v32, b.v64));
      else MakeInt32(a, Add32(a.v32, RValue_ToInt32(&b)));
      break;
    case VALUE_INT64:
      if (b.Kind() == VALUE_REAL) MakeReal(a, double(a.v64) + b.val);
      else MakeInt64(a, Add64(a.v64, RValue_ToInt64(&b)));
      break;
    default: Code_ReportOperatorTypeError("+=", &a, &b); break;
  }
  return a;
}

// Follows the same kind rules as addition for numbers, but a string on the left is converted to a
// number: "10" minus 4 is the real 6.
RValue& operator-=(RValue& a, const RValue& b) {
  switch (a.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: a.val -= RealOf(b); break;
    case VALUE_STRING: {
      // Both operands are converted before MakeReal releases the string of a. With a -= a the
      // right operand is the same value and would otherwise be read after its release.
      double l = RValue_ToReal(&a);
      double r = RealOf(b);
      MakeReal(a, l - r);
      break;
    }
    case VALUE_INT32:
      if (b.Kind() == VALUE_REAL) MakeReal(a, double(a.v32) - b.val);
      else if (b.Kind() == VALUE_INT64) MakeInt64(a, Sub64(a.v32, b.v64));
      else MakeInt32(a, Sub32(a.v32, RValue_ToInt32(&b)));
      break;
    case VALUE_INT64:
      if (b.Kind() == VALUE_REAL) MakeReal(a, double(a.v64) - b.val);
      else MakeInt64(a, Sub64(a.v64, RValue_ToInt64(&b)));
      break;
    default: Code_ReportOperatorTypeError("-=", &a, &b); break;
  }
  return a;
}

// Whether a zero divisor is an error depends on the kinds. Integer by integer reports it, since
// there is no integer result for it; any division done in reals follows floating-point rules, so a
// real 1 divided by 0 is infinity with no report.
RValue& operator/=(RValue& a, const RValue& b) {
  switch (a.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
      if (b.Kind() == VALUE_PTR) Code_ReportOperatorTypeError("/=", &a, &b);
      else a.val /= RealOf(b);
      break;
    case VALUE_STRING: {
      double l = RValue_ToReal(&a);
      double r = RealOf(b);
      MakeReal(a, l / r);
      break;
    }
    // Integer by integer stays an integer, and an int64 on either side makes the result int64.
    // Dividing by a real gives a real: int32 7 by the real 2 is 3.5.
    case VALUE_INT32:
      if (b.Kind() == VALUE_INT32) {
        if (b.v32 == 0) Error_Report("divide by zero");
        else MakeInt32(a, Div32(a.v32, b.v32));
      } else if (b.Kind() == VALUE_INT64) {
        if (b.v64 == 0) Error_Report("divide by zero");
        else MakeInt64(a, Div64(a.v32, b.v64));
      } else {
        double l = a.v32;
        MakeReal(a, l / RealOf(b));
      }
      break;
    case VALUE_INT64:
      if (b.Kind() == VALUE_PTR) {
        Code_ReportOperatorTypeError("/=", &a, &b);
      } else if (b.Kind() == VALUE_INT32 || b.Kind() == VALUE_INT64) {
        // Widening an int32 divisor first lets one zero test and one Div64 serve both integer
        // kinds.
        int64_t d = b.Kind() == VALUE_INT32 ? int64_t(b.v32) : b.v64;
        if (d == 0) Error_Report("divide by zero");
        else MakeInt64(a, Div64(a.v64, d));
      } else {
        double l = double(a.v64);
        MakeReal(a, l / RealOf(b));
      }
      break;
    default: Code_ReportOperatorTypeError("/=", &a, &b); break;
  }
  return a;
}

RValue& operator%=(RValue& a, const RValue& b) {
  double d;
  switch (a.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
      if (b.Kind() == VALUE_PTR) Code_ReportOperatorTypeError("%=", &a, &b);
      else if (CheckedDivisor(b, &d)) a.val = std::fmod(a.val, d);
      break;
    case VALUE_STRING:
      // The divisor is converted and checked while a still holds its string, so a rejected divisor
      // leaves the string in place.
      if (CheckedDivisor(b, &d)) {
        double l = RValue_ToReal(&a);
        MakeReal(a, std::fmod(l, d));
      }
      break;
    case VALUE_INT32:
      if (b.Kind() == VALUE_PTR) {
        Code_ReportOperatorTypeError("%=", &a, &b);
      } else if (b.Kind() == VALUE_INT32) {
        if (b.v32 == 0) Error_Report("unable to mod by 0");
        else MakeInt32(a, Mod32(a.v32, b.v32));
      } else if (b.Kind() == VALUE_INT64) {
        if (b.v64 == 0) Error_Report("unable to mod by 0");
        else MakeInt64(a, Mod64(a.v32, b.v64));
      } else if (CheckedDivisor(b, &d)) {
        MakeReal(a, std::fmod(double(a.v32), d));
      }
      break;
    case VALUE_INT64:
      if (b.Kind() == VALUE_PTR) {
        Code_ReportOperatorTypeError("%=", &a, &b);
      } else if (b.Kind() == VALUE_INT32 || b.Kind() == VALUE_INT64) {
        int64_t m = b.Kind() == VALUE_INT32 ? int64_t(b.v32) : b.v64;
        if (m == 0) Error_Report("unable to mod by 0");
        else MakeInt64(a, Mod64(a.v64, m));
      } else if (CheckedDivisor(b, &d)) {
        MakeReal(a, std::fmod(double(a.v64), d));
      }
      break;
    default: Code_ReportOperatorTypeError("%=", &a, &b); break;
  }
  return a;
}

// Integers keep their kind, a bool becomes a real (true turns into 2), and a string is converted
// and replaced by a real. Other kinds are reported and left unchanged.
RValue& operator++(RValue& a) {
  switch (a.Kind()) {
    case VALUE_REAL: a.val += 1.0; break;
    case VALUE_BOOL: a.val += 1.0; a.kind = VALUE_REAL; break;
    case VALUE_STRING: { double d = RValue_ToReal(&a); MakeReal(a, d + 1.0); break; }
    case VALUE_INT32: MakeInt32(a, Add32(a.v32, 1)); break;
    case VALUE_INT64: MakeInt64(a, Add64(a.v64, 1)); break;
    default: Code_ReportOperatorTypeError("++", &a, &a); break;
  }
  return a;
}

RValue& operator--(RValue& a) {
  switch (a.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: a.val -= 1.0; break;
    case VALUE_STRING: { double d = RValue_ToReal(&a); MakeReal(a, d - 1.0); break; }
    case VALUE_INT32: MakeInt32(a, Sub32(a.v32, 1)); break;
    case VALUE_INT64: MakeInt64(a, Sub64(a.v64, 1)); break;
    default: Code_ReportOperatorTypeError("--", &a, &a); break;
  }
  return a;
}

// Adds a native int without first making a value of it, so an int32 stays an int32: 7 plus 1 is
// int32 8. The switch tests the raw kind word, so a word with bits above the kind mask goes to the
// type error.
RValue& operator+=(RValue& a, int n) {
  switch (a.kind) {
    case VALUE_REAL:
    case VALUE_BOOL: a.val += n; break;
    case VALUE_STRING: Error_Report("unable to add a number to string"); break;
    case VALUE_INT32: MakeInt32(a, Add32(a.v32, n)); break;
    case VALUE_INT64: MakeInt64(a, Add64(a.v64, n)); break;
    default: {
      RValue r;
      r.ConstructFromDouble(n);
      r.flags = 0;
      Code_ReportOperatorTypeError("+=", &a, &r);
      break;
    }
  }
  return a;
}

// The fractional part must survive, so here an int32 or int64 becomes a real: int32 7 plus 0.5 is
// 7.5.
RValue& operator+=(RValue& a, double n) {
  switch (a.kind) {
    case VALUE_REAL:
    case VALUE_BOOL: a.val += n; break;
    case VALUE_STRING: Error_Report("unable to add a number to string"); break;
    case VALUE_INT32: MakeReal(a, double(a.v32) + n); break;
    case VALUE_INT64: MakeReal(a, double(a.v64) + n); break;
    default: {
      // A temporary is needed only because the report takes its operands as values. Its flags are
      // cleared by hand since ConstructFromDouble does not set them.
      RValue r;
      r.ConstructFromDouble(n);
      r.flags = 0;
      Code_ReportOperatorTypeError("+=", &a, &r);
      break;
    }
  }
  return a;
}

// ---- binary operators -------------------------------------------------------------------------

namespace {
// Wraps a native number as a full value. It owns nothing, so the temporaries made by the mixed
// operators below need no release.
inline RValue RealValue(double d) {
  RValue v;
  v.ConstructFromDouble(d);
  v.flags = 0;
  return v;
}
// Copy of a with op applied; the copy is released when op throws.
template <typename Op>
inline RValue Derived(const RValue& a, const RValue& b, Op op) {
  // The copy takes its own reference, so the compound operator can release it without touching a.
  // For "ab" + "cd" the left record's count goes from 1 to 2 and back to 1, while the result holds
  // a new record. If an operator reports an error and returns, the result is the copy of a.
  RValue r;
  r.CopyConstruct(a);
  try {
    op(r, b);
  } catch (...) {
    // The no-throw release keeps a second exception from replacing the one in flight, which is
    // then passed on unchanged.
    RValue::FreeIfOwningNoThrow(r);
    throw;
  }
  return r;
}
// These tests name the exact results they accept. A comparison that yields anything other than -1,
// 0 or 1 is therefore false for all four orderings, not just for some of them.
inline bool Lt(int c) { return c == -1; }
inline bool Le(int c) { return c == 0 || c == -1; }
inline bool Gt(int c) { return c == 1; }
inline bool Ge(int c) { return c == 0 || c == 1; }
// Mode 1, used by the orderings, reports strings that do not convert and arrays compared with
// numbers. Mode 0, used by == and !=, stays quiet: "abc" < 5 is an error, "abc" == 5 is simply
// false.
inline int Cmp(const RValue& a, const RValue& b, int mode) {
  return RValue_Compare(&a, &b, g_CompareEpsilon, mode);
}
}  // namespace

RValue operator*(const RValue& a, const RValue& b) { return Derived(a, b, [](RValue& r, const RValue& x) { r *= x; }); }
RValue operator+(const RValue& a, const RValue& b) { return Derived(a, b, [](RValue& r, const RValue& x) { r += x; }); }
RValue operator-(const RValue& a, const RValue& b) { return Derived(a, b, [](RValue& r, const RValue& x) { r -= x; }); }
RValue operator/(const RValue& a, const RValue& b) { return Derived(a, b, [](RValue& r, const RValue& x) { r /= x; }); }
RValue operator%(const RValue& a, const RValue& b) { return Derived(a, b, [](RValue& r, const RValue& x) { r %= x; }); }
bool operator<(const RValue& a, const RValue& b) { return Lt(Cmp(a, b, 1)); }
bool operator<=(const RValue& a, const RValue& b) { return Le(Cmp(a, b, 1)); }
bool operator>(const RValue& a, const RValue& b) { return Gt(Cmp(a, b, 1)); }
bool operator>=(const RValue& a, const RValue& b) { return Ge(Cmp(a, b, 1)); }
bool operator==(const RValue& a, const RValue& b) { return Cmp(a, b, 0) == 0; }
bool operator!=(const RValue& a, const RValue& b) { return Cmp(a, b, 0) != 0; }

// Goes to the native int overload of += to keep int32 and int64 results integral, and so repeats
// the release on a throw that Derived does for value operands.
RValue operator+(const RValue& a, int n) {
  RValue r;
  r.CopyConstruct(a);
  try { r += n; } catch (...) { RValue::FreeIfOwningNoThrow(r); throw; }
  return r;
}
// The int is passed as a real here, so an int32 on the left gives a real: int32 7 minus 1 is the
// real 6, whereas 7 plus 1 through the operator above stays int32 8.
RValue operator-(const RValue& a, int n) { return a - RealValue(n); }
RValue operator*(const RValue& a, int n) { return a * RealValue(n); }
bool operator==(const RValue& a, int n) { return a == RealValue(n); }
bool operator!=(const RValue& a, int n) { return a != RealValue(n); }
bool operator<(const RValue& a, int n) { return a < RealValue(n); }
bool operator<=(const RValue& a, int n) { return a <= RealValue(n); }
bool operator>(const RValue& a, int n) { return a > RealValue(n); }
bool operator>=(const RValue& a, int n) { return a >= RealValue(n); }

RValue operator+(const RValue& a, double n) {
  RValue r;
  r.CopyConstruct(a);
  try { r += n; } catch (...) { RValue::FreeIfOwningNoThrow(r); throw; }
  return r;
}
RValue operator-(const RValue& a, double n) { return a - RealValue(n); }
RValue operator*(const RValue& a, double n) { return a * RealValue(n); }
RValue operator/(const RValue& a, double n) { return a / RealValue(n); }
bool operator==(const RValue& a, double n) { return a == RealValue(n); }
bool operator<(const RValue& a, double n) { return a < RealValue(n); }
bool operator<=(const RValue& a, double n) { return a <= RealValue(n); }
bool operator>(const RValue& a, double n) { return a > RealValue(n); }
bool operator>=(const RValue& a, double n) { return a >= RealValue(n); }

// Built as an int64 and not as a real, because a double cannot hold every integer above 2^53.
// Against an int64 value the comparison is then exact and the tolerance plays no part.
bool operator==(const RValue& a, int64_t n) {
  RValue r;
  r.ConstructFromInt64(n);
  r.flags = 0;
  return a == r;
}

// The number becomes a real on the left, so its rules apply: a string on the right is converted
// for + and -, and repeated for *.
RValue operator+(int n, const RValue& b) { return RealValue(n) + b; }
RValue operator-(int n, const RValue& b) { return RealValue(n) - b; }
RValue operator*(int n, const RValue& b) { return RealValue(n) * b; }
bool operator<(int n, const RValue& b) { return RealValue(n) < b; }
bool operator>=(int n, const RValue& b) { return RealValue(n) >= b; }

RValue operator+(double n, const RValue& b) { return RealValue(n) + b; }
RValue operator-(double n, const RValue& b) { return RealValue(n) - b; }
RValue operator*(double n, const RValue& b) { return RealValue(n) * b; }
RValue operator/(double n, const RValue& b) { return RealValue(n) / b; }

// ---- comparison -------------------------------------------------------------------------------

namespace {

inline int CompareReals(double a, double b, double eps) {
  double d = Real_CompareDifference(a, b, eps);
  // A NaN on one side is turned into a difference just beyond a positive tolerance, so the result
  // is 1 whichever side it is on. Without this the later tests would run on NaN.
  if (std::isnan(d)) d = 2.0 * eps;
  if (std::fabs(d) <= eps) return 0;
  return d < 0 ? -1 : 1;
}
// The callers narrow both sides to float, so the tolerance is applied to a single-precision
// difference. NaN fails both tests and ends as 1.
inline int CompareSingle(float a, float b, double eps) {
  float d = a - b;
  if (std::fabs(double(d)) <= eps) return 0;
  return d < 0 ? -1 : 1;
}
inline const char* TextOf(const RValue& v) {
  return (v.pString && v.pString->text) ? v.pString->text : "";
}
// Integer view of int32 and ref values: the int32 payload or the ref's index.
inline int32_t IntOf(const RValue& v) { return v.v32; }

// The three parse helpers share one contract: false means the text did not convert, *out must not
// be used, and an error was reported only in mode 1. The comparison then answers 1 on whichever
// side the string stands.
bool ParseRealForCompare(const RValue& s, int mode, double* out) {
  if (Text_ParseReal(TextOf(s), out)) return true;
  if (mode == 1) Error_Report("unable to convert string \"%s\" to float", TextOf(s));
  return false;
}
bool ParseIntForCompare(const RValue& s, int mode, int64_t* out) {
  if (Text_ParseInt64(TextOf(s), out)) return true;
  if (mode == 1) Error_Report("unable to convert string \"%s\" to int64", TextOf(s));
  return false;
}
bool ParseBoolForCompare(const RValue& s, int mode, bool* out) {
  if (Text_ParseBool(TextOf(s), out)) return true;
  if (mode == 1) Error_Report("unable to convert string \"%s\" to bool", TextOf(s));
  return false;
}

// The kind pair as one number: 16 x left + right, for kinds 0..15.
constexpr int P(uint32_t a, uint32_t b) { return int(a * 16 + b); }

// The kinds that may not be ordered against an array. The same set also marks the kinds for which
// a comparison with undefined has its own result. Strings and pointers are absent, so those pairs
// end in OtherPair.
bool IsArrayPartner(uint32_t k) {
  return k == VALUE_REAL || k == VALUE_OBJECT || k == VALUE_INT32 || k == VALUE_INT64 ||
         k == VALUE_BOOL || k == VALUE_REF;
}
bool IsUnsetPartner(uint32_t k) {
  return k == VALUE_REAL || k == VALUE_ARRAY || k == VALUE_OBJECT || k == VALUE_INT32 ||
         k == VALUE_INT64 || k == VALUE_BOOL || k == VALUE_REF || k == VALUE_UNSET;
}

// The answer for pairs with no rule of their own: never 0, so such values are never equal. It
// depends on the left kind only.
int OtherPair(uint32_t ka) { return ka == VALUE_REAL ? -1 : 1; }

}  // namespace

// Infinities of the same sign subtract to NaN, and returning 0 makes them equal. Opposite
// infinities give an infinite difference and need no special case. If only one side is NaN the
// result is still NaN, which CompareReals handles.
double Real_CompareDifference(double a, double b, double eps) {
  double d = a - b;
  if (std::isnan(d)) {
    if (std::isinf(a) && std::isinf(b)) return 0.0;
    if (std::isnan(a) && std::isnan(b)) return 2.0 * eps;
  }
  return d;
}

int RValue_Compare(const RValue* pa, const RValue* pb, double eps, int mode) {
  const RValue& a = *pa;
  const RValue& b = *pb;
  uint32_t ka = a.Kind(), kb = b.Kind();
  // Unset has to be dealt with before the switch, as its kind number is far beyond 15. This error
  // is reported in both modes, so even == on an unset variable raises it.
  if (ka == VALUE_UNSET || kb == VALUE_UNSET) {
    uint32_t other = ka == VALUE_UNSET ? kb : ka;
    if (IsUnsetPartner(other)) {
      Error_Report("Cannot compare unset variables");
      return 0;
    }
    return OtherPair(ka);
  }
  // The pair number is unique only while both kinds fit in four bits. A right kind of 16 would
  // carry over and look like the next left kind with a right kind of 0.
  if (ka > 15 || kb > 15) return OtherPair(ka);

  // As an example, int32 (7) against int64 (10) is 7 * 16 + 10 = 122, and the swapped pair is 167.
  // Both orders need their own label, because the sign of the result depends on the side.
  switch (P(ka, kb)) {
    // A bool keeps its payload as the double 1.0 or 0.0, so it shares the comparison of reals.
    case P(VALUE_REAL, VALUE_REAL):
    case P(VALUE_REAL, VALUE_BOOL):
    case P(VALUE_BOOL, VALUE_REAL):
    case P(VALUE_BOOL, VALUE_BOOL): return CompareReals(a.val, b.val, eps);

    case P(VALUE_REAL, VALUE_STRING): {
      double p;
      if (!ParseRealForCompare(b, mode, &p)) return 1;
      return CompareReals(a.val, p, eps);
    }
    case P(VALUE_STRING, VALUE_REAL): {
      double p;
      if (!ParseRealForCompare(a, mode, &p)) return 1;
      return CompareReals(p, b.val, eps);
    }
    case P(VALUE_REAL, VALUE_INT32):
    // Only the low 32 bits of a ref take part, so a sprite ref and a sound ref with index 3 both
    // equal the real 3.
    case P(VALUE_REAL, VALUE_REF): return CompareSingle(float(a.val), float(IntOf(b)), eps);
    case P(VALUE_INT32, VALUE_REAL):
    case P(VALUE_REF, VALUE_REAL): return CompareSingle(float(IntOf(a)), float(b.val), eps);
    case P(VALUE_REAL, VALUE_INT64): {
      double d = a.val - double(b.v64);
      if (std::fabs(d) <= eps) return 0;
      return d < 0 ? -1 : 1;
    }
    case P(VALUE_INT64, VALUE_REAL): {
      double d = double(a.v64) - b.val;
      if (std::fabs(d) <= eps) return 0;
      return d < 0 ? -1 : 1;
    }

    case P(VALUE_STRING, VALUE_STRING): {
      const char* x = (a.pString && a.pString->text) ? a.pString->text : nullptr;
      const char* y = (b.pString && b.pString->text) ? b.pString->text : nullptr;
      // strcmp must not be given a null pointer. A missing text equals an empty one, and so do two
      // missing texts.
      if (x == nullptr || y == nullptr) {
        const char* other = x ? x : y;
        if (other == nullptr || other[0] == '\0') return 0;
        return 1;  // a null text against a non-empty text, in either order
      }
      return Sign(strcmp(x, y));
    }
    case P(VALUE_STRING, VALUE_INT32):
    case P(VALUE_STRING, VALUE_REF): {
      int64_t p;
      if (!ParseIntForCompare(a, mode, &p)) return 1;
      // The text is parsed as int64 and then narrowed to int32, so the comparison is made on the
      // low 32 bits of the parsed number.
      return Sign(Sub32(int32_t(p), IntOf(b)));
    }
    case P(VALUE_INT32, VALUE_STRING):
    case P(VALUE_REF, VALUE_STRING): {
      int64_t p;
      if (!ParseIntForCompare(b, mode, &p)) return 1;
      return Sign(Sub32(IntOf(a), int32_t(p)));
    }
    case P(VALUE_STRING, VALUE_INT64): {
      int64_t p;
      if (!ParseIntForCompare(a, mode, &p)) return 1;
      return Sign(Sub64(p, b.v64));
    }
    case P(VALUE_INT64, VALUE_STRING): {
      int64_t p;
      if (!ParseIntForCompare(b, mode, &p)) return 1;
      return Sign(Sub64(a.v64, p));
    }
    case P(VALUE_STRING, VALUE_BOOL): {
      bool p;
      if (!ParseBoolForCompare(a, mode, &p)) return 1;
      // The payload of a bool is a double, so it is converted to int to match the parsed flag;
      // false then sorts before true.
      return Sign(int(p) - int(b.val));
    }
    case P(VALUE_BOOL, VALUE_STRING): {
      bool p;
      if (!ParseBoolForCompare(b, mode, &p)) return 1;
      return Sign(int(a.val) - int(p));
    }

    case P(VALUE_INT32, VALUE_INT32): return Sign(Sub32(a.v32, b.v32));
    case P(VALUE_INT32, VALUE_INT64):
    case P(VALUE_REF, VALUE_INT64): return Sign(Sub64(int64_t(IntOf(a)), b.v64));
    case P(VALUE_INT32, VALUE_BOOL):
    case P(VALUE_REF, VALUE_BOOL): return Sign(Sub32(IntOf(a), int32_t(b.val)));
    case P(VALUE_BOOL, VALUE_INT32):
    case P(VALUE_BOOL, VALUE_REF): return Sign(Sub32(int32_t(a.val), IntOf(b)));
    case P(VALUE_INT64, VALUE_INT32):
    case P(VALUE_INT64, VALUE_REF): return Sign(Sub64(a.v64, int64_t(IntOf(b))));
    case P(VALUE_INT64, VALUE_INT64): return Sign(Sub64(a.v64, b.v64));
    case P(VALUE_INT64, VALUE_BOOL): return Sign(Sub64(a.v64, int64_t(b.val)));
    case P(VALUE_BOOL, VALUE_INT64): return Sign(Sub64(int64_t(a.val), b.v64));
    // Two refs compare over the whole payload, with the type in the upper half. Sprite 3 and sound
    // 3 are thus different, although each of them equals the number 3.
    case P(VALUE_REF, VALUE_REF): return Sign(Sub64(a.v64, b.v64));

    case P(VALUE_ARRAY, VALUE_ARRAY):
      // Arrays are equal only if they are the same record; their elements are not looked at. A
      // null array is not equal even to another null array, but it does equal undefined in the
      // cases below.
      return (a.pArray != nullptr && a.pArray == b.pArray) ? 0 : 1;
    case P(VALUE_ARRAY, VALUE_UNDEFINED): return a.pArray == nullptr ? 0 : 1;
    case P(VALUE_UNDEFINED, VALUE_ARRAY): return b.pArray == nullptr ? 0 : 1;
    case P(VALUE_UNDEFINED, VALUE_UNDEFINED): return 0;

    case P(VALUE_PTR, VALUE_PTR):
    case P(VALUE_OBJECT, VALUE_OBJECT): {
      uintptr_t x = uintptr_t(a.ptr), y = uintptr_t(b.ptr);
      if (x == y) return 0;
      return x < y ? 1 : -1;  // the lower address compares greater
    }
    default: break;
  }
  // Reached only by pairs without a case above, so array against array or undefined never gets
  // here. In mode 0 the pair is quietly unequal.
  if (ka == VALUE_ARRAY && IsArrayPartner(kb)) {
    if (mode == 1) Error_Report("Illegal array use");
    return 1;
  }
  if (kb == VALUE_ARRAY && IsArrayPartner(ka)) {
    if (mode == 1) Error_Report("Illegal array use");
    return 1;
  }
  // These pairs have a result of their own, so a caller of RValue_Compare can tell undefined
  // against a number from an ordinary inequality. Undefined against a string is not among them and
  // gives 1.
  if ((ka == VALUE_UNDEFINED && IsArrayPartner(kb)) || (kb == VALUE_UNDEFINED && IsArrayPartner(ka)))
    return kCompareNotComparable;
  return OtherPair(ka);
}
