// The script object model: typeof, number parsing and text, int32 wrap, equality and relational
// tables, property attributes, the default struct text, JSON objects and the internal builtins.
#include <json-c/json.h>

#include <cmath>

#include "runtime/core/console.h"
#include "tests/code/object_model_fixture.h"

namespace {

// Adds no members: the helpers these tests call without a prefix, apart from the few defined in
// this namespace, come through the fixture and its headers.
class ScriptObject : public ObjectModelTest {};

// Calls the typeof builtin's routine directly, looked up by name, with one argument and no
// instances. The argument is a raw byte copy that takes no reference on a string, array or struct
// payload, which means v must stay alive until the routine returns.
std::string TypeOf(ObjectModelTest&, const RValue& v) {
  Value r;
  RValue arg;
  memcpy(static_cast<void*>(&arg), &v, sizeof(RValue));
  int id = -1;
  BuiltinFunction_Find("@@typeof@@", &id);
  g_BuiltinFunctions[id].routine(r, nullptr, nullptr, 1, &arg);
  return RValue::GetString(r);
}

// The expected text follows the kind: every number kind and a sprite reference give "number",
// unset reads like undefined, and null gives "object" as in JavaScript. Arrays, pointers, vec3 and
// accessor values have no name of their own and share "[[unknown]]".
TEST_F(ScriptObject, TypeOfEveryKind) {
  Value st, method, nullValue, vec, acc;
  NewStruct(st);
  Method_CreateValue(&method, nullptr, nullptr);
  // These three values are made by writing the kind on a default value. Their expected texts need
  // no payload.
  nullValue.kind = VALUE_NULL;
  vec.kind = VALUE_VEC3;
  acc.kind = VALUE_ACCESSOR;
  const struct {
    Value v;
    const char* text;
  } cases[] = {
      {Real(1.5), "number"},   {I32(3), "number"},     {I64(1) , "number"},
      {Ref(2, REFTYPE_SPRITE), "number"}, {Str("a"), "string"}, {Undef(), "undefined"},
      {Unset(), "undefined"},  {method, "function"},   {st, "object"},
      {nullValue, "object"},   {Bool(true), "boolean"}, {ArrayOf({}), "[[unknown]]"},
      {Ptr(nullptr), "[[unknown]]"}, {vec, "[[unknown]]"}, {acc, "[[unknown]]"},
  };
  for (const auto& c : cases) EXPECT_EQ(TypeOf(*this, c.v), c.text) << c.v.Kind();
}

// Number result of RValue_ToNumber as text (kind prefix for int64).
std::string Num(const char* text, bool wantInt64 = false) {
  Value s = Str(text), out;
  EXPECT_EQ(RValue_ToNumber(&out, &s, wantInt64), 0);
  char buf[64];
  // The prefix lets a table row pin the kind as well as the value: "0x7fffffff" must come back as
  // a real and print 2147483647, while "0xFFFFFFFF" no longer fits a signed 32-bit integer and
  // must print i64:4294967295.
  if (out.Kind() == VALUE_INT64) {
    snprintf(buf, sizeof buf, "i64:%lld", (long long)out.v64);
    return buf;
  }
  EXPECT_EQ(out.Kind(), VALUE_REAL);
  // NaN is handled before printing because the C library may write it with a sign or in other
  // spellings.
  if (std::isnan(out.val)) return "NaN";
  // Seventeen significant digits tell any two doubles apart, and %g drops trailing zeros, which is
  // why 31 prints as "31" and not "31.000".
  snprintf(buf, sizeof buf, "%.17g", out.val);
  return buf;
}

// Surrounding space is skipped, and text that is empty or all space counts as 0. Leftover
// characters make the whole text fail, so "12abc" is not 12. A failed parse gives NaN, or
// 9223372036854775807 when an int64 is wanted; that integer has the same bits as the NaN payload
// checked after the table.
TEST_F(ScriptObject, NumberParsing) {
  const struct {
    const char* text;
    bool wantInt64;
    const char* expect;
  } cases[] = {
      {" 0x1F ", false, "31"},         {"0xFFFFFFFF", false, "i64:4294967295"},
      {"0x7fffffff", false, "2147483647"}, {"0x10", true, "i64:16"},
      {"0x", false, "NaN"},            {"0xG1", false, "NaN"},
      {"0x1G", false, "NaN"},          {"12abc", false, "NaN"},
      {"12abc", true, "i64:9223372036854775807"},
      {"\xC2\xA0" "12", false, "12"},  // no-break space
      {"\xE2\x80\x83" "5\xE2\x80\xA8", false, "5"},  // em space, line separator
      {"\xE2\x80\x8B" "7", false, "7"},  // zero-width space (format character)
      {"\xC3\xA9" "7", false, "NaN"},  // a letter is not space
      {"", false, "0"},                {" \t\r\n", false, "0"},
      {"-Infinity", false, "-inf"},    {"+Infinity", false, "inf"},
      {"Infinity ", false, "inf"},     {"Infinityx", false, "NaN"},
      {"1e3", false, "1000"},          {"-.5", false, "-0.5"},
      {"+7", false, "7"},              {"abc", false, "NaN"},
      {".", false, "NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(Num(c.text, c.wantInt64), c.expect) << c.text;

  // NaN is the all-ones payload without the sign bit.
  Value s = Str("x"), out;
  RValue_ToNumber(&out, &s, false);
  // The payload is compared as bits because NaN is unequal even to itself, and isnan would accept
  // any NaN pattern.
  EXPECT_EQ(uint64_t(out.v64), 0x7FFFFFFFFFFFFFFFull);

  Value nullValue;
  nullValue.kind = VALUE_NULL;
  const struct {
    Value v;
    // Undefined converts to 0 here, not to NaN as in JavaScript. The int64 row uses 2 to the power
    // 40, which is beyond int32 but exact as a double.
    double expect;
  } kinds[] = {{Undef(), 0}, {nullValue, 0}, {Bool(true), 1}, {I32(-4), -4}, {I64(1ll << 40), 1099511627776.0}};
  for (const auto& k : kinds) {
    Value o;
    RValue_ToNumber(&o, const_cast<Value*>(&k.v), false);
    EXPECT_EQ(o.val, k.expect);
  }
}

std::string JSText(const RValue& v) {
  Value out;
  out.ConstructUnset();
  EXPECT_EQ(RValue_ToJSString(&out, const_cast<RValue*>(&v)), 0);
  // The text is copied into the returned std::string before out is destroyed, so callers may keep
  // it.
  return RValue::GetString(out);
}

// Native method body that ignores its instances and arguments. It serves as a toString with a
// recognisable result, and further down as a plain callable for the exception handler setter.
void ToStringReturnsS(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue::SetString(result, "S"); }

// Negative zero loses its sign. An int64 passes through a double on its way to text:
// -9007199254740993 is one past 2 to the power 53 in size, has no exact double, and prints as
// -9007199254740992. Reals print with just enough digits, so 0.1 stays "0.1".
TEST_F(ScriptObject, NumberAndValueText) {
  const struct {
    Value v;
    const char* text;
  } cases[] = {
      {I32(5), "5"},           {Real(0.1), "0.1"},        {Real(-0.0), "0"},
      {Real(NAN), "NaN"},      {Real(INFINITY), "Infinity"}, {Real(-INFINITY), "-Infinity"},
      {Real(1.0 / 3), "0.3333333333333333"}, {Real(123456789012.0), "123456789012"},
      {Real(5e-324), "5e-324"}, {I64(-9007199254740993ll), "-9007199254740992"},
      {Bool(false), "false"},  {Bool(true), "true"},      {Undef(), "undefined"},
      {Str("text"), "text"},   {Ptr(nullptr), "[[unknown]]"},
  };
  for (const auto& c : cases) EXPECT_EQ(JSText(c.v), c.text);
  // Every real reads back to itself.
  for (double d : {0.1 + 0.2, 1e21, 1.7976931348623157e308, -2.5e-8, 4.35}) {
    Value v = Real(d);
    // The comparison is exact, with no tolerance. 0.1 + 0.2 is a hard case: "0.3" would read back
    // as a different double, and the text needs all 17 digits.
    EXPECT_EQ(strtod(JSText(v).c_str(), nullptr), d) << JSText(v);
  }
  // A struct goes through its toString.
  Value st, fn;
  NewStruct(st);
  testobj::NewNativeMethod(&fn, ToStringReturnsS);
  testobj::SetMember(st.pObj, "toString", fn);
  EXPECT_EQ(JSText(st), "S");
}

TEST_F(ScriptObject, Int32AndUint32Wrap) {
  const struct {
    double in, int32, uint32;
  } cases[] = {
      {4294967295.0, -1, 4294967295.0}, {2147483648.0, 2147483648.0, 2147483648.0},
      {2147483649.0, -2147483647.0, 2147483649.0}, {-1.5, -1, 4294967295.0},
      {NAN, 0, 0}, {INFINITY, 0, 0}, {-0.0, 0, 0}, {1e30, 0, 0}, {4294967296.0 + 7, 7, 7},
  };
  for (const auto& c : cases) {
    Value in = Real(c.in), o;
    EXPECT_EQ(JS_ToInt32(&o, &in), 0);
    // Both conversions are read from the real payload, which is why the expected columns are
    // doubles.
    EXPECT_EQ(o.val, c.int32) << c.in;
    EXPECT_EQ(JS_ToUint32(&o, &in), 0);
    EXPECT_EQ(o.val, c.uint32) << c.in;
  }
}

// Loose equality converts text to a number, so " 0x10 " equals 16, and it treats null and
// undefined as equal. Strict equality does neither, yet it still compares across the number kinds:
// int32 3 equals real 3, int64 3 equals a reference with index 3, and true equals 1. Structs
// compare by identity, hence two empty ones differ.
TEST_F(ScriptObject, EqualityTables) {
  Value s1, s2, nullValue;
  NewStruct(s1);
  NewStruct(s2);
  nullValue.kind = VALUE_NULL;
  const struct {
    Value x, y;
    bool loose, strict;
  } cases[] = {
      {nullValue, Undef(), true, false},  {Str("1"), Real(1), true, false},
      {Real(NAN), Real(NAN), false, false}, {I32(3), Real(3), true, true},
      {Real(3), I32(3), true, true},      {I64(3), Ref(3, REFTYPE_SPRITE), true, true},
      {Real(0.0), Real(-0.0), true, true}, {Bool(true), Real(1), true, true},
      {Bool(true), Str("1"), true, false}, {Str("ab"), Str("ab"), true, true},
      {Str("ab"), Str("abc"), false, false}, {Undef(), Real(0), false, false},
      {nullValue, Real(0), false, false}, {s1, s1, true, true},
      {s1, s2, false, false},             {Str(" 0x10 "), Real(16), true, false},
      {Undef(), Undef(), true, true},
  };
  for (const auto& c : cases) {
    // Starts at a value that is neither answer, which makes a call that never writes its result
    // fail the row.
    double out = -1;
    EXPECT_EQ(JS_LooseEquals(&out, const_cast<Value*>(&c.x), const_cast<Value*>(&c.y)), 0);
    EXPECT_EQ(out, c.loose ? 1.0 : 0.0) << TextOf(c.x) << " == " << TextOf(c.y);
    EXPECT_EQ(JS_StrictEquals(const_cast<Value*>(&c.x), const_cast<Value*>(&c.y)), c.strict)
        << TextOf(c.x) << " === " << TextOf(c.y);
  }
  // A struct compared with a number goes through its primitive (valueOf absent: NaN).
  double out = -1;
  Value one = Real(1);
  EXPECT_EQ(JS_LooseEquals(&out, &s1, &one), 0);
  EXPECT_EQ(out, 0.0);
}

// Two strings are compared as text, with a shorter prefix counting as less. Any other pair is
// compared as numbers: "10" < 9 asks 10 < 9 and gives 0, and -3 < false asks -3 < 0 and gives 1.
// When either side becomes NaN, as "x" does, the answer is undefined rather than false.
TEST_F(ScriptObject, RelationalTable) {
  const struct {
    Value x, y;
    const char* result;  // "1", "0" or "undefined"
  } cases[] = {
      {Str("ab"), Str("abc"), "1"},     {Str("abc"), Str("ab"), "0"},
      {Str("ab"), Str("ab"), "0"},      {Str("b"), Str("a\xC3\xA9"), "0"},
      {Str("\xC3\xA9"), Str("z"), "0"}, {Str("a"), Str("b"), "1"},
      {Real(NAN), Real(1), "undefined"}, {Real(1), Str("x"), "undefined"},
      {Real(1), Real(2), "1"},          {Real(2), Real(1), "0"},
      {Real(0.0), Real(-0.0), "0"},     {Real(INFINITY), Real(INFINITY), "0"},
      {Real(-INFINITY), Real(0), "1"},  {Real(1), Real(INFINITY), "1"},
      {Str("10"), Real(9), "0"},        {I32(-3), Bool(false), "1"},
  };
  for (const auto& c : cases) {
    Value out;
    EXPECT_EQ(JS_LessThan(&out, const_cast<Value*>(&c.x), const_cast<Value*>(&c.y), true), 0);
    // The kind is tested first because an undefined result has no meaningful number in val.
    std::string got = out.Kind() == VALUE_UNDEFINED ? "undefined" : (out.val == 1.0 ? "1" : "0");
    EXPECT_EQ(got, c.result) << TextOf(c.x) << " < " << TextOf(c.y);
  }
}

TEST_F(ScriptObject, WhitespaceAndHexDigits) {
  // Separators, controls, format characters, surrogates, private use and spacing marks, with
  // the edges of their ranges.
  for (int c : {0x20, 0x09, 0x0D, 0xA0, 0x2028, 0x2029, 0x3000, 0x1680, 0xFEFF, 0xE000, 0xD800, 0x0903, 0x00AD,
                0xF8FF, 0xDFFF, 0xFFF9, 0xE0001, 0x10FFFD})
    EXPECT_TRUE(Char_IsWhitespace(c)) << std::hex << c;
  // Several of these sit right beside an accepted value: 0xF900 follows the private use range
  // ending at 0xF8FF, and 0x10FFFE follows 0x10FFFD. 0x0300 is a mark that takes no space, unlike
  // 0x0903. The controls 0x85 and 0x9F are rejected although tab and carriage return pass.
  for (int c : {int('a'), int('0'), 0x85, 0x9F, 0xE9, 0x4E00, 0x110000, 0x0300, 0x00A1, 0xF900, 0xFFFC, 0x10FFFE})
    EXPECT_FALSE(Char_IsWhitespace(c)) << std::hex << c;
  EXPECT_TRUE(Char_IsHexDigit('F', 16));
  // The second argument is the number base, so '7' passes in base 8 and '8' does not.
  EXPECT_TRUE(Char_IsHexDigit('7', 8));
  EXPECT_FALSE(Char_IsHexDigit('8', 8));
  EXPECT_FALSE(Char_IsHexDigit('g', 16));
  EXPECT_TRUE(Real_IsNonFinite(NAN));
  EXPECT_FALSE(Real_IsNonFinite(1e308));
}

TEST_F(ScriptObject, DefineAndDeleteFollowAttributes) {
  Value st;
  TdObjectBase* o = NewStruct(st);
  // The names refer to the flags set below, not to the numbers held: six holds 1 and zero holds 2.
  // The flags on the value passed in become the property's attributes; 6 lets the property be
  // written and deleted, 0 allows neither.
  Value six = Real(1), zero = Real(2);
  six.flags = 6;
  zero.flags = 0;
  EXPECT_EQ(Struct_DefineOwnProperty(o, "a", &six, false), 1);
  EXPECT_EQ(Struct_DefineOwnProperty(o, "b", &zero, false), 1);
  // b is neither configurable nor writable: a new value is rejected.
  Value other = Real(3);
  other.flags = 0;
  EXPECT_EQ(Struct_DefineOwnProperty(o, "b", &other, false), 0);
  // The last argument asks for strict behaviour. An accepted definition returns 1, a refused one
  // returns 0, and a refused one in strict mode returns 2.
  EXPECT_EQ(Struct_DefineOwnProperty(o, "b", &other, true), 2);
  EXPECT_FALSE(Struct_CanPut(o, "b"));
  EXPECT_TRUE(Struct_CanPut(o, "a"));
  // Without the strict argument a refused write is silent and b keeps its 2; with it, the same
  // write reports an error.
  Struct_Put(o, &other, "b", false);
  EXPECT_EQ(testobj::MemberText(o, "b"), "2");
  EXPECT_EQ(Reported([&] { Struct_Put(o, &other, "b", true); }), "NoMessage");

  Value r;
  // The outcome is written to r as a bool, 1 for deleted and 0 for refused. A strict refusal
  // reports instead.
  Struct_DeleteProperty(o, &r, "a", false);
  EXPECT_EQ(r.Kind(), VALUE_BOOL);
  EXPECT_EQ(r.val, 1.0);
  EXPECT_FALSE(Struct_HasProperty(o, "a"));
  Struct_DeleteProperty(o, &r, "b", false);
  EXPECT_EQ(r.val, 0.0);
  EXPECT_EQ(Reported([&] { Struct_DeleteProperty(o, &r, "b", true); }),
            "Trying to delete a non-configurable variable in a strict mode script.");
  // Once the extensible flag is cleared, even a new name with permissive attributes is refused.
  o->flags &= ~OBJECT_FLAG_EXTENSIBLE;
  EXPECT_EQ(Struct_DefineOwnProperty(o, "c", &six, false), 0);
}

TEST_F(ScriptObject, DefaultTextOfStructs) {
  Value empty;
  NewStruct(empty);
  // The two spaces are the one after the opening brace and the one before the closing brace, with
  // no member between them.
  EXPECT_EQ(TextOf(empty), "{  }");
  Value st;
  TdObjectBase* o = NewStruct(st);
  testobj::SetMember(o, "hp", Real(3));
  // The struct now holds a reference to itself. Its text must replace the inner occurrence with a
  // warning, or the conversion would never end.
  testobj::SetMember(o, "me", st);
  testobj::SetMember(o, "@@hidden@@", Real(1));
  testobj::SetMember(o, "u", Undef());
  Value text;
  Struct_DefaultToString(text, o);
  // Members come in member-map slot order, which follows the variable ids.
  std::string t = RValue::GetString(text);
  EXPECT_EQ(t.rfind("{ ", 0), 0u) << t;
  EXPECT_EQ(t.substr(t.size() - 2), " }") << t;
  // Strips the two characters at each end and puts a separator on both sides, so every member can
  // be searched for as ", name : value, " wherever it stands. "{ hp : 3 }" becomes ", hp : 3, ".
  std::string body = ", " + t.substr(2, t.size() - 4) + ", ";
  for (const char* part : {", hp : 3, ", ", me : \"Warning: recursive struct found\", ", ", u : undefined, "})
    EXPECT_NE(body.find(part), std::string::npos) << t;
  // Equal length shows that nothing else was printed, which is how the test proves the
  // "@@hidden@@" member is left out without depending on member order.
  EXPECT_EQ(t.size(), std::string("{ hp : 3, me : \"Warning: recursive struct found\", u : undefined }").size()) << t;
}

// Own members hide inherited ones of the same name, so hp is 9 and not the prototype's 1, while
// kind is found only on the prototype and still appears. Methods are left out.
TEST_F(ScriptObject, JsonObjectTakesTheNearestDefinition) {
  Value protoValue, st, method;
  TdObjectBase* proto = NewStruct(protoValue);
  TdObjectBase* o = NewStruct(st);
  o->SetPrototype(proto);
  testobj::SetMember(proto, "hp", Real(1));
  testobj::SetMember(proto, "kind", Str("enemy"));
  testobj::SetMember(o, "hp", Real(9));
  testobj::SetMember(o, "tags", ArrayOf({P(Str("a")), P(Bool(true))}));
  Method_CreateValue(&method, nullptr, nullptr);
  testobj::SetMember(o, "fn", method);
  testobj::SetMember(o, "self", st);  // a cycle ends in empty objects, not a crash
  json_object* j = Struct_ToJsonObject(o);
  json_object* hp = nullptr;
  ASSERT_TRUE(json_object_object_get_ex(j, "hp", &hp));
  EXPECT_EQ(json_object_get_double(hp), 9.0);
  json_object* kind = nullptr;
  ASSERT_TRUE(json_object_object_get_ex(j, "kind", &kind));
  EXPECT_STREQ(json_object_get_string(kind), "enemy");
  // A null output pointer asks only whether the key exists.
  EXPECT_FALSE(json_object_object_get_ex(j, "fn", nullptr));
  json_object* tags = nullptr;
  ASSERT_TRUE(json_object_object_get_ex(j, "tags", &tags));
  // The plain format writes no spaces, which makes an exact text comparison possible.
  EXPECT_STREQ(json_object_to_json_string_ext(tags, JSON_C_TO_STRING_PLAIN), "[\"a\",true]");
  // The caller owns the returned tree. hp, kind and tags are borrowed from it and must not be
  // used, or released, after this line.
  json_object_put(j);
}

TEST_F(ScriptObject, UnhandledExceptionHandlerSetter) {
  int32_t script = AddScript("bdl_Script_onCrash", 0, nullptr);
  Value first, second, prev;
  testobj::NewNativeMethod(&first, ToStringReturnsS);
  // Both methods share one routine but are separate objects, so comparing pObj tells which one is
  // installed.
  testobj::NewNativeMethod(&second, ToStringReturnsS);
  // The setter hands back the handler it replaces: undefined the first time, then first when
  // second is installed.
  Call("exception_unhandled_handler", prev, nullptr, nullptr, {&first});
  EXPECT_EQ(prev.Kind(), VALUE_UNDEFINED);
  Call("exception_unhandled_handler", prev, nullptr, nullptr, {&second});
  EXPECT_EQ(prev.pObj, first.pObj);
  EXPECT_EQ(Exception_GetUnhandledHandler()->pObj, second.pObj);
  // One past the script just added, hence an index with no function behind it. The 100001 in the
  // message follows from that script having index 100000.
  Value missing = Real(script + 1);
  EXPECT_EQ(Reported([&] { Value r; Call("exception_unhandled_handler", r, nullptr, nullptr, {&missing}); }),
            "attempting to call invalid function with script index 100001");
  Value text = Str("no");
  EXPECT_EQ(Reported([&] { Value r; Call("exception_unhandled_handler", r, nullptr, nullptr, {&text}); }),
            "argument needs to be callable");
  // Undefined is accepted although it cannot be called, and it clears the handler.
  Value undef;
  Call("exception_unhandled_handler", prev, nullptr, nullptr, {&undef});
  EXPECT_EQ(Exception_GetUnhandledHandler()->Kind(), VALUE_UNDEFINED);
}

TEST_F(ScriptObject, RegistrationOrderAndSmallBuiltins) {
  // A name's position here is its expected builtin id, from "@@NewBDLObject@@" at 0 through
  // "@@typeof@@" at 14 to "@@CopyStatic@@" at 26. Registering a builtin in between shifts every
  // later id and fails this loop.
  const char* order[] = {"@@NewBDLObject@@", "@@NewBDLArray@@", "@@This@@", "@@Global@@",
                         "@@try_hook@@", "@@try_unhook@@", "@@throw@@", "@@finish_catch@@",
                         "@@finish_finally@@", "$PRINT", "$FAIL", "$ERROR", "ERROR", "testFailed",
                         "@@typeof@@", "@@new@@", "@@delete@@", "exception_unhandled_handler",
                         "@@instanceof@@", "@@Null@@", "@@NullObject@@", "@@Other@@",
                         "@@GetInstance@@", "@@GlobalScope@@", "@@NewObject@@",
                         "@@NewProperty@@", "@@CopyStatic@@"};
  for (int i = 0; i < int(std::size(order)); ++i) EXPECT_EQ(BuiltinIndex(order[i]), i) << order[i];

  // The %s must come out unchanged, which shows the message is treated as text and not as a format
  // string.
  Value msg = Str("assertion 3 failed %s");
  for (const char* name : {"$FAIL", "$ERROR", "ERROR", "testFailed"})
    EXPECT_EQ(Reported([&] { Value r; Call(name, r, nullptr, nullptr, {&msg}); }), "assertion 3 failed %s");
  DebugConsole().StartCapture();
  Value r;
  Call("$PRINT", r, nullptr, nullptr, {&msg});
  EXPECT_EQ(DebugConsole().TakeCapture(), "assertion 3 failed %s");

  Value victim = Str("freed");
  // A plain value holding a second reference to victim's text. The builtin must release that
  // reference, which the count of 1 below confirms.
  RValue slot;
  slot.CopyConstruct(victim);
  RValue result;
  // Starts as a real so that the undefined seen afterwards must have been written by the routine.
  result.ConstructFromDouble(1);
  int id = BuiltinIndex("@@delete@@");
  // Passes the address of slot itself, because the builtin changes its argument in place.
  g_BuiltinFunctions[id].routine(result, nullptr, nullptr, 1, &slot);
  EXPECT_EQ(slot.Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(victim.pString->refCount, 1);

  Value thrown = Real(12);
  // The script value travels inside the C++ exception. The failure line is reached only if the
  // builtin returns normally.
  try {
    Call("@@throw@@", r, nullptr, nullptr, {&thrown});
    ADD_FAILURE() << "no throw";
  } catch (TdBDLException& e) {
    EXPECT_EQ(e.value.val, 12.0);
  }
  Call("@@Null@@", r, nullptr, nullptr, {});
  EXPECT_EQ(r.Kind(), VALUE_NULL);
  Call("@@Global@@", r, nullptr, nullptr, {});
  EXPECT_EQ(r.pObj, global);
}

}  // namespace
