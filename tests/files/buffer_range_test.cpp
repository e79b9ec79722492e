// Whole-range buffer operations: compression, fill, copy, digests, base64, save and load.
#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/files/buffers/buffer.h"
#include "runtime/files/compression.h"
#include "runtime/files/digest.h"
#include "tests/files/files_fixture.h"

namespace {
std::vector<uint8_t> RangeBytes(const IBuffer& b) { return std::vector<uint8_t>(b.Data(), b.Data() + b.Size()); }

void Put(IBuffer& b, const std::string& s) {
  b.WriteBytes(s.data(), int32_t(s.size()), 1);
}

struct RangeOut {
  RValue v;
  RangeOut() { v.ConstructUndefined(); }
  ~RangeOut() { RValue::FreeIfOwning(v); }
  std::string Str() const { return v.Kind() == VALUE_STRING ? RValue::GetString(v) : "<not a string>"; }
};

// A zlib stream made by zlib itself: `n` zero bytes at the best level.
std::vector<uint8_t> ZerosStream(size_t n) {
  std::vector<uint8_t> zeros(n, 0);
  uLongf len = compressBound(uLong(n));
  std::vector<uint8_t> out(len);
  EXPECT_EQ(compress2(out.data(), &len, zeros.data(), uLong(n), 9), Z_OK);
  out.resize(len);
  return out;
}

}  // namespace

class BufferRange : public FileAreas {
 protected:
  void TearDown() override {
    Buffer_SetDecompressLimit(kInflateDefaultLimit);
    FileAreas::TearDown();
  }
};

TEST(BufferCompression, RoundTripWithZlibHeader) {
  Buffer_Standard src(0, eBuffer_Grow, 1);
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "wave " + std::to_string(i % 37) + ";";
  Put(src, text);
  int32_t zlen = 0;
  uint8_t* z = src.Compress(0, -1, &zlen);
  ASSERT_NE(z, nullptr);
  EXPECT_LT(zlen, int32_t(text.size()) / 4);
  EXPECT_EQ(z[0], 0x78);                        // deflate, 32 KiB window
  EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0);       // header check bits
  // zlib alone reads it back.
  std::vector<uint8_t> plain(text.size());
  uLongf plainLen = plain.size();
  ASSERT_EQ(uncompress(plain.data(), &plainLen, z, uLong(zlen)), Z_OK);
  EXPECT_EQ(std::string(plain.begin(), plain.end()), text);

  Buffer_Standard packed(0, eBuffer_Grow, 1);
  packed.WriteBytes(z, zlen, 1);
  MemoryManager_Free(z);
  int32_t len = 0;
  uint8_t* back = packed.Decompress(&len);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), size_t(len)), text);
  MemoryManager_Free(back);

  // A range of the used part only.
  z = src.Compress(5, 4, &zlen);
  back = Compression_Inflate(z, zlen, &len);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), size_t(len)), text.substr(5, 4));
  MemoryManager_Free(z);
  MemoryManager_Free(back);
  Buffer_Standard empty(16, eBuffer_Fixed, 1);  // used size 0: nothing to compress
  EXPECT_EQ(empty.Compress(0, -1, &zlen), nullptr);
}

TEST(BufferCompression, JunkAndTruncatedStreamsFailWithTheMessage) {
  OutputConsole().StartCapture();
  Buffer_Standard junk(0, eBuffer_Grow, 1);
  Put(junk, "0123456789");
  int32_t len = 7;
  EXPECT_EQ(junk.Decompress(&len), nullptr);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(OutputConsole().TakeCapture(), "inflate failed with error:-3 incorrect header check\n");

  OutputConsole().StartCapture();
  std::vector<uint8_t> stream = ZerosStream(100000);
  Buffer_Standard cut(0, eBuffer_Grow, 1);
  cut.WriteBytes(stream.data(), int32_t(stream.size() / 2), 1);
  EXPECT_EQ(cut.Decompress(&len), nullptr);
  EXPECT_EQ(OutputConsole().TakeCapture(), "inflate failed with error:-5 \n");
}

TEST_F(BufferRange, DeflateBombStopsAtTheLimit) {
  // About a kilobyte that inflates to a megabyte.
  std::vector<uint8_t> bomb = ZerosStream(1 << 20);
  ASSERT_LT(bomb.size(), 1100u);
  Buffer_Standard b(0, eBuffer_Grow, 1);
  b.WriteBytes(bomb.data(), int32_t(bomb.size()), 1);

  Buffer_SetDecompressLimit(256 << 10);
  OutputConsole().StartCapture();
  int32_t len = 0;
  EXPECT_EQ(b.Decompress(&len), nullptr);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(OutputConsole().TakeCapture(),
            "inflate failed with error:-5 output exceeds the limit of 262144 bytes\n");

  // Exactly at the limit is still fine.
  Buffer_SetDecompressLimit(1 << 20);
  uint8_t* out = b.Decompress(&len);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(len, 1 << 20);
  MemoryManager_Free(out);
}

