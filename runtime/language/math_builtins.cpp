/*
 * Implements the number, angle, geometry and conversion builtins. Each routine reads its arguments
 * through the argument readers or the value conversions and writes its answer into result. Many
 * table entries also carry a real form, a function over plain doubles that repeats the routine's
 * arithmetic, so a formula has to be changed in both places unless they share a helper. The Math_*
 * functions near the end offer some of the same formulas to C++ callers. The tolerance set by
 * math_set_epsilon is state shared with the inverse sine and cosine, which read it on every call.
 */
#include "runtime/language/math_builtins.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/convert.h"
#include "runtime/core/utf8.h"
#include "runtime/core/value_ops.h"
#include "runtime/language/text_buffer.h"


namespace {
constexpr double kPi = 3.141592653589793;
// The geometry helpers use this float constant so that their products stay in single precision;
// with kPi they would be computed in double and could differ in the last digits.
constexpr float kPiF = 3.1415927f;

// ---- shared single-precision geometry --------------------------------------------------------

float PointDirectionF(float x1, float y1, float x2, float y2) {
  float dx = x2 - x1;
  float dy = y2 - y1;
  // Vertical directions are answered exactly, without the rounding of atan2. Directions run
  // counterclockwise on a y axis that points down, so a larger y means 270. Two equal points give
  // 0.
  if (dx == 0.0f) {
    if (dy > 0.0f) return 270.0f;
    if (dy < 0.0f) return 90.0f;
    return 0.0f;
  }
  float a = std::atan2(dy, dx) * 180.0f / kPiF;
  // Flips the sign for the downward y axis and brings the angle into the 0 to 360 range. From
  // (0,0) to (1,-1) a is -45 and the result 45; to (1,1) a is 45 and the result 315. An angle of 0
  // takes the first branch, so it does not become 360.
  return a <= 0.0f ? -a : 360.0f - a;
}

// Values just beyond a whole number in magnitude snap to it (the error of the float product);
// values just below it stay.
float SnapToWhole(float v) {
  float whole;
  // modf cuts toward zero and gives both parts the sign of v. So 3.00005 leaves a fraction of
  // about 0.00005 and becomes 3, while 2.99995 leaves about 0.99995 and stays. Length 10 at
  // direction 90 gives an x of about -0.0000004, which becomes zero.
  float frac = std::modf(v, &whole);
  return std::fabs(frac) < 0.0001f ? whole : v;
}

float LengthDirXF(float len, float dir) { return SnapToWhole(len * std::cos(dir * kPiF / 180.0f)); }
float LengthDirYF(float len, float dir) {
  // Negated because y points down: length 10 at direction 90 gives -10, which is up.
  return SnapToWhole(-(len * std::sin(dir * kPiF / 180.0f)));
}

// The processor's max/min: the second operand comes back when either is NaN, so a NaN x
// travels through.
double MaxSd(double a, double b) { return a > b ? a : b; }
double MinSd(double a, double b) { return a < b ? a : b; }

// min/max: a copy of the winning argument, its kind kept; ties keep the earlier one.
template <bool kMax>
void PickExtreme(RValue& result, int argc, RValue** args) {
  if (argc <= 0) {
    result.SetReal(0.0);
    return;
  }
  // Copies the whole value rather than its real reading, which is how the kind of the winner
  // survives.
  result = *args[0];
  double best = TdGR(args[0], 0);
  for (int i = 1; i < argc; ++i) {
    double v = TdGR(args[i], 0);
    // A comparison with NaN is false, so a NaN that comes later never wins and a NaN that comes
    // first is never replaced: min(2, NaN) gives 2 and min(NaN, 2) gives NaN.
    if (kMax ? v > best : v < best) {
      best = v;
      result = *args[i];
    }
  }
}

// Runs a read with the error-raising flag set, so a refused argument only marks an error as
// pending; the flag and the pending mark are put back as they were.
template <typename F>
auto ReadQuietly(F&& read) {
  bool wasSuppressed = Error_IsSuppressed();
  // Takes an older pending mark away before the read, so that it can be told apart from one the
  // read leaves.
  bool wasPending = Error_TakeErrorWhileSuppressed();
  // The text is copied now, because a report made during the read could replace the last one.
  std::string lastText = wasPending ? Error_LastReport() : "";
  Error_SetSuppressed(true);
  auto value = read();
  // Drops the mark that the read may have left.
  Error_TakeErrorWhileSuppressed();
  // Has to run while the flag is still set, as only then does a report just mark an error as
  // pending. Restoring the flag first could raise the old error here.
  if (wasPending) Error_Report("%s", lastText.c_str());  // marks it pending again
  Error_SetSuppressed(wasSuppressed);
  return value;
}

// True when text begins with a number: a "0b" binary integer, a decimal form, or "ref " and a
// decimal form. Independent of the C library's locale.
// ---- builtins -------------------------------------------------------------------------------

#define MATH_FN(name) \
  void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

MATH_FN(F_Abs) {
  result.kind = VALUE_REAL;
  result.val = Math_Abs(TdGR(args, 0));
}

double RoundReal(double x) {
  if (!std::isfinite(x)) return x;
  // 2.5 gives 2 and 3.5 gives 4.
  double r = std::nearbyint(x);  // the processor's round-to-nearest, ties to even
  // Converting a double outside the 64-bit range to an integer is undefined in C++, so such
  // results become 0: round(1e19) is 0. The upper bound is exclusive because 2 to the power 63
  // itself does not fit. The trip through the integer also turns a negative zero into 0.
  return (r >= -9223372036854775808.0 && r < 9223372036854775808.0) ? double(int64_t(r)) : 0.0;
}
MATH_FN(F_Round) {
  result.kind = VALUE_REAL;
  result.val = RoundReal(TdGR(args, 0));
}

MATH_FN(F_Floor) {
  result.kind = VALUE_REAL;
  result.val = std::floor(TdGR(args, 0));
}
MATH_FN(F_Ceil) {
  result.kind = VALUE_REAL;
  result.val = std::ceil(TdGR(args, 0));
}
MATH_FN(F_Frac) {
  result.kind = VALUE_REAL;
  double x = TdGR(args, 0);
  // The fraction keeps the sign of x: -1.25 gives -0.25.
  result.val = x - std::trunc(x);
}
MATH_FN(F_Sign) {
  result.kind = VALUE_REAL;
  result.val = Math_Sign(TdGR(args, 0));
}
MATH_FN(F_Sqr) {
  result.kind = VALUE_REAL;
  double x = TdGR(args, 0);
  result.val = x * x;
}
MATH_FN(F_Sqrt) {
  result.kind = VALUE_REAL;
  double x = TdGR(args, 0);
  // NaN is tested first to get its own message; the negated comparison below would refuse it as
  // well, but as a negative number.
  if (std::isnan(x)) {
    Error_Report("Cannot apply sqrt to NaN");
    return;
  }
  if (!(x >= 0.0)) {
    Error_Report("Cannot apply sqrt to negative number.");
    return;
  }
  result.val = std::sqrt(x);
}
MATH_FN(F_Exp) {
  result.kind = VALUE_REAL;
  result.val = std::exp(TdGR(args, 0));
}
MATH_FN(F_Ln) {
  result.kind = VALUE_REAL;
  result.val = std::log(TdGR(args, 0));
}
MATH_FN(F_Log10) {
  result.kind = VALUE_REAL;
  result.val = std::log10(TdGR(args, 0));
}
MATH_FN(F_Log2) {
  result.kind = VALUE_REAL;
  // Uses the same quotient as the real form in the table. std::log2 could differ in the last
  // digit, and the two forms would then disagree.
  result.val = std::log(TdGR(args, 0)) / std::log(2.0);
}
MATH_FN(F_LogN) {
  result.kind = VALUE_REAL;
  double n = TdGR(args, 0);
  double x = TdGR(args, 1);
  // The base is the first argument: logn(2, 8) is 3 to within rounding.
  result.val = std::log(x) / std::log(n);
}
MATH_FN(F_Power) {
  result.kind = VALUE_REAL;
  double x = TdGR(args, 0);
  double n = TdGR(args, 1);
  result.val = std::pow(x, n);
}
MATH_FN(F_Sin) {
  result.kind = VALUE_REAL;
  result.val = std::sin(TdGR(args, 0));
}
MATH_FN(F_Cos) {
  result.kind = VALUE_REAL;
  result.val = std::cos(TdGR(args, 0));
}
MATH_FN(F_Tan) {
  result.kind = VALUE_REAL;
  result.val = std::tan(TdGR(args, 0));
}

// The inverse sine and cosine accept x within the tolerance of [-1, 1] and clamp it first.
bool ClampUnit(double& x) {
  double t = Math_GetEpsilon();
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
  if (!(x >= -1.0 - t && x <= 1.0 + t)) return false;
  // Without this, a value such as 1.000001 that passed thanks to the tolerance would make asin and
  // acos return NaN.
  x = x < -1.0 ? -1.0 : x > 1.0 ? 1.0 : x;
  return true;
}
MATH_FN(F_ArcSin) {
  result.kind = VALUE_REAL;
  double x = TdGF(args, 0);
  if (!ClampUnit(x)) {
    Error_Report("Error in function arcsin().");
    return;
  }
  result.val = std::asin(x);
}
MATH_FN(F_ArcCos) {
  result.kind = VALUE_REAL;
  double x = TdGR(args, 0);
  if (!ClampUnit(x)) {
    Error_Report("Error in function arccos().");
    return;
  }
  result.val = std::acos(x);
}
MATH_FN(F_ArcTan) {
  result.kind = VALUE_REAL;
  result.val = std::atan(TdGR(args, 0));
}
MATH_FN(F_ArcTan2) {
  result.kind = VALUE_REAL;
  double y = TdGR(args, 0);
  double x = TdGR(args, 1);
  result.val = std::atan2(y, x);
}
MATH_FN(F_DSin) {
  result.kind = VALUE_REAL;
  // Nothing is snapped to whole numbers here, unlike lengthdir_x and lengthdir_y: dsin(180) gives
  // a tiny value near 1e-16 rather than 0. The real form multiplies and divides in the same order,
  // which keeps the two results equal.
  result.val = std::sin(TdGR(args, 0) * kPi / 180.0);
}
MATH_FN(F_DCos) {
  result.kind = VALUE_REAL;
  result.val = std::cos(TdGR(args, 0) * kPi / 180.0);
}
MATH_FN(F_DTan) {
  result.kind = VALUE_REAL;
  result.val = std::tan(TdGR(args, 0) * kPi / 180.0);
}
MATH_FN(F_DArcSin) {
  result.kind = VALUE_REAL;
  double x = TdGR(args, 0);
  if (!ClampUnit(x)) {
    Error_Report("Error in function arcsin().");
    return;
  }
  result.val = std::asin(x) * 180.0 / kPi;
}
MATH_FN(F_DArcCos) {
  result.kind = VALUE_REAL;
  double x = TdGR(args, 0);
  if (!ClampUnit(x)) {
    Error_Report("Error in function arccos().");
    return;
  }
  result.val = std::acos(x) * 180.0 / kPi;
}
MATH_FN(F_DArcTan) {
  result.kind = VALUE_REAL;
  result.val = std::atan(TdGR(args, 0)) * 180.0 / kPi;
}
MATH_FN(F_DArcTan2) {
  result.kind = VALUE_REAL;
  double y = TdGR(args, 0);
  double x = TdGR(args, 1);
  // The result lies between -180 and 180 and y is not flipped, unlike point_direction, which
  // answers from 0 to 360 for a downward y.
  result.val = std::atan2(y, x) * 180.0 / kPi;
}
MATH_FN(F_DegToRad) {
  result.kind = VALUE_REAL;
  result.val = Math_DegToRad(TdGR(args, 0));
}
MATH_FN(F_RadToDeg) {
  result.kind = VALUE_REAL;
  result.val = TdGR(args, 0) * 180.0 / kPi;
}

// Pointer lists over the argument record for the shared min/max code.
struct ArgPointers {
  // Up to 16 arguments need no heap allocation. list may point into this very object, so a copy
  // would still refer to the original's array; use it only as a local, as F_Min and F_Max do.
  RValue* small[16];
  std::vector<RValue*> big;
  RValue** list;
  ArgPointers(int argc, RValue* args) {
    if (argc <= 16)
      list = small;
    else {
      // Sized once before data() is taken. Growing the vector afterwards could move its storage
      // and leave list dangling.
      big.resize(size_t(argc));
      list = big.data();
    }
    for (int i = 0; i < argc; ++i) list[i] = &args[i];
  }
};
MATH_FN(F_Min) {
  ArgPointers p(argc, args);
  PickExtreme<false>(result, argc, p.list);
}
MATH_FN(F_Max) {
  ArgPointers p(argc, args);
  PickExtreme<true>(result, argc, p.list);
}
MATH_FN(F_Mean) {
  result.kind = VALUE_REAL;
  result.val = 0.0;
  if (argc <= 0) return;
  double sum = 0.0;
  for (int i = 0; i < argc; ++i) sum += TdGR(args, i);
  result.val = sum / argc;
}
MATH_FN(F_Median) {
  result.kind = VALUE_REAL;
  result.val = 0.0;
  if (argc <= 0) return;
  double small[32];
  std::vector<double> big;
  double* v = small;
  if (argc > 32) {
    big.resize(size_t(argc));
    v = big.data();
  }
  for (int i = 0; i < argc; ++i) v[i] = TdGR(args, i);
  // Insertion sort with the three-way comparison (a NaN on either side compares as greater):
  // that order is not a strict weak ordering, so no library sort may see it.
  auto cmp = [](double a, double b) {
    // Two equal infinities also compare as greater, since their difference is NaN.
    double d = a - b;
    return d < 0 ? -1 : d == 0 ? 0 : 1;
  };
  for (int i = 1; i < argc; ++i) {
    double x = v[i];
    int j = i;
    // Stops at the first element that is not greater, and the test of j keeps the index from going
    // below 0 whatever the comparison answers.
    while (j > 0 && cmp(v[j - 1], x) > 0) {
      v[j] = v[j - 1];
      --j;
    }
    v[j] = x;
  }
  // With an even count this is the upper of the two middle values, not their average: median(1, 2,
  // 3, 4) gives v[2], which is 3.
  result.val = v[argc / 2];
}
MATH_FN(F_Clamp) {
  result.kind = VALUE_REAL;
  double x = TdGR(args, 0);
  double lo = TdGR(args, 1);
  double hi = TdGR(args, 2);
  result.val = Math_Clamp(x, lo, hi);
}
MATH_FN(F_Lerp) {
  result.kind = VALUE_REAL;
  double a = TdGR(args, 0);
  double b = TdGR(args, 1);
  double t = TdGR(args, 2);
  // t is not limited to the range 0 to 1: lerp(0, 10, 1.5) gives 15.
  result.val = t * (b - a) + a;
}
float PointDistanceF(float x1, float y1, float x2, float y2) {
  // The squares are floats too, so a difference beyond about 1.8e19 overflows to infinity.
  float dx = x2 - x1, dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}
MATH_FN(F_PointDistance) {
  result.kind = VALUE_REAL;
  // The coordinates become floats before they are subtracted, so whole numbers above 16777216 can
  // lose their last units.
  float x1 = TdGF(args, 0), y1 = TdGF(args, 1), x2 = TdGF(args, 2), y2 = TdGF(args, 3);
  result.val = double(PointDistanceF(x1, y1, x2, y2));
}
MATH_FN(F_PointDistance3D) {
  result.kind = VALUE_REAL;
  float x1 = TdGF(args, 0), y1 = TdGF(args, 1), z1 = TdGF(args, 2);
  float x2 = TdGF(args, 3), y2 = TdGF(args, 4), z2 = TdGF(args, 5);
  float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
  result.val = double(std::sqrt(dx * dx + dy * dy + dz * dz));
}
MATH_FN(F_PointDirection) {
  result.kind = VALUE_REAL;
  float x1 = TdGF(args, 0), y1 = TdGF(args, 1), x2 = TdGF(args, 2), y2 = TdGF(args, 3);
  result.val = double(PointDirectionF(x1, y1, x2, y2));
}
MATH_FN(F_LengthDirX) {
  result.kind = VALUE_REAL;
  float len = TdGF(args, 0), dir = TdGF(args, 1);
  result.val = double(LengthDirXF(len, dir));
}
MATH_FN(F_LengthDirY) {
  result.kind = VALUE_REAL;
  float len = TdGF(args, 0), dir = TdGF(args, 1);
  result.val = double(LengthDirYF(len, dir));
}
// Registered with one argument, reads two; a call that passes only one gets 0 for the second
// instead of a read past the argument record.
MATH_FN(F_AngleDifference) {
  result.kind = VALUE_REAL;
  float a = TdGF(args, 0), b = argc > 1 ? TdGF(args, 1) : 0.0f;
  // The inner fmod leaves a value between -360 and 360, and adding 540 makes it positive, so the
  // outer fmod cannot return a negative. For 10 and 350: -340, then 200, then 20. The result runs
  // from -180 up to but not including 180, so a difference of exactly 180 gives -180.
  result.val = double(std::fmod(std::fmod(a - b, 360.0f) + 540.0f, 360.0f) - 180.0f);
}
MATH_FN(F_DotProduct) {
  result.kind = VALUE_REAL;
  double x1 = TdGR(args, 0), y1 = TdGR(args, 1), x2 = TdGR(args, 2), y2 = TdGR(args, 3);
  result.val = x1 * x2 + y1 * y2;
}
MATH_FN(F_DotProduct3D) {
  result.kind = VALUE_REAL;
  double x1 = TdGR(args, 0), y1 = TdGR(args, 1), z1 = TdGR(args, 2);
  double x2 = TdGR(args, 3), y2 = TdGR(args, 4), z2 = TdGR(args, 5);
  result.val = x1 * x2 + y1 * y2 + z1 * z2;
}
float DotProductNormalisedF(float x1, float y1, float x2, float y2) {
  float l1 = std::sqrt(x1 * x1 + y1 * y1), l2 = std::sqrt(x2 * x2 + y2 * y2);
  // A vector of length zero makes this 0 divided by 0, which is NaN.
  return (x1 * x2 + y1 * y2) / (l1 * l2);
}
MATH_FN(F_DotProductNormalised) {
  result.kind = VALUE_REAL;
  float x1 = TdGF(args, 0), y1 = TdGF(args, 1), x2 = TdGF(args, 2), y2 = TdGF(args, 3);
  result.val = double(DotProductNormalisedF(x1, y1, x2, y2));
}
MATH_FN(F_DotProduct3DNormalised) {
  result.kind = VALUE_REAL;
  float x1 = TdGF(args, 0), y1 = TdGF(args, 1), z1 = TdGF(args, 2);
  float x2 = TdGF(args, 3), y2 = TdGF(args, 4), z2 = TdGF(args, 5);
  float l1 = std::sqrt(x1 * x1 + y1 * y1 + z1 * z1), l2 = std::sqrt(x2 * x2 + y2 * y2 + z2 * z2);
  result.val = double((x1 * x2 + y1 * y2 + z1 * z2) / (l1 * l2));
}
MATH_FN(F_MathGetEpsilon) {
  result.kind = VALUE_REAL;
  result.val = Math_GetEpsilon();
}
MATH_FN(F_MathSetEpsilon) {
  double x = TdGR(args, 0);
  // A value outside the range, or NaN, leaves the tolerance as it was.
  if (!(x >= 0.0 && x < 1.0)) return;
  // Zero is replaced by a tiny tolerance, so this builtin cannot set it to exactly 0.
  Math_SetEpsilon(x == 0.0 ? 1e-11 : x);
}
MATH_FN(F_IsNaN) {
  result.kind = VALUE_BOOL;
  result.val = 0.0;
  const RValue& v = args[0];
  bool nan;
  switch (v.kind) {  // the full kind word
    case VALUE_STRING: {
      const char* text = (v.pString && v.pString->text) ? v.pString->text : nullptr;
      double ignored;
      // Only whether the text parses as a number counts; the parsed value is not looked at.
      nan = text == nullptr || !Text_ParseReal(text, &ignored);
      break;
    }
    case VALUE_ARRAY:
    case VALUE_UNDEFINED:
    case VALUE_OBJECT:
      nan = true;
      break;
    default:
      // The remaining kinds are read quietly, so a value that cannot be read as a real does not
      // raise an error from a mere test.
      nan = std::isnan(ReadQuietly([&] { return TdGR(args, 0); }));
      break;
  }
  result.val = nan ? 1.0 : 0.0;
}
MATH_FN(F_IsInfinity) {
  result.kind = VALUE_BOOL;
  double x = ReadQuietly([&] { return TdGR(args, 0); });
  result.val = std::isinf(x) ? 1.0 : 0.0;
}
MATH_FN(F_Real) {
  result.kind = VALUE_REAL;
  result.val = args[0].Kind() == VALUE_REAL ? args[0].val : RValue_ToReal(&args[0]);
}
MATH_FN(F_Bool) {
  result.kind = VALUE_BOOL;
  result.val = RValue_ToBool(&args[0]) ? 1.0 : 0.0;
}
MATH_FN(F_Int64) {
  result.kind = VALUE_INT64;
  result.v64 = RValue_ToInt64(&args[0]);
}
MATH_FN(F_Ptr) {
  result.kind = VALUE_PTR;
  result.ptr = RValue_ToPointer(&args[0]);
}
MATH_FN(F_Chr) {
  uint32_t c = uint32_t(TdGI32(args, 0));
  char bytes[4];
  char* p = bytes;
  // For 0 nothing is encoded and p stays at the start, so the result is an empty string. Otherwise
  // the length is how far p has moved; a UTF-8 character takes at most the four bytes reserved.
  if (c != 0) UTF8_EncodeChar(&p, c);
  Text_SetString(result, bytes, size_t(p - bytes));
}
MATH_FN(F_AnsiChar) {
  // Only the low eight bits count, so 321 gives the same byte as 65. The byte is stored as it is:
  // 200 yields one byte, where chr(200) yields the two bytes of its UTF-8 form.
  char b = char(TdGI32(args, 0) & 0xFF);
  Text_SetString(result, &b, b ? 1 : 0);
}
MATH_FN(F_Ord) {
  result.kind = VALUE_REAL;
  const char* text = TdGS(args, 0);
  result.val = double(UTF8_PeekChar(text));
}
#undef MATH_FN
}  // namespace

