// CRC-32 (our complemented variant), MD5, SHA-1 and base64 against published values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/code/error.h"
#include "runtime/files/digest.h"

namespace {
// The four helpers wrap the C-style digest and base64 calls so that each gives back a std::string
// the tests can compare whole. Md5 and Sha1 run init, update, final and hex text in that order on
// a context of their own, while Encode and Decode size their buffers from the library's length
// functions first. The tests cover known vectors, input fed in pieces, and edges such as null or
// negative-length input, updates after the final step, foreign characters and a buffer one byte
// short.
std::string Md5(const std::string& s) {
  MD5Context c;
  MD5_Init(&c);
  MD5_Update(&c, s.data(), uint32_t(s.size()));
  MD5_Final(&c);
  char hex[33];
  MD5_HexDigest(&c, hex);
  return hex;
}

std::string Sha1(const std::string& s) {
  SHA1Context c;
  SHA1_Init(&c);
  SHA1_Update(&c, s.data(), uint32_t(s.size()));
  EXPECT_TRUE(SHA1_Final(&c));
  char hex[41];
  SHA1_HexDigest(&c, hex);
  return hex;
}

std::string Encode(const std::string& s) {
  // Base64_Encode refuses room for the characters alone, so one more byte is given for the
  // terminator.
  std::vector<char> out(size_t(Base64_EncodedLength(int64_t(s.size()))) + 1);
  Base64_Encode(s.data(), int32_t(s.size()), out.data(), int32_t(out.size()));
  return out.data();
}

std::string Decode(const char* text) {
  int32_t n = Base64_DecodedLength(text);
  // Empty text has a decoded length of -1, so it ends here with a marker instead of sizing a
  // buffer.
  if (n <= 0) return "<none>";
  // The 0xAA filling makes the terminator check below mean something: in a zeroed buffer it would
  // pass even if nothing had been written there.
  std::vector<uint8_t> out(size_t(n) + 1, 0xAA);
  int32_t got = Base64_Decode(text, n + 1, out.data(), true);
  EXPECT_EQ(out[size_t(got)], 0) << text;  // terminated
  // Built from the byte count, not as a C string, so zero bytes in the decoded data survive.
  return std::string(out.begin(), out.begin() + got);
}
}  // namespace

TEST(Digest, Crc32IsTheComplementOfTheStandardCrc) {
  EXPECT_EQ(CRC32_Update("abc", 3), 3403398717u);
  EXPECT_EQ(CRC32_Update("abc", 3), ~0x352441C2u);  // the published CRC-32 of "abc"
  EXPECT_EQ(CRC32_Update("123456789", 9), ~0xCBF43926u);
  // The standard CRC-32 of no bytes is 0, so its complement has all 32 bits set; a negative length
  // and a null string give the same value.
  EXPECT_EQ(CRC32_Update("", 0), 4294967295u);
  EXPECT_EQ(CRC32_Update("abc", -1), 4294967295u);
  EXPECT_EQ(CRC32_String(""), 4294967295u);
  EXPECT_EQ(CRC32_String(nullptr), 4294967295u);
  EXPECT_EQ(CRC32_String("abc"), 3403398717u);
  // Carried on in pieces it gives the same register as one call.
  EXPECT_EQ(CRC32_Continue(CRC32_Update("12345", 5), "6789", 4), CRC32_Update("123456789", 9));
}

