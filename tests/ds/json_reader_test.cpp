// The direct JSON reader against the json-c path it stands in for: a table of awkward texts
// (json-c's leniencies, the number and string edge cases, errors) and random documents, each
// parsed both ways and compared down to the bits and the member layout.
#include <gtest/gtest.h>

#include <json-c/json.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/value.h"
#include "runtime/ds/json/json.h"
#include "tests/ds/builtin_fixture.h"
#include "tests/support/json_values.h"

namespace {

class JsonReaderTest : public DsBuiltinTest {
 protected:
  struct Outcome {
    bool parsed = false;
    V value;
  };
  static Outcome ThroughTree(const std::string& text) {
    Outcome o;
    o.parsed = Json_ParseTextThroughTree(o.value.v, text.c_str());
    return o;
  }
  // Parses text both ways: whether the direct reader settled it, with the whole parse's result
  // required to be the json-c path's.
  static bool ReadsDirectly(const std::string& text) {
    const Outcome tree = ThroughTree(text);
    Outcome whole;
    whole.parsed = Json_ParseText(whole.value.v, text.c_str());
    EXPECT_EQ(whole.parsed, tree.parsed) << text;
    EXPECT_EQ(JsonValueDifference(whole.value.v, tree.value.v), "") << text;
    V direct;
    const bool read = Json_ReadDirect(direct.v, text.c_str());
    if (read) {
      EXPECT_TRUE(tree.parsed) << "read directly, rejected by json-c: " << text;
      EXPECT_EQ(JsonValueDifference(direct.v, tree.value.v), "") << text;
    } else {
      EXPECT_EQ(direct.v.kind, uint32_t(VALUE_UNDEFINED)) << text;
    }
    return read;
  }
};

TEST_F(JsonReaderTest, TrickyTextsGiveTheJsonCResult) {
  struct Case {
    const char* text;
    bool parses;  // by json-c: the leniencies and rejections kept
    bool direct;  // settled by the direct reader rather than left to json-c
  };
  const Case cases[] = {
      // plain values and their forms
      {"{\"a\":1,\"b\":[true,false,null],\"c\":{\"d\":\"e\"}}", true, true},
      {"  \r\n\t[1 , 2\n,3 ]\t\r\n ", true, true},
      {"5", true, true},
      {"\"text\"", true, true},
      {"[]", true, true},
      {"{}", true, true},
      {"[[],{},[[{}]]]", true, true},
      {"[-0, -0.0, 0.0, 0e0, -0e-0]", true, true},
      {"[2147483647, -2147483647, 2147483648, -2147483648, 999999999999999999]", true, true},
      {"[0.1, 1e308, 1.7976931348623157e308, 4.9e-324, 2.2250738585072014e-308, 1E+2, 1e-2]", true, true},
      {"[9007199254740993, 3.141592653589793238462643383279, 0.30000000000000004]", true, true},
      {"[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\", \"\\u0041\\u00e9\\u20ac\\uFFFF\", \"\\ud83d\\ude00\\uD834\\uDD1E\"]", true, true},
      {"[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\", \"\xff\xfe raw bytes\"]", true, true},
      {"[\"@@nan$$\", \"@@infinity$$\", \"@@-infinity$$\", \"@i64@1000000000000001$i64$\", \"@@nan$\"]", true, true},
      {"{\"\\u00e9\":1, \"\":2, \"a\\nb\":3}", true, true},
      {"{\"a\":{\"a\":1},\"b\":{\"a\":2}}", true, true},
      // left to json-c: its leniencies (the ones it accepts) and the forms it rejects
      {"null", false, false},
      {"[1,]", true, false},
      {"{\"a\":1,}", true, false},
      {"/* c */ [1, // d\n 2]", true, false},
      {"['single']", true, false},
      {"{'k': 1}", true, false},
      {"[NaN, Infinity, -Infinity]", true, false},
      {"[nan, infinity, -infinity]", true, false},
      {"[TRUE, False, NULL]", true, false},
      {"[1e400, -1e400, 1e-400]", true, false},
      {"[99999999999999999999, -99999999999999999999, 1234567890123456789]", true, false},
      {"[+1, .5, 1., 01, -]", false, false},
      {"[\"\\ud800\", \"\\udc00\", \"\\ud800x\", \"\\ud800\\u0041\"]", true, false},
      // pairs whose code point's low sixteen bits fall in D800-DFFF (json-c is handed them as
      // UTF-8), in values and keys, and where json-c reads the rest
      {"[\"\\ud836\\ude00\", \"\\ud837\\udfff\", \"\\udbf6\\udc00\", \"\\ud876\\uDC00\"]", true, true},
      {"{\"\\ud836\\ude00\":1, \"\\ud836\\ude01\":2, \"\\ufffd\":3}", true, true},
      {"{\"\\ud836\\ude00\":1, \"\\ud836\\ude00\":2}", true, false},
      {"['\\ud836\\ude00', \"\\\\ud836\\ude00\"]", true, false},
      {"[\"a\\u0000b\"]", true, false},
      {"{\"a\\u0000b\":1}", true, false},
      {"[\"tab\there\"]", true, false},
      {"{\"a\":1,\"a\":2,\"b\":3}", true, false},
      {"{\"a\":1,\"b\":{\"a\":1,\"a\":[2]}}", true, false},
      {"\v\f[1]", false, false},
      {"[1] x", true, false},
      {"[1]]", true, false},
      {"1 2", true, false},
      {"12x", true, false},
      {"truex", true, false},
      // errors
      {"", false, false},
      {"   ", false, false},
      {"[1", false, false},
      {"{\"a\"}", false, false},
      {"{\"a\" 1}", false, false},
      {"{1:2}", false, false},
      {"[1 2]", false, false},
      {"\"unterminated", false, false},
      {"[\"\\x\"]", false, false},
      {"[\"\\u12\"]", false, false},
      {"[tru]", false, false},
      {"}", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ThroughTree(c.text).parsed, c.parses);
    EXPECT_EQ(ReadsDirectly(c.text), c.direct);
  }
}

// Nesting about the depth limit: json-c makes the containers at the limit empty and rejects text
// nested deeper still; the reader leaves both to it and reads what stays below them.
TEST_F(JsonReaderTest, NestingAboutTheDepthLimit) {
  for (int depth : {kJsonMaxDepth - 2, kJsonMaxDepth - 1, kJsonMaxDepth, kJsonMaxDepth + 1, kJsonMaxDepth + 2}) {
    SCOPED_TRACE(depth);
    const std::string arrays = std::string(size_t(depth), '[') + "1" + std::string(size_t(depth), ']');
    std::string objects;
    for (int i = 0; i < depth; ++i) objects += "{\"k\":";
    objects += "1" + std::string(size_t(depth), '}');
    EXPECT_EQ(ReadsDirectly(arrays), depth < kJsonMaxDepth);
    EXPECT_EQ(ReadsDirectly(objects), depth < kJsonMaxDepth);
  }
}

// json-c fed the text in pieces (so that the tree it builds can be charged as it grows) gives the
// tree it gives of the whole text: a number or word cut at the end of a piece, an escape or a
// multi-byte character cut in two, comments, errors and text after the value.
TEST_F(JsonReaderTest, TheTextInPiecesGivesTheWholeTextsTree) {
  auto whole = [](const std::string& text) {
    const JsonCText readable(text.c_str(), text.size());
    json_tokener* tok = json_tokener_new_ex(kJsonMaxDepth + 1);
    json_object* json = json_tokener_parse_ex(tok, readable.Text(), -1);
    const bool ok = json_tokener_get_error(tok) == json_tokener_success;
    json_tokener_free(tok);
    std::string shown = ok && json ? json_object_to_json_string_ext(json, JSON_C_TO_STRING_PLAIN) : ok ? "#null" : "#error";
    json_object_put(json);
    return shown;
  };
  auto pieces = [](const std::string& text, size_t piece) {
    json_object* json = Json_ParseInPieces(text.c_str(), piece);
    std::string shown = json ? json_object_to_json_string_ext(json, JSON_C_TO_STRING_PLAIN) : "#error";
    json_object_put(json);
    return shown;
  };
  std::vector<std::string> texts = {
      "5", "-12.5e3", "true", "null", "[1] x", "12x", "1 2", R"("\u00e9\ud83d\ude00)" "\xe2\x82\xac\"", R"(["a\\b\"c"])",
      "/* c */ [1, // d\n 2]", R"({'k': 1, "a":1,"a":2})", "[NaN, -Infinity, 1e400]", "[1", "", "   ", R"({"a" 1})",
      R"(["\ud836\ude00", '\udbf7\udfff'])",
      std::string(size_t(kJsonMaxDepth + 1), '[') + std::string(size_t(kJsonMaxDepth + 1), ']')};
  for (uint64_t seed = 1; seed <= 300; ++seed) texts.push_back(JsonRandomDocument(seed).Make());
  for (const std::string& text : texts) {
    const std::string expected = whole(text);
    for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(64), size_t(16384)})
      EXPECT_EQ(pieces(text, piece), expected == "#null" ? "#error" : expected) << text << " in pieces of " << piece;
  }
}

