// The buffer model: layouts of typed writes per buffer type, alignment and wrap phase, reads
// past the end, binary16, fast buffers, the byte routines and the copies.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/files/buffers/buffer.h"
#include "tests/support/meter_refusal.h"

namespace {
BufferValue Int(int32_t type, int64_t v) { return BufferValue::FromInteger(type, v); }
BufferValue Real(int32_t type, double v) { return BufferValue::FromReal(type, v); }

std::vector<uint8_t> Bytes(const IBuffer& b) { return std::vector<uint8_t>(b.Data(), b.Data() + b.Size()); }

// An RValue that releases what it holds.
struct Out {
  RValue v;
  Out() { v.ConstructUndefined(); }
  ~Out() { RValue::FreeIfOwning(v); }
};
}  // namespace

TEST(BufferModel, AlignmentArguments) {
  const std::pair<int32_t, int32_t> cases[] = {{1, 1},     {3, 4},   {4, 4},   {100, 128}, {512, 512},
                                              {513, 1},   {600, 128}, {1024, 1}, {0, 1},    {-1, 512}};
  for (auto [arg, expected] : cases) {
    Buffer_Standard b(8, eBuffer_Fixed, arg);
    EXPECT_EQ(b.Alignment(), expected) << arg;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.Data()) % uintptr_t(expected), 0u) << arg;
  }
}

TEST(BufferModel, GrowBuffersDoubleToFit) {
  Buffer_Standard empty(0, eBuffer_Grow, 1);
  EXPECT_EQ(empty.Write(eBuffer_U32, Int(eBuffer_U32, 7)), 0);
  EXPECT_EQ(empty.Size(), 4);
  EXPECT_EQ(empty.UsedSize(), 4);

  Buffer_Standard five(5, eBuffer_Grow, 1);
  five.Seek(0, 5);
  EXPECT_EQ(five.Write(eBuffer_U32, Int(eBuffer_U32, 0xA1B2C3D4)), 0);
  EXPECT_EQ(five.Size(), 10);
  EXPECT_EQ(Bytes(five), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1, 0}));

  // Grow many single bytes: the size stays a doubling of 4.
  Buffer_Standard bytes(0, eBuffer_Grow, 1);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(bytes.Write(eBuffer_U8, Int(eBuffer_U8, i)), 0);
  EXPECT_EQ(bytes.Size(), 128);
  EXPECT_EQ(bytes.UsedSize(), 100);
  EXPECT_EQ(bytes.Data()[99], 99);
}

TEST(BufferModel, AlignedWritesSkipBytesWithoutWritingThem) {
  Buffer_Standard b(16, eBuffer_Fixed, 4);
  memset(b.Data(), 0xEE, 16);
  ASSERT_EQ(b.Write(eBuffer_U8, Int(eBuffer_U8, 1)), 0);
  ASSERT_EQ(b.Write(eBuffer_U32, Int(eBuffer_U32, 0x05040302)), 0);
  EXPECT_EQ(b.Position(), 8);
  EXPECT_EQ(b.UsedSize(), 8);
  EXPECT_EQ(Bytes(b)[0], 1);
  EXPECT_EQ(Bytes(b)[1], 0xEE);  // skipped, not zeroed
  EXPECT_EQ(Bytes(b)[4], 2);
}

TEST(BufferModel, WrapPhaseKeepsValuesAlignedInStreamTerms) {
  // Size 6, alignment 4: the second value wraps (bytes 4-5 then 0-1) and moves the phase to 2,
  // so the third one starts at buffer offset 2 (stream offset 8).
  Buffer_Standard b(6, eBuffer_Wrap, 4);
  ASSERT_EQ(b.Write(eBuffer_U32, Int(eBuffer_U32, 0x04030201)), 0);
  ASSERT_EQ(b.Write(eBuffer_U32, Int(eBuffer_U32, 0x08070605)), 0);
  EXPECT_EQ(b.Position(), 2);
  ASSERT_EQ(b.Write(eBuffer_U32, Int(eBuffer_U32, 0x0C0B0A09)), 0);
  EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C}));
  EXPECT_EQ(b.Position(), 0);
  EXPECT_EQ(b.UsedSize(), 6);

  // Reading back from the start of the stream follows the same phases.
  b.Seek(0, 0);
  Out v;
  ASSERT_EQ(b.Read(eBuffer_U32, &v.v), 0);
  EXPECT_EQ(v.v.v64, 0x0A090807);
}

