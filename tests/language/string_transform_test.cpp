/*
 * Tests the builtins that build new text or arrays: copying, replacing, repeating, case mapping,
 * trimming, splitting, joining and walking over characters. Most cases call a builtin by name
 * through the fixture and compare the text, the pieces or the exact error message. The joins and
 * the character walk take an offset and a signed length, and the last test checks String_RangeOf,
 * which turns such a pair into a start and a count. One test swaps the heap functions for the
 * whole process and has to put them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "runtime/core/memory/memory.h"
#include "runtime/language/string_builtins.h"
#include "tests/language/lang_fixture.h"

namespace {
// é takes two bytes, so from the third character on byte offsets and character positions no longer
// agree.
const char* const kTransformHello = "h\xC3\xA9llo";
using Strings = std::vector<std::string>;
}  // namespace

class StringTransform : public LangTest {};

TEST_F(StringTransform, CopyDeleteInsert) {
  // Start 0 reads as 1, a count past the end is cut, and a negative count gives an empty text.
  EXPECT_EQ(Text("string_copy", {"hello", 0, 2}), "he");
  EXPECT_EQ(Text("string_copy", {"hello", 9, 2}), "");
  EXPECT_EQ(Text("string_copy", {kTransformHello, 2, 3}), "\xC3\xA9ll");
  EXPECT_EQ(Text("string_copy", {"hello", 4, 99}), "lo");
  EXPECT_EQ(Text("string_copy", {"hello", 2, -1}), "");
  // Deleting doesn't correct its start as copying does: position 0 leaves the text whole, and so
  // does one past the end.
  EXPECT_EQ(Text("string_delete", {"hello", 0, 2}), "hello");
  EXPECT_EQ(Text("string_delete", {"hello", 2, 2}), "hlo");
  EXPECT_EQ(Text("string_delete", {kTransformHello, 2, 1}), "hllo");
  EXPECT_EQ(Text("string_delete", {"hello", 4, 99}), "hel");
  EXPECT_EQ(Text("string_delete", {"hello", 9, 1}), "hello");
  // Inserting clamps instead: past the end appends, and 0 puts the text in front.
  EXPECT_EQ(Text("string_insert", {"X", "abc", 99}), "abcX");
  EXPECT_EQ(Text("string_insert", {"X", "abc", 0}), "Xabc");
  EXPECT_EQ(Text("string_insert", {"X", kTransformHello, 3}), "h\xC3\xA9Xllo");
}

TEST_F(StringTransform, Replace) {
  // Matches are taken from the left without overlap: "aaaa" holds two, and "aaa" holds one with an
  // a left over.
  EXPECT_EQ(Text("string_replace_all", {"aaaa", "aa", "b"}), "bb");
  EXPECT_EQ(Text("string_replace_all", {"aaa", "aa", "b"}), "ba");
  // An empty search text matches nowhere, so the text comes back unchanged.
  EXPECT_EQ(Text("string_replace_all", {"abc", "", "x"}), "abc");
  EXPECT_EQ(Text("string_replace_all", {"abab", "b", "bb"}), "abbabb");  // no rescan
  EXPECT_EQ(Text("string_replace_all", {kTransformHello, "l", "L\xC3\xA9"}), "h\xC3\xA9L\xC3\xA9L\xC3\xA9o");
  EXPECT_EQ(Text("string_replace_all", {kTransformHello, "\xA9", "!"}), kTransformHello);  // not inside a character
  EXPECT_EQ(Text("string_replace", {"aXbXc", "X", "--"}), "a--bXc");
  EXPECT_EQ(Text("string_replace", {"abc", "z", "--"}), "abc");
  // A long text grows the output past its first block.
  std::string big(5000, 'a');
  std::string expected(10000, 'b');
  // 5000 characters become 10000.
  EXPECT_EQ(Text("string_replace_all", {big, "a", "bb"}), expected);
}

// string_repeat makes its text in doubling copies: every count and length gives the text once per
// count (lengths around the record's inline limit, counts around powers of two). The count is a
// real truncated: NaN and counts under 1 give "", and no count wraps into a smaller one (2^31,
// 2^32 + 3, or a product past 64 bits is too long, not "", "xxx" or a short text).
TEST_F(StringTransform, RepeatMakesTheTextOncePerCount) {
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789\xC3\xA9";
  // The alphabet is 38 bytes long, so length 37 cuts é in half and the unit ends in a lone 0xC3.
  // Copies have to be joined byte for byte, whatever characters the seams would form.
  for (size_t length : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(37), size_t(480), size_t(600)}) {
    std::string unit;
    while (unit.size() < length) unit += alphabet.substr(0, length - unit.size());
    for (int count : {0, 1, 2, 3, 5, 8, 9, 100, 1023, 1024, 1025}) {
      std::string expected;
      // Plain appending gives a reference that shares nothing with copying by doubling.
      for (int i = 0; i < count; ++i) expected += unit;
      EXPECT_EQ(Text("string_repeat", {unit, count}), expected) << length << " x " << count;
    }
  }
  const double nan = std::nan("");
  const std::string tooLong = "string_repeat :: resulting string is too long";
  // An empty text is never too long, even with a count of 1e12, because the product stays 0.
  struct Case {
    const char* text;
    double count;
    const char* made;  // null: too long
  } cases[] = {
      {"ab", -1, ""},
      {"ab", nan, ""},
      {"ab", 0.9, ""},
      {"ab", 2.99, "abab"},
      {"", 1e12, ""},
      {"", 4294967296.0, ""},
      {"x", 2147483648.0, nullptr},
      {"x", 4294967299.0, nullptr},
      {"abcd", 4611686018427387904.0, nullptr},  // 4 x 2^62 = 2^64
      {"x", INFINITY, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " x " + std::to_string(c.count));
    // A null result selects the error check, so "" remains usable as an expected text.
    if (c.made) EXPECT_EQ(Text("string_repeat", {c.text, c.count}), c.made);
    else EXPECT_EQ(ErrorOf("string_repeat", {c.text, c.count}), tooLong);
  }
}

TEST_F(StringTransform, RepeatAndCase) {
  EXPECT_EQ(Text("string_repeat", {"ab", 3}), "ababab");
  EXPECT_EQ(Text("string_repeat", {"ab", 0}), "");
  EXPECT_EQ(Text("string_repeat", {"ab", -2}), "");
  // 4 x (2^31 - 1) bytes is just under 8 GiB. The count fits in 32 bits; it's the product that is
  // too long.
  EXPECT_EQ(ErrorOf("string_repeat", {"abcd", 0x7FFFFFFF}),
            "string_repeat :: resulting string is too long");
  EXPECT_EQ(Text("string_lower", {"\xC3\x80"
                                  "B"}),
            "\xC3\xA0"
            "b");
  // ß has no single capital to map to and stays as it is, while the letters around it change.
  EXPECT_EQ(Text("string_upper", {"stra\xC3\x9F"
                                  "e \xC3\xA9"}),
            "STRA\xC3\x9F"
            "E \xC3\x89");
  // The mapping can change the lead byte too: ω is CF 89 and its capital is CE A9.
  EXPECT_EQ(Text("string_upper", {"\xCE\xB1\xCF\x89 \xD0\xB4"}), "\xCE\x91\xCE\xA9 \xD0\x94");
  // The result can be shorter than the input: two bytes become one.
  EXPECT_EQ(Text("string_lower", {"\xC4\xB0I"}), "ii");  // U+0130 lowers to i
  EXPECT_EQ(Text("string_upper", {"i"}), "I");           // whatever the user's locale
  // Above U+FFFF nothing is mapped (U+10428 would lower-case map otherwise).
  EXPECT_EQ(Text("string_upper", {"\xF0\x90\x90\xA8"}), "\xF0\x90\x90\xA8");
  EXPECT_EQ(Text("string_lower", {"\xF0\x90\x90\x80"}), "\xF0\x90\x90\x80");
  // Unmapped malformed bytes pass through unchanged, a cut-off sequence included; the stray
  // 0x80 leads a two-byte sequence that takes the z with it.
  EXPECT_EQ(Text("string_upper", {"a\x80z\xE2"}), "A\x80z\xE2");
}

TEST_F(StringTransform, TrimWhiteSpace) {
  // U+3000 at both ends with a tab and a space between: a text of nothing but white space trims to
  // "".
  EXPECT_EQ(Text("string_trim", {"\xE3\x80\x80\t \xE3\x80\x80"}), "");
  // U+200B and U+00A0 count as white space at the ends; the space between a and b stays.
  EXPECT_EQ(Text("string_trim", {"\xE2\x80\x8B"
                                 "a b\xC2\xA0"}),
            "a b");
  EXPECT_EQ(Text("string_trim_start", {"  a b  "}), "a b  ");
  EXPECT_EQ(Text("string_trim_end", {"  a b  "}), "  a b");
  EXPECT_EQ(Text("string_trim", {""}), "");
}

TEST_F(StringTransform, TrimBySet) {
  // Elements are tried again after each removal and in no fixed sequence, so x, x, y and x all go,
  // up to the a.
  EXPECT_EQ(Text("string_trim_start", {"xxyxa", Val::Array({"x", "y"})}), "a");
  EXPECT_EQ(Text("string_trim_end", {"axyy", Val::Array({"y", "x"})}), "a");
  // The empty element removes nothing and doesn't keep "-" from being tried.
  EXPECT_EQ(Text("string_trim", {"--a--", Val::Array({"", "-"})}), "a");
  EXPECT_EQ(Text("string_trim", {"abab", Val::Array({"ab"})}), "");
  // Matching is by bytes: an element may end inside a character.
  EXPECT_EQ(Text("string_trim_start", {"\xC3\xA9z", Val::Array({"\xC3"})}), "\xA9z");
  // One element that isn't a string is enough for the error, even behind a valid one.
  EXPECT_EQ(ErrorOf("string_trim", {"a", Val::Array({"x", 1})}),
            "string_trim :: argument1 should be an array of strings");
  EXPECT_EQ(ErrorOf("string_trim_start", {"a", Val::Array({1})}),
            "string_trim_start :: argument1 should be an array of strings");
  EXPECT_EQ(ErrorOf("string_trim_end", {"a", Val::Array({1})}),
            "string_trim_end :: argument1 should be an array of strings");
  // Messages count arguments from 0, so argument 1 is the second one passed.
  EXPECT_EQ(ErrorOf("string_trim", {"a", "x"}), "string_trim :: argument 1 is not an array");
  EXPECT_EQ(ErrorOf("string_trim", {}), "string_trim :: function expects either 1 or 2 arguments");
  EXPECT_EQ(ErrorOf("string_trim_start", {"a", "b", "c"}),
            "string_trim_start:: function expects either 1 or 2 arguments");
  EXPECT_EQ(ErrorOf("string_trim_end", {}),
            "string_trim_end :: function expects either 1 or 2 arguments");
}

TEST_F(StringTransform, Split) {
  EXPECT_EQ(Texts("string_split", {"a,,b", ","}), (Strings{"a", "", "b"}));
  EXPECT_EQ(Texts("string_split", {"a,,b", ",", Val::Bool(true)}), (Strings{"a", "b"}));
  // The last argument limits the cuts, not the pieces: after one cut the rest stays whole,
  // delimiter included.
  EXPECT_EQ(Texts("string_split", {"a,,b", ",", Val::Bool(false), 1}), (Strings{"a", ",b"}));
  // The cut at the leading comma uses up the limit although its empty piece is dropped, so "a," is
  // left uncut.
  EXPECT_EQ(Texts("string_split", {",a,", ",", Val::Bool(true), 1}), (Strings{"a,"}));
  // Empty text gives one empty piece, or no pieces when empty ones are dropped.
  EXPECT_EQ(Texts("string_split", {"", ","}), (Strings{""}));
  EXPECT_EQ(Texts("string_split", {"", ",", Val::Bool(true)}), (Strings{}));
  EXPECT_EQ(Texts("string_split", {"a::b", "::"}), (Strings{"a", "b"}));
  EXPECT_EQ(Texts("string_split", {kTransformHello, "\xC3\xA9"}), (Strings{"h", "llo"}));
  // 0xA9 occurs only as the second byte of é, and a match can't start inside a character.
  EXPECT_EQ(Texts("string_split", {kTransformHello, "\xA9"}), (Strings{kTransformHello}));
  // An empty delimiter or max_splits <= 0 gives the first argument's value itself.
  Val five = Call("string_split", {5, ""});
  ASSERT_EQ(five.Elements().size(), 1u);
  // The 5 stays a number; splitting hasn't turned it into text.
  EXPECT_EQ(five.Elements()[0].Kind(), VALUE_REAL);
  EXPECT_EQ(five.Elements()[0].Real(), 5.0);
  EXPECT_EQ(Texts("string_split", {"a,b", ",", Val::Bool(false), 0}), (Strings{"a,b"}));
}

TEST_F(StringTransform, SplitExt) {
  EXPECT_EQ(Texts("string_split_ext", {"a-b_c", Val::Array({"_", "-"})}), (Strings{"a", "b", "c"}));
  // The first delimiter in array order wins, not the longest.
  EXPECT_EQ(Texts("string_split_ext", {"a--b", Val::Array({"-", "--"})}), (Strings{"a", "", "b"}));
  // The empty delimiter is passed over, "-" cuts twice, and the empty piece between the cuts is
  // dropped.
  EXPECT_EQ(Texts("string_split_ext", {"a--b", Val::Array({"", "-"}), Val::Bool(true)}),
            (Strings{"a", "b"}));
  EXPECT_EQ(Texts("string_split_ext", {"a-b", Val::Array({""})}), (Strings{"a-b"}));
  // Array order decides only between delimiters matching at the same place. '-' comes earlier in
  // the text, so it takes the single cut although "_" is listed first.
  EXPECT_EQ(Texts("string_split_ext", {"a-b_c", Val::Array({"_", "-"}), Val::Bool(false), 1}),
            (Strings{"a", "b_c"}));
  EXPECT_EQ(ErrorOf("string_split_ext", {"a", ","}),
            "string_split_ext :: argument 1 is not an array");
}

TEST_F(StringTransform, JoinAndConcat) {
  EXPECT_EQ(Text("string_join", {",", 1, 2}), "1,2");
  // With no values to join the result is empty, and that holds without a separator as well.
  // string_concat, in contrast, needs an argument.
  EXPECT_EQ(Text("string_join", {","}), "");
  EXPECT_EQ(Text("string_join", {}), "");
  EXPECT_EQ(Text("string_join", {", ", "a"}), "a");
  // A number with a fraction is written with two decimals.
  EXPECT_EQ(Text("string_concat", {"a", 1.5, "b"}), "a1.50b");
  EXPECT_EQ(ErrorOf("string_concat", {}),
            "string_concat :: needs at least 1 argument to operate on");

  Val abc = Val::Array({"a", "b", "c"});
  EXPECT_EQ(Text("string_concat_ext", {abc}), "abc");
  // A negative offset counts from the end and a negative length walks backward: start on c, then
  // b.
  EXPECT_EQ(Text("string_concat_ext", {abc, -1, -2}), "cb");
  EXPECT_EQ(Text("string_concat_ext", {abc, 1}), "bc");
  EXPECT_EQ(Text("string_concat_ext", {abc, 1, 1}), "b");
  EXPECT_EQ(Text("string_concat_ext", {abc, 9}), "");
  // From past the end: starts on the last element and covers one element fewer.
  EXPECT_EQ(Text("string_concat_ext", {abc, 9, -2}), "c");
  // -9 lies before the start and becomes 0, so the walk back covers just the first element.
  EXPECT_EQ(Text("string_concat_ext", {abc, -9, -2}), "a");
  EXPECT_EQ(Text("string_join_ext", {"+", abc}), "a+b+c");
  // A length of 5 is cut to the two elements there are.
  EXPECT_EQ(Text("string_join_ext", {"+", Val::Array({1, "x"}), 0, 5}), "1+x");
  EXPECT_EQ(Text("string_join_ext", {"+", abc, 2, -3}), "c+b+a");
  EXPECT_EQ(Text("string_join_ext", {"+", Val::Array({})}), "");
  EXPECT_EQ(Text("string_join_ext", {"+"}), "");
  // Both array builtins report under one name; the argument number is the array's place in the
  // call, 0 here and 1 for string_join_ext.
  EXPECT_EQ(ErrorOf("string_concat_ext", {"a"}), "string_build_ext :: argument 0 is not an array");
  EXPECT_EQ(ErrorOf("string_join_ext", {"+", "a"}),
            "string_build_ext :: argument 1 is not an array");
}

TEST_F(StringTransform, ForEach) {
  // The start counts from 1, unlike the array offsets above. The callback gets each character with
  // its position, so start 2 and length 2 log é at 2 and l at 3.
  Call("string_foreach", {kTransformHello, Callable(), 2, 2});
  using Log = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(CallLog(), (Log{{"\xC3\xA9", 2}, {"l", 3}}));
  // The log keeps growing over calls, so it's emptied before each new walk.
  CallLog().clear();
  Call("string_foreach", {"abc", Callable()});
  EXPECT_EQ(CallLog(), (Log{{"a", 1}, {"b", 2}, {"c", 3}}));
  CallLog().clear();
  Call("string_foreach", {"abc", Callable(), -1, -2});
  EXPECT_EQ(CallLog(), (Log{{"c", 3}, {"b", 2}}));
  CallLog().clear();
  // A backward walk from one past the end first calls with "" there.
  Call("string_foreach", {"abc", Callable(), 9, -2});
  // Position 9 becomes 4, one past the end, and that empty place uses one of the two steps.
  EXPECT_EQ(CallLog(), (Log{{"", 4}, {"c", 3}}));
  CallLog().clear();
  // Start 0 becomes 1, and walking back from there leaves just the first character of the five
  // asked for.
  Call("string_foreach", {"abc", Callable(), 0, -5});
  EXPECT_EQ(CallLog(), (Log{{"a", 1}}));
  CallLog().clear();
  Call("string_foreach", {"", Callable()});
  EXPECT_TRUE(CallLog().empty());
  EXPECT_EQ(ErrorOf("string_foreach", {"abc", "x"}),
            "string_foreach :: argument 1 is neither a method or a function");
}

TEST_F(StringTransform, HashToNewline) {
  // A bare '#' becomes a carriage return and line feed; a backslash before it is dropped and the
  // '#' stays.
  EXPECT_EQ(Text("string_hash_to_newline", {"a#b\\#c"}), "a\r\nb#c");
  // Of two backslashes the first stays and the second escapes the '#'. A backslash before another
  // character is kept.
  EXPECT_EQ(Text("string_hash_to_newline", {"\\\\#"}), "\\#");
  EXPECT_EQ(Text("string_hash_to_newline", {"\\x#"}), "\\x\r\n");
  EXPECT_EQ(Text("string_hash_to_newline", {"\xC3\xA9#"}), "\xC3\xA9\r\n");
  // A lead byte takes the bytes its length says, a '#' or backslash among them included.
  EXPECT_EQ(Text("string_hash_to_newline", {"ab\xE0#\\#c\\#\xC3"}), "ab\xE0#\\\r\nc#\xC3");
  // Runs longer than a word, each kind of byte at each place in one.
  std::string in, want;
  // Each round puts one more x in front, which shifts the special bytes to a new offset.
  for (int i = 0; i < 40; ++i) {
    in += std::string(size_t(i), 'x') + "#" + "\\#" + "\xC3\xA9";
    want += std::string(size_t(i), 'x') + "\r\n" + "#" + "\xC3\xA9";
  }
  EXPECT_EQ(Text("string_hash_to_newline", {in}), want);
}

// A text with no memory for its copy is an error that says so, never a write through nothing.
TEST_F(StringTransform, HashToNewlineWithNoMemoryForTheCopy) {
  // What composing the error needs stays below the refused sizes.
  static const MemoryManagerHeapFunctions kRefusesLarge = {
      [](size_t n) -> void* { return n > (4u << 20) ? nullptr : malloc(n); }, free};
  // Built before the heap functions change, since 8 MiB is over their 4 MiB limit. Each '#' turns
  // into two bytes, so the result needs still more and is refused.
  Val hashes(std::string(8u << 20, '#'));
  MemoryManager_SetHeapFunctions(&kRefusesLarge);
  const std::string error = ErrorOf("string_hash_to_newline", {hashes});
  // Put back before the check, so neither its output nor later tests run under the limit.
  MemoryManager_SetHeapFunctions(nullptr);
  EXPECT_NE(error.find("no memory for a text of"), std::string::npos) << error;
}

TEST_F(StringTransform, RangeRule) {
  // The inputs are an element count with an optional offset and length; the last two fields are
  // the expected start and signed count, negative for a backward walk.
  struct Case {
    int64_t n;
    bool hasOffset;
    int64_t offset;
    bool hasLength;
    int64_t length;
    int64_t start;
    int64_t count;
  };
  // With 3 elements, offset -1 becomes 3 - 1 = 2 and length -2 covers 2 and 1. Offset -5 would be
  // -2 and becomes 0. Offset 5 becomes 3, where nothing is left going forward. Length -9 from 1 is
  // cut to -2, for elements 1 and 0. In the last row a backward walk may start at 3, one past the
  // end, the place where string_foreach passes "".
  const Case cases[] = {
      {3, false, 0, false, 0, 0, 3}, {3, true, -1, true, -2, 2, -2}, {3, true, 5, false, 0, 3, 0},
      {3, true, -5, true, 2, 0, 2},  {3, true, 1, true, -9, 1, -2},  {0, false, 0, false, 0, 0, 0},
      {3, true, 3, true, -1, 3, -1},
  };
  for (const Case& c : cases) {
    // Starts at -1, a start no row expects, so a start that is never written shows up as a
    // failure.
    int64_t start = -1, count = -1;
    String_RangeOf(c.n, c.hasOffset, c.offset, c.hasLength, c.length, &start, &count);
    EXPECT_EQ(start, c.start) << c.n << " " << c.offset << " " << c.length;
    EXPECT_EQ(count, c.count) << c.n << " " << c.offset << " " << c.length;
  }
}
