// A library of every call shape the runner makes: each function describes the arguments it
// received, in order ("n:<number>" or "t:<text>" or "t:null", joined by ','), and returns that
// text or its checksum (ShapeChecksum in shapes.h). mixed_<code> takes up to four numbers and
// texts, the code read as the runner keys call shapes: the units digit is the result (1 a number,
// 2 a text), then one digit per argument from the tens up (1 a number, 2 a text).
// numbers_<n> and numbers_text_<n> take n numbers (5 to 16); count_args has the builtin routine's
// signature.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "runtime/core/value.h"
#include "tests/extensions/libraries/shapes.h"

// Each export turns its arguments into strings with Arg, joins them with Describe, and hands the
// description back through Number or Text, so a caller can tell from the result alone which values
// arrived and in what order. The parameter types in each signature choose the Arg overload, which
// is why the bodies look alike across shapes. The functions keep no state except the one string
// inside Text. C linkage keeps the names unmangled so they can be looked up as written, and it
// also rules out overloading, so every shape needs a name of its own.
#define SW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Seventeen significant digits are enough to tell any two different finite doubles apart, so a
// value altered on the way changes the description. Whole numbers print without a decimal point: 3
// gives "n:3" and 2.5 gives "n:2.5", but 0.1 gives "n:0.10000000000000001", which an expected text
// has to spell out in the same way.
std::string Arg(double d) {
  char text[64];
  // The longest output is 26 characters, "n:" and 24 for a number such as
  // -1.7976931348623157e+308, so 64 bytes hold it with its terminating zero.
  snprintf(text, sizeof text, "n:%.17g", d);
  return text;
}
// The null test comes first because building a std::string from a null pointer is undefined. An
// empty text gives "t:", so it stays distinct from null.
std::string Arg(const char* t) { return t ? std::string("t:") + t : std::string("t:null"); }

// Joins the parts in argument order. An empty list gives the empty string, which is what the
// exports without parameters describe.
std::string Describe(std::initializer_list<std::string> parts) {
  std::string out;
  // Testing whether out is empty works as a test for the first part because Arg never returns an
  // empty string: even an empty text contributes "t:". Parts "n:3" and "t:ab" become "n:3,t:ab",
  // with no comma at either end.
  for (const std::string& p : parts) out += (out.empty() ? "" : ",") + p;
  return out;
}

// Lets a function whose result is a number still report on all its arguments. A test gets the
// expected value by running ShapeChecksum over the description it expects, so both sides must
// format numbers identically.
double Number(const std::string& description) { return ShapeChecksum(description.c_str()); }

// The returned text stays the library's until the next call.
const char* Text(const std::string& description) {
  // Static because the description passed in is a temporary of the calling export and is gone once
  // that export returns; a pointer into it would dangle. There is one string for all the text
  // exports, so a call to numbers_text_5 also replaces what mixed_12 returned. Callers must copy
  // the text before calling again.
  static std::string kept;
  kept = description;
  return kept.c_str();
}

}  // namespace

// The builtin routine form: the argument count, whatever the definition said (the runner set the
// result to a number before the call).
__attribute__((visibility("default"))) void count_args(RValue& result, CInstance*, CInstance*, int argc, RValue*) {
  // Only the value is written; the kind stays as the caller set it, and the arguments are not
  // looked at. A call with three arguments gives 3.
  result.val = argc;
}

// A text result of null, which the runner reads as the empty text.
SW_EXPORT const char* null_text() { return nullptr; }