TEST(BufferModel, ReadsPastTheEnd) {
  Buffer_Standard fixed(10, eBuffer_Fixed, 4);
  fixed.Seek(0, 7);  // aligned to 8: two bytes left for a 4-byte value
  Out v;
  EXPECT_EQ(fixed.Read(eBuffer_U32, &v.v), eBufferStatus_BadType);
  EXPECT_EQ(v.v.Kind(), VALUE_REAL);
  EXPECT_EQ(v.v.val, -3);
  EXPECT_EQ(fixed.Position(), 8);  // where alignment put it

  fixed.Seek(0, 10);
  EXPECT_EQ(fixed.Read(eBuffer_U8, &v.v), eBufferStatus_BadType);
  EXPECT_EQ(v.v.val, -3);

  // A text without a zero byte runs to the end; the position goes one past the size.
  Buffer_Standard text(4, eBuffer_Fixed, 1);
  memcpy(text.Data(), "abcd", 4);
  ASSERT_EQ(text.Read(eBuffer_String, &v.v), 0);
  EXPECT_STREQ(RValue::GetString(v.v), "abcd");
  EXPECT_EQ(text.Position(), 5);

  // A type outside the table: 0 and -1, the position only aligned.
  fixed.Seek(0, 1);
  EXPECT_EQ(fixed.Read(14, &v.v), eBufferStatus_BadType);
  EXPECT_EQ(v.v.val, 0);
  EXPECT_EQ(fixed.Position(), 4);
}

TEST(BufferModel, WriteStatuses) {
  Buffer_Standard fixed(4, eBuffer_Fixed, 1);
  EXPECT_EQ(fixed.Write(0, Int(eBuffer_U8, 1)), eBufferStatus_BadType);
  EXPECT_EQ(fixed.Write(14, Int(eBuffer_U8, 1)), eBufferStatus_BadType);
  EXPECT_EQ(fixed.Write(eBuffer_String, BufferValue::FromText(nullptr)), eBufferStatus_BadType);
  EXPECT_EQ(fixed.Write(eBuffer_U16, Int(eBuffer_U16, 1)), 0);
  EXPECT_EQ(fixed.Write(eBuffer_U32, Int(eBuffer_U32, 1)), eBufferStatus_NoRoom);
  EXPECT_EQ(fixed.Write(eBuffer_Text, BufferValue::FromText("hi")), 0);
  EXPECT_EQ(fixed.Write(eBuffer_U8, Int(eBuffer_U8, 1)), eBufferStatus_NoRoom);
  Buffer_Standard vbuffer(1, eBuffer_VBuffer, 1);
  EXPECT_EQ(vbuffer.Write(eBuffer_U16, Int(eBuffer_U16, 1)), eBufferStatus_NoRoom);
  // Seeking past the end never clamps: the next write of a fixed buffer fails.
  Buffer_Standard ten(10, eBuffer_Fixed, 1);
  EXPECT_EQ(ten.Seek(0, 1000), 1000);
  EXPECT_EQ(ten.Write(eBuffer_U8, Int(eBuffer_U8, 1)), eBufferStatus_NoRoom);
}

