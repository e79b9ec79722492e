// The operator, comparison and conversion instructions, one table per family. An operand is a
// typed constant pushed by the program or an RValue handed in as an argument (read as a v entry);
// a result that is not an RValue is converted to one by the expected type before it is returned.
#include <cmath>
#include <limits>

#include "runtime/vm/vm_context.h"
#include "tests/code/object_helpers.h"
#include "tests/vm/vm_fixture.h"

namespace {

// An operand: assembler text pushing a typed constant, or (empty text) a value argument.
struct Operand {
  // An empty text is the signal that the operand travels as an argument, so Apply tests this field
  // and not the suffix.
  std::string push;
  // The type letter that Apply and the tests join into the mnemonic. It has to name the same type
  // as the push text, because the instruction picks its operand form by it.
  std::string suffix;
  // Read only when push is empty; the typed makers leave it default.
  Value value;
};
// Seventeen significant digits bring a double back bit for bit through the text, so 1.000001 and
// -0 reach the program unchanged. NaN and infinity go in as the words snprintf prints for them.
Operand D(double d) {
  char t[64];
  snprintf(t, sizeof t, "push.d %.17g", d);
  return {t, "d", {}};
}
// Nine digits are enough to restore a float exactly, even though it is widened to double for
// printing.
Operand F(float f) {
  char t[64];
  snprintf(t, sizeof t, "push.f %.9g", double(f));
  return {t, "f", {}};
}
Operand I(int32_t i) { return {"push.i " + std::to_string(i), "i", {}}; }
Operand L(int64_t l) { return {"push.l " + std::to_string(l), "l", {}}; }
Operand B(bool b) { return {b ? "push.b true" : "push.b false", "b", {}}; }
// The text is put between the quotes unescaped, so a test string must not hold a quote or a line
// break.
Operand S(const char* s) { return {std::string("push.ds \"") + s + "\"", "ds", {}}; }
// The empty push text routes the value through the argument list, and the suffix v selects the
// general form of the instruction.
Operand V(Value v) { return {"", "v", v}; }

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Each test turns its operands into a short assembler program, runs it and compares a text made
// from the result. Apply builds and runs the program, Binary and Unary wrap it for two operands
// and one, and Describe gives the text. Errors come back as text too, so a table row can expect a
// value or a failure in the same column.
class Operators : public VMTest {
 public:
  // Runs `op` on the operands (left first, right on top). `result` is the type suffix of a
  // result that is not an RValue ("" when it is one). Returns the value, or the error text.
  std::string Apply(const std::string& op, std::vector<Operand*> operands, const std::string& result,
                    Value* out, const std::string& extra = "") {
    std::string text;
    std::vector<RValue> args;
    // Counts value operands only, so with a typed left and a value right the right one is
    // argscope.#0. The final count is also the argument count given to Unit.
    int slot = 0;
    for (Operand* o : operands) {
      if (o->push.empty()) {
        text += "push.v argscope.#" + std::to_string(slot++) + "\n";
        args.push_back(Copy(o->value));
      } else {
        text += o->push + "\n";
      }
    }
    // The first type is the top operand's; a one-operand instruction names its type twice.
    std::string mnemonic = op;
    // Walks from the last operand to the first: D(5.5) and I(2) with "mod" give "mod.i.d", the
    // right operand's type leading.
    for (auto it = operands.rbegin(); it != operands.rend(); ++it) mnemonic += "." + (*it)->suffix;
    // A negated int therefore becomes "neg.i.i".
    if (operands.size() == 1) mnemonic += "." + operands[0]->suffix;
    // The extra text is the instruction's own operand, such as the "lt" of a comparison or a
    // "mode=1".
    text += mnemonic + " " + extra + "\n";
    // The conversion changes what a row sees: an int result passes through conv.i.v and is
    // reported as "real", while a value result keeps its int32 or int64 kind.
    if (!result.empty()) text += "conv." + result + ".v\n";
    text += "ret.v\n";
    CCode* code = Unit(text, slot);
    // An empty return means the run succeeded. After an error *out is not assigned, so callers
    // look at the text first.
    return Reported([&] { *out = Run(code, std::move(args)); });
  }
  // The result of a binary operator as text: kind and value.
  std::string Binary(const char* op, Operand left, Operand right, const char* result = "",
                     const std::string& extra = "") {
    Value out;
    // The order of this list is the push order, which makes the right operand the top of the
    // stack.
    std::string error = Apply(op, {&left, &right}, result, &out, extra);
    // The prefix keeps an error apart from a string result with the same words.
    return error.empty() ? Describe(out) : "error: " + error;
  }
  std::string Unary(const char* op, Operand x, const char* result = "", const std::string& extra = "") {
    Value out;
    std::string error = Apply(op, {&x}, result, &out, extra);
    return error.empty() ? Describe(out) : "error: " + error;
  }
  // The kind leads the text, so an int32 3 and a real 3 never compare as equal.
  static std::string Describe(const RValue& v) {
    char t[128];
    switch (v.Kind()) {
      case VALUE_REAL:
        // The C library may print a NaN with a sign or in another spelling, so it gets one fixed
        // text here.
        if (std::isnan(v.val)) return "real nan";
        // Full precision keeps small rounding differences visible, and a negative zero prints as
        // "-0".
        snprintf(t, sizeof t, "real %.17g", v.val);
        return t;
      case VALUE_INT32: return "int32 " + std::to_string(v.v32);
      case VALUE_INT64: return "int64 " + std::to_string(v.v64);
      // Shows only zero or nonzero: a bool holding -1 also reads "bool true".
      case VALUE_BOOL: return v.val != 0 ? "bool true" : "bool false";
      // A null string pointer is shown as an empty string, so it never reaches the std::string
      // constructor.
      case VALUE_STRING: return std::string("string ") + (RValue::GetString(v) ? RValue::GetString(v) : "");
      case VALUE_UNDEFINED: return "undefined";
      default: return "kind " + std::to_string(v.Kind());
    }
  }
};

// One table line. The extra text comes last with a default, so rows without a mode or a comparison
// code can omit it.
struct Row {
  const char* op;
  Operand left, right;
  const char* result;  // suffix of a typed result; "" for an RValue result
  const char* expected;
  const char* extra = "";
};

// Uses EXPECT, so one failing row does not hide those after it. The message names the operator and
// both operands; a value operand shows up as just "v", since its push text is empty.
void Check(Operators& t, const std::vector<Row>& rows) {
  for (const Row& r : rows)
    EXPECT_EQ(t.Binary(r.op, r.left, r.right, r.result, r.extra), r.expected)
        << r.op << " " << r.left.push << r.left.suffix << " / " << r.right.push << r.right.suffix;
}

// Integer sums wrap in their own width: 2147483647 + 1 gives -2147483648 in both the typed and the
// value form. Without a mode, a string added to a number is read as an integer, so 1 + "2.9" is 1
// + 2 = 3. The digit in an operand error counts from the top of the stack: 1 blames the right
// operand, 2 the left.
TEST_F(Operators, Add) {
  Check(*this, {
      {"add", I(2147483647), I(1), "i", "real -2147483648"},
      {"add", V(I32(2147483647)), V(I32(1)), "", "int32 -2147483648"},
      {"add", V(I64(INT64_MAX)), V(I64(1)), "", "int64 -9223372036854775808"},
      {"add", V(Real(1.5)), V(I32(2)), "", "real 3.5"},
      {"add", V(Real(1)), V(Str("2.9")), "", "real 3"},
      {"add", V(I32(1)), V(Str("0b101")), "", "int32 6"},
      {"add", V(I32(1)), V(Str("x")), "", "error: unable to convert string \"x\" to int64"},
      {"add", S("ab"), S("cd"), "ds", "string abcd"},
      {"add", V(Str("ab")), S("cd"), "", "string abcd"},
      {"add", V(Str("ab")), V(Real(1)), "", "error: DoAdd :: Execution Error"},
      {"add", V(Bool(true)), V(Real(1)), "", "real 2"},
      {"add", B(true), I(1), "i", "error: DoAdd :: Execution Error"},
      {"add", V(Undef()), V(Real(1)), "", "error: DoAdd :2: undefined value"},
      {"add", V(Real(1)), V(ArrayOf({})), "", "error: DoAdd :1: illegal array use"},
      // The script forms: strings concatenate, anything else adds as numbers.
      {"add", V(Str("1")), V(Real(2)), "", "string 12", "mode=1"},
      {"add", V(Real(1)), V(Real(2)), "", "real 3", "mode=1"},
      {"add", V(Str("1")), V(Real(2)), "", "real 3", "mode=2"},
  });
}

// In a string repetition the count has to be on the left. It is truncated, so 2.9 repeats twice,
// and zero or a negative count gives an empty string. Integer products keep the low 32 bits: 65536
// x 65536 = 2^32 leaves 0. Dividing by zero is an error for ints but infinity for doubles. With
// mode=1 an undefined left side of sub counts as 0, hence 0 - 1 = -1.
TEST_F(Operators, SubMulDiv) {
  Check(*this, {
      {"sub", I(INT32_MIN), I(1), "i", "real 2147483647"},
      {"sub", V(Real(5)), V(Str("2")), "", "real 3"},
      {"sub", V(Real(5)), V(Str("z")), "", "error: unable to convert string \"z\" to float"},
      {"sub", V(Real(1)), V(Undef()), "", "error: DoSub :1: undefined value"},
      {"sub", V(Undef()), V(Real(1)), "", "error: DoSub :2: undefined value"},
      {"sub", V(Undef()), V(Real(1)), "", "real -1", "mode=1"},
      {"mul", I(3), S("ab"), "ds", "string ababab"},
      {"mul", V(Real(2.9)), V(Str("ab")), "", "string abab"},
      {"mul", I(0), S("ab"), "ds", "string "},
      {"mul", I(-1), S("ab"), "ds", "string "},
      {"mul", V(I32(65536)), V(I32(65536)), "", "int32 0"},
      {"mul", S("ab"), I(3), "ds", "error: DoMul :: Execution Error"},
      {"mul", L(3), S("ab"), "ds", "error: DoMul :: Execution Error"},
      {"div", I(7), I(2), "i", "real 3"},
      {"div", I(7), I(0), "i", "error: DoDiv :: Divide by zero"},
      {"div", D(1), D(0), "d", "real inf"},
      {"div", V(Real(1)), V(Str("x")), "", "error: unable to convert string \"x\" to float"},
  });
}

TEST_F(Operators, StringRepetitionChecksItsSizeIn64Bits) {
  // 2^20 x 2^12 = 2^32 bytes: the 32-bit product wraps to 0, the 64-bit size does not fit.
  std::string text(4096, 'a');
  // The byte count in the message is part of the check: 1048576 x 4096 = 4294967296 can only be
  // printed if the product was taken in 64 bits.
  EXPECT_EQ(Binary("mul", V(I32(1 << 20)), V(Str(text.c_str()))),
            "error: unable to repeat string: result of 4294967296 bytes is too long");
}

// The true quotient, 2147483648 for int32, is one more than the type can hold. C++ leaves that
// division undefined and x86 traps on it, so the operators cannot simply hand the pair to the
// machine. The quotients from div and rem wrap back to the smallest integer, and the remainder
// from mod is 0.
TEST_F(Operators, IntegerDivisionOfTheSmallestIntegerByMinusOneWraps) {
  Check(*this, {
      {"div", V(I32(INT32_MIN)), V(I32(-1)), "", "int32 -2147483648"},
      {"div", V(I64(INT64_MIN)), V(I64(-1)), "", "int64 -9223372036854775808"},
      {"rem", V(I32(INT32_MIN)), V(I32(-1)), "", "int32 -2147483648"},
      {"mod", V(I32(INT32_MIN)), V(I32(-1)), "", "int32 0"},
      {"mod", V(I64(INT64_MIN)), V(I64(-1)), "", "int64 0"},
  });
}

// Here rem is the whole quotient and mod the remainder. rem cuts its operands to integers first:
// 7.9 by 2.5 is 7 / 2 = 3, and a divisor of 0.5 becomes 0 and fails. The remainder takes the sign
// of the left side, so -7 mod 3 is -1. Plain mod also treats a tiny divisor such as 1e-11 as zero.
// With mode=1 the rows match fmod: a zero divisor gives NaN instead of an error, and -0 keeps its
// sign.
TEST_F(Operators, RemAndMod) {
  Check(*this, {
      {"rem", D(7.9), D(2.5), "d", "real 3"},
      {"rem", D(7), D(0.5), "d", "error: DoRem :: Divide by zero"},
      {"rem", I(-7), I(2), "i", "real -3"},
      {"rem", I(7), I(0), "i", "error: DoRem :: Divide by zero"},
      {"mod", I(-7), I(3), "i", "real -1"},
      {"mod", D(1), D(1e-11), "d", "error: DoMod :: Divide by zero"},
      {"mod", D(5.5), I(2), "d", "real 1.5"},
      {"mod", I(5), I(0), "i", "error: DoMod :: Divide by zero"},
      {"mod", V(Real(5)), V(Real(kInf)), "", "real 5", "mode=1"},
      {"mod", V(Real(-0.0)), V(Real(3)), "", "real -0", "mode=1"},
      {"mod", V(Real(kInf)), V(Real(2)), "", "real nan", "mode=1"},
      {"mod", V(Real(5)), V(Real(0)), "", "real nan", "mode=1"},
  });
}

// Doubles are truncated before the bits are combined: 5.9 and 3.2 become 5 & 3 = 1. Mixing int32
// with int64 widens, so 12 | 3 is an int64 15. Shift counts wrap at the operand's width: 33 acts
// as 1 on an int and 65 as 1 on a long. A right shift normally copies the sign, taking -8 to -4;
// the rows with an imm fill with zeros, and 0xFFFFFFF8 becomes 0x7FFFFFFC = 2147483644.
TEST_F(Operators, LogicAndShifts) {
  Check(*this, {
      {"and", D(5.9), D(3.2), "d", "real 1"},
      {"or", B(false), B(true), "b", "bool true"},
      {"xor", B(true), B(true), "b", "bool false"},
      {"xor", D(1), B(true), "d", "error: DoXor :: Execution Error"},
      {"and", D(3), B(true), "d", "real 1"},
      {"or", V(I32(12)), V(I64(3)), "", "int64 15"},
      {"and", V(Str("x")), V(Real(1)), "", "error: unable to convert string \"x\" to float"},
      {"shl", I(1), I(33), "i", "real 2"},
      {"shl", L(1), L(65), "l", "int64 2"},
      {"shr", I(-8), I(1), "i", "real -4"},
      {"shr", I(-8), I(1), "i", "real 2147483644", "imm=0x8000"},
      {"shr", V(Real(-8)), V(Real(1)), "", "real 2147483644", "mode=1 imm=0x8100"},
      {"shr", V(Real(-8)), V(Real(1)), "", "real -4", "mode=1"},
      {"shl", B(true), I(1), "i", "error: DoShl :: Execution Error"},
      {"shl", V(Real(1)), V(Undef()), "", "error: DoShl :: undefined value"},
  });
}

TEST_F(Operators, TypedComparisons) {
  // The rows depend on this tolerance. 1.0 and 1.000001 differ by 0.000001, which is below it, so
  // they are equal and neither is less; 1.0001 differs by 0.0001 and is really greater. Setting it
  // here keeps the test independent of whatever value was in force before.
  Math_SetEpsilon(0.00001);
  // The code decides what an operand that cannot be compared does. A string that is no number
  // answers false to eq and true to ne, but raises an error for lt, which needs an order. NaN has
  // its own rows: it is not eq to itself, yet ne against 1 answers false.
  Check(*this, {
      {"set", D(1.0), D(1.000001), "b", "bool true", "eq"},
      {"set", D(1.0), D(1.000001), "b", "bool false", "lt"},
      {"set", D(1.0), D(1.0001), "b", "bool true", "lt"},
      {"set", D(kNaN), D(1), "b", "bool false", "ne"},
      {"set", D(kNaN), D(kNaN), "b", "bool true", "ne"},
      {"set", D(kNaN), D(kNaN), "b", "bool false", "eq"},
      {"set", D(kInf), D(kInf), "b", "bool true", "eq"},
      {"set", I(3), D(3.0000001), "b", "bool true", "eq"},
      {"set", B(true), D(0.5), "b", "bool true", "eq"},
      {"set", V(Str("10")), D(10), "b", "bool true", "eq"},
      {"set", V(Str("abc")), D(10), "b", "bool false", "eq"},
      {"set", V(Str("abc")), D(10), "b", "bool true", "ne"},
      {"set", V(Str("abc")), D(10), "b", "error: unable to convert string \"abc\" to float", "lt"},
      {"set", V(Undef()), V(Undef()), "b", "bool true", "eq"},
      {"set", V(Undef()), D(0), "b", "bool false", "eq"},
      {"set", V(Undef()), D(0), "b", "bool true", "ne"},
      {"set", V(ArrayOf({})), D(1), "b", "error: illegal array use", "lt"},
      {"set", S("abc"), S("abd"), "b", "bool true", "lt"},
      {"set", F(1.5f), D(1.5), "b", "bool false", "eq"},  // a float meets a double: incomparable
      {"set", F(1.5f), D(1.5), "b", "bool true", "ne"},
      {"set", D(kNaN), D(1), "b", "bool false", "jle"},
  });
  Value null;
  // The kind is set by hand, and only the kind matters to the two checks that follow.
  null.kind = VALUE_NULL;
  // The null value is on top of the stack here, hence position 1; swapping the operands in the
  // next check moves it to position 2.
  EXPECT_EQ(Binary("set", V(Real(1)), V(null), "b", "eq"), "error: DoSet :1: Malformed variable");
  EXPECT_EQ(Binary("set", V(null), V(Real(1)), "b", "eq"), "error: DoSet :2: Malformed variable");
  // The same array on both sides is equal; two arrays are ordered by address.
  Value a = ArrayOf({});
  EXPECT_EQ(Binary("set", V(a), V(a), "b", "eq"), "bool true");
  // Which array has the lower address depends on the allocator, so only the start of the text is
  // compared. Either bool passes and an "error: ..." text does not.
  EXPECT_EQ(Binary("set", V(a), V(ArrayOf({})), "b", "lt").substr(0, 4), "bool");
}

TEST_F(Operators, AComparisonFollowedByABranchBranchesOnItsAnswer) {
  // A typed comparison of a value with a real, then bt or bf: prepared as one step, it must take
  // the branch exactly when the comparison pushed the answer the branch looks for.
  Math_SetEpsilon(0.00001);
  // Six codes, five left values, three right forms and two branches make 180 combinations.
  const char* codes[] = {"lt", "le", "eq", "ne", "ge", "gt"};
  // 1.000001 lies within the tolerance of 1, and NaN is the case where a branch built on the
  // opposite comparison would go the wrong way.
  const double lefts[] = {0.5, 1.0, 1.000001, 2.0, kNaN};
  // These lead to set.d.v, set.i.v and set.v.v, so the double, int and value forms are each tried.
  Operand rights[] = {D(1), I(1), V(Real(1))};
  for (const char* code : codes)
    for (double left : lefts)
      for (Operand& right : rights)
        for (const char* branch : {"bt", "bf"}) {
          // The reference answer comes from a program in which a conversion, not a branch, follows
          // the comparison, so the comparison has to push its result.
          bool pushed = Binary("set", V(Real(left)), right, "b", code) == "bool true";
          std::string text = "push.v argscope.#0\n";
          text += right.push.empty() ? "push.v argscope.#1\n" : right.push + "\n";
          // The program returns 1 when the branch is taken and 0 when it falls through. The right
          // operand's type comes first in the mnemonic because it is on top.
          text += "set." + right.suffix + ".v " + code + "\n" + branch + " yes\n" +
                  "push.i.i 0\nconv.i.v\nret.v\nyes:\npush.i.i 1\nconv.i.v\nret.v\n";
          CCode* unit = Unit(text, right.push.empty() ? 2 : 1);
          // Index 2 is the comparison, after the two pushes. The check relies on the enum placing
          // the combined steps from VMD_CMPB_VV onwards; without it the loop could pass while
          // running the plain instructions.
          ASSERT_GE(VM_PrepareHandlers(unit->vmBuffer)->insns[2].dispatch, VMD_CMPB_VV);
          std::vector<RValue> args{Copy(Real(left))};
          if (right.push.empty()) args.push_back(Copy(right.value));
          Value r = Run(unit, std::move(args));
          // A bt is taken on true and a bf on false. For NaN lt 1 the answer is false, so bt
          // yields 0 and bf yields 1.
          EXPECT_EQ(r.val == 1, pushed == (branch[1] == 't'))
              << left << " " << code << " " << right.suffix << " then " << branch;
        }
  // A branch landing on the bt runs it by itself.
  CCode* unit = Unit(R"(
      push.i.i 1
      b at
      push.v argscope.#0
      push.d 1
      set.d.v lt
    at:
      bt yes
      push.i.i 0
      conv.i.v
      ret.v
    yes:
      push.i.i 1
      conv.i.v
      ret.v)", 1);
  // The jump passes over the comparison, and bt finds the 1 pushed at the start. Had the
  // comparison run, 5 < 1 would be false and the result 0.
  EXPECT_EQ(Run(unit, {Copy(Real(5))}).val, 1.0);
}

TEST_F(Operators, AVariableWithAConstantAndAnOperatorRunAsOneStep) {
  // An argument or local, a constant of each push form and an operator: prepared as one step,
  // with the same results as the three instructions, and the push alone for a variable that
  // holds no real (its general operator decides, errors included).
  struct Case {
    const char* variable;  // pushed first; local.#0 is set from argument 0 first
    const char* constant;
    const char* op;
    Value argument;
    const char* expected;
  };
  // The row with an int32 and the one with a string check the way back to the general operator.
  // argscope.#1 is out of range because the unit is given a single argument. "error" stands for
  // any error text.
  const Case cases[] = {
      {"argscope.#0", "push.d 2", "sub.d.v", Real(7), "real 5"},
      {"argscope.#0", "push.i 3", "mul.i.v", Real(7), "real 21"},
      {"argscope.#0", "push.i.i 4", "add.i.v", Real(7), "real 11"},
      {"local.#0", "push.d 2", "div.d.v", Real(7), "real 3.5"},
      {"local.#0", "push.i.i 2", "sub.i.v", Real(7), "real 5"},
      {"argscope.#0", "push.d 2", "sub.d.v", I32(7), "real 5"},
      {"local.#0", "push.d 2", "sub.d.v", Str("a"), "error"},
      {"argscope.#1", "push.d 2", "sub.d.v", Real(7), "error"},  // past the arguments
  };
  for (const Case& c : cases) {
    // The prologue fills local.#0 for rows that read a local and stays in place for the others, so
    // the push of the variable is at index 2 in every program.
    std::string text = "push.v argscope.#0\npop.v.v local.#0\n";
    text += std::string("push.v ") + c.variable + "\n" + c.constant + "\n" + c.op + "\nret.v\n";
    CCode* unit = Unit(text, 1, 1);
    // Handler numbers from VMD_ARG_CMPB up are taken as the combined ones, so the enum's order
    // matters here as well.
    ASSERT_GE(VM_PrepareHandlers(unit->vmBuffer)->insns[2].dispatch, VMD_ARG_CMPB) << text;
    Value out;
    std::string error = Reported([&] { out = Run(unit, {Copy(c.argument)}); });
    // Error texts are reduced to one word, since the table asks only whether the step failed.
    EXPECT_EQ(error.empty() ? Describe(out) : "error", c.expected) << text;
  }
  // Compared and branched on: the answer of the comparison, for reals and NaN.
  for (const char* variable : {"argscope.#0", "local.#0"})
    for (double left : {1.0, 3.0, kNaN}) {
      std::string text = "push.v argscope.#0\npop.v.v local.#0\npush.v " + std::string(variable) +
                         "\npush.d 2\nset.d.v lt\nbf no\npush.i.i 1\nconv.i.v\nret.v\n"
                         "no:\npush.i.i 0\nconv.i.v\nret.v\n";
      CCode* unit = Unit(text, 1, 1);
      ASSERT_GE(VM_PrepareHandlers(unit->vmBuffer)->insns[2].dispatch, VMD_ARG_CMPB);
      // C++ also answers false to NaN < 2, so the same expression covers the NaN run, which has to
      // reach "no" and return 0.
      EXPECT_EQ(Run(unit, {Copy(Real(left))}).val, left < 2 ? 1.0 : 0.0) << variable << " " << left;
    }
  // A branch landing on the constant runs the rest by itself.
  CCode* unit = Unit(R"(
      push.v argscope.#1
      b at
      push.v argscope.#0
    at:
      push.d 1
      sub.d.v
      ret.v)", 2);
  // The jump skips the push of argument 0, so the 9 from argument 1 is the left side and 9 - 1 =
  // 8. A result of 4 would mean that the skipped push had been used.
  EXPECT_EQ(Run(unit, {Copy(Real(5)), Copy(Real(9))}).val, 8.0);
}

TEST_F(Operators, FusedCallsReturnsAndUpdatesGiveTheInstructionsResults) {
  // A whole double constant is read as an int: the results stay those of the double, -0 and
  // constants past the int range included.
  for (double constant : {2.0, 2.5, -0.0, 0.0, 3e9, -2147483648.0})
    for (double left : {7.0, -0.0, 0.0}) {
      char text[160];
      // The constant is printed with its sign, so -0.0 reaches the program as "-0".
      snprintf(text, sizeof text, "push.v argscope.#0\npush.d %.17g\nsub.d.v\nret.v", constant);
      Value out = Run(Unit(text, 1), {Copy(Real(left))});
      // Plain double arithmetic is the reference, with no detour through an integer.
      const double expected = left - constant;
      EXPECT_EQ(out.val, expected) << text << " with " << left;
      // The equality above treats 0 and -0 as the same, so the sign needs a check of its own. -0.0
      // minus -0.0 is +0, but if the constant were read as the int 0 the result would be -0.
      EXPECT_EQ(std::signbit(out.val), std::signbit(expected)) << text << " with " << left;
    }

  // f(n - 1): the fused operator enters the call; a string argument takes the general path.
  Script("echo", "push.v argscope.#0\nret.v", 1);
  CCode* call = Unit("push.v argscope.#0\npush.d 1\nsub.d.v\ncall.i @echo 1\nret.v", 1);
  // There is no prologue in this program, so the combined step starts at index 0.
  EXPECT_EQ(VM_PrepareHandlers(call->vmBuffer)->insns[0].dispatch, VMD_ARG_SUB_CALL);
  // echo returns its argument, which makes the result the very value the step passed on: 5 - 1 =
  // 4.
  EXPECT_EQ(Run(call, {Copy(Real(5))}).val, 4.0);
  EXPECT_EQ(Reported([&] { Run(call, {Take(Str("a"))}); }), "unable to convert string \"a\" to float");

  // return a + b: reals returned at once, strings added by the general operator, and the same
  // instructions at the outermost level end the run with the sum.
  const char* sum = "push.v argscope.#0\npush.v argscope.#1\nadd.v.v\nret.v";
  CCode* sum2 = Script("sum2", sum, 2);
  EXPECT_EQ(VM_PrepareHandlers(sum2->vmBuffer)->insns[2].dispatch, VMD_ADD_VV_RET);
  // Arguments are pushed last to first. "a" and "b" giving "ab" confirms the order, which a sum of
  // two reals could not show.
  CCode* caller = Unit("push.v argscope.#1\npush.v argscope.#0\ncall.i @sum2 2\nret.v", 2);
  EXPECT_EQ(Describe(Run(caller, {Copy(Real(2)), Copy(Real(3.5))})), "real 5.5");
  EXPECT_EQ(Describe(Run(caller, {Take(Str("a")), Take(Str("b"))})), "string ab");
  EXPECT_EQ(Describe(Run(Unit(sum, 2), {Copy(Real(2)), Copy(Real(3.5))})), "real 5.5");

  // i = i + 1 on a local and self.x = self.x + local: updated in place when both hold reals,
  // else the instructions run one by one (a string is added, an undefined one is an error).
  CCode* local = Unit(R"(
      push.v argscope.#0
      pop.v.v local.#0
      push.v local.#0
      push.d 1
      add.d.v
      pop.v.v local.#0
      push.v local.#0
      ret.v)", 1, 1);
  // Index 2 again: the first two instructions only copy the argument into the local.
  EXPECT_EQ(VM_PrepareHandlers(local->vmBuffer)->insns[2].dispatch, VMD_LOCAL_ADD_SET);
  EXPECT_EQ(Describe(Run(local, {Copy(Real(4))})), "real 5");
  // An int32 does not qualify for the update in place. Its expected text comes from the same
  // addition without the store, so both the kind and the value have to agree.
  EXPECT_EQ(Describe(Run(local, {Copy(I32(4))})), Describe(Run(Unit("push.v argscope.#0\npush.d 1\nadd.d.v\nret.v", 1), {Copy(I32(4))})));
  EXPECT_NE(Reported([&] { Run(local, {Take(Str("a"))}); }), "");

  CCode* field = Unit(R"(
      push.v argscope.#0
      pop.v.v local.#0
      push.v self.x
      push.v local.#0
      sub.v.v
      pop.v.v self.x
      push.v self.x
      ret.v)", 1, 1);
  // The four instructions that read self.x, subtract the local and store back are represented by
  // this one handler.
  EXPECT_EQ(VM_PrepareHandlers(field->vmBuffer)->insns[2].dispatch, VMD_SELF_SUB_LOCAL);
  Value self;
  testobj::NewObject(OBJECT_KIND_STRUCT, &self);
  testobj::SetMember(self.pObj, "x", Real(10));
  auto* instance = reinterpret_cast<CInstance*>(self.pObj);
  EXPECT_EQ(Describe(Run(field, {Copy(Real(2.5))}, instance)), "real 7.5");
  // The field keeps its value between runs: 10 - 2.5 left 7.5, and 7.5 - 0.5 is 7. These two
  // checks cannot be swapped.
  EXPECT_EQ(Describe(Run(field, {Copy(Real(0.5))}, instance)), "real 7");
  testobj::SetMember(self.pObj, "x", Str("ab"));
  // Subtracting strings has to fail without touching the field; the addition further down still
  // finds "ab" in it.
  EXPECT_NE(Reported([&] { Run(field, {Take(Str("c"))}, instance); }), "");
  CCode* fieldAdd = Unit("push.v argscope.#0\npop.v.v local.#0\npush.v self.x\npush.v local.#0\nadd.v.v\n"
                         "pop.v.v self.x\npush.v self.x\nret.v", 1, 1);
  EXPECT_EQ(VM_PrepareHandlers(fieldAdd->vmBuffer)->insns[2].dispatch, VMD_SELF_ADD_LOCAL);
  // With strings on both sides the general operator joins them in operand order, field first: "ab"
  // then "c".
  EXPECT_EQ(Describe(Run(fieldAdd, {Take(Str("c"))}, instance)), "string abc");
}

TEST_F(Operators, ScriptComparisonsAndMembership) {
  Value st;
  TdObjectBase* obj = Struct_CreateNew(&st);
  // The only member set on the struct, so "hp" is found directly and "mp" is not found at all.
  testobj::SetMember(obj, "hp", Real(3));
  // NaN answers false to both jle and jge, so neither code can be had by negating an opposite one.
  // jeq converts, which makes "1" equal to 1, while seq also requires the same type and answers
  // false.
  Check(*this, {
      {"set", V(Real(1)), V(Real(2)), "b", "bool true", "jlt"},
      {"set", V(Str("b")), V(Str("a")), "b", "bool true", "jgt"},
      {"set", V(Real(kNaN)), V(Real(1)), "b", "bool false", "jle"},
      {"set", V(Real(kNaN)), V(Real(1)), "b", "bool false", "jge"},
      {"set", V(Str("1")), V(Real(1)), "b", "bool true", "jeq"},
      {"set", V(Str("1")), V(Real(1)), "b", "bool false", "seq"},
      {"set", V(Str("hp")), V(st), "b", "bool true", "in"},
      {"set", V(Str("toString")), V(st), "b", "bool true", "in"},  // through the prototype
      {"set", V(Str("mp")), V(st), "b", "bool false", "in"},
      {"set", V(Str("hp")), V(Real(1)), "b", "error: right-hand side of in operator must be an object", "in"},
  });
}

TEST_F(Operators, NegAndNot) {
  EXPECT_EQ(Unary("neg", I(INT32_MIN), "i"), "real -2147483648");
  EXPECT_EQ(Unary("neg", D(0), "d"), "real -0");
  EXPECT_EQ(Unary("neg", V(Undef())), "error: DoNeg :1: undefined value");
  EXPECT_EQ(Unary("neg", V(Ref(1, REFTYPE_SPRITE))), "error: DoNeg :1: illegal reference use");
  EXPECT_EQ(Unary("neg", S("2.5")), "real -2.5");
  EXPECT_EQ(Unary("neg", S("abc")), "error: unable to convert string \"abc\" to float");
  EXPECT_EQ(Unary("neg", V(Real(kNaN)), "", "mode=1"), "real nan");
  EXPECT_EQ(Unary("neg", V(Str("12")), "", "mode=2"), "real 12");
  EXPECT_EQ(Unary("not", I(0), "i"), "real -1");
  EXPECT_EQ(Unary("not", D(2.7), "d"), "real -3");
  EXPECT_EQ(Unary("not", B(true), "b"), "bool false");
  EXPECT_EQ(Unary("not", V(Real(5)), "", "mode=2"), "real -6");
  EXPECT_EQ(Unary("not", V(Real(0)), "b", "mode=1"), "bool true");
  EXPECT_EQ(Unary("not", V(ArrayOf({}))), "error: DoNot :: illegal array use");
}

TEST_F(Operators, NegOfABoolValueKeepsItsKind) {
  Value out;
  Operand x = V(Bool(true));
  // Goes through Apply and not Unary, because the text from Describe would hide the number behind
  // "bool true".
  ASSERT_EQ(Apply("neg", {&x}, "", &out), "");
  EXPECT_EQ(out.Kind(), VALUE_BOOL);
  // The negation acts on the stored number and leaves the kind alone, so a true becomes a bool
  // holding -1.
  EXPECT_EQ(out.val, -1.0);
}

// Doubles are cut toward zero on the way to int, and NaN or a number out of range becomes the
// smallest int. Truth needs more than one half: 0.5 and -1 are false, 0.51 is true. Text from a
// double has six significant digits, so 3.14159265 becomes "3.14159". A typed bool prints as
// "true", a bool value as "1".
TEST_F(Operators, Conversions) {
  struct ConvRow {
    Operand from;
    const char* to;
    const char* expected;
  } rows[] = {
      {D(2.9), "i", "real 2"},
      {D(-2.9), "i", "real -2"},
      {D(kNaN), "i", "real -2147483648"},
      {D(1e20), "i", "real -2147483648"},
      {D(0.5), "b", "bool false"},
      {D(0.51), "b", "bool true"},
      {I(-1), "b", "bool false"},
      {L(-1), "b", "bool false"},
      {D(3.0), "s", "string 3"},
      {D(0.1), "s", "string 0.1"},
      {D(3.14159265), "s", "string 3.14159"},
      {D(1e20), "s", "string 1e+20"},
      {B(true), "s", "string true"},
      {V(Bool(true)), "s", "string 1"},
      {I(7), "v", "real 7"},
      {L(7), "v", "int64 7"},
      {V(Undef()), "b", "bool false"},
      {V(Undef()), "d", "error: DoConv :1: illegal undefined/null use"},
      {S("TRUE"), "b", "bool true"},
      {S("0.2"), "b", "bool false"},
      {S("maybe"), "b", "error: unable to convert string \"maybe\" to bool"},
      {S("0b101"), "i", "real 5"},
      {F(1.5f), "d", "real 1.5"},
      {V(ArrayOf({})), "d", "error: DoConv :1: illegal array use"},
  };
  for (ConvRow& r : rows) {
    Value out;
    // Here the source type comes first and the target second, so a double to int is "conv.d.i".
    std::string mnemonic = "conv." + r.from.suffix + "." + r.to;
    std::string text = r.from.push.empty() ? "push.v argscope.#0\n" : r.from.push + "\n";
    text += mnemonic + "\n";
    // ret.v returns a value, so a typed result needs one more conversion. This is why the rows to
    // "i" expect a "real".
    if (std::string(r.to) != "v") text += std::string("conv.") + r.to + ".v\n";
    text += "ret.v\n";
    std::vector<RValue> args;
    if (r.from.push.empty()) args.push_back(Copy(r.from.value));
    // The argument count, 0 or 1, has to be read before the next statement moves the vector away.
    CCode* code = Unit(text, int(args.size()));
    std::string error = Reported([&] { out = Run(code, std::move(args)); });
    EXPECT_EQ(error.empty() ? Describe(out) : "error: " + error, r.expected) << mnemonic << " " << r.from.push;
  }
}

}  // namespace
