#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "runtime/language/utf8.h"
#include "tests/language/lang_fixture.h"

namespace {
// "héllo": é is two bytes.
const char* const kHello = "h\xC3\xA9llo";

// Text in a heap block of exactly its size, so reading past the terminator is caught by the
// address sanitizer.
std::unique_ptr<char[]> Exact(const char* bytes, size_t n) {
  std::unique_ptr<char[]> p(new char[n + 1]);
  memcpy(p.get(), bytes, n);
  p[n] = '\0';
  return p;
}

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
}  // namespace

TEST(Utf8, DecodeEncodeAndLength) {
  const char* p = "\x41\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  const char* cur = p;
  EXPECT_EQ(UTF8_DecodeChar(&cur), 0x41u);
  EXPECT_EQ(UTF8_DecodeChar(&cur), 0xE9u);
  EXPECT_EQ(UTF8_PeekChar(cur), 0x20ACu);
  EXPECT_EQ(UTF8_DecodeChar(&cur), 0x20ACu);
  EXPECT_EQ(UTF8_DecodeChar(&cur), 0x1F600u);
  EXPECT_EQ(*cur, '\0');
  EXPECT_EQ(UTF8_Length(p), 4);

  char buf[16];
  char* w = buf;
  for (uint32_t c : {0x41u, 0xE9u, 0x20ACu, 0x1F600u, 0xD800u}) UTF8_EncodeChar(&w, c);
  *w = '\0';
  EXPECT_EQ(std::string(buf), std::string(p) + "\xED\xA0\x80");

  // The word-at-a-time count agrees with a byte count at every alignment and length.
  std::string mixed;
  for (int i = 0; i < 40; ++i)
    mixed += (i % 3 == 0) ? "\xC3\xA9" : (i % 5 == 0 ? "\xE2\x82\xAC" : "x");
  for (size_t start = 0; start < 8; ++start) {
    for (size_t len = 0; start + len <= mixed.size(); len += 3) {
      std::string piece = mixed.substr(start, len);
      int64_t expected = 0;
      for (unsigned char c : piece) expected += (c & 0xC0) != 0x80;
      auto exact = Exact(piece.data(), piece.size());
      ASSERT_EQ(UTF8_Length(exact.get()), expected) << start << "+" << len;
    }
  }
}

TEST(Utf8, CutOffSequenceStopsAtTheTerminator) {
  // Lead bytes that announce more bytes than remain.
  for (const char* bytes : {"ab\xE2", "ab\xF0\x9F", "\xC3", "a\xF8\x80"}) {
    size_t n = strlen(bytes);
    auto t = Exact(bytes, n);
    const char* end = t.get() + n;
    const char* p = t.get();
    int chars = 0;
    while (*p) {
      UTF8_DecodeChar(&p);
      ++chars;
      ASSERT_LE(p, end);
    }
    EXPECT_EQ(p, end);
    EXPECT_EQ(UTF8_Skip(t.get(), 100), end);
    EXPECT_EQ(UTF8_SequenceLength(end), 0);
    EXPECT_GE(chars, 1);
  }
  auto t = Exact("ab\xE2", 3);
  EXPECT_EQ(UTF8_CompareN(t.get(), "ab\xE2\x82\xAC", 5), int(0x2000) - int(0x20AC));
  EXPECT_EQ(UTF8_FindLastOfTwo(t.get(), 'a', 'b'), t.get() + 1);
}

TEST(Utf8, SearchFindsExactlyTheMatchesAWalkFinds) {
  // Malformed text on purpose: stray continuation bytes and leads that swallow ASCII.
  const unsigned char alphabet[] = {'a', 'b', 'a', 'b', ' ', 0x80, 0xA9, 0xC3, 0xE2, 0xF0, 0xF8};
  std::mt19937 gen(20261216);
  for (int round = 0; round < 3000; ++round) {
    size_t len = gen() % (round % 2 ? 40 : 300);
    std::string text;
    for (size_t i = 0; i < len; ++i) text += char(alphabet[gen() % sizeof alphabet]);
    std::string sub;
    for (size_t i = 0, n = 1 + gen() % 3; i < n; ++i)
      sub += char(alphabet[gen() % sizeof alphabet]);
    auto t = Exact(text.data(), text.size());
    const char* end = t.get() + text.size();

    std::vector<size_t> walked;
    for (const char* p = t.get(); *p; p += UTF8_SequenceLength(p))
      if (size_t(end - p) >= sub.size() && memcmp(p, sub.data(), sub.size()) == 0)
        walked.push_back(size_t(p - t.get()));
    std::vector<size_t> found;
    for (const char* p = t.get();
         (p = UTF8_FindAtSequenceStart(p, end, sub.data(), sub.size())) != nullptr;
         p += UTF8_SequenceLength(p))
      found.push_back(size_t(p - t.get()));
    ASSERT_EQ(found, walked) << "round " << round;
  }
}