TEST(BufferFill, AlignedSlotsGapsAndStrides) {
  struct Case {
    const char* what;
    int32_t size, alignment, type, offset, count, stride;
    bool zeroGaps;
    std::vector<uint8_t> bytes;
    int32_t used;
  };
  const Case cases[] = {
      // 32-bit values at 0 and 4; bytes 8-9 are shorter than a value and stay.
      {"u32 aligned 4", 10, 4, eBuffer_U32, 0, -1, -1, true, {1, 0, 0, 0, 1, 0, 0, 0, 0xEE, 0xEE}, 8},
      // From an unaligned offset the first value waits for the boundary; gaps are zeroed.
      {"u16 from offset 1", 10, 4, eBuffer_U16, 1, -1, -1, true, {0xEE, 0, 0, 0, 1, 0, 0, 0, 1, 0}, 10},
      // The range 1-8 ends inside the slot at 8: no value there.
      {"gaps kept", 10, 4, eBuffer_U16, 1, 8, -1, false, {0xEE, 0xEE, 0xEE, 0xEE, 1, 0, 0xEE, 0xEE, 0xEE, 0xEE}, 8},
      {"stride cuts values", 10, 1, eBuffer_U32, 2, 7, 3, true, {0xEE, 0xEE, 1, 0, 0, 1, 0, 0, 0xEE, 0xEE}, 8},
      {"offset past the end", 10, 1, eBuffer_U8, 10, -1, -1, true, std::vector<uint8_t>(10, 0xEE), 0},
  };
  for (const Case& c : cases) {
    Buffer_Standard b(c.size, eBuffer_Fixed, c.alignment);
    memset(b.Data(), 0xEE, size_t(c.size));
    b.Fill(c.offset, c.count, c.type, BufferValue::FromInteger(c.type, 1), c.stride, c.zeroGaps);
    EXPECT_EQ(RangeBytes(b), c.bytes) << c.what;
    EXPECT_EQ(b.UsedSize(), c.used) << c.what;
    EXPECT_EQ(b.Position(), 0) << c.what;
  }
  // A wrap buffer's range wraps byte by byte.
  Buffer_Standard wrap(5, eBuffer_Wrap, 1);
  wrap.Fill(3, 4, eBuffer_U16, BufferValue::FromInteger(eBuffer_U16, 0x0201), -1, true);
  EXPECT_EQ(RangeBytes(wrap), (std::vector<uint8_t>{1, 2, 0, 1, 2}));
}