TEST(BufferModel, ValueKindsAndEncodings) {
  struct Case {
    int32_t type;
    BufferValue in;
    std::vector<uint8_t> bytes;
    uint32_t kind;
    double value;
  };
  const Case cases[] = {
      {eBuffer_U8, Int(eBuffer_U8, 300), {44}, VALUE_INT32, 44},
      {eBuffer_S8, Int(eBuffer_S8, -2), {0xFE}, VALUE_INT32, -2},
      {eBuffer_U16, Int(eBuffer_U16, 0x12345), {0x45, 0x23}, VALUE_INT32, 0x2345},
      {eBuffer_S16, Int(eBuffer_S16, -300), {0xD4, 0xFE}, VALUE_INT32, -300},
      {eBuffer_U32, Int(eBuffer_U32, 0xFFFFFFFF), {0xFF, 0xFF, 0xFF, 0xFF}, VALUE_INT64, 4294967295.0},
      {eBuffer_S32, Int(eBuffer_S32, -1), {0xFF, 0xFF, 0xFF, 0xFF}, VALUE_INT32, -1},
      {eBuffer_F32, Real(eBuffer_F32, 0.5), {0, 0, 0, 0x3F}, VALUE_REAL, 0.5},
      {eBuffer_F64, Real(eBuffer_F64, -2), {0, 0, 0, 0, 0, 0, 0, 0xC0}, VALUE_REAL, -2},
      {eBuffer_Bool, Int(eBuffer_Bool, 7), {1}, VALUE_INT32, 1},
      {eBuffer_U64, Int(eBuffer_U64, 0x0102030405060708), {8, 7, 6, 5, 4, 3, 2, 1}, VALUE_INT64,
       double(0x0102030405060708)},
  };
  for (const Case& c : cases) {
    Buffer_Standard b(16, eBuffer_Fixed, 1);
    ASSERT_EQ(b.Write(c.type, c.in), 0) << c.type;
    EXPECT_EQ(std::vector<uint8_t>(b.Data(), b.Data() + c.bytes.size()), c.bytes) << c.type;
    EXPECT_EQ(b.Position(), int32_t(c.bytes.size())) << c.type;
    b.Seek(0, 0);
    Out v;
    ASSERT_EQ(b.Read(c.type, &v.v), 0) << c.type;
    EXPECT_EQ(v.v.Kind(), c.kind) << c.type;
    double got = v.v.Kind() == VALUE_INT32 ? v.v.v32 : v.v.Kind() == VALUE_INT64 ? double(v.v.v64) : v.v.val;
    EXPECT_EQ(got, c.value) << c.type;
  }
  // Strings carry their terminator, texts do not; both read up to a zero byte.
  Buffer_Standard b(16, eBuffer_Fixed, 1);
  b.Write(eBuffer_String, BufferValue::FromText("ab"));
  b.Write(eBuffer_Text, BufferValue::FromText("cd"));
  EXPECT_EQ(memcmp(b.Data(), "ab\0cd\0", 6), 0);
  b.Seek(0, 0);
  Out s;
  b.Read(eBuffer_Text, &s.v);
  EXPECT_STREQ(RValue::GetString(s.v), "ab");
  b.Read(eBuffer_String, &s.v);
  EXPECT_STREQ(RValue::GetString(s.v), "cd");
}

TEST(BufferModel, Binary16Bytes) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    double in;
    uint16_t half;
    double back;
  };
  const Case cases[] = {
      {1.0, 0x3C00, 1.0},
      {-2.0, 0xC000, -2.0},
      {0.1, 0x2E66, 0.0999755859375},
      {1.00048828125, 0x3C01, 1.0009765625},  // half-way rounds up
      {65504, 0x7BFF, 65504},
      {65520, 0x7C00, kInf},                   // carries into the exponent: infinity
      {1e6, 0x7C00, kInf},
      {6.103515625e-05, 0x0400, 6.103515625e-05},  // smallest normal
      {5.9604644775390625e-08, 0x0001, 5.9604644775390625e-08},  // smallest subnormal
      {1e-8, 0x0000, 0},
      {-kInf, 0xFC00, -kInf},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Buffer_FloatToHalf(float(c.in)), c.half) << c.in;
    EXPECT_EQ(double(Buffer_HalfToFloat(c.half)), c.back) << c.in;
  }
  EXPECT_EQ(Buffer_FloatToHalf(kNaN), 0x7E00);
  EXPECT_TRUE(std::isnan(Buffer_HalfToFloat(0x7E00)));

  Buffer_Standard b(2, eBuffer_Fixed, 1);
  ASSERT_EQ(b.Write(eBuffer_F16, Real(eBuffer_F16, 0.1)), 0);
  EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x66, 0x2E}));
}

