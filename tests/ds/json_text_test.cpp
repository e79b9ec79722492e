// The JSON text writer against the json-c path it stands in for: a table of values (numbers at
// the ends of their range, the special forms, strings with every escape and multi-byte text,
// structs with prototypes, cycles and the depth limit), maps whose keys give one name twice,
// and random documents, each written both ways in the three styles and compared byte for byte.
#include <gtest/gtest.h>

#include <json-c/json.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "runtime/core/objects/object_services.h"
#include "runtime/ds/ds_map.h"
#include "runtime/ds/json/json.h"
#include "tests/ds/builtin_fixture.h"
#include "tests/support/json_values.h"

namespace {

// Builds a script value or a map, turns it into text twice and compares the two strings. The
// json-c tree path is the reference, so a table row gives a value and a label but no expected
// text. ExpectSameText does this for values and ExpectSameMapText for maps, and both loop over
// this array, so a style added here reaches every table row and random document. The last test
// holds the builtins to the same reference and reads their text back.
constexpr int kStyles[] = {JSON_STYLE_PLAIN, JSON_STYLE_SPACED, JSON_STYLE_PRETTY};

class JsonTextTest : public DsBuiltinTest {
 protected:
  // The value's text through the json-c tree and through the writer, in a style.
  static std::string ThroughTree(const RValue& v, int style) {
    json_object* json = Json_FromValue(v);
    std::string text = Json_Text(json, style);
    // The text is copied into a std::string before this put gives the tree up, so the result does
    // not depend on the tree's life.
    json_object_put(json);
    return text;
  }
  static std::string Written(const RValue& v, int style) {
    V out;
    // EXPECT and not ASSERT: gtest's fatal checks return without a value, which a function
    // returning a string cannot do. The next line must therefore cope with a failed write.
    EXPECT_EQ(Json_ValueText(v, style, out.v), JsonTextStatus::Written);
    // Built from the stored length, so a raw NUL in the output is kept and shows up as a
    // difference. A result that is not a string gives "#none", which is not JSON, so the
    // comparison fails without pString being read.
    return out.v.Kind() == VALUE_STRING ? std::string(out.v.pString->text, size_t(out.v.pString->Length())) : "#none";
  }
  static void ExpectSameText(const RValue& v, const std::string& what) {
    for (int style : kStyles) EXPECT_EQ(Written(v, style), ThroughTree(v, style)) << what << " in style " << style;
  }
  // The cast holds because the lookup is made in the map table. The map is found again by its
  // index on each call, and nothing here owns it.
  static CDS_Map* MapOf(const V& ref) { return static_cast<CDS_Map*>(DS_Find(DS_KIND_MAP, Index(ref))); }
  static void ExpectSameMapText(const V& ref, const std::string& what) {
    for (int style : kStyles) {
      // A new tree is built for each style and put once its text has been copied.
      json_object* json = DSMap_ToJsonObject(MapOf(ref));
      const std::string tree = Json_Text(json, style);
      json_object_put(json);
      V out;
      EXPECT_EQ(DSMap_JsonText(MapOf(ref), style, out.v), JsonTextStatus::Written) << what;
      EXPECT_EQ(std::string(out.v.pString->text, size_t(out.v.pString->Length())), tree) << what << " in style " << style;
    }
  }
  // The bytes of a literal, NULs too (not its terminator).
  template <size_t N>
  static V Bytes(const char (&text)[N]) {
    // N counts the literal's closing NUL, hence N - 1: "a\0b\0" is an array of 5 chars and gives
    // the 4 bytes a, NUL, b, NUL. Taking the array by reference keeps that size, where a const
    // char* would end at the first NUL.
    return V(std::string(text, N - 1));
  }
  static V Member(TdObjectBase* st, const char* name, const V& value) {
    Objects().setMember(st, name, &value.v, 0);
    return value;
  }
};

TEST_F(JsonTextTest, ValuesAreWrittenAsJsonCWritesThem) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    // A maker and not a ready value, so that each value is built when the loop reaches its row.
    // The temporary lives until the comparing call ends, so both paths and all styles see the same
    // value.
    std::function<V()> make;
  };
  // Several numbers sit on an edge. 16777217 is 2^24 + 1, which a float would round to 16777216,
  // and 9007199254740992 is 2^53. With %.17g, 1e16 has 17 digits and still prints whole, while
  // 1e17 needs 18 and turns to exponent form. DBL_MIN is the smallest normal double and 5e-324 the
  // smallest subnormal.
  const Case cases[] = {
      {"zero and minus zero", [] { return Array({0.0, -0.0}); }},
      {"reals that print as integers", [] { return Array({1, -7, 16777216.0, 16777217.0, 9007199254740992.0, 1e16}); }},
      {"reals past %.17g's integers", [] { return Array({1e17, 123456789012345678.0, -1e30, 1e30, DBL_MAX, -DBL_MAX}); }},
      {"fractions and the smallest", [] { return Array({0.1, 1e-5, 1.5e-10, DBL_MIN, 5e-324, 2.0 / 3.0, -123.456}); }},
      {"NaN and infinities", [&] { return Array({kNaN, -kNaN, kInf, -kInf}); }},
      {"int32 ends and references", [] { return Array({V::Int32(INT32_MAX), V::Int32(INT32_MIN), V::Int32(0), V::Ref(7, REFTYPE_DS_MAP)}); }},
      {"int64 forms",
       [] {
         // The values crowd the int32 ends and 2^53. 2^53 + 1 has no exact double and would come
         // out as 2^53, so a path that went through a double would show here, as it would for
         // -(2^60) - 1.
         return Array({V::Int64(5), V::Int64(2147483646), V::Int64(2147483647), V::Int64(-2147483647), V::Int64(-2147483648),
                       V::Int64(int64_t(1) << 53), V::Int64((int64_t(1) << 53) + 1), V::Int64(INT64_MAX), V::Int64(INT64_MIN),
                       V::Int64(INT64_MIN + 1), V::Int64(-(int64_t(1) << 60) - 1)});
       }},
      {"bools, undefined, pointers, other kinds",
       [] {
         V ptr, null;
         // The address is just a bit pattern with no object behind it, so neither path may follow
         // it.
         ptr.v.ptr = reinterpret_cast<void*>(0xfeed);
         ptr.v.kind = VALUE_PTR;
         null.v.ptr = nullptr;
         null.v.kind = VALUE_PTR;
         return Array({V::Bool(true), V::Bool(false), V(), ptr, null, V::OfKind(VALUE_VEC3)});
       }},
      {"a top-level real", [] { return V(2.5); }},
      {"a top-level undefined", [] { return V(); }},
      {"escapes", [] { return V("\"quoted\" back\\slash /slash/ \b\f\n\r\t"); }},
      {"control bytes and DEL", [] { return Bytes("\x01\x02\x1e\x1f\x7f end"); }},
      {"embedded NUL", [] { return Bytes("a\0b\0"); }},
      {"UTF-8 and bytes that are not", [] { return V("\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 \xff\xfe\x80"); }},
      {"the empty string and a null record",
       [] {
         V none;
         // A string value with no record behind it, next to a real empty string. The pointer is
         // cleared before the kind is set, so the value is at no moment a string with a stray
         // pointer.
         none.v.pString = nullptr;
         none.v.kind = VALUE_STRING;
         return Array({V(""), none});
       }},
      {"empty and nested arrays", [] { return Array({Array({}), Array({Array({}), Array({1})}), Array({})}); }},
      {"a struct of every kind",
       [] {
         TdObjectBase* st = NewStruct();
         Member(st, "n", 1.5);
         Member(st, "s", V("t\"x\n"));
         Member(st, "a", Array({1, V("b")}));
         Member(st, "u", V());
         // Names need escaping as much as values do: this one has a two-byte character, a slash
         // and a control byte. The y also ends the hex escape before it; a letter from a to f
         // there would be read as part of the escape.
         Member(st, "k\xc3\xa9y/\x01", V::Int64(INT64_MAX));
         TdObjectBase* inner = NewStruct();
         Member(inner, "x", 0.0);
         Member(st, "in", V::Object(inner));
         Member(st, "empty", V::Object(NewStruct()));
         return V::Object(st);
       }},
      {"prototype members: the nearest wins, methods are left out",
       [] {
         TdObjectBase* proto = NewStruct();
         TdObjectBase* st = NewStruct();
         st->SetPrototype(proto);
         Member(proto, "hp", 1);
         Member(proto, "kind", V("enemy"));
         // Hides the prototype's 1, so hp is written as 9, while kind, found on the prototype
         // alone, is still written.
         Member(st, "hp", 9);
         V method;
         // The body does nothing because the case needs a value that is a method, not a call.
         // Capturing nothing lets the lambda turn into a plain function pointer.
         Objects().createMethod(&method.v, [](CInstance*, CInstance*, RValue& r, int, RValue**) -> RValue& { return r; }, nullptr);
         Member(st, "fn", method);
         Member(proto, "fn", 3);  // written: the struct's own is a method, which is left out
         return V::Object(st);
       }},
      {"a struct holding itself, and one met twice side by side",
       [] {
         // Two sorts of repeat: st is met again while it is still being written, shared after its
         // first writing has ended. If the two paths tracked visited structs differently, one of
         // the two would show it.
         TdObjectBase* st = NewStruct();
         Store(st, "self", st);
         TdObjectBase* shared = NewStruct();
         Member(shared, "v", 1);
         Store(st, "x", shared);
         Store(st, "y", shared);
         return V::Object(st);
       }},
      {"an array holding itself",
       [] {
         V a = Array({1});
         Objects().setElement(&a.v, 1, &a.v);
         return a;
       }},
      {"nesting past the depth limit",
       [] {
         // "deep" ends up inside kJsonMaxDepth + 21 arrays. The number after each nested array is
         // written once that array is closed, so the text on the way back out of the limit is
         // compared too.
         V inner = Array({V("deep")});
         for (int i = 0; i < kJsonMaxDepth + 20; ++i) inner = Array({inner, i});
         return inner;
       }},
      {"structs nested past the depth limit",
       [] {
         // Built from the outside in: at moves to the new struct on each turn, giving
         // kJsonMaxDepth + 6 structs in a chain with an empty one at the end.
         TdObjectBase* root = NewStruct();
         TdObjectBase* at = root;
         for (int i = 0; i < kJsonMaxDepth + 5; ++i) {
           TdObjectBase* next = NewStruct();
           Member(at, "i", i);
           Store(at, "next", next);
           at = next;
         }
         return V::Object(root);
       }},
  };
  for (const Case& c : cases) ExpectSameText(c.make(), c.what);
}