TEST(BufferCopy, RangesOfTheSourceSize) {
  // A negative count copies to the end of the source's size, not its used size.
  Buffer_Standard src(8, eBuffer_Fixed, 1);
  for (int i = 0; i < 8; ++i) src.Data()[i] = uint8_t(i + 1);
  src.RaiseUsedSize(2);
  Buffer_Standard dst(0, eBuffer_Grow, 1);
  src.Copy(0, -1, &dst, 0);
  EXPECT_EQ(RangeBytes(dst), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(dst.UsedSize(), 8);
  // Nothing when the range holds none of the used part.
  Buffer_Standard none(4, eBuffer_Fixed, 1);
  src.Copy(2, 3, &none, 0);
  EXPECT_EQ(none.UsedSize(), 0);
  // A wrapping source continues at its start.
  Buffer_Standard wrap(4, eBuffer_Wrap, 1);
  for (int i = 0; i < 4; ++i) wrap.Data()[i] = uint8_t(10 + i);
  wrap.RaiseUsedSize(4);
  Buffer_Standard four(4, eBuffer_Fixed, 1);
  wrap.Copy(2, 4, &four, 0);
  EXPECT_EQ(RangeBytes(four), (std::vector<uint8_t>{12, 13, 10, 11}));
}

TEST(BufferCopy, StridedElements) {
  Buffer_Standard src(10, eBuffer_Fixed, 1);
  for (int i = 0; i < 10; ++i) src.Data()[i] = uint8_t(i);
  // From offset 8 with size 4: two bytes fit, then the copy stops.
  Buffer_Standard dst(8, eBuffer_Fixed, 1);
  Buffer_CopyStride(&src, 8, 4, 0, 1, &dst, 0, 0);
  EXPECT_EQ(RangeBytes(dst), (std::vector<uint8_t>{8, 9, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(dst.UsedSize(), 2);
  // Every other pair into a grow buffer that grows to hold the last element.
  Buffer_Standard grow(0, eBuffer_Grow, 1);
  Buffer_CopyStride(&src, 0, 2, 4, 3, &grow, 1, 3);
  EXPECT_EQ(RangeBytes(grow), (std::vector<uint8_t>{0, 0, 1, 0, 4, 5, 0, 8, 9}));
}

TEST(BufferDigest, RangesAndWrap) {
  Buffer_Standard b(3, eBuffer_Fixed, 1);
  memcpy(b.Data(), "abc", 3);
  RangeOut crc, md5, sha1;
  b.CRC32(&crc.v, 0, -1);
  b.MD5(&md5.v, 0, -1);
  b.SHA1(&sha1.v, -5, 99);  // offset clamped to 0, count clipped
  EXPECT_EQ(crc.v.val, 3403398717.0);
  EXPECT_EQ(md5.Str(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(sha1.Str(), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // Digests work on the size, used or not.
  EXPECT_EQ(b.UsedSize(), 0);
  // A wrap buffer's range continues at offset 0: "bc" + "a".
  Buffer_Standard w(3, eBuffer_Wrap, 1);
  memcpy(w.Data(), "abc", 3);
  w.MD5(&md5.v, 1, 3);
  MD5Context c;
  MD5_Init(&c);
  MD5_Update(&c, "bca", 3);
  MD5_Final(&c);
  char hex[33];
  MD5_HexDigest(&c, hex);
  EXPECT_EQ(md5.Str(), hex);
}

TEST(BufferBase64, EncodeUsedPartAndDecodeIntoBuffers) {
  Buffer_Standard b(8, eBuffer_Fixed, 1);
  Put(b, "foob");
  RangeOut text;
  b.Base64Encode(&text.v, 0, -1);
  EXPECT_EQ(text.Str(), "Zm9vYg==");  // the used part only
  b.Base64Encode(&text.v, 1, 2);
  EXPECT_EQ(text.Str(), "b28=");

  Buffer_Standard grow;
  ASSERT_TRUE(grow.Base64Decode("Zm9vYmFy", 0, -1));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(grow.Data()), size_t(grow.Size())), "foobar");
  EXPECT_FALSE(grow.Base64Decode("", 0, -1));
  EXPECT_FALSE(grow.Base64Decode(nullptr, 0, -1));
  Buffer_Standard small(4, eBuffer_Fixed, 1);
  ASSERT_TRUE(small.Base64Decode("Zm9vYmFy", 2, -1));
  EXPECT_EQ(RangeBytes(small), (std::vector<uint8_t>{0, 0, 'f', 'o'}));
}

TEST_F(BufferRange, SaveAndLoadFiles) {
  Buffer_Standard b(16, eBuffer_Fixed, 1);
  ASSERT_TRUE(b.Save("empty.bin", 0, -1));  // used size 0: an empty file
  EXPECT_EQ(ReadFile(S + "empty.bin"), "");
  Put(b, "0123456789");
  ASSERT_TRUE(b.Save("part.bin", 2, 3));
  EXPECT_EQ(ReadFile(S + "part.bin"), "234");
  ASSERT_TRUE(b.Save("sub/all.bin", -4, -1));
  EXPECT_EQ(ReadFile(S + "sub/all.bin"), "0123456789");

  // Loads look in the save area first, then the bundle.
  WriteFile(B + "game.dat", "bundle-bytes");
  WriteFile(S + "both.dat", "save");
  WriteFile(B + "both.dat", "bundle");
  Buffer_Standard four(4, eBuffer_Fixed, 1);
  EXPECT_TRUE(four.Load("game.dat", 0, -1, 0));
  EXPECT_EQ(RangeBytes(four), (std::vector<uint8_t>{'b', 'u', 'n', 'd'}));
  EXPECT_EQ(four.UsedSize(), 4);
  Buffer_Standard grow;
  EXPECT_TRUE(grow.Load("both.dat", 1, 2, 3));
  EXPECT_EQ(RangeBytes(grow), (std::vector<uint8_t>{0, 0, 0, 'a', 'v'}));
  EXPECT_TRUE(four.Load("game.dat", 0, -1, 9));  // nothing fits, still read
  EXPECT_FALSE(four.Load("missing.dat", 0, -1, 0));
  EXPECT_FALSE(four.Load("http://example.invalid/x", 0, -1, 0));
  Buffer_Standard wrap(5, eBuffer_Wrap, 1);
  EXPECT_TRUE(wrap.Load("part.bin", 0, -1, 13));  // 13 mod 5 = 3
  EXPECT_EQ(RangeBytes(wrap), (std::vector<uint8_t>{'4', 0, 0, '2', '3'}));
}

TEST_F(BufferRange, LoadNeverPushesTheSizePast32Bits) {
  // A destination near INT32_MAX in a grow buffer reads the file but copies nothing; the size
  // must not wrap round to a small or negative number.
  WriteFile(S + "d.bin", std::string(100, 'x'));
  Buffer_Standard grow(8, eBuffer_Grow, 1);
  EXPECT_TRUE(grow.Load("d.bin", 0, -1, INT32_MAX - 10));
  EXPECT_EQ(grow.Size(), 8);
  EXPECT_EQ(grow.UsedSize(), 0);
}
