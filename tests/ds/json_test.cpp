// JSON: values to and from text (json_stringify, json_parse), maps to and from text
// (json_encode, json_decode), the special number strings and the depth limit.
#include <gtest/gtest.h>

#include <json-c/json.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "runtime/code/error.h"
#include "runtime/core/array.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/utf8.h"
#include "runtime/ds/json/json.h"
#include "tests/ds/builtin_fixture.h"

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class JsonTest : public DsBuiltinTest {
 protected:
  static std::string Stringify(const V& v) {
    V text = Call("json_stringify", {v});
    EXPECT_EQ(text.v.Kind(), VALUE_STRING);
    return RValue::GetString(text.v);
  }
  static V Parse(const std::string& text) { return Call("json_parse", {V(text)}); }
  static std::string Encode(const V& map) { return RValue::GetString(Call("json_encode", {map}).v); }
  static V Find(const V& map, const V& key) { return Call("ds_map_find_value", {map, key}); }
  // Arrays nested `depth` deep around an empty one.
  static V Nested(int depth) {
    V inner = Array({});
    for (int i = 1; i < depth; ++i) inner = Array({inner});
    return inner;
  }
  static V Int32(int32_t i) { return V::Int32(i); }
  static V Pointer(void* p) {
    V v;
    v.v.ptr = p;
    v.v.kind = VALUE_PTR;
    return v;
  }
};