// Maps: members in iteration order, keys as names (a name met again keeps its place and takes
// the later value), marked maps and lists nested, an unmarked reference as its index.
TEST_F(JsonTextTest, MapsAreWrittenAsJsonCWritesThem) {
  struct Case {
    const char* what;
    std::function<V()> make;
  };
  const Case cases[] = {
      {"an empty map", [] { return Call("ds_map_create"); }},
      {"string keys with escapes",
       [] {
         V m = Call("ds_map_create");
         // Each key is stored as its own value too, so the same bytes are compared both as a name
         // and as a string.
         for (const char* key : {"a", "b\"c", "d/e", "\t", "\xc3\xa9", ""}) Call("ds_map_add", {m, key, V(key)});
         return m;
       }},
      {"real, int64 and bool keys",
       [] {
         V m = Call("ds_map_create");
         Call("ds_map_add", {m, 1.5, 1});
         Call("ds_map_add", {m, V::Int64(INT64_MAX), 2});
         Call("ds_map_add", {m, V::Bool(true), 3});
         Call("ds_map_add", {m, -0.25, 4});
         return m;
       }},
      {"keys that give one name: a real and its string, reals rounded alike, a NUL cut",
       [] {
         // Nine entries give five names: 1 and "1" share one, 2.001 and 2.002 another, and the
         // three n keys a third. x and z occur once and serve as landmarks for the places of the
         // others.
         V m = Call("ds_map_create");
         Call("ds_map_add", {m, 1, "real one"});
         Call("ds_map_add", {m, "x", "first x"});
         Call("ds_map_add", {m, "1", "string one"});
         Call("ds_map_add", {m, 2.001, "two"});
         Call("ds_map_add", {m, 2.002, "two again"});
         Call("ds_map_add", {m, Bytes("n\0a"), "cut a"});
         Call("ds_map_add", {m, Bytes("n\0b"), "cut b"});
         Call("ds_map_add", {m, "n", "plain n"});
         Call("ds_map_add", {m, "z", "last"});
         return m;
       }},
      {"many keys, many repeats",
       [] {
         V m = Call("ds_map_create");
         // 3000 different real keys from 1.000 to 3.999. Rounding makes neighbours share a name,
         // so the repeated names in this map come from here.
         for (int i = 0; i < 3000; ++i) Call("ds_map_add", {m, 1.0 + i * 0.001, i});  // 1.000, 1.001, ... rounded
         // These repeats are of keys, not just names, and ds_map_add leaves a present key alone:
         // k0 keeps 0 and never becomes 1000 or 2000. The loop adds 1000 entries, not 3000.
         for (int i = 0; i < 3000; ++i) Call("ds_map_add", {m, "k" + std::to_string(i % 1000), i});
         return m;
       }},
      {"nested maps and lists, a map holding itself, an unmarked list",
       [] {
         V m = Call("ds_map_create");
         V inner = Call("ds_map_create");
         V list = Call("ds_list_create");
         V deeper = Call("ds_list_create");
         Call("ds_list_add", {deeper, 1, "x", V()});
         Call("ds_list_add", {list, 2.5});
         Call("ds_list_add", {list, deeper});
         // Position 1 is deeper, since 2.5 went in at 0. Without the mark it would be written as
         // an index, like the "unmarked" entry below.
         Call("ds_list_mark_as_list", {list, 1});
         Call("ds_map_add", {inner, "v", V::Int64(int64_t(1) << 62)});
         Call("ds_map_add_map", {m, "inner", inner});
         Call("ds_map_add_list", {m, "list", list});
         Call("ds_map_add", {m, "unmarked", Call("ds_list_create")});
         Call("ds_map_add_map", {m, "self", m});
         return m;
       }},
  };
  for (const Case& c : cases) {
    V m = c.make();
    ExpectSameMapText(m, c.what);
    // A value marked as the map is written the same way, and the spaced text of the map's entry
    // point is the same too.
    V marked(double(Index(m)));
    // The mark is a bit added to the kind of a plain real that holds the index, so here the value
    // writer has to find the map by itself.
    marked.v.kind |= DS_MARK_MAP;
    ExpectSameText(marked, c.what);
    json_object* json = DSMap_ToJsonObject(MapOf(m));
    const std::string spaced = Json_Text(json, JSON_STYLE_SPACED);
    json_object_put(json);
    char* text = nullptr;
    DSMap_ToJsonText(Index(m), &text);
    EXPECT_EQ(TakeText(text), spaced) << c.what;
    // Must follow the last comparison. It runs for every case, though only the last map has this
    // key.
    Call("ds_map_delete", {m, "self"});  // the map would otherwise destroy itself with its clear
  }
}