TEST(BufferModel, FastBuffersServeSingleBytesOnly) {
  Buffer_Fast b(2, 8);
  EXPECT_EQ(b.Alignment(), 8);
  EXPECT_EQ(b.Write(eBuffer_U16, Int(eBuffer_U16, 1)), eBufferStatus_Unsupported);
  EXPECT_EQ(b.Write(eBuffer_U8, Int(eBuffer_U8, 200)), 0);
  EXPECT_EQ(b.Position(), 1);  // no alignment
  EXPECT_EQ(b.Write(eBuffer_U8, Int(eBuffer_U8, 201)), 0);
  EXPECT_EQ(b.Write(eBuffer_U8, Int(eBuffer_U8, 202)), eBufferStatus_NoRoom);
  EXPECT_EQ(b.UsedSize(), 2);
  b.Seek(0, 0);
  Out v;
  EXPECT_EQ(b.Read(eBuffer_U8, &v.v), 0);
  EXPECT_EQ(v.v.Kind(), VALUE_REAL);
  EXPECT_EQ(v.v.val, 200);
  EXPECT_EQ(b.Read(eBuffer_S8, &v.v), eBufferStatus_Unsupported);
  EXPECT_EQ(v.v.val, 0);
  b.Seek(0, 2);
  EXPECT_EQ(b.Read(eBuffer_U8, &v.v), eBufferStatus_NoRoom);
  EXPECT_EQ(v.v.val, 0);  // a real 0, not -3: no read-past-end message for fast buffers
  b.Peek(5, eBuffer_U8, &v.v);
  EXPECT_EQ(v.v.val, 0);
  b.Peek(1, eBuffer_U8, &v.v);
  EXPECT_EQ(v.v.val, 201);
  b.Poke(0, eBuffer_U8, Int(eBuffer_U8, 9));
  EXPECT_EQ(b.Data()[0], 9);
}

TEST(BufferModel, PeekAndPoke) {
  Buffer_Standard b(6, eBuffer_Wrap, 1);
  // A wrap buffer stores across the end, byte by byte.
  b.Poke(4, eBuffer_U32, Int(eBuffer_U32, 0x04030201));
  EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{3, 4, 0, 0, 1, 2}));
  EXPECT_EQ(b.UsedSize(), 6);
  Out v;
  b.Peek(10, eBuffer_U32, &v.v);  // 10 mod 6 = 4
  EXPECT_EQ(v.v.v64, 0x04030201);
  EXPECT_EQ(b.Position(), 0);

  Buffer_Standard fixed(4, eBuffer_Fixed, 4);
  RValue untouched;
  untouched.ConstructFromDouble(42);
  fixed.Peek(-1, eBuffer_U8, &untouched);
  fixed.Peek(1, eBuffer_U32, &untouched);  // past size - width
  EXPECT_EQ(untouched.val, 42);
  fixed.Poke(1, eBuffer_U32, Int(eBuffer_U32, 1));  // ignored: does not fit
  fixed.Poke(3, eBuffer_U8, Int(eBuffer_U8, 5));    // no alignment
  EXPECT_EQ(Bytes(fixed), (std::vector<uint8_t>{0, 0, 0, 5}));
  EXPECT_EQ(fixed.UsedSize(), 4);
  fixed.Poke(0, eBuffer_Text, BufferValue::FromText("xyz!"));
  fixed.Peek(0, eBuffer_String, &v.v);
  EXPECT_STREQ(RValue::GetString(v.v), "xyz!");  // runs to the end of the size
}

TEST(BufferModel, SeekFromEachBase) {
  Buffer_Standard fixed(10, eBuffer_Fixed, 1);
  EXPECT_EQ(fixed.Seek(0, -5), 0);
  EXPECT_EQ(fixed.Seek(1, 4), 4);
  EXPECT_EQ(fixed.Seek(1, -9), 0);
  EXPECT_EQ(fixed.Seek(2, 3), 7);
  EXPECT_EQ(fixed.Seek(2, 30), 0);
  EXPECT_EQ(fixed.Seek(7, 3), 0);
  fixed.Seek(0, 5);
  EXPECT_EQ(fixed.Seek(1, INT32_MAX), INT32_MAX);  // held at the 32-bit limit
  Buffer_Standard wrap(10, eBuffer_Wrap, 1);
  EXPECT_EQ(wrap.Seek(1, 23), 3);
  EXPECT_EQ(wrap.Seek(1, -5), 8);
}

