#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/core/utf8.h"
#include "tests/support/exact_text.h"

namespace {

constexpr Utf8Malformed kLead = Utf8Malformed::kLeadLength;
constexpr Utf8Malformed kByte = Utf8Malformed::kByteAlone;

struct DecodeCase {
  const char* what;
  const char* bytes;
  uint32_t leadValue;  // under the lead-byte rule
  int leadBytes;
  uint32_t byteValue;  // with stray bytes standing alone
  int byteBytes;
};

// Each case is the whole text: it ends where the terminator stands.
const DecodeCase kDecodeCases[] = {
    {"terminator", "", 0, 0, 0, 0},
    {"ASCII", "A", 0x41, 1, 0x41, 1},
    {"two bytes", "\xC3\xA9", 0xE9, 2, 0xE9, 2},
    {"three bytes", "\xE2\x82\xAC", 0x20AC, 3, 0x20AC, 3},
    {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4, 0x1F600, 4},
    {"last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, 0x10FFFF, 4},
    // Overlong forms and surrogates decode to the value their bits give.
    {"overlong two", "\xC0\xAF", 0x2F, 2, 0x2F, 2},
    {"overlong three", "\xE0\x80\xAF", 0x2F, 3, 0x2F, 3},
    {"overlong four", "\xF0\x80\x80\xAF", 0x2F, 4, 0x2F, 4},
    {"high surrogate", "\xED\xA0\x80", 0xD800, 3, 0xD800, 3},
    {"low surrogate", "\xED\xBF\xBF", 0xDFFF, 3, 0xDFFF, 3},
    // Cut short by the terminator: zero bits for what is missing, or the bits read so far.
    {"cut two", "\xC3", 0xC0, 1, 0x03, 1},
    {"cut three", "\xE2\x82", 0x2080, 2, 0x82, 2},
    {"cut four", "\xF0\x9F", 0x1F000, 2, 0x1F, 2},
    // Continuation bytes are not checked: ASCII after a lead is taken into the sequence.
    {"lead then ASCII", "\xC3" "A", 0xC1, 2, 0xC1, 2},
    // Bytes that lead nothing.
    {"stray continuation 80", "\x80" "A", 0x01, 2, 0x80, 1},
    {"stray continuation BF", "\xBF" "AB", 0xF042, 3, 0xBF, 1},
    {"lead F8", "\xF8\x80\x80\x80", 0x8000, 3, 0x0, 4},
    {"lead FF", "\xFF\xBF\xBF\xBF", 0xFFFF, 3, 0x1FFFFF, 4},
};

TEST(Utf8, DecodeUnderBothPolicies) {
  for (const DecodeCase& c : kDecodeCases) {
    auto text = ExactText(c.bytes, strlen(c.bytes));
    for (Utf8Malformed policy : {kLead, kByte}) {
      const bool lead = policy == kLead;
      const char* p = text.get();
      EXPECT_EQ(UTF8_PeekChar(p, policy), lead ? c.leadValue : c.byteValue) << c.what;
      EXPECT_EQ(UTF8_DecodeChar(&p, policy), lead ? c.leadValue : c.byteValue) << c.what;
      EXPECT_EQ(p - text.get(), lead ? c.leadBytes : c.byteBytes) << c.what << (lead ? " (lead)" : " (byte)");
    }
    // The sequence walk and the decoder agree on where the next sequence starts.
    EXPECT_EQ(UTF8_SequenceLength(text.get()), c.leadBytes) << c.what;
  }
}

TEST(Utf8, EncodeRoundTripsAndLength) {
  const uint32_t values[] = {0x0, 0x41, 0x7F, 0x80, 0xE9, 0x7FF, 0x800, 0x20AC, 0xD800, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
  const int lengths[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4};
  for (size_t i = 0; i < std::size(values); ++i) {
    char buf[8] = {};
    char* w = buf;
    UTF8_EncodeChar(&w, values[i]);
    EXPECT_EQ(w - buf, lengths[i]) << std::hex << values[i];
    EXPECT_EQ(UTF8_EncodedLength(values[i]), lengths[i]) << std::hex << values[i];
    if (values[i] == 0) continue;  // a NUL is the terminator once written
    for (Utf8Malformed policy : {kLead, kByte}) {
      const char* r = buf;
      EXPECT_EQ(UTF8_DecodeChar(&r, policy), values[i]) << std::hex << values[i];
      EXPECT_EQ(r, w);
    }
  }
  EXPECT_EQ(UTF8_Length("\x41\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 4);

  // The word-at-a-time count agrees with a byte count at every alignment and length.
  std::string mixed;
  for (int i = 0; i < 40; ++i) mixed += (i % 3 == 0) ? "\xC3\xA9" : (i % 5 == 0 ? "\xE2\x82\xAC" : "x");
  for (size_t start = 0; start < 8; ++start) {
    for (size_t len = 0; start + len <= mixed.size(); len += 3) {
      std::string piece = mixed.substr(start, len);
      int64_t expected = 0;
      for (unsigned char c : piece) expected += !UTF8_IsContinuation(c);
      auto exact = ExactText(piece.data(), piece.size());
      ASSERT_EQ(UTF8_Length(exact.get()), expected) << start << "+" << len;
    }
  }
}

TEST(Utf8, CutOffSequenceStopsAtTheTerminator) {
  // Lead bytes that announce more bytes than remain.
  for (const char* bytes : {"ab\xE2", "ab\xF0\x9F", "\xC3", "a\xF8\x80", "\xBF"}) {
    size_t n = strlen(bytes);
    auto t = ExactText(bytes, n);
    const char* end = t.get() + n;
    for (Utf8Malformed policy : {kLead, kByte}) {
      const char* p = t.get();
      int chars = 0;
      while (*p) {
        UTF8_DecodeChar(&p, policy);
        ++chars;
        ASSERT_LE(p, end);
      }
      EXPECT_EQ(p, end);
      EXPECT_GE(chars, 1);
    }
    EXPECT_EQ(UTF8_Skip(t.get(), 100), end);
    EXPECT_EQ(UTF8_SequenceLength(end), 0);
  }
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
    for (size_t i = 0, n = 1 + gen() % 3; i < n; ++i) sub += char(alphabet[gen() % sizeof alphabet]);
    auto t = ExactText(text.data(), text.size());
    const char* end = t.get() + text.size();

    std::vector<size_t> walked;
    for (const char* p = t.get(); *p; p += UTF8_SequenceLength(p))
      if (size_t(end - p) >= sub.size() && memcmp(p, sub.data(), sub.size()) == 0)
        walked.push_back(size_t(p - t.get()));
    std::vector<size_t> found;
    for (const char* p = t.get(); (p = UTF8_FindAtSequenceStart(p, end, sub.data(), sub.size())) != nullptr;
         p += UTF8_SequenceLength(p))
      found.push_back(size_t(p - t.get()));
    ASSERT_EQ(found, walked) << "round " << round;
  }
}

}  // namespace

// The skip over plain ASCII stops at the first byte that ends the run, wherever it lies from a
// block's edge and whatever follows it (a later stop byte, the terminator, more text).
TEST(Utf8, SkipAsciiExceptStopsAtTheFirstByteThatEndsTheRun) {
  const char stops[] = {'\n', '\r', '\x80', '\xC3', '\xFF', '\0'};
  alignas(16) char buffer[128];
  for (size_t start = 0; start < 16; ++start)
    for (size_t at = start; at < 80; ++at)
      for (char stop : stops) {
        memset(buffer, 'x', sizeof buffer);
        buffer[sizeof buffer - 1] = 0;
        buffer[at] = stop;
        buffer[at + 1] = '\r';
        EXPECT_EQ(UTF8_SkipAsciiExcept(buffer + start, '\n', '\r') - buffer, ptrdiff_t(at))
            << start << " " << at << " " << int(stop);
      }
}