// What json-c is handed: each pair it misreads that is an escape in a string (strings and
// comments found as json-c finds them) as the UTF-8 bytes of its code point, every other byte as
// it was, and the text itself, not a copy, when there is no such pair. json-c accepts and refuses
// what it did.
TEST_F(JsonReaderTest, JsonCIsHandedThePairsItMisreadsAsUtf8) {
  const auto accepted = [](const std::string& text) {
    json_tokener* tok = json_tokener_new_ex(kJsonMaxDepth + 1);
    json_object* json = json_tokener_parse_ex(tok, text.c_str(), int(text.size()) + 1);
    const bool ok = json_tokener_get_error(tok) == json_tokener_success;
    json_tokener_free(tok);
    json_object_put(json);
    return ok;
  };
  const std::string u = "\xF0\x9D\xA8\x80";  // U+1DA00, "\ud836\ude00"
  struct Case {
    std::string text, handed;
  };
  const Case cases[] = {
      {R"(["\ud836\ude00", {"\uDBF7\uDFFF": "\ud800\udc00\ud836\ude01"}])",
       "[\"" + u + "\", {\"\xF4\x8D\xBF\xBF\": \"\\ud800\\udc00\xF0\x9D\xA8\x81\"}]"},
      {R"(["\\ud836\ude00", "\\\ud836\ude00", "\ud836\\ude00", "\ud836\ud836\ude00"])",
       R"(["\\ud836\ude00", "\\)" + u + R"(", "\ud836\\ude00", "\ud836)" + u + "\"]"},
      {R"(['\ud836\ude00', '"\ud836\ude00', "'\ud836\ude00"])", "['" + u + "', '\"" + u + "', \"'" + u + "\"]"},
      {"/* \"\\ud836\\ude00 */ \"\\ud836\\ude00\"", "/* \"\\ud836\\ude00 */ \"" + u + "\""},
      {"/* **/ \"\\ud836\\ude00\" */ \"\\ud836\\ude00\"", "/* **/ \"\\ud836\\ude00\" */ \"" + u + "\""},
      {"// \"\\ud836\\ude00\n\"\\ud836\\ude00\"", "// \"\\ud836\\ude00\n\"" + u + "\""},
      // outside strings (errors), cut short, after the value (which json-c does not read) and in a
      // string the text ends in
      {R"(\ud836\ude00 [\ud836\ude00] {\ud836\ude00: 1})", R"(\ud836\ude00 [\ud836\ude00] {\ud836\ude00: 1})"},
      {R"(["\ud836\ude0", "\ud836\ud")", R"(["\ud836\ude0", "\ud836\ud")"},
      {R"(["\ud836\ude00"] "\ud836\ude00")", "[\"" + u + "\"] \"" + u + "\""},
      {R"(["\ud836\ude00", \ud836\ude00])", "[\"" + u + R"(", \ud836\ude00])"},
      {R"(["\ud836\ude00)", "[\"" + u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const JsonCText readable(c.text.c_str(), c.text.size());
    ASSERT_NE(readable.Text(), nullptr);
    EXPECT_EQ(std::string(readable.Text(), readable.Length()), c.handed);
    EXPECT_EQ(readable.Text()[readable.Length()], 0);
    EXPECT_EQ(accepted(c.handed), accepted(c.text));
  }
  for (const char* text : {R"(["\ud83d\ude00", "\ud834\udc00\udbf5\udfff", "\ud836", "\ude00", "\ud836\u0041"])",
                           R"({"a\n": "\\", "b": "\u00e9", "c": "\/"})", "[1, 2, 3]", ""}) {
    const JsonCText readable(text, strlen(text));
    EXPECT_EQ(readable.Text(), text) << text;
    EXPECT_EQ(readable.Length(), strlen(text)) << text;
  }
}