TEST(Digest, Md5AndSha1PublishedVectors) {
  const std::string million(1000000, 'a');
  struct Case {
    std::string input;
    const char* md5;
    const char* sha1;
  };
  // The 56-byte input leaves no room in its 64-byte block for the padding byte and the 8-byte
  // length, so the padding runs into a second block.
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
       "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {million, "7707d6ae4e027c70eea2a935c2296f21", "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Md5(c.input), c.md5) << c.input.size();
    EXPECT_EQ(Sha1(c.input), c.sha1) << c.input.size();
  }
  // Fed in uneven pieces the digests are the same.
  MD5Context m;
  SHA1Context s;
  MD5_Init(&m);
  SHA1_Init(&s);
  // The step runs 1, 4, 13, 40, 121, 364, 96 and so on, between 1 and 997, so pieces start and end
  // at varied places within the 64-byte blocks. The position moves on before the step changes, so
  // it advances by the piece just fed.
  for (size_t at = 0, step = 1; at < million.size(); at += step, step = step * 3 % 997 + 1) {
    size_t n = std::min(step, million.size() - at);
    MD5_Update(&m, million.data() + at, uint32_t(n));
    SHA1_Update(&s, million.data() + at, uint32_t(n));
  }
  MD5_Final(&m);
  ASSERT_TRUE(SHA1_Final(&s));
  char md5[33], sha1[41];
  MD5_HexDigest(&m, md5);
  SHA1_HexDigest(&s, sha1);
  EXPECT_STREQ(md5, "7707d6ae4e027c70eea2a935c2296f21");
  EXPECT_STREQ(sha1, "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Digest, Sha1RefusesInputAfterFinal) {
  SHA1Context c;
  SHA1_Init(&c);
  SHA1_Update(&c, "abc", 3);
  ASSERT_TRUE(SHA1_Final(&c));
  EXPECT_TRUE(SHA1_Final(&c));  // already computed
  SHA1_Update(&c, "d", 1);
  // The refused update shows up here, as a failed final step.
  EXPECT_FALSE(SHA1_Final(&c));
  char hex[41];
  SHA1_HexDigest(&c, hex);
  EXPECT_STREQ(hex, "a9993e364706816aba3e25717850c26c9cd0d89d");  // state left as it was
}

TEST(Digest, Base64RoundTripsAndPadding) {
  const char* cases[][2] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Encode(c[0]), c[1]) << c[0];
    // The empty text is left out because Decode answers it with its marker, not with an empty
    // string.
    if (*c[0]) { EXPECT_EQ(Decode(c[1]), c[0]) << c[1]; }
  }
  std::string all;
  // Every byte value goes through, zero included; 256 is 85 groups of three and one byte over, so
  // the encoded text ends in "==".
  for (int i = 0; i < 256; ++i) all += char(i);
  EXPECT_EQ(Decode(Encode(all).c_str()), all);
}

TEST(Digest, Base64DecodingStopsAtTheFirstForeignCharacter) {
  struct Case {
    const char* text;
    // What Base64_DecodedLength reports, which is an upper bound: for "Zm9v*mFy" it is 6, though
    // decoding stops after 3 bytes.
    int32_t length;
    std::string bytes;
  };
  const Case cases[] = {
      {"Zm9v", 3, "foo"},
      {"Zm8=", 2, "fo"},
      {"Zm8", 2, "fo"},                // unpadded text is accepted
      {"Zm 9v", 3, "f"},               // a space after the second character: one byte
      {"Zm9v\nYmFy", 6, "foo"},        // a line break ends the text
      {"Zm9v*mFy", 6, "foo"},
      {"", -1, "<none>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base64_DecodedLength(c.text), c.length) << c.text;
    if (c.length > 0) {
      std::vector<uint8_t> out(size_t(c.length) + 1, 0);
      int32_t got = Base64_Decode(c.text, c.length + 1, out.data(), true);
      EXPECT_EQ(std::string(out.begin(), out.begin() + got), c.bytes) << c.text;
    } else {
      EXPECT_EQ(Decode(c.text), c.bytes);
    }
  }
  // The room bounds the output; without termination all of it is used.
  uint8_t two[2];
  // The text holds six bytes, so a room of 2 cuts the output inside the first group of four
  // characters.
  EXPECT_EQ(Base64_Decode("Zm9vYmFy", 2, two, false), 2);
  EXPECT_EQ(memcmp(two, "fo", 2), 0);
}

TEST(Digest, Base64EncodeIntoTooSmallRoomIsAnErrorAndWritesNothing) {
  char out[8];
  memset(out, 'x', sizeof out);
  // Four bytes encode to 8 characters, and the terminator makes 9, one more than the room.
  EXPECT_THROW(Base64_Encode("abcd", 4, out, 8), TdBDLException);
  EXPECT_STREQ(Error_LastReport(),
               "base64_encode:: error too small a buffer passed in to base64_encode, encoded size 8, "
               "buffer size 8\n");
  EXPECT_EQ(out[0], 'x');
  Base64_Encode("ab", 2, out, 5);  // three characters, one '=' and the terminator
  EXPECT_STREQ(out, "YWI=");
}