TEST_F(JsonTest, ValuesToText) {
  struct Case {
    const char* what;
    V value;
    const char* text;
  };
  const Case cases[] = {
      {"NaN", kNaN, "\"@@nan$$\""},
      {"infinity", kInf, "\"@@infinity$$\""},
      {"-infinity", -kInf, "\"@@-infinity$$\""},
      {"int64 not exact as a double", V::Int64((int64_t(1) << 60) + 1), "\"@i64@1000000000000001$i64$\""},
      {"negative int64 not exact", V::Int64(-(int64_t(1) << 60) - 1), "\"@i64@efffffffffffffff$i64$\""},
      {"int64 exact as a double", V::Int64(int64_t(1) << 40), "1099511627776.0"},
      {"small int64", V::Int64(5), "5"},
      {"int64 at the top of the int range", V::Int64(2147483646), "2147483646"},
      {"int64 just past it", V::Int64(2147483647), "2147483647.0"},
      {"real", 5, "5.0"},
      {"int32", Int32(5), "5"},
      {"reference: its bare index", V::Ref(3, REFTYPE_DS_LIST), "3"},
      {"bool", V::Bool(true), "true"},
      {"undefined", V(), "null"},
      {"null pointer", Pointer(nullptr), "null"},
      {"pointer", Pointer(reinterpret_cast<void*>(0x1234)), "\"0x1234\""},
      {"string", "say \"hi\"", "\"say \\\"hi\\\"\""},
      {"array", Array({1, "a", V()}), "[1.0,\"a\",null]"},
      {"vec3 and other kinds", V::OfKind(VALUE_VEC3), "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(Stringify(c.value), c.text) << c.what;
  EXPECT_EQ(std::string(RValue::GetString(Call("json_stringify", {Array({1}), 1}).v)), "[\n  1.0\n]");
  EXPECT_EQ(ErrorOf("json_stringify"), "json_stringify expects a parameter");
}

TEST_F(JsonTest, TextToValues) {
  struct Case {
    const char* text;
    const char* value;  // Show of the result
  };
  const Case cases[] = {
      {"\"@@infinity$$\"", "inf"},
      {"\"@@-infinity$$\"", "-inf"},
      {"\"@i64@ff$i64$\"", "l255"},
      {"\"@i64@FF$i64$\"", "l255"},
      {"\"@i64@efffffffffffffff$i64$\"", "l-1152921504606846977"},
      {"\"@i64@x$i64$\"", "l0"},                 // no digits
      {"\"@i64@$i64$\"", "\"@i64@$i64$\""},       // too short to be one
      {"\"@i64@ff\"", "\"@i64@ff\""},             // no suffix
      {"\"@@nan$$ \"", "\"@@nan$$ \""},
      {"true", "1"},
      {"false", "0"},
      {"3000000000", "l3000000000"},
      {"-2147483648", "l-2147483648"},
      {"-2147483647", "-2147483647"},
      {"2.5", "2.5"},
      {"[1, \"x\", null]", "[1,\"x\",kind3]"},
      {"[1] trailing text is not read", "[1]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(Parse(c.text).v), c.value) << c.text;
  EXPECT_TRUE(std::isnan(Parse("\"@@nan$$\"").v.val));

  for (const char* bad : {"null", "[1,2", "{\"a\":}", "", "nope"}) EXPECT_EQ(ErrorOf("json_parse", {bad}), "JSON parse error") << bad;
  EXPECT_EQ(ErrorOf("json_parse", {5}), "json_parse : expects a string argument");

  // Objects become structs of their own class name with every member.
  V st = Parse("{\"b\": 1, \"a\": {\"c\": [true]}}");
  ASSERT_EQ(st.v.Kind(), VALUE_OBJECT);
  EXPECT_STREQ(Objects().className(st.v.pObj), "___struct___");
  V b, a, c;
  ASSERT_TRUE(Objects().getMember(st.v.pObj, "b", &b.v));
  ASSERT_TRUE(Objects().getMember(st.v.pObj, "a", &a.v));
  ASSERT_TRUE(Objects().getMember(a.v.pObj, "c", &c.v));
  EXPECT_EQ(Show(b.v), "1");
  EXPECT_EQ(Show(c.v), "[1]");
}

// "\uHHHH\uHHHH": a code point above U+FFFF escaped as a surrogate pair (the high half in lower
// case, the low in upper case), and its UTF-8 bytes.
std::string PairEscape(uint32_t code) {
  char text[16];
  snprintf(text, sizeof text, "\\u%04x\\u%04X", 0xD800 + ((code - 0x10000) >> 10), 0xDC00 + ((code - 0x10000) & 0x3FF));
  return text;
}
std::string Utf8(uint32_t code) {
  char bytes[4];
  char* end = bytes;
  UTF8_EncodeChar(&end, code);
  return std::string(bytes, end);
}

// Every escaped surrogate pair reads as its code point, in keys and values, whichever reader
// settles the text: json_parse's own or json-c (for a repeated key, a long integer, a comment,
// single quotes), and json_decode and the maps' reader. Among them the pairs whose code point's
// low sixteen bits fall in D800-DFFF, which json-c alone reads as the replacement character, at
// the ends of that range in three planes, and code points beside it.
TEST_F(JsonTest, SurrogatePairsReadAsTheirCodePoint) {
  const uint32_t codes[] = {0x1D800, 0x1DA00, 0x1DFFF, 0x2D800, 0x10D800, 0x10DFFF, 0x1D7FF, 0x1E000, 0x1F600};
  const auto member = [](const V& st, const std::string& name) {
    V v;
    if (st.v.Kind() != VALUE_OBJECT || !Objects().getMember(st.v.pObj, name.c_str(), &v.v)) return std::string("none");
    return Show(v.v);
  };
  const auto element = [](const V& array, int32_t i) {
    return array.v.Kind() == VALUE_ARRAY && i < array.v.pArray->length ? Show(array.v.pArray->items[i]) : "none";
  };
  for (const uint32_t code : codes) {
    const std::string pair = PairEscape(code), shown = "\"" + Utf8(code) + "\"";
    SCOPED_TRACE(pair);
    EXPECT_EQ(Show(Parse("[\"" + pair + "\"]").v), "[" + shown + "]");
    EXPECT_EQ(element(Parse("[\"" + pair + "\", 99999999999999999999]"), 0), shown);
    EXPECT_EQ(element(Parse("/* \"' */ ['" + pair + "']"), 0), shown);
    EXPECT_EQ(member(Parse("{\"k\": 1, \"k\": \"" + pair + "\"}"), "k"), shown);
    // Keys: the pair's key is its own, apart from the replacement character's.
    for (const char* repeat : {"", ", \"a\": 0, \"a\": 0"}) {
      const V st = Parse("{\"" + pair + "\": \"" + pair + "\", \"\\ufffd\": 2" + repeat + "}");
      EXPECT_EQ(member(st, Utf8(code)), shown) << repeat;
      EXPECT_EQ(member(st, "\xEF\xBF\xBD"), "2") << repeat;
    }
    V through;
    ASSERT_TRUE(Json_ParseText(through.v, ("[99999999999999999999, \"" + pair + "\"]").c_str()));
    EXPECT_EQ(element(through, 1), shown);

    const V m = Call("json_decode", {"{\"" + pair + "\": \"" + pair + "\", \"l\": [\"" + pair + "\"]}"});
    EXPECT_EQ(Show(Find(m, Utf8(code)).v), shown);
    EXPECT_EQ(Show(Call("ds_list_find_value", {Find(m, "l"), 0}).v), shown);
    const int32_t fresh = DSMap_FromJsonText(("{\"" + pair + "\": 1}").c_str(), -1);
    EXPECT_EQ(Show(Find(V::Ref(fresh, REFTYPE_DS_MAP), Utf8(code)).v), "1");
  }
}

// A backslash escaped before "u" makes no escape of what follows, and one more backslash before
// it makes a pair of it again; a pair is read alone, whatever escape comes before or after it;
// single quotes in a double-quoted string and double quotes in a single-quoted one, and quotes
// in comments, open no string.
TEST_F(JsonTest, OnlyRealEscapesInStringsArePairs) {
  const std::string u1da00 = "\xF0\x9D\xA8\x80";  // "\ud836\ude00"
  struct Case {
    const char* text;
    std::string value;  // the string the text holds
  };
  const Case cases[] = {
      {R"("\\ud836\ude00")", "\\ud836\xEF\xBF\xBD"},
      {R"("\\\ud836\ude00")", "\\" + u1da00},
      {R"("\ud836\\ude00")", "\xEF\xBF\xBD\\ude00"},
      {R"("\ud836\ud836\ude00")", "\xEF\xBF\xBD" + u1da00},
      {R"("\ud836\ude00\ude00")", u1da00 + "\xEF\xBF\xBD"},  // a lone low surrogate after a pair
      {R"('"\ud836\ude00')", "\"" + u1da00},
      {R"("'\ud836\ude00")", "'" + u1da00},
      {"/* \" */ \"\\ud836\\ude00\"", u1da00},
      {"// \"\n\"\\ud836\\ude00\"", u1da00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const V parsed = Parse(c.text);
    EXPECT_EQ(Show(parsed.v), "\"" + c.value + "\"");
    EXPECT_EQ(Show(Find(Call("json_decode", {std::string("{\"k\": ") + c.text + "}"}), "k").v), Show(parsed.v));
  }
}

// Sibling objects mostly repeat their keys in order (the conversion reuses a name met at the
// same place); these differ at the same places and depths, and each keeps only its own.
TEST_F(JsonTest, SiblingObjectsKeepTheirOwnKeys) {
  // Elements 5-7: keys about the length the cache keeps a copy of, one a prefix of the next.
  V list = Parse(R"([{"a":1,"b":2},{"b":3,"a":4},{"c":5,"a":6},{"a":{"b":7,"ab":8}},{"ab":{"a":9}},)"
                 R"({"abcdefghijklmnopqrstuvw":10},{"abcdefghijklmnopqrstuvwx":11},{"abcdefghijklmnopqrstuvw":12}])");
  ASSERT_EQ(list.v.Kind(), VALUE_ARRAY);
  struct Case {
    int element;
    const char* path;   // member, or member.member
    const char* value;  // Show of the member; null: absent
  };
  const Case cases[] = {
      {0, "a", "1"}, {0, "b", "2"}, {0, "c", nullptr},  {1, "a", "4"},    {1, "b", "3"},
      {2, "a", "6"}, {2, "c", "5"}, {2, "b", nullptr},  {3, "a.b", "7"},  {3, "a.ab", "8"},
      {3, "a.a", nullptr}, {4, "ab.a", "9"}, {4, "a", nullptr},
      {5, "abcdefghijklmnopqrstuvw", "10"}, {6, "abcdefghijklmnopqrstuvwx", "11"},
      {6, "abcdefghijklmnopqrstuvw", nullptr}, {7, "abcdefghijklmnopqrstuvw", "12"},
  };
  for (const Case& c : cases) {
    V node;
    Objects().readElement(list.v.pArray, c.element, &node.v);
    std::string path = c.path;
    for (size_t dot; (dot = path.find('.')) != std::string::npos; path = path.substr(dot + 1)) {
      V inner;
      ASSERT_TRUE(Objects().getMember(node.v.pObj, path.substr(0, dot).c_str(), &inner.v)) << c.path;
      node = inner;
    }
    V member;
    const bool found = Objects().getMember(node.v.pObj, path.c_str(), &member.v);
    EXPECT_EQ(found, c.value != nullptr) << c.element << " " << c.path;
    if (found && c.value) {
      EXPECT_EQ(Show(member.v), c.value) << c.element << " " << c.path;
    }
  }
}

// json_parse releases each element's json-c subtree once it is converted and settles the C heap
// every few hundred: a long list of nested elements comes through whole.
TEST_F(JsonTest, LongListsOfNestedElementsConvertWhole) {
  constexpr int kCount = 1000;
  std::string text = "[";
  for (int k = 0; k < kCount; ++k)
    text += (k ? "," : "") + std::string("{\"i\":") + std::to_string(k) + ",\"s\":\"v" + std::to_string(k) +
            "\",\"a\":[" + std::to_string(k) + ",[\"w\"]]}";
  text += "]";
  V list = Parse(text);
  ASSERT_EQ(list.v.Kind(), VALUE_ARRAY);
  for (int k = 0; k < kCount; ++k) {
    V node, i, str, a, first;
    Objects().readElement(list.v.pArray, k, &node.v);
    ASSERT_TRUE(Objects().getMember(node.v.pObj, "i", &i.v)) << k;
    ASSERT_TRUE(Objects().getMember(node.v.pObj, "s", &str.v)) << k;
    ASSERT_TRUE(Objects().getMember(node.v.pObj, "a", &a.v)) << k;
    EXPECT_EQ(Show(i.v), std::to_string(k));
    EXPECT_EQ(Show(str.v), "\"v" + std::to_string(k) + "\"");
    ASSERT_EQ(a.v.Kind(), VALUE_ARRAY) << k;
    Objects().readElement(a.v.pArray, 0, &first.v);
    EXPECT_EQ(Show(first.v), std::to_string(k));
  }
}

TEST_F(JsonTest, SpecialNumbersRoundTrip) {
  V values = Array({kNaN, kInf, -kInf, V::Int64(INT64_MIN + 1), V::Int64(INT64_MAX), V::Int64(-5), 0.1});
  V back = Parse(Stringify(values));
  EXPECT_EQ(Show(back.v), "[nan,inf,-inf,l-9223372036854775807,l9223372036854775807,-5,0.10000000000000001]");
}

TEST_F(JsonTest, RepeatsWriteNull) {
  TdObjectBase* st = NewStruct();
  Store(st, "self", st);
  EXPECT_EQ(Stringify(V::Object(st)), "{\"self\":null}");
  // A struct reached twice side by side is no repeat: only its own path counts.
  TdObjectBase* outer = NewStruct();
  TdObjectBase* shared = NewStruct();
  Store(outer, "x", shared);
  Store(outer, "y", shared);
  const std::string text = Stringify(V::Object(outer));
  EXPECT_TRUE(text == "{\"x\":{},\"y\":{}}" || text == "{\"y\":{},\"x\":{}}") << text;

  V m = Call("ds_map_create");
  Call("ds_map_add_map", {m, "self", m});
  EXPECT_EQ(Encode(m), "{\"self\":null}");
  Call("ds_map_delete", {m, "self"});  // the map would otherwise destroy itself with its clear
}

// Text and values nest at most 256 deep: deeper text does not parse, deeper values write null.
TEST_F(JsonTest, DepthIsLimited) {
  auto brackets = [](int depth, const char* inside = "") {
    return std::string(size_t(depth), '[') + inside + std::string(size_t(depth), ']');
  };
  EXPECT_EQ(Parse(brackets(kJsonMaxDepth, "1")).v.Kind(), VALUE_ARRAY);
  EXPECT_EQ(ErrorOf("json_parse", {brackets(kJsonMaxDepth + 1, "1")}), "JSON parse error");
  EXPECT_EQ(ErrorOf("json_parse", {brackets(100000)}), "JSON parse error");
  V decoded = Call("json_decode", {brackets(100000)});
  EXPECT_EQ(Find(decoded, "default").v.pString->Length(), 200000);

  const std::string written = Stringify(Nested(100000));
  EXPECT_EQ(written, std::string(kJsonMaxDepth, '[') + "null" + std::string(kJsonMaxDepth, ']'));
  EXPECT_EQ(Parse(written).v.Kind(), VALUE_ARRAY);  // what the writer writes reads back
  EXPECT_EQ(Stringify(Nested(kJsonMaxDepth)), brackets(kJsonMaxDepth));
}

TEST_F(JsonTest, DecodeMakesMapsAndLists) {
  V m = Call("json_decode", {"{\"a\": 3000000000, \"n\": \"@@nan$$\", \"x\": null, \"l\": [null, true, {\"k\": 1.5}]}"});
  ASSERT_EQ(RValue_RefType(m.v), REFTYPE_DS_MAP);
  EXPECT_EQ(Show(Find(m, "a").v), "2147483647");
  EXPECT_TRUE(std::isnan(Find(m, "n").v.val));
  EXPECT_EQ(Show(Find(m, "x").v), "kind3");
  EXPECT_EQ(Show(Call("ds_map_is_list", {m, "l"}).v), "true");
  V l = Find(m, "l");
  EXPECT_EQ(Show(Call("ds_list_find_value", {l, 0}).v), "undefined");
  EXPECT_EQ(Show(Call("ds_list_find_value", {l, 1}).v), "1");
  EXPECT_EQ(Show(Call("ds_list_is_map", {l, 2}).v), "true");
  EXPECT_EQ(Show(Find(Call("ds_list_find_value", {l, 2}), "k").v), "1.5");
  // Nested structures go with the map that holds them.
  Call("ds_map_destroy", {m});
  EXPECT_EQ(Show(Call("ds_exists", {l, DS_KIND_LIST}).v), "false");

  V array = Call("json_decode", {"[1,2]"});
  EXPECT_EQ(Show(Call("ds_map_is_list", {array, "default"}).v), "true");
  EXPECT_EQ(Show(Call("ds_list_size", {Find(array, "default")}).v), "2");
  EXPECT_EQ(Show(Find(Call("json_decode", {"hello"}), "default").v), "\"hello\"");
  EXPECT_EQ(Show(Find(Call("json_decode", {"7"}), "default").v), "7");
  EXPECT_EQ(Show(Find(Call("json_decode", {"null"}), "default").v), "\"null\"");
  V none = Call("json_decode", {5});
  EXPECT_EQ(RValue_RefType(none.v), REFTYPE_DS_MAP);
  EXPECT_EQ(RValue_RefIndex(none.v), -1);
}

TEST_F(JsonTest, EncodeWritesNestingMarks) {
  V m = Call("ds_map_create");
  V list = Call("ds_list_create");
  V unmarked = Call("ds_list_create");
  Call("ds_list_add", {list, 1, "two"});
  Call("ds_map_add_list", {m, "l", list});
  Call("ds_map_add", {m, "u", unmarked});
  Call("ds_map_add", {m, 1.5, V::Int64((int64_t(1) << 62) + 1)});
  const std::string text = Encode(m);
  json_object* json = json_tokener_parse(text.c_str());
  ASSERT_NE(json, nullptr) << text;
  EXPECT_STREQ(json_object_to_json_string_ext(json_object_object_get(json, "l"), 0), "[1.0,\"two\"]");
  EXPECT_EQ(json_object_get_int(json_object_object_get(json, "u")), Index(unmarked));
  EXPECT_STREQ(json_object_get_string(json_object_object_get(json, "1.50")), "@i64@4000000000000001$i64$");
  json_object_put(json);
  EXPECT_EQ(RValue::GetString(Call("json_encode", {40}).v), std::string(""));
  EXPECT_NE(std::string(RValue::GetString(Call("json_encode", {m, 1}).v)), text);  // pretty

  // The real key 1 and the string key "1" share a member name: the entry visited later wins.
  V twice = Call("ds_map_create");
  Call("ds_map_add", {twice, 1, "real"});
  Call("ds_map_add", {twice, "1", "string"});
  const std::string later = Show(Find(twice, Call("ds_map_find_last", {twice})).v);
  EXPECT_EQ(Encode(twice), "{\"1\":" + later + "}");
}

// A key's toString that raises an error ends the encoding; what was built is released (the
// sanitizer build's leak check sees it).
TEST_F(JsonTest, AnErrorWhileEncodingReleasesWhatWasBuilt) {
  TdObjectBase* key = NewStruct();
  V method;
  Objects().createMethod(
      &method.v,
      [](CInstance*, CInstance*, RValue& result, int, RValue**) -> RValue& {
        Error_Report("no text for this key");
        return result;
      },
      nullptr);
  Objects().setMember(key, "toString", &method.v, 0);
  V m = Call("ds_map_create");
  V inner = Call("ds_list_create");
  Call("ds_list_add", {inner, 1, 2});
  Call("ds_map_add_list", {m, "a", inner});
  Call("ds_map_add", {m, V::Object(key), 1});
  EXPECT_EQ(ErrorOf("json_encode", {m}), "no text for this key");
}

TEST_F(JsonTest, MapTextEntries) {
  V m = Call("json_decode", {"{\"a\": 1}"});
  char* text = nullptr;
  DSMap_ToJsonText(Index(m), &text);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "{ \"a\": 1.0 }");
  DSMap_ToJsonText(99, &text);  // no map: the text stays
  EXPECT_STREQ(text, "{ \"a\": 1.0 }");
  MemoryManager_Free(text);

  EXPECT_EQ(DSMap_FromJsonText("{\"b\": 2}", Index(m)), -1);
  EXPECT_EQ(Show(Find(m, "b").v), "2");
  EXPECT_EQ(DSMap_FromJsonText("[1]", -1), -1);
  EXPECT_EQ(DSMap_FromJsonText("{", -1), -1);
  const int32_t fresh = DSMap_FromJsonText("{\"c\": \"x\"}", -1);
  EXPECT_EQ(Show(Find(V::Ref(fresh, REFTYPE_DS_MAP), "c").v), "\"x\"");
}
}  // namespace