// Random documents in the plain grammar: every one read directly, and the same as json-c's.
TEST_F(JsonReaderTest, RandomDocumentsReadDirectlyAsJsonCReadsThem) {
  for (uint64_t seed = 1; seed <= 3000; ++seed) {
    const std::string text = JsonRandomDocument(seed).Make();
    SCOPED_TRACE(text);
    EXPECT_EQ(ReadsDirectly(text), text != "null");  // json-c rejects a null at the top
  }
}

// json_parse takes the direct reader's result, and reports the json-c path's error on bad text.
TEST_F(JsonReaderTest, JsonParseUsesTheReader) {
  const V v = Call("json_parse", {V(std::string("{\"a\":[1,\"b\"],\"c\":2147483648}"))});
  const Outcome tree = ThroughTree("{\"a\":[1,\"b\"],\"c\":2147483648}");
  EXPECT_EQ(JsonValueDifference(v.v, tree.value.v), "");
  EXPECT_EQ(ErrorOf("json_parse", {V(std::string("[1,"))}), "JSON parse error");
  EXPECT_EQ(ErrorOf("json_parse", {V(std::string("null"))}), "JSON parse error");
  EXPECT_EQ(ErrorOf("json_parse", {V(std::string("[1 2]"))}), "JSON parse error");
  EXPECT_EQ(ErrorOf("json_parse", {V(std::string("[1,]"))}), "");  // json-c's leniency, kept
}

}  // namespace