TEST(Utf8, Comparisons) {
  EXPECT_EQ(UTF8_CompareN("abc", "abd", 2), 0);
  EXPECT_LT(UTF8_CompareN("abc", "abd", 3), 0);
  EXPECT_EQ(UTF8_CompareN("abc", "abc", 10), 0);
  EXPECT_NE(UTF8_CompareN("ab", "abc", 10), 0);
  EXPECT_EQ(UTF8_CompareN("xa", "xb", 0), 0);  // 0 compares one code point
  EXPECT_EQ(UTF8_CompareNoCase("\xC3\x80"
                               "Bc",
                               "\xC3\xA0"
                               "bC"),
            0);
  EXPECT_NE(UTF8_CompareNoCase("abc", "abd"), 0);
  EXPECT_NE(UTF8_CompareNoCase("ab", "abc"), 0);
  EXPECT_NE(UTF8_CompareNoCase("abc", "ab"), 0);
}

TEST(Utf8, FindLastOfTwoAndWhitespace) {
  const char* path = "a/b\xC3\xA9\\c.txt";
  EXPECT_EQ(UTF8_FindLastOfTwo(path, '/', '\\'), path + 5);
  EXPECT_EQ(UTF8_FindLastOfTwo(path, 0x00E9, 'z'), path + 3);
  EXPECT_EQ(UTF8_FindLastOfTwo(path, 'q', 'z'), nullptr);
  EXPECT_EQ(UTF8_FindLastOfTwo("", '/', '\\'), nullptr);

  const uint32_t white[] = {0x09,   0x0D,   0x20,   0x85,   0xA0,   0x1680, 0x180E, 0x2000, 0x200B,
                            0x200D, 0x2028, 0x2029, 0x202F, 0x205F, 0x2060, 0x3000, 0xFEFF};
  const uint32_t notWhite[] = {0x08, 0x0E, 0x21, 0x84, 0x200E, 0x2061, 0x3001, 0xFEFE, 0};
  char buf[8];
  for (uint32_t c : white) {
    char* w = buf;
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
  EXPECT_EQ(Text("string_char_at", {"abc", 0}), "a");
  EXPECT_EQ(Text("string_char_at", {"abc", 1}), "a");
  EXPECT_EQ(Text("string_char_at", {"abc", 4}), "");
  EXPECT_EQ(Text("string_char_at", {kHello, 2}), "\xC3\xA9");
  EXPECT_EQ(Text("string_char_at", {"ab\xE2", 3}), "\xE2");
  EXPECT_EQ(Num("string_ord_at", {"abc", 4}), 0);
  EXPECT_EQ(Num("string_ord_at", {"abc", 5}), -1);
  EXPECT_EQ(Num("string_ord_at", {"", 1}), 0);
  EXPECT_EQ(Num("string_ord_at", {kHello, 2}), 0xE9);
  EXPECT_EQ(Num("string_ord_at", {"ab\xE2", 4}), 0);
  EXPECT_EQ(Num("string_ord_at", {"ab\xE2", 5}), -1);
  EXPECT_EQ(Num("string_byte_at", {"abc", 0}), 97);
  EXPECT_EQ(Num("string_byte_at", {"abc", 99}), 99);
  EXPECT_EQ(Num("string_byte_at", {kHello, 3}), 0xA9);
  EXPECT_EQ(Num("string_byte_at", {"", 1}), 0);
}

TEST_F(StringInspect, SetByteAt) {
  EXPECT_EQ(Text("string_set_byte_at", {"abc", 1, 65}), "Abc");
  EXPECT_EQ(Text("string_set_byte_at", {"abc", 3, 0x178}), "abx");
  EXPECT_EQ(Text("string_set_byte_at", {"abc", 2, 0}), "a");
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
  EXPECT_EQ(Text("string_letters", {"a\xC3\xB1"
                                    "b"}),
            "ab");
  EXPECT_EQ(Text("string_lettersdigits", {"x-9 \xE2\x82\xAC"
                                          "Z"}),
            "x9Z");
}

TEST_F(StringInspect, NumbersAreSearchedAsTheirText) {
  EXPECT_EQ(Num("string_pos", {".", 1.5}), 2);
  EXPECT_EQ(Num("string_length", {12345}), 5);
}
