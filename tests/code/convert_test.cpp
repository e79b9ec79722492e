/*
 * Pins down how script values turn into text, numbers, pointers, hash keys and bytes, and how
 * builtins read their arguments. Several tests work from tables of cases: a value goes through one
 * conversion, and the result or the error text caught by Reported is compared. The argument
 * readers also depend on shared state, g_CurrentBuiltin for the name in a message and
 * g_CurrentBuiltinArgs with g_CurrentBuiltinArgc for how many slots may be read; tests that set
 * these clear them afterwards. The later parts cover the nursery allocator, the binary form and
 * the check for callable values.
 */
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/callable.h"
#include "runtime/core/memory/memory.h"
#include "tests/code/code_fixture.h"
#include "tests/support/value_buffers.h"

namespace {

class TextForm : public CodeTest {};

TEST_F(TextForm, NumbersAndScalars) {
  struct Case {
    Value v;
    std::string text;
  };
  // A whole real prints without decimals and others with two: 3 gives "3", 0.5 gives "0.50". 2^63
  // is whole but one above the largest int64, and it gets ".00", as 1e300 does.
  const Case cases[] = {
      {Real(3), "3"},
      {Real(0.5), "0.50"},
      {Real(-2.0), "-2"},
      {Real(1e300),
       "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371"
       "375080447864043704443832883878176942523235360430575644792184786706982848387200926575803"
       "737830233794788090059368953234970799945081119038967640880074652742780142494579258788820"
       "056842838115669472196386865459400540160.00"},
      {Real(NAN), "NaN"},
      {Real(-INFINITY), "-inf"},
      {Real(9223372036854775808.0), "9223372036854775808.00"},
      {I32(-7), "-7"},
      {I64(-9000000000LL), "-9000000000"},
      {Bool(true), "1"},
      {Bool(false), "0"},
      {Undef(), "undefined"},
      {Ptr(nullptr), "null"},
      {Str("plain"), "plain"},
      {NullText(), ""},
      {Ref(3, REFTYPE_SPRITE), std::string("ref ") + RefType_Name(REFTYPE_SPRITE) + " 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextOf(c.v), c.text);
  Value unset = Unset();
  EXPECT_EQ(Reported([&] { TextOf(unset); }), "STRING argument is unset");
}

TEST_F(TextForm, NestedArraysQuoteStringsAndStopAtThemselves) {
  Value one = Real(1), a = Str("a"), empty = ArrayOf({});
  Value arr = ArrayOf({&one, &a, &empty});
  EXPECT_EQ(TextOf(arr), "[ 1,\"a\",[  ] ]");

  Value self = ArrayOf({&one});
  // Index 1 is one past the end, so the array grows to two elements and the second is the array
  // itself. Printing goes in once; at the second meeting the warning is written as a quoted string
  // in place of the contents.
  Objects().setElement(&self, 1, &self);
  EXPECT_EQ(TextOf(self), "[ 1,\"Warning: recursive array found\" ]");
  // The guard is empty again afterwards: the same array prints the same way.
  EXPECT_EQ(TextOf(self), "[ 1,\"Warning: recursive array found\" ]");

  // Growing buffer from a tiny start.
  int pos = 0, cap = 0;
  // Starts with no memory at all. The calls update position, buffer and capacity, so the second
  // append continues right behind the first and leaves "]1" with no separator; the caller frees
  // the buffer.
  char* buf = nullptr;
  RValue_AppendText(pos, buf, cap, &arr);
  RValue_AppendText(pos, buf, cap, &one);
  EXPECT_STREQ(buf, "[ 1,\"a\",[  ] ]1");
  EXPECT_EQ(pos, int(strlen(buf)));
  Code_Free(buf);
}

// toString of a struct that builds the text form of its own struct.
void SelfDescribing(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  // Asking for the text of self inside its own toString would recurse without end. The inner
  // request returns the quoted warning instead, which then ends up between "S(" and ")".
  Value me;
  me.ConstructFromObject(reinterpret_cast<TdObjectBase*>(self));
  std::string inner = TextOf(me);
  RValue::SetString(result, ("S(" + inner + ")").c_str());
}

TEST_F(TextForm, StructsUseToStringAndStopAtThemselves) {
  Value s;
  TdObjectBase* obj = testobj::NewObject(0, &s);
  Value fn;
  testobj::NewNativeMethod(&fn, SelfDescribing);
  testobj::SetMember(obj, "toString", fn);
  EXPECT_EQ(TextOf(s), "S(\"Warning: recursive struct found\")");
  Value nullObj;
  nullObj.ConstructFromObject(nullptr);
  EXPECT_EQ(TextOf(nullObj), "null");
  Value bare;
  testobj::NewObject(0, &bare);
  EXPECT_EQ(TextOf(bare), "");  // no toString: nothing appended
}

class Conversions : public CodeTest {};

TEST_F(Conversions, RangesDefaultsAndMessages) {
  // Infinite reals stop at the ends of the int64 range and NaN gives 0. The 32-bit conversion
  // differs: 1e10 gives INT_MIN, while an int64 input keeps its low 32 bits, so 0x100000005
  // becomes 5.
  EXPECT_EQ(RValue_ToInt64(P(Real(INFINITY))), INT64_MAX);
  EXPECT_EQ(RValue_ToInt64(P(Real(-INFINITY))), INT64_MIN);
  EXPECT_EQ(RValue_ToInt64(P(Real(NAN))), 0);
  EXPECT_EQ(RValue_ToInt64(P(Str("0b1010"))), 10);
  EXPECT_EQ(RValue_ToInt32(P(Real(1e10))), INT_MIN);
  EXPECT_EQ(RValue_ToInt32(P(Real(-3.9))), -3);
  EXPECT_EQ(RValue_ToInt32(P(I64(0x100000005LL))), 5);
  // Parsing ends where the number does: 2.5e1 is 25 and "xyz" is ignored. Text with no number at
  // the start, such as "abc", is an error, as the table below shows.
  EXPECT_EQ(RValue_ToReal(P(Str("2.5e1xyz"))), 25.0);
  EXPECT_EQ(RValue_ToReal(P(NullText())), 0.0);
  EXPECT_TRUE(RValue_ToBool(P(Str("0.6"))));
  EXPECT_TRUE(RValue_ToBool(P(Str("True"))));
  // Exactly 0.5 is still false; 0.6 above is true.
  EXPECT_FALSE(RValue_ToBool(P(Real(0.5))));
  EXPECT_EQ(RValue_ToPointer(P(Str("ff"))), reinterpret_cast<void*>(0xff));

  struct Case {
    const char* what;
    std::function<void()> call;
    const char* report;
  };
  Value arr = ArrayOf({});
  // The texts are not uniform and are compared whole: the int64 conversion says INT64 for an array
  // but I64 for an unset value, and the int32 one gives the null kind as a number.
  const Case cases[] = {
      {"real of text", [] { RValue_ToReal(P(Str("abc"))); }, "unable to convert string \"abc\" to number"},
      {"real of pointer", [] { RValue_ToReal(P(Ptr(nullptr))); }, "REAL argument incorrect type ptr"},
      {"real of undefined", [] { RValue_ToReal(P(Undef())); }, "REAL argument incorrect type undefined"},
      {"real of unset", [] { RValue_ToReal(P(Unset())); }, "REAL argument is unset"},
      {"int32 of text", [] { RValue_ToInt32(P(Str("x1"))); }, "unable to convert string \"x1\" to integer"},
      {"int32 of undefined", [] { RValue_ToInt32(P(Undef())); }, "I32 argument is undefined"},
      {"int32 of array", [&] { RValue_ToInt32(&arr); }, "I32 argument is array"},
      {"int32 of null", [] { Value v; v.kind = VALUE_NULL; RValue_ToInt32(&v); }, "I32 argument incorrect type 12"},
      {"int64 of array", [&] { RValue_ToInt64(&arr); }, "INT64 argument is array"},
      {"int64 of unset", [] { RValue_ToInt64(P(Unset())); }, "I64 argument is unset"},
      {"bool of text", [] { RValue_ToBool(P(Str("yes"))); }, "unable to convert string \"yes\" to bool"},
      {"bool of array", [&] { RValue_ToBool(&arr); }, "bool argument is array"},
      {"bool of unset", [] { RValue_ToBool(P(Unset())); }, "bool argument is unset"},
      {"pointer of undefined", [] { RValue_ToPointer(P(Undef())); }, "PTR argument is undefined"},
      {"hash of unset", [] { RValue_ToHash(P(Unset())); }, "HASH argument is unset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Reported(c.call), c.report);
  }
}

TEST_F(Conversions, HashKeys) {
  // CRC-32 register over the bytes, without the final inversion.
  EXPECT_EQ(RValue_ToHash(P(Str("abc"))), ~0x352441C2u);
  EXPECT_EQ(RValue_ToHash(P(Str(""))), 0xFFFFFFFFu);
  // Null text feeds no bytes in, so the register is still at its start value of all ones.
  EXPECT_EQ(RValue_ToHash(P(NullText())), 0xFFFFFFFFu);
  Value nullRecord;
  // Only the kind is set, with no text stored behind it; this gives 0, unlike the null text above.
  nullRecord.kind = VALUE_STRING;
  EXPECT_EQ(RValue_ToHash(&nullRecord), 0u);
  // Numbers hash to their 32-bit integer: 3.7 gives 3, and NaN gives 0x80000000, the bits of
  // INT_MIN. An int64 keeps its low half, here 9.
  EXPECT_EQ(RValue_ToHash(P(Real(3.7))), 3u);
  EXPECT_EQ(RValue_ToHash(P(Real(NAN))), 0x80000000u);
  EXPECT_EQ(RValue_ToHash(P(Undef())), 1u);
  EXPECT_EQ(RValue_ToHash(P(I64(0x1234567800000009LL))), 9u);
}

class ArgumentReaders : public CodeTest {};

void NamedBuiltin(RValue&, CInstance*, CInstance*, int, RValue*) {}

TEST_F(ArgumentReaders, AcceptedKindsAndResults) {
  // Take empties each temporary so that its destructor has nothing to release; the payloads then
  // belong to this array, and the loop at the end frees them.
  RValue args[] = {Take(Real(2.7)), Take(Str("12")), Take(Str("-12")), Take(Real(-1)),
                   Take(Real(4294967297.0)), Take(Bool(true)), Take(I64(-5)),
                   Take(Ref(4, REFTYPE_SPRITE)), Take(Real(0.5)), Take(Undef())};
  EXPECT_EQ(TdGR(args, 1), 12.0);
  // TdGF accepts the leading minus; TdGR given the same text reports a type error in the test
  // below.
  EXPECT_EQ(TdGF(args, 2), -12.0f);
  EXPECT_EQ(TdGU32(args, 3), 4294967295u);
  EXPECT_EQ(TdGI32(args, 4), 1);
  EXPECT_EQ(TdGI32(args, 0), 2);
  EXPECT_TRUE(TdGB(args, 5));
  EXPECT_FALSE(TdGB(args, 9));
  EXPECT_EQ(Arg_GetInt64(args, 6), -5);
  EXPECT_EQ(Arg_GetRef(args, 7, REFTYPE_SPRITE, false), 4);
  EXPECT_EQ(Arg_GetRef(args, 0, REFTYPE_SPRITE, false), 2);  // numbers read with TdGI32
  EXPECT_EQ(Arg_GetNumberOrPointer(args, 6), -5);
  EXPECT_STREQ(TdGS(args, 8), "0.50");
  EXPECT_STREQ(TdGS(args, 1), "12");
  EXPECT_STREQ(TdGS(args, 9), "undefined");
  for (RValue& a : args) RValue::FreeIfOwning(a);
}

TEST_F(ArgumentReaders, MessagesNameTheBuiltinAndCountFromOne) {
  BuiltinFunction_Clear();
  BuiltinFunction_Register("draw_thing", NamedBuiltin, 2, 0);
  Value inst, strct, arr = ArrayOf({}), frozen = ArrayOf({});
  // Kind 1 makes an instance and kind 0 a plain struct; Arg_GetStruct refuses the first and
  // Arg_RequireInstanceContext the second.
  testobj::NewObject(1, &inst);
  testobj::NewObject(0, &strct);
  testobj::SetImmutable(frozen.pArray, true);
  RValue args[] = {Take(Str("-12")), Take(Str("x")), Copy(inst), Take(Real(1)),
                   Take(Ref(2, REFTYPE_SOUND)), Copy(frozen), Take(Real(7))};
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* report;
  };
  // Two ways of numbering appear. Messages with "incorrect type" or "invalid reference" count from
  // 1, so slot 3 is argument 4; those with " :: " give the raw index, so slot 3 is argument 3.
  const Case cases[] = {
      {"TdGR text", [&] { TdGR(args, 0); }, "draw_thing argument 1 incorrect type (string) expecting a Number (TdGR)"},
      {"TdGI32 text", [&] { TdGI32(args, 1); }, "draw_thing argument 2 incorrect type (string) expecting a Number (TdGI32)"},
      {"TdGB text", [&] { TdGB(args, 1); }, "draw_thing argument 2 incorrect type (string) expecting a Boolean (TdGB)"},
      {"TdGF text", [&] { TdGF(args, 1); }, "draw_thing argument 2 incorrect type (string) expecting a Number (TdGF)"},
      {"TdGU32 text", [&] { TdGU32(args, 1); }, "draw_thing argument 2 incorrect type (string) expecting a Number (TdGU32)"},
      {"int64 text", [&] { Arg_GetInt64(args, 1); }, "draw_thing argument 2 incorrect type (string) expecting a Number"},
      {"pointer", [&] { Arg_GetPointer(args, 3); }, "draw_thing argument 4 incorrect type (number) expecting a Pointer"},
      {"number or pointer", [&] { Arg_GetNumberOrPointer(args, 1); }, "draw_thing argument 2 incorrect type (string) expecting a Number or Pointer"},
      {"struct from instance", [&] { Arg_GetStruct(args, 2); }, "draw_thing argument 3 incorrect type (struct) needs to be a struct"},
      {"array from number (numbered from 0)", [&] { Arg_GetArray(args, 3, false); }, "draw_thing :: argument 3 is not an array"},
      {"immutable array for write", [&] { Arg_GetArray(args, 5, true); }, "draw_thing :: argument 5 cannot be an immutable array"},
      {"ref of another type", [&] { Arg_GetRef(args, 4, REFTYPE_SPRITE, false); },
       "draw_thing argument 5 incorrect type (" },
      {"asset index out of range", [&] { Arg_GetAssetIndex(args, 6, REFTYPE_SPRITE, 5, nullptr, false); },
       "draw_thing argument 7 invalid reference to ("},
      {"callable from text", [&] { Arg_GetCallable(args, 1, nullptr, nullptr); }, "draw_thing :: argument 1 is neither a method or a function"},
      {"instance context", [&] { Arg_RequireInstanceContext(reinterpret_cast<CInstance*>(strct.pObj)); },
       "draw_thing() must be called in an instance context"},
  };
  g_CurrentBuiltin = BuiltinFunction_Entry(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string got = Reported(c.call);
    // Only the start is compared, since two of the expected texts stop before the reference type
    // names; those two are checked in full below.
    EXPECT_EQ(got.substr(0, strlen(c.report)), c.report);
  }
  EXPECT_EQ(Reported([&] { Arg_GetRef(args, 4, REFTYPE_SPRITE, false); }),
            std::string("draw_thing argument 5 incorrect type (") + RefType_Name(REFTYPE_SOUND) +
                ") expecting a " + RefType_Name(REFTYPE_SPRITE));
  EXPECT_EQ(Reported([&] { Arg_GetAssetIndex(args, 6, REFTYPE_SPRITE, 5, nullptr, false); }),
            std::string("draw_thing argument 7 invalid reference to (") + RefType_Name(REFTYPE_SPRITE) +
                ") - requested 7 max is 4");
  // After a report with errors suppressed the requested index still comes back.
  Error_SetSuppressed(true);
  // With reports suppressed the reader returns to its caller, so its result can be seen: the
  // out-of-range 7 unchanged here, and -1 for the sound reference, not its index 2.
  EXPECT_EQ(Arg_GetAssetIndex(args, 6, REFTYPE_SPRITE, 5, nullptr, false), 7);
  EXPECT_EQ(Arg_GetRef(args, 4, REFTYPE_SPRITE, true), -1);
  Error_SetSuppressed(false);
  EXPECT_EQ(Arg_GetStruct(&strct, 0), strct.pObj);
  EXPECT_EQ(Arg_GetArray(&arr, 0, true), arr.pArray);
  g_CurrentBuiltin = nullptr;
  EXPECT_EQ(Reported([&] { TdGR(args, 1); }),
            "Unknown Function argument 2 incorrect type (string) expecting a Number (TdGR)");
  for (RValue& a : args) RValue::FreeIfOwning(a);
  BuiltinFunction_Clear();
}

// A builtin that reads its third argument whatever it was given.
void ReadsThird(RValue& r, CInstance*, CInstance*, int, RValue* args) { r = double(TdGI32(args, 2)); }

// A builtin called with fewer arguments than it reads gets the reader's type error for each
// missing slot; the memory behind its arguments is never read.
TEST_F(ArgumentReaders, MissingArgumentsReadAsTheReadersTypeError) {
  BuiltinFunction_Clear();
  BuiltinFunction_Register("needs_three", ReadsThird, 3, 0);
  // The builtin's argument array is one long; the number behind it belongs to someone else.
  RValue storage[] = {Take(Real(1)), Take(Real(7)), Take(Real(7))};
  // Slots 1 and 2 hold valid numbers: a reader that looked past the count of 1 would find 7 and
  // report nothing, and its case would fail.
  g_CurrentBuiltin = BuiltinFunction_Entry(0);
  g_CurrentBuiltinArgs = storage;
  g_CurrentBuiltinArgc = 1;
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* report;
  };
  const Case cases[] = {
      {"TdGI32", [&] { TdGI32(storage, 2); }, "needs_three argument 3 incorrect type (unknown) expecting a Number (TdGI32)"},
      {"TdGR", [&] { TdGR(storage, 1); }, "needs_three argument 2 incorrect type (unknown) expecting a Number (TdGR)"},
      {"TdGF", [&] { TdGF(storage, 1); }, "needs_three argument 2 incorrect type (unknown) expecting a Number (TdGF)"},
      {"TdGU32", [&] { TdGU32(storage, 1); }, "needs_three argument 2 incorrect type (unknown) expecting a Number (TdGU32)"},
      {"TdGB", [&] { TdGB(storage, 1); }, "needs_three argument 2 incorrect type (unknown) expecting a Boolean (TdGB)"},
      {"TdGS", [&] { TdGS(storage, 1); }, "needs_three argument 2 incorrect type (unknown) expecting a String (TdGS)"},
      {"reference", [&] { Arg_GetRef(storage, 2, REFTYPE_SOUND, false); }, "needs_three argument 3 incorrect type (unknown) expecting a Number (TdGI32)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Reported(c.call), c.report);
  }
  EXPECT_EQ(Reported([&] { EXPECT_EQ(TdGR(storage, 0), 1.0); }), "");  // given slots read as before
  // Cleared before the call below, so the null checks after it show what the call itself left
  // behind.
  g_CurrentBuiltinArgs = nullptr;
  g_CurrentBuiltinArgc = 0;
  g_CurrentBuiltin = nullptr;

  // Through the call path, with one argument of three.
  Value one = Real(5);
  // The call takes pointers to values, here one, and table index 0 selects needs_three. ReadsThird
  // reads slot 2 regardless, which must meet the same count check as a direct read.
  RValue* argv[] = {&one};
  RValue result;
  result.ConstructUndefined();
  EXPECT_EQ(Reported([&] { Code_CallBuiltin(nullptr, nullptr, &result, 1, 0, argv); }),
            "needs_three argument 3 incorrect type (unknown) expecting a Number (TdGI32)");
  // The scope is put back however the call ended.
  EXPECT_EQ(g_CurrentBuiltinArgs, nullptr);
  EXPECT_EQ(g_CurrentBuiltin, nullptr);
  for (RValue& a : storage) RValue::FreeIfOwning(a);
  BuiltinFunction_Clear();
}

int g_madeFromIndex = -1;
void MakeFromIndex(RValue* out, int32_t index) {
  g_madeFromIndex = index;
  testobj::NewNativeMethod(out, NamedBuiltin);
}
bool ScriptThreeExists(int32_t i, ScriptRecordView*) { return i == 3; }

TEST_F(ArgumentReaders, CallableFromMethodsBuiltinIndicesAndScripts) {
  BuiltinFunction_Clear();
  BuiltinFunction_Register("f0", NamedBuiltin, 0, 0);
  Code_Hooks().makeMethodFromIndex = MakeFromIndex;
  // Script ids begin at 100000: 100003 asks about script 3, which exists, and 100004 about script
  // 4, which does not.
  Code_Hooks().scriptByIndex = ScriptThreeExists;
  Value method;
  testobj::NewNativeMethod(&method, NamedBuiltin);
  RValue args[] = {Copy(method),       Take(Real(0)), Take(Real(100003)),
                   Take(Ref(100003, REFTYPE_SCRIPT)), Take(Real(1)), Take(Real(100004))};
  // A method is handed back as the slot itself; an index or a script reference goes through
  // makeMethodFromIndex, which leaves its argument in g_madeFromIndex.
  EXPECT_EQ(Arg_GetCallable(args, 0, nullptr, nullptr), &args[0]);
  RValue* made = Arg_GetCallable(args, 1, nullptr, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(g_madeFromIndex, 0);
  EXPECT_EQ(RValue_KindName(made), std::string("method"));
  EXPECT_NE(Arg_GetCallable(args, 2, nullptr, nullptr), nullptr);
  EXPECT_EQ(g_madeFromIndex, 100003);
  EXPECT_NE(Arg_GetCallable(args, 3, nullptr, nullptr), nullptr);
  EXPECT_EQ(Reported([&] { Arg_GetCallable(args, 4, nullptr, nullptr); }),
            "Unknown Function :: argument 4 is neither a method or a function");
  EXPECT_EQ(Reported([&] { Arg_GetCallable(args, 5, nullptr, nullptr); }),
            "Unknown Function :: argument 5 is neither a method or a function");
  Code_Hooks().makeMethodFromIndex = nullptr;
  Code_Hooks().scriptByIndex = nullptr;
  BuiltinFunction_Clear();
  for (RValue& a : args) RValue::FreeIfOwning(a);
}

TEST(Nursery, LastBlockGivenBackOthersIgnoredAndBaseGrows) {
  // Block positions depend on what is already taken, so the test starts and ends with an empty
  // nursery.
  Nursery_Reset();
  char* a = static_cast<char*>(Nursery_Alloc(40));
  char* b = static_cast<char*>(Nursery_Alloc(40));
  Nursery_Free(a);  // not the last one: nothing changes
  char* c = static_cast<char*>(Nursery_Alloc(8));
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  // c is the latest block, so its space is taken back and the next request of the same size gets
  // the same address.
  Nursery_Free(c);
  EXPECT_EQ(static_cast<char*>(Nursery_Alloc(8)), c);
  // A large request takes an extra block; after the reset the base holds it.
  char* big = static_cast<char*>(Nursery_Alloc(100000));
  memset(big, 1, 100000);
  Nursery_Reset();
  // A 16-byte request uses exactly 16 bytes, so with both blocks in the base the large one must
  // start right behind it.
  char* first = static_cast<char*>(Nursery_Alloc(16));
  char* bigAgain = static_cast<char*>(Nursery_Alloc(100000));
  EXPECT_EQ(bigAgain, first + 16);  // same block: no new allocation after the base grew
  Nursery_Reset();
}


class BinaryForm : public CodeTest {};

TEST_F(BinaryForm, RoundTripsAndSizes) {
  // Through the runtime's own grow buffer, as save games and buffers store values.
  auto owned = NewValueBuffer();
  IBuffer& buf = *owned;
  Value i = I32(5);
  RValue_WriteToBuffer(&i, &buf);
  Value one = Real(1), two = Real(2);
  Value arr = ArrayOf({&one, &two});
  int32_t before = buf.UsedSize();
  RValue_WriteToBuffer(&arr, &buf);
  // Kind and length take 4 bytes each, and each real a 4-byte kind and 8 bytes of value: 8 + 2 *
  // 12 = 32.
  EXPECT_EQ(buf.UsedSize() - before, 4 + 4 + 2 * (4 + 8));
  Value s = Str("hello");
  RValue_WriteToBuffer(&s, &buf);
  Value p = Ptr(&buf);
  RValue_WriteToBuffer(&p, &buf);
  Value big = I64(-1234567890123LL);
  RValue_WriteToBuffer(&big, &buf);
  EndAndRewind(buf);

  // One value takes all five reads, so each read replaces what the one before left in it. The
  // checks follow the order of the writes, because the values lie back to back in the buffer.
  Value r;
  ASSERT_TRUE(RValue_ReadFromBuffer(&r, &buf));
  EXPECT_EQ(r.Kind(), VALUE_INT32);
  EXPECT_EQ(r.v32, 5);
  ASSERT_TRUE(RValue_ReadFromBuffer(&r, &buf));
  EXPECT_EQ(TextOf(r), "[ 1,2 ]");
  ASSERT_TRUE(RValue_ReadFromBuffer(&r, &buf));
  EXPECT_STREQ(RValue::GetString(r), "hello");
  ASSERT_TRUE(RValue_ReadFromBuffer(&r, &buf));
  EXPECT_EQ(r.Kind(), VALUE_PTR);
  EXPECT_EQ(r.ptr, nullptr);  // addresses are not restored
  ASSERT_TRUE(RValue_ReadFromBuffer(&r, &buf));
  EXPECT_EQ(r.v64, -1234567890123LL);
  EXPECT_EQ(buf.BytesLeft(), 0u);
  EXPECT_EQ(Buffer_ReadInt32(&buf), 0);  // nothing left
}

TEST_F(BinaryForm, HostileDataIsRejected) {
  struct Case {
    const char* what;
    std::function<void(IBuffer&)> fill;
  };
  const Case cases[] = {
      {"negative array length", [](IBuffer& b) { Put<int32_t>(b, VALUE_ARRAY); Put<int32_t>(b, -1); }},
      {"array length beyond the data", [](IBuffer& b) { Put<int32_t>(b, VALUE_ARRAY); Put<int32_t>(b, 0x7FFFFFFF); }},
      {"truncated real", [](IBuffer& b) { Put<int32_t>(b, VALUE_REAL); Put<int32_t>(b, 0); }},
      {"unterminated string", [](IBuffer& b) { Put<int32_t>(b, VALUE_STRING); Put<uint8_t>(b, 'a'); }},
      {"unknown kind", [](IBuffer& b) { Put<int32_t>(b, 77); }},
      {"nesting without end", [](IBuffer& b) {
         // 100000 arrays, each the only element of the one around it, and no innermost value. The
         // reader has to give up with an error; following each level by recursion could use up the
         // stack.
         for (int i = 0; i < 100000; ++i) { Put<int32_t>(b, VALUE_ARRAY); Put<int32_t>(b, 1); }
       }},
      {"array with a bad element", [](IBuffer& b) {
         // The first element is a good int32 of 3 and the second has kind 99. One bad element
         // rejects the whole array, so no partly read array is left in the result.
         Put<int32_t>(b, VALUE_ARRAY); Put<int32_t>(b, 2); Put<int32_t>(b, VALUE_INT32); Put<int32_t>(b, 3);
         Put<int32_t>(b, 99);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto owned = NewValueBuffer();
    IBuffer& buf = *owned;
    c.fill(buf);
    EndAndRewind(buf);
    // Starts with text so that the undefined kind checked below can only come from the failed
    // read.
    Value r = Str("old");
    EXPECT_EQ(Reported([&] { RValue_ReadFromBuffer(&r, &buf); }), "Save game format has changed");
    // The second pass lets the read return, which makes its false result visible; the Seek goes
    // back to the start because the first pass has already consumed data.
    Error_SetSuppressed(true);
    buf.Seek(0, 0);
    EXPECT_FALSE(RValue_ReadFromBuffer(&r, &buf));
    EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
    Error_SetSuppressed(false);
  }
}

bool ScriptExists(int32_t index, ScriptRecordView*) { return index == 3; }
void Nop(RValue&, CInstance*, CInstance*, int, RValue*) {}

TEST_F(CodeTest, CallableMethodObjectsBuiltinIndicesAndScripts) {
  BuiltinFunction_Clear();
  BuiltinFunction_Register("callable_a", Nop, 0, 0);
  BuiltinFunction_Register("callable_b", Nop, 0, 0);
  Code_Hooks().scriptByIndex = ScriptExists;
  RValue v;
  struct Case {
    double n;
    bool callable;
  } numbers[] = {{0, true}, {1, true}, {2, false}, {-1, false}, {100003, true}, {100004, false}, {99999, false}};
  // Two builtins make 0 and 1 callable and 2 not. 99999 lies between the builtins and the script
  // ids and fails, and 100003 passes only because script 3 exists.
  for (const Case& c : numbers) {
    v.ConstructFromDouble(c.n);
    EXPECT_EQ(Code_IsCallable(&v), c.callable) << c.n;
  }
  v.ConstructFromInt64(100003);
  EXPECT_TRUE(Code_IsCallable(&v));
  // Booleans count as numbers: true is index 1, callable_b.
  v.ConstructFromBool(true);
  EXPECT_TRUE(Code_IsCallable(&v));
  Value method, plain;
  testobj::NewNativeMethod(&method, Nop);
  testobj::NewObject(OBJECT_KIND_STRUCT, &plain);
  EXPECT_TRUE(Code_IsCallable(&method));
  EXPECT_FALSE(Code_IsCallable(&plain));
  v = method;
  v.kind |= 0x40000000u;  // a marked object kind word is not exactly 6
  EXPECT_FALSE(Code_IsCallable(&v));
  // Index 0 is a registered builtin, but a reference is judged by its type, and a sprite is not
  // callable.
  v.ConstructRefTyped(0, REFTYPE_SPRITE);
  EXPECT_FALSE(Code_IsCallable(&v));
  v.ConstructUndefined();
  EXPECT_FALSE(Code_IsCallable(&v));
  EXPECT_FALSE(Code_IsCallable(nullptr));
  BuiltinFunction_Clear();
}

}  // namespace