// Random documents read into values (structs, arrays, numbers of every form, strings with every
// escape): written both ways.
TEST_F(JsonTextTest, RandomValuesAreWrittenAsJsonCWritesThem) {
  // The seeds are fixed, so a failure comes back on the next run, and the document itself is
  // passed as the message.
  for (uint64_t seed = 1; seed <= 2000; ++seed) {
    const std::string text = JsonRandomDocument(seed).Make();
    V value;
    // A document the parser refuses leaves no value to compare, so it is skipped and does not
    // count as a failure.
    if (!Json_ParseText(value.v, text.c_str())) continue;
    ExpectSameText(value, text);
  }
}

// The builtins give the writer's text: json_stringify in the plain and pretty styles and
// json_encode, and the text reads back to the value.
TEST_F(JsonTextTest, TheBuiltinsWriteThroughIt) {
  V value;
  // ASSERT, because all the checks below use this value.
  ASSERT_TRUE(Json_ParseText(value.v, "{\"a\":[1,2.5,\"x\"],\"b\":{\"c\":null}}"));
  EXPECT_EQ(RValue::GetString(Call("json_stringify", {value}).v), ThroughTree(value.v, JSON_STYLE_PLAIN));
  EXPECT_EQ(RValue::GetString(Call("json_stringify", {value, 1}).v), ThroughTree(value.v, JSON_STYLE_PRETTY));
  V back;
  ASSERT_TRUE(Json_ParseText(back.v, RValue::GetString(Call("json_stringify", {value}).v)));
  EXPECT_EQ(JsonValueDifference(back.v, value.v), "");
  V m = Call("json_decode", {"{\"k\": [1, {\"j\": 2}]}"});
  json_object* json = DSMap_ToJsonObject(MapOf(m));
  // The reference tree is built from the decoded map itself, so nested entries pass through the
  // map path. It is put only after the comparison has used its text.
  EXPECT_EQ(RValue::GetString(Call("json_encode", {m, 1}).v), std::string(Json_Text(json, JSON_STYLE_PRETTY)));
  json_object_put(json);
}

}  // namespace