// ---- direct entries
// -------------------------------------------------------------------------------

double Math_Abs(double x) { return std::fabs(x); }
// The operand order matters. A NaN x is the second operand both times and so comes through as NaN.
// When the bounds are crossed the upper one wins: for x 5, lo 10 and hi 1 the inner step gives 10
// and the outer 1.
double Math_Clamp(double x, double lo, double hi) { return MinSd(hi, MaxSd(lo, x)); }
double Math_Cos(double x) { return std::cos(x); }
double Math_DegToRad(double x) { return x * kPi / 180.0; }
// NaN fails both comparisons and so gives -1.
double Math_Sign(double x) { return x > 0.0 ? 1.0 : x == 0.0 ? 0.0 : -1.0; }
float Math_LengthDirX(float len, float dir) { return LengthDirXF(len, dir); }
float Math_LengthDirY(float len, float dir) { return LengthDirYF(len, dir); }
float Math_PointDirection(float x1, float y1, float x2, float y2) {
  return PointDirectionF(x1, y1, x2, y2);
}
void Math_Max(RValue& result, int argc, RValue* args[]) { PickExtreme<true>(result, argc, args); }
void Math_Min(RValue& result, int argc, RValue* args[]) { PickExtreme<false>(result, argc, args); }

namespace {
// A real argument reads as itself where the routine reads a real, and as a float where it reads
// a float (F): each real form below is its routine's arithmetic on such arguments.
float F(double v) { return float(v); }

// Each entry holds the name, the routine, the argument count and, for some, the real form. Entries
// with a count of -1 belong to routines that go by argc. The routines that can report an error,
// sqrt and the inverse sines and cosines, have no real form, since that form can return nothing
// but a double.
const BuiltinFunctionEntry kNumberBuiltins[] = {
    {"abs", F_Abs, 1, [](const double* a) { return Math_Abs(a[0]); }},
    {"round", F_Round, 1, [](const double* a) { return RoundReal(a[0]); }},
    {"floor", F_Floor, 1, [](const double* a) { return std::floor(a[0]); }},
    {"ceil", F_Ceil, 1, [](const double* a) { return std::ceil(a[0]); }},
    {"frac", F_Frac, 1, [](const double* a) { return a[0] - std::trunc(a[0]); }},
    {"sign", F_Sign, 1, [](const double* a) { return Math_Sign(a[0]); }},
    {"sqr", F_Sqr, 1, [](const double* a) { return a[0] * a[0]; }},
    {"sqrt", F_Sqrt, 1},
    {"exp", F_Exp, 1, [](const double* a) { return std::exp(a[0]); }},
    {"ln", F_Ln, 1, [](const double* a) { return std::log(a[0]); }},
    {"log10", F_Log10, 1, [](const double* a) { return std::log10(a[0]); }},
    {"log2", F_Log2, 1, [](const double* a) { return std::log(a[0]) / std::log(2.0); }},
    {"logn", F_LogN, 2, [](const double* a) { return std::log(a[1]) / std::log(a[0]); }},
    {"power", F_Power, 2, [](const double* a) { return std::pow(a[0], a[1]); }},
    {"sin", F_Sin, 1, [](const double* a) { return std::sin(a[0]); }},
    {"cos", F_Cos, 1, [](const double* a) { return std::cos(a[0]); }},
    {"tan", F_Tan, 1, [](const double* a) { return std::tan(a[0]); }},
    {"arcsin", F_ArcSin, 1},
    {"arccos", F_ArcCos, 1},
    {"arctan", F_ArcTan, 1, [](const double* a) { return std::atan(a[0]); }},
    {"arctan2", F_ArcTan2, 2, [](const double* a) { return std::atan2(a[0], a[1]); }},
    {"dsin", F_DSin, 1, [](const double* a) { return std::sin(a[0] * kPi / 180.0); }},
    {"dcos", F_DCos, 1, [](const double* a) { return std::cos(a[0] * kPi / 180.0); }},
    {"dtan", F_DTan, 1, [](const double* a) { return std::tan(a[0] * kPi / 180.0); }},
    {"darcsin", F_DArcSin, 1},
    {"darccos", F_DArcCos, 1},
    {"darctan", F_DArcTan, 1, [](const double* a) { return std::atan(a[0]) * 180.0 / kPi; }},
    {"darctan2", F_DArcTan2, 2, [](const double* a) { return std::atan2(a[0], a[1]) * 180.0 / kPi; }},
    {"degtorad", F_DegToRad, 1, [](const double* a) { return Math_DegToRad(a[0]); }},
    {"radtodeg", F_RadToDeg, 1, [](const double* a) { return a[0] * 180.0 / kPi; }},
    {"min", F_Min, -1},
    {"max", F_Max, -1},
    {"mean", F_Mean, -1},
    {"median", F_Median, -1},
    {"clamp", F_Clamp, 3, [](const double* a) { return Math_Clamp(a[0], a[1], a[2]); }},
    {"lerp", F_Lerp, 3, [](const double* a) { return a[2] * (a[1] - a[0]) + a[0]; }},
    {"point_distance", F_PointDistance, 4,
     [](const double* a) { return double(PointDistanceF(F(a[0]), F(a[1]), F(a[2]), F(a[3]))); }},
    {"point_distance_3d", F_PointDistance3D, 6},
    {"point_direction", F_PointDirection, 4,
     [](const double* a) { return double(PointDirectionF(F(a[0]), F(a[1]), F(a[2]), F(a[3]))); }},
    {"lengthdir_x", F_LengthDirX, 2, [](const double* a) { return double(LengthDirXF(F(a[0]), F(a[1]))); }},
    {"lengthdir_y", F_LengthDirY, 2, [](const double* a) { return double(LengthDirYF(F(a[0]), F(a[1]))); }},
    {"angle_difference", F_AngleDifference, 1},
    {"dot_product", F_DotProduct, 4, [](const double* a) { return a[0] * a[2] + a[1] * a[3]; }},
    {"dot_product_3d", F_DotProduct3D, 6},
    {"dot_product_normalised", F_DotProductNormalised, 4,
     [](const double* a) { return double(DotProductNormalisedF(F(a[0]), F(a[1]), F(a[2]), F(a[3]))); }},
    {"dot_product_normalized", F_DotProductNormalised, 4,
     [](const double* a) { return double(DotProductNormalisedF(F(a[0]), F(a[1]), F(a[2]), F(a[3]))); }},
    {"dot_product_3d_normalised", F_DotProduct3DNormalised, 6},
    {"dot_product_3d_normalized", F_DotProduct3DNormalised, 6},
    {"math_get_epsilon", F_MathGetEpsilon, 0},
    {"math_set_epsilon", F_MathSetEpsilon, 1},
    {"is_nan", F_IsNaN, 1},
    {"is_infinity", F_IsInfinity, 1},
    {"real", F_Real, 1},
    {"bool", F_Bool, 1},
    {"int64", F_Int64, 1},
    {"ptr", F_Ptr, 1},
    {"chr", F_Chr, 1},
    {"ansi_char", F_AnsiChar, 1},
    {"ord", F_Ord, 1},
};
}  // namespace

// The table is found by name during registration, so its own order is free. It has static storage,
// so pointers to its entries stay valid.
BuiltinTable Math_NumberBuiltins() { return BuiltinTable_Of(kNumberBuiltins); }