TEST(BufferModel, EmptyWrapBufferActsAsEmptyFixed) {
  // Nothing to wrap over: every operation ends, as on an empty fixed buffer.
  Buffer_Standard b(0, eBuffer_Wrap, 4);
  Out v;
  EXPECT_EQ(b.Write(eBuffer_U8, Int(eBuffer_U8, 1)), eBufferStatus_NoRoom);
  EXPECT_EQ(b.Write(eBuffer_U32, Int(eBuffer_U32, 1)), eBufferStatus_NoRoom);
  EXPECT_EQ(b.Read(eBuffer_U32, &v.v), eBufferStatus_BadType);
  EXPECT_EQ(v.v.val, -3);
  b.Peek(3, eBuffer_U8, &v.v);
  b.Poke(3, eBuffer_U8, Int(eBuffer_U8, 1));
  EXPECT_EQ(b.Seek(1, 7), 7);
  uint8_t bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(b.WriteBytes(bytes, 4, 1), 0);
  EXPECT_EQ(b.ReadBytes(bytes, 4, 1), 0);
  b.Fill(0, -1, eBuffer_U8, Int(eBuffer_U8, 1), -1, true);
  RValue digest;
  digest.ConstructUndefined();
  b.MD5(&digest, 0, -1);
  b.CRC32(&digest, 2, 8);
  EXPECT_EQ(digest.Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(Buffer_CopyIn(&b, bytes, 4, 0, 4, 0, false, true, false), -1);
  EXPECT_EQ(b.UsedSize(), 0);
}

TEST(BufferModel, GrowthStopsAtThe32BitLimit) {
  // A write whose end would pass INT32_MAX fails as a full buffer does; nothing is allocated.
  Buffer_Standard b(8, eBuffer_Grow, 1);
  b.Seek(0, INT32_MAX - 2);
  EXPECT_EQ(b.Write(eBuffer_U32, Int(eBuffer_U32, 1)), eBufferStatus_NoRoom);
  EXPECT_EQ(b.Write(eBuffer_F64, Real(eBuffer_F64, 1)), eBufferStatus_NoRoom);
  uint8_t bytes[8] = {};
  EXPECT_EQ(b.WriteRaw(eBuffer_U8, bytes, 8), eBufferStatus_NoRoom);
  EXPECT_EQ(b.WriteBytes(bytes, 8, 1), 0);
  EXPECT_EQ(b.Size(), 8);
  // Alignment that would carry the position past the limit fails the same way.
  Buffer_Standard aligned(8, eBuffer_Grow, 512);
  aligned.Seek(0, INT32_MAX - 1);
  EXPECT_EQ(aligned.Write(eBuffer_U8, Int(eBuffer_U8, 1)), eBufferStatus_NoRoom);
  EXPECT_EQ(aligned.Size(), 8);
}

TEST(BufferModel, ByteRoutines) {
  const uint8_t src[6] = {1, 2, 3, 4, 5, 6};
  Buffer_Standard grow(2, eBuffer_Grow, 8);
  grow.Seek(0, 1);
  EXPECT_EQ(grow.WriteBytes(src, 3, 2), 6);  // exactly to fit, no alignment
  EXPECT_EQ(grow.Size(), 7);
  EXPECT_EQ(grow.Position(), 7);
  EXPECT_EQ(grow.UsedSize(), 7);

  Buffer_Standard fixed(4, eBuffer_Fixed, 1);
  fixed.Seek(0, 2);
  EXPECT_EQ(fixed.WriteBytes(src, 6, 1), 2);  // clipped
  EXPECT_EQ(Bytes(fixed), (std::vector<uint8_t>{0, 0, 1, 2}));

  Buffer_Standard wrap(4, eBuffer_Wrap, 1);
  wrap.Seek(0, 3);
  EXPECT_EQ(wrap.WriteBytes(src, 3, 1), 3);
  EXPECT_EQ(Bytes(wrap), (std::vector<uint8_t>{2, 3, 0, 1}));
  EXPECT_EQ(wrap.Position(), 2);
  uint8_t out[5] = {};
  wrap.Seek(0, 3);
  EXPECT_EQ(wrap.ReadBytes(out, 5, 1), 5);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{1, 2, 3, 0, 1}));
}