// First of the 62 mixed shapes: zero to four arguments, each a number or a text, with two result
// types, make 2 * (1 + 2 + 4 + 8 + 16). With no arguments the result is the checksum of the empty
// string.
SW_EXPORT double mixed_1() { return Number(Describe({})); }
// Returns a pointer to an empty string, not a null pointer; null_text covers the null case.
SW_EXPORT const char* mixed_2() { return Text(Describe({})); }
SW_EXPORT double mixed_11(double a0) { return Number(Describe({Arg(a0)})); }
// Number in, text out: mixed_12(2.5) returns "n:2.5". It is easily confused with mixed_21, which
// takes a text and returns a number.
SW_EXPORT const char* mixed_12(double a0) { return Text(Describe({Arg(a0)})); }
SW_EXPORT double mixed_21(const char* a0) { return Number(Describe({Arg(a0)})); }
SW_EXPORT const char* mixed_22(const char* a0) { return Text(Describe({Arg(a0)})); }
SW_EXPORT double mixed_111(double a0, double a1) { return Number(Describe({Arg(a0), Arg(a1)})); }
SW_EXPORT const char* mixed_112(double a0, double a1) { return Text(Describe({Arg(a0), Arg(a1)})); }
// The digits run opposite to the parameter list. For 211, the units digit 1 is the number result,
// the tens digit 1 makes a0 a number and the hundreds digit 2 makes a1 a text. mixed_211(3, "ab")
// gives the checksum of "n:3,t:ab".
SW_EXPORT double mixed_211(double a0, const char* a1) { return Number(Describe({Arg(a0), Arg(a1)})); }
SW_EXPORT const char* mixed_212(double a0, const char* a1) { return Text(Describe({Arg(a0), Arg(a1)})); }
// The mirror of mixed_211: the text comes first. Swapping the parameter types here would still
// compile, since Arg adapts to them, but the name would no longer match the shape.
SW_EXPORT double mixed_121(const char* a0, double a1) { return Number(Describe({Arg(a0), Arg(a1)})); }
SW_EXPORT const char* mixed_122(const char* a0, double a1) { return Text(Describe({Arg(a0), Arg(a1)})); }
SW_EXPORT double mixed_221(const char* a0, const char* a1) { return Number(Describe({Arg(a0), Arg(a1)})); }
SW_EXPORT const char* mixed_222(const char* a0, const char* a1) { return Text(Describe({Arg(a0), Arg(a1)})); }
SW_EXPORT double mixed_1111(double a0, double a1, double a2) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2)})); }
SW_EXPORT const char* mixed_1112(double a0, double a1, double a2) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2)})); }
// With three arguments the thousands digit is a2, so the leading 2 makes the last parameter the
// text.
SW_EXPORT double mixed_2111(double a0, double a1, const char* a2) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2)})); }
SW_EXPORT const char* mixed_2112(double a0, double a1, const char* a2) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2)})); }
SW_EXPORT double mixed_1211(double a0, const char* a1, double a2) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2)})); }
SW_EXPORT const char* mixed_1212(double a0, const char* a1, double a2) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2)})); }
SW_EXPORT double mixed_2211(double a0, const char* a1, const char* a2) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2)})); }
SW_EXPORT const char* mixed_2212(double a0, const char* a1, const char* a2) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2)})); }
SW_EXPORT double mixed_1121(const char* a0, double a1, double a2) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2)})); }
SW_EXPORT const char* mixed_1122(const char* a0, double a1, double a2) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2)})); }
SW_EXPORT double mixed_2121(const char* a0, double a1, const char* a2) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2)})); }
SW_EXPORT const char* mixed_2122(const char* a0, double a1, const char* a2) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2)})); }
// Read from the right, 1221 is a number result, then text, text, number.
SW_EXPORT double mixed_1221(const char* a0, const char* a1, double a2) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2)})); }
SW_EXPORT const char* mixed_1222(const char* a0, const char* a1, double a2) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2)})); }
SW_EXPORT double mixed_2221(const char* a0, const char* a1, const char* a2) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2)})); }
SW_EXPORT const char* mixed_2222(const char* a0, const char* a1, const char* a2) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2)})); }
// Four arguments use five digits, the leading one being a3. This is the largest group in which
// numbers and texts mix.
SW_EXPORT double mixed_11111(double a0, double a1, double a2, double a3) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT const char* mixed_11112(double a0, double a1, double a2, double a3) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT double mixed_21111(double a0, double a1, double a2, const char* a3) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT const char* mixed_21112(double a0, double a1, double a2, const char* a3) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT double mixed_12111(double a0, double a1, const char* a2, double a3) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT const char* mixed_12112(double a0, double a1, const char* a2, double a3) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT double mixed_22111(double a0, double a1, const char* a2, const char* a3) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT const char* mixed_22112(double a0, double a1, const char* a2, const char* a3) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT double mixed_11211(double a0, const char* a1, double a2, double a3) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT const char* mixed_11212(double a0, const char* a1, double a2, double a3) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT double mixed_21211(double a0, const char* a1, double a2, const char* a3) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
// An alternating shape: number, text, number, text. mixed_21212(1, "b", 2, nullptr) returns
// "n:1,t:b,n:2,t:null".
SW_EXPORT const char* mixed_21212(double a0, const char* a1, double a2, const char* a3) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT double mixed_12211(double a0, const char* a1, const char* a2, double a3) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT const char* mixed_12212(double a0, const char* a1, const char* a2, double a3) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT double mixed_22211(double a0, const char* a1, const char* a2, const char* a3) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT const char* mixed_22212(double a0, const char* a1, const char* a2, const char* a3) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT double mixed_11121(const char* a0, double a1, double a2, double a3) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT const char* mixed_11122(const char* a0, double a1, double a2, double a3) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT double mixed_21121(const char* a0, double a1, double a2, const char* a3) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT const char* mixed_21122(const char* a0, double a1, double a2, const char* a3) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
// The opposite alternation to mixed_21211: text, number, text, number.
SW_EXPORT double mixed_12121(const char* a0, double a1, const char* a2, double a3) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT const char* mixed_12122(const char* a0, double a1, const char* a2, double a3) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT double mixed_22121(const char* a0, double a1, const char* a2, const char* a3) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT const char* mixed_22122(const char* a0, double a1, const char* a2, const char* a3) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT double mixed_11221(const char* a0, const char* a1, double a2, double a3) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT const char* mixed_11222(const char* a0, const char* a1, double a2, double a3) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT double mixed_21221(const char* a0, const char* a1, double a2, const char* a3) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT const char* mixed_21222(const char* a0, const char* a1, double a2, const char* a3) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT double mixed_12221(const char* a0, const char* a1, const char* a2, double a3) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT const char* mixed_12222(const char* a0, const char* a1, const char* a2, double a3) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT double mixed_22221(const char* a0, const char* a1, const char* a2, const char* a3) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
SW_EXPORT const char* mixed_22222(const char* a0, const char* a1, const char* a2, const char* a3) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3)})); }
// From five arguments on there are only all-number shapes, in line with the binder, which refuses
// a definition of more than four parameters that are not all numbers. The package test points a
// five-parameter definition with one non-number at this function to bring out that refusal. Note
// that its argument lists mark a number with 2, whereas the digits in the mixed names use 1.
SW_EXPORT double numbers_5(double a0, double a1, double a2, double a3, double a4) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4)})); }
SW_EXPORT const char* numbers_text_5(double a0, double a1, double a2, double a3, double a4) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4)})); }
SW_EXPORT double numbers_6(double a0, double a1, double a2, double a3, double a4, double a5) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5)})); }
SW_EXPORT const char* numbers_text_6(double a0, double a1, double a2, double a3, double a4, double a5) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5)})); }
SW_EXPORT double numbers_7(double a0, double a1, double a2, double a3, double a4, double a5, double a6) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6)})); }
SW_EXPORT const char* numbers_text_7(double a0, double a1, double a2, double a3, double a4, double a5, double a6) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6)})); }
SW_EXPORT double numbers_8(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7)})); }
SW_EXPORT const char* numbers_text_8(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7)})); }
// On the common 64-bit conventions, x86-64 System V and AArch64, the first eight doubles travel in
// registers and a8 is the first to go on the stack. From here on the order in the description also
// covers stack arguments.
SW_EXPORT double numbers_9(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7), Arg(a8)})); }
SW_EXPORT const char* numbers_text_9(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7), Arg(a8)})); }
SW_EXPORT double numbers_10(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7), Arg(a8), Arg(a9)})); }
SW_EXPORT const char* numbers_text_10(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7), Arg(a8), Arg(a9)})); }
// The suffix is a plain decimal count here, not a shape code: numbers_11 takes eleven numbers,
// while mixed_11 takes one.
SW_EXPORT double numbers_11(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7), Arg(a8), Arg(a9), Arg(a10)})); }
SW_EXPORT const char* numbers_text_11(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7), Arg(a8), Arg(a9), Arg(a10)})); }
SW_EXPORT double numbers_12(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10, double a11) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7), Arg(a8), Arg(a9), Arg(a10), Arg(a11)})); }
SW_EXPORT const char* numbers_text_12(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10, double a11) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7), Arg(a8), Arg(a9), Arg(a10), Arg(a11)})); }
SW_EXPORT double numbers_13(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10, double a11, double a12) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7), Arg(a8), Arg(a9), Arg(a10), Arg(a11), Arg(a12)})); }
SW_EXPORT const char* numbers_text_13(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10, double a11, double a12) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7), Arg(a8), Arg(a9), Arg(a10), Arg(a11), Arg(a12)})); }
SW_EXPORT double numbers_14(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10, double a11, double a12, double a13) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7), Arg(a8), Arg(a9), Arg(a10), Arg(a11), Arg(a12), Arg(a13)})); }
SW_EXPORT const char* numbers_text_14(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10, double a11, double a12, double a13) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7), Arg(a8), Arg(a9), Arg(a10), Arg(a11), Arg(a12), Arg(a13)})); }
SW_EXPORT double numbers_15(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10, double a11, double a12, double a13, double a14) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7), Arg(a8), Arg(a9), Arg(a10), Arg(a11), Arg(a12), Arg(a13), Arg(a14)})); }
SW_EXPORT const char* numbers_text_15(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10, double a11, double a12, double a13, double a14) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7), Arg(a8), Arg(a9), Arg(a10), Arg(a11), Arg(a12), Arg(a13), Arg(a14)})); }
// Sixteen is the binder's parameter limit, so this is the widest shape. The package test names
// this function in a definition with twenty parameters, which is refused at binding, so the
// function is not called there.
SW_EXPORT double numbers_16(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10, double a11, double a12, double a13, double a14, double a15) { return Number(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7), Arg(a8), Arg(a9), Arg(a10), Arg(a11), Arg(a12), Arg(a13), Arg(a14), Arg(a15)})); }
// The longest description any numbers shape can give is 431 characters: sixteen parts of at most
// 26 and fifteen commas. The string in Text grows to fit.
SW_EXPORT const char* numbers_text_16(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9, double a10, double a11, double a12, double a13, double a14, double a15) { return Text(Describe({Arg(a0), Arg(a1), Arg(a2), Arg(a3), Arg(a4), Arg(a5), Arg(a6), Arg(a7), Arg(a8), Arg(a9), Arg(a10), Arg(a11), Arg(a12), Arg(a13), Arg(a14), Arg(a15)})); }
