/*
 * Tests the UTF-8 primitives first, then the string builtins that measure, index, search and
 * filter text. Positions in the builtins count from 1, in characters for most of them and in bytes
 * for the byte builtins, which is why many cases use a text with a two-byte character. Other cases
 * end in a cut-off sequence or ask for positions just outside the text, where the builtins differ
 * in what they return. The fixture's helpers check the kind of a result along with its value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/utf8.h"
#include "runtime/language/code_points.h"
#include "tests/language/lang_fixture.h"
#include "tests/support/exact_text.h"

namespace {
// "héllo": é is two bytes.
const char* const kHello = "h\xC3\xA9llo";

}  // namespace

// A number and a truth value both read through Real(), so comparing values alone wouldn't tell
// true from 1. Num and Flag therefore check the kind first and name the builtin on failure.
class StringInspect : public LangTest {
 protected:
  double Num(const char* name, std::vector<Val> args) {
    Val r = Call(name, std::move(args));
    EXPECT_EQ(r.Kind(), VALUE_REAL) << name;
    return r.Real();
  }
  bool Flag(const char* name, std::vector<Val> args) {
    Val r = Call(name, std::move(args));
    EXPECT_EQ(r.Kind(), VALUE_BOOL) << name;
    return r.Real() != 0;
  }
};

TEST(Utf8, Comparisons) {
  // The third argument counts code points: 2 stops before the difference, 3 reaches it, and 10
  // ends at the terminator.
  EXPECT_EQ(UTF8_CompareN("abc", "abd", 2), 0);
  EXPECT_LT(UTF8_CompareN("abc", "abd", 3), 0);
  EXPECT_EQ(UTF8_CompareN("abc", "abc", 10), 0);
  EXPECT_NE(UTF8_CompareN("ab", "abc", 10), 0);
  EXPECT_EQ(UTF8_CompareN("xa", "xb", 0), 0);  // 0 compares one code point
  // The literals are split because a hex escape takes every hex digit after it, and the B or b
  // that follows is one.
  EXPECT_EQ(UTF8_CompareNoCase("\xC3\x80"
                               "Bc",
                               "\xC3\xA0"
                               "bC"),
            0);
  EXPECT_NE(UTF8_CompareNoCase("abc", "abd"), 0);
  EXPECT_NE(UTF8_CompareNoCase("ab", "abc"), 0);
  EXPECT_NE(UTF8_CompareNoCase("abc", "ab"), 0);
  // A sequence cut short by the terminator compares and searches without reading past it.
  auto t = ExactText("ab\xE2", 3);
  // 0xE2 opens a three-byte sequence and alone contributes 2 << 12 = 0x2000. The result is the
  // difference of the first unequal code points, here -172.
  EXPECT_EQ(UTF8_CompareN(t.get(), "ab\xE2\x82\xAC", 5), int(0x2000) - int(0x20AC));
  EXPECT_EQ(UTF8_FindLastOfTwo(t.get(), 'a', 'b'), t.get() + 1);
}

TEST(Utf8, FindLastOfTwoAndWhitespace) {
  const char* path = "a/b\xC3\xA9\\c.txt";
  // The characters before the backslash take bytes 0 to 4, é being bytes 3 and 4. The result
  // points at a character's first byte, so é is found at path + 3.
  EXPECT_EQ(UTF8_FindLastOfTwo(path, '/', '\\'), path + 5);
  EXPECT_EQ(UTF8_FindLastOfTwo(path, 0x00E9, 'z'), path + 3);
  EXPECT_EQ(UTF8_FindLastOfTwo(path, 'q', 'z'), nullptr);
  EXPECT_EQ(UTF8_FindLastOfTwo("", '/', '\\'), nullptr);

  const uint32_t white[] = {0x09,   0x0D,   0x20,   0x85,   0xA0,   0x1680, 0x180E, 0x2000, 0x200B,
                            0x200D, 0x2028, 0x2029, 0x202F, 0x205F, 0x2060, 0x3000, 0xFEFF};
  // Mostly the direct neighbours of the accepted values, such as 0x08 and 0x0E around 0x09 to
  // 0x0D, plus the terminator itself.
  const uint32_t notWhite[] = {0x08, 0x0E, 0x21, 0x84, 0x200E, 0x2061, 0x3001, 0xFEFE, 0};
  char buf[8];
  for (uint32_t c : white) {
    char* w = buf;
    // The encoder moves w past what it wrote, so the zero lands right behind the character.
    UTF8_EncodeChar(&w, c);
    *w = 0;
    EXPECT_TRUE(UTF8_IsWhitespace(buf)) << std::hex << c;
  }
  for (uint32_t c : notWhite) {
    char* w = buf;
    UTF8_EncodeChar(&w, c);
    *w = 0;
    EXPECT_FALSE(UTF8_IsWhitespace(buf)) << std::hex << c;
  }
}

TEST_F(StringInspect, LengthsBytesAndCharacters) {
  EXPECT_EQ(Num("string_length", {kHello}), 5);
  EXPECT_EQ(Num("string_byte_length", {kHello}), 6);
  EXPECT_EQ(Num("string_length", {""}), 0);
  // Position 0 reads as 1, while a position past the end gives an empty text.
  EXPECT_EQ(Text("string_char_at", {"abc", 0}), "a");
  EXPECT_EQ(Text("string_char_at", {"abc", 1}), "a");
  EXPECT_EQ(Text("string_char_at", {"abc", 4}), "");
  EXPECT_EQ(Text("string_char_at", {kHello, 2}), "\xC3\xA9");
  EXPECT_EQ(Text("string_char_at", {"ab\xE2", 3}), "\xE2");
  // Position 4 of a three-character text is its terminator and gives 0; from there on the result
  // is -1. A cut-off lead byte counts as one character, so "ab\xE2" has the same limits.
  EXPECT_EQ(Num("string_ord_at", {"abc", 4}), 0);
  EXPECT_EQ(Num("string_ord_at", {"abc", 5}), -1);
  EXPECT_EQ(Num("string_ord_at", {"", 1}), 0);
  EXPECT_EQ(Num("string_ord_at", {kHello, 2}), 0xE9);
  EXPECT_EQ(Num("string_ord_at", {"ab\xE2", 4}), 0);
  EXPECT_EQ(Num("string_ord_at", {"ab\xE2", 5}), -1);
  EXPECT_EQ(Num("string_byte_at", {"abc", 0}), 97);
  // Byte positions are clamped at both ends: 99 reads the last byte, 'c', whose value is also 99.
  EXPECT_EQ(Num("string_byte_at", {"abc", 99}), 99);
  EXPECT_EQ(Num("string_byte_at", {kHello, 3}), 0xA9);
  EXPECT_EQ(Num("string_byte_at", {"", 1}), 0);
}

TEST_F(StringInspect, SetByteAt) {
  EXPECT_EQ(Text("string_set_byte_at", {"abc", 1, 65}), "Abc");
  // Just the low byte is stored: 0x178 becomes 0x78, 'x'.
  EXPECT_EQ(Text("string_set_byte_at", {"abc", 3, 0x178}), "abx");
  // A zero byte ends the text there, so the c after it is lost.
  EXPECT_EQ(Text("string_set_byte_at", {"abc", 2, 0}), "a");
  // Unlike string_byte_at, writing doesn't clamp: positions 0 and 4 are both errors.
  EXPECT_EQ(ErrorOf("string_set_byte_at", {"abc", 4, 65}),
            "string_set_byte_at : index beyond end of string");
  EXPECT_EQ(ErrorOf("string_set_byte_at", {"abc", 0, 65}),
            "string_set_byte_at : index beyond end of string");
}

TEST_F(StringInspect, Searching) {
  struct Case {
    const char* fn;
    const char* sub;
    const char* str;
    int start;  // -100: no start argument
    double expected;
  };
  // An empty search text gives 1 from string_pos, but the character count from string_last_pos and
  // string_count. Counting allows overlaps, so "aa" occurs at 1, 2 and 3 of "aaaa". A start of 0
  // acts as 1 and a negative one finds nothing. string_last_pos_ext looks backward from its start:
  // the l at 3 is found from 3 but not from 2.
  const Case cases[] = {
      {"string_pos", "", "abc", -100, 1},         {"string_pos", "abcd", "abc", -100, 0},
      {"string_pos", "l", kHello, -100, 3},       {"string_pos", "\xC3\xA9", kHello, -100, 2},
      {"string_pos", "\xA9", kHello, -100, 0},  // never inside a character
      {"string_pos_ext", "l", kHello, 4, 4},      {"string_pos_ext", "l", kHello, 0, 3},
      {"string_pos_ext", "l", kHello, -1, 0},     {"string_pos_ext", "l", kHello, 9, 0},
      {"string_last_pos", "", "abc", -100, 3},    {"string_last_pos", "l", kHello, -100, 4},
      {"string_last_pos", "h", kHello, -100, 1},  {"string_last_pos", "abcd", "abc", -100, 0},
      {"string_last_pos_ext", "c", "abc", 10, 3}, {"string_last_pos_ext", "a", "abc", 0, 1},
      {"string_last_pos_ext", "a", "abc", -1, 0}, {"string_last_pos_ext", "l", kHello, 3, 3},
      {"string_last_pos_ext", "l", kHello, 2, 0}, {"string_count", "aa", "aaaa", -100, 3},
      {"string_count", "", kHello, -100, 5},      {"string_count", "l", kHello, -100, 2},
      {"string_count", "x", "", -100, 0},
  };
  for (const Case& c : cases) {
    std::vector<Val> args{c.sub, c.str};
    // The marker is -100 because -1 and 0 are real starts under test.
    if (c.start != -100) args.push_back(c.start);
    EXPECT_EQ(Num(c.fn, args), c.expected) << c.fn << "(" << c.sub << ", " << c.str << ")";
  }
}

TEST_F(StringInspect, PrefixSuffixAndFilters) {
  EXPECT_TRUE(Flag("string_starts_with", {"abc", ""}));
  EXPECT_TRUE(Flag("string_starts_with", {kHello, "h\xC3\xA9"}));
  EXPECT_FALSE(Flag("string_starts_with", {"ab", "abc"}));
  EXPECT_FALSE(Flag("string_ends_with", {"", "a"}));
  EXPECT_TRUE(Flag("string_ends_with", {kHello, "llo"}));
  EXPECT_TRUE(Flag("string_ends_with", {"", ""}));
  EXPECT_EQ(Text("string_digits", {"a1\xC3\xA9"
                                   "2"}),
            "12");
  // Letters are the ASCII ones: ñ is dropped with both its bytes.
  EXPECT_EQ(Text("string_letters", {"a\xC3\xB1"
                                    "b"}),
            "ab");
  EXPECT_EQ(Text("string_lettersdigits", {"x-9 \xE2\x82\xAC"
                                          "Z"}),
            "x9Z");
}

TEST_F(StringInspect, NumbersAreSearchedAsTheirText) {
  // The number becomes text before the search, so its decimal point is character 2. A whole number
  // gets no decimals, hence length 5 below.
  EXPECT_EQ(Num("string_pos", {".", 1.5}), 2);
  EXPECT_EQ(Num("string_length", {12345}), 5);
}