TEST(BufferModel, CopyInAndOut) {
  const uint8_t src[5] = {10, 11, 12, 13, 14};
  struct Case {
    const char* what;
    int32_t type, size, srcOffset, count, dstOffset;
    bool grow, dstWraps, srcWraps;
    int32_t end;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"all into fixed", eBuffer_Fixed, 6, 0, -1, 1, false, false, false, 6, {0, 10, 11, 12, 13, 14}},
      {"clipped at the end", eBuffer_Fixed, 4, 1, -1, 2, false, false, false, 4, {0, 0, 11, 12}},
      {"offset clamped", eBuffer_Fixed, 4, 9, -1, 0, false, false, false, 1, {14, 0, 0, 0}},
      {"destination wraps", eBuffer_Wrap, 4, 0, 3, 3, false, true, false, 2, {11, 12, 0, 10}},
      // A copy in pieces reports its end modulo the destination's size.
      {"source wraps", eBuffer_Fixed, 4, 3, 4, 0, false, false, true, 0, {13, 14, 10, 11}},
      {"grow to fit", eBuffer_Grow, 2, 0, 3, 4, true, false, false, 7, {0, 0, 0, 0, 10, 11, 12}},
      {"past the end", eBuffer_Fixed, 4, 0, 2, 4, false, false, false, -1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Buffer_Standard b(c.size, c.type, 1);
    EXPECT_EQ(Buffer_CopyIn(&b, src, 5, c.srcOffset, c.count, c.dstOffset, c.grow, c.dstWraps, c.srcWraps),
              c.end)
        << c.what;
    EXPECT_EQ(Bytes(b), c.bytes) << c.what;
  }
  uint8_t out[4] = {};
  EXPECT_EQ(Buffer_CopyOut(out, 4, src, 5, 4, 3, 2, true, true), 1);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{11, 0, 14, 10}));
  EXPECT_EQ(Buffer_CopyOut(out, 4, src, 5, 0, 1, 4, false, false), -1);
}

TEST(BufferModel, BinaryFormOfValuesRoundTrips) {
  // The typed-stream face that the binary form of values uses.
  Buffer_Standard b(0, eBuffer_Grow, 4);
  int32_t n = -7;
  double d = 2.5;
  ASSERT_TRUE(b.Write(eBuffer_S32, &n));
  ASSERT_TRUE(b.WriteString("name"));
  ASSERT_TRUE(b.Write(eBuffer_F64, &d));  // aligned to 12
  ASSERT_TRUE(b.WriteString(nullptr));
  b.Seek(0, 0);
  int32_t n2 = 0;
  double d2 = 0;
  ASSERT_TRUE(b.Read(eBuffer_S32, &n2));
  {
    // Without memory for the copy nothing is read: the position stays at the text.
    MeterRefusal refusing;
    const int32_t at = b.Position();
    EXPECT_EQ(b.ReadString(), nullptr);
    EXPECT_EQ(b.Position(), at);
  }
  char* s = b.ReadString();
  ASSERT_TRUE(b.Read(eBuffer_F64, &d2));
  char* null = b.ReadString();
  EXPECT_EQ(n2, -7);
  EXPECT_STREQ(s, "name");
  EXPECT_EQ(d2, 2.5);
  EXPECT_STREQ(null, "\x04");
  MemoryManager_Free(s);
  MemoryManager_Free(null);
  EXPECT_EQ(b.BytesLeft(), uint64_t(b.Size() - b.Position()));
  b.Seek(2, 4);
  EXPECT_FALSE(b.Read(eBuffer_U64, &d2));  // 4 bytes left
  EXPECT_EQ(b.Position(), b.Size() - 4);
  b.Seek(2, 0);
  EXPECT_EQ(b.BytesLeft(), 0u);
  EXPECT_EQ(b.ReadString(), nullptr);
}
