// CStream and ZDecompressStream.
#include "runtime/ds/ds_stream.h"

#include <zlib.h>

#include <climits>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"
#include "runtime/files/compression.h"

namespace {
// A growable byte buffer with a single cursor shared by reading and writing, plus hex conversion
// and zlib inflation on top of it. Writes reserve room first and then advance the cursor; reads
// are bounded by the capacity. The buffer either owns its block or is a view of someone else's,
// and that flag decides whether the block is freed. ZDecompressStream joins these parts: it wraps
// the packed bytes in a second stream, inflates them into a new one and rewinds that for its
// caller.
const char kHexDigits[] = "0123456789ABCDEF";

// Value of a hex digit, or -1.
struct HexTable {
  int8_t v[256];
  HexTable() {
    // Filling with -1 works bytewise because each entry is a single byte.
    memset(v, -1, sizeof v);
    for (int i = 0; i < 10; ++i) v['0' + i] = int8_t(i);
    for (int i = 0; i < 6; ++i) v['A' + i] = v['a' + i] = int8_t(10 + i);
  }
};
const HexTable kHex;
}  // namespace

CStream::CStream(int64_t n) {
  if (n > 0) {
    bytes = static_cast<uint8_t*>(MM_ALLOC(uint64_t(n), true));
    capacity = bytes ? n : 0;
  }
}

// Clearing the flag as well matters: a block allocated later would otherwise be taken for a view
// and never freed.
void CStream::Free() {
  if (!notOwner) MM_FREE(bytes);
  bytes = nullptr;
  capacity = 0;
  position = 0;
  notOwner = false;
}

// The old block is released while the flag still describes it. The data must outlive the view, as
// nothing is copied.
void CStream::SetView(const uint8_t* data, int64_t n) {
  Free();
  notOwner = true;
  bytes = const_cast<uint8_t*>(data);
  capacity = n;
  position = 0;
}

// Makes room for n bytes at the cursor, at least doubling the block. With capacity 100 and
// position 90, asking for 50 gives 200, while asking for 200 gives 290. On failure the stream is
// unchanged.
bool CStream::Reserve(int64_t n) {
  if (n <= capacity - position) return true;
  int64_t want = capacity * 2;
  if (want < position + n) want = position + n;
  uint8_t* grown;
  if (notOwner) {
    // A view becomes the owner of a copy before it is written to.
    grown = static_cast<uint8_t*>(MM_ALLOC(uint64_t(want), true));
    if (grown && bytes && capacity > 0) memcpy(grown, bytes, size_t(capacity));
  } else {
    grown = static_cast<uint8_t*>(MM_REALLOC(bytes, uint64_t(want)));
  }
  if (!grown) return false;
  bytes = grown;
  capacity = want;
  notOwner = false;
  return true;
}

void CStream::WriteInt32(int32_t v) {
  if (!Reserve(4)) return;
  // The copy goes through memcpy because the cursor may stand at any alignment; bytes are in the
  // machine's own order.
  memcpy(bytes + position, &v, 4);
  position += 4;
}

void CStream::WriteInt64(int64_t v) {
  if (!Reserve(8)) return;
  memcpy(bytes + position, &v, 8);
  position += 8;
}

void CStream::WriteDouble(double v) {
  if (!Reserve(8)) return;
  memcpy(bytes + position, &v, 8);
  position += 8;
}

int32_t CStream::WriteBytes(const void* data, int32_t n) {
  if (n <= 0 || !data) return 0;
  if (!Reserve(n)) return 0;
  memcpy(bytes + position, data, size_t(n));
  position += n;
  return n;
}

// The text is stored as a 4-byte length and its characters without a terminator, so "abc" takes 7
// bytes. Null is written as length 0.
void CStream::WriteString(const char* text) {
  size_t n = text ? strlen(text) : 0;
  if (n > 0x7FFFFFFF) n = 0x7FFFFFFF;
  WriteInt32(int32_t(n));
  WriteBytes(text, int32_t(n));
}

int32_t CStream::ReadInt32() {
  if (Remaining() < 4) {
    // A short read uses up the tail: with 3 bytes left the result is 0 and the cursor moves to the
    // end. A cursor already past the end stays there.
    if (position < capacity) position = capacity;
    return 0;
  }
  int32_t v;
  memcpy(&v, bytes + position, 4);
  position += 4;
  return v;
}

int64_t CStream::ReadInt64() {
  if (Remaining() < 8) {
    if (position < capacity) position = capacity;
    return 0;
  }
  int64_t v;
  memcpy(&v, bytes + position, 8);
  position += 8;
  return v;
}

double CStream::ReadDouble() {
  if (Remaining() < 8) {
    if (position < capacity) position = capacity;
    return 0;
  }
  double v;
  memcpy(&v, bytes + position, 8);
  position += 8;
  return v;
}

int32_t CStream::ReadBytes(void* out, int32_t n) {
  if (!out) return 0;
  int64_t left = Remaining();
  if (n > left) n = int32_t(left);
  if (n <= 0) return 0;
  memcpy(out, bytes + position, size_t(n));
  position += n;
  return n;
}

// A length of 0 gives null, so an empty string written by WriteString comes back as null. The
// caller owns the returned block.
char* CStream::ReadString() {
  int32_t n = ReadInt32();
  if (n <= 0) return nullptr;
  // The block holds what can be copied: a length from the data may promise more than remains.
  if (int64_t(n) > Remaining()) n = int32_t(Remaining());
  auto* text = static_cast<char*>(MM_ALLOC(uint64_t(n) + 1, true));
  if (!text) return nullptr;
  ReadBytes(text, n);
  return text;
}

int64_t CStream::Seek(int32_t offset, int32_t origin) {
  int64_t p;
  switch (origin) {
    case 0: p = offset; break;
    case 1: p = position + offset; break;
    case 2: p = capacity + offset; break;
    default: return position;
  }
  // Only the lower side is clamped. With capacity 100, offset 10 from the end gives 110; reads
  // there return nothing, and the next write grows the block.
  position = p < 0 ? 0 : p;
  return position;
}

// Covers the bytes before the cursor, not the whole capacity, so what was just written is
// converted without rewinding.
char* CStream::ToHex() const {
  if (position <= 0) return nullptr;
  auto* text = static_cast<char*>(MM_ALLOC(uint64_t(position) * 2 + 1, false));
  if (!text) return nullptr;
  char* o = text;
  for (int64_t i = 0; i < position; ++i) {
    uint8_t b = bytes[i];
    *o++ = kHexDigits[b >> 4];
    *o++ = kHexDigits[b & 15];
  }
  *o = '\0';
  return text;
}

void CStream::FromHex(const char* text) {
  // Counting stops at the first pair that is not two hex digits, so "4A5" yields the single byte
  // 4A. The terminator maps to -1, and the second character is not read once the first fails.
  size_t pairs = 0;
  if (text)
    while (kHex.v[uint8_t(text[2 * pairs])] >= 0 && kHex.v[uint8_t(text[2 * pairs + 1])] >= 0) ++pairs;
  Free();
  if (pairs == 0) return;
  bytes = static_cast<uint8_t*>(MM_ALLOC(pairs, false));
  if (!bytes) return;
  capacity = int64_t(pairs);
  for (size_t i = 0; i < pairs; ++i)
    bytes[i] = uint8_t((kHex.v[uint8_t(text[2 * i])] << 4) | kHex.v[uint8_t(text[2 * i + 1])]);
}

int CStream::Inflate(CStream& output) {
  constexpr int64_t kChunk = 16384;
  const int64_t start = position < 0 ? 0 : position;
  const int64_t left = Remaining();
  if (left <= 0) return -3;
  // The files area inflates the stream into one block (refusing output past its limit).
  const int32_t length = left > INT32_MAX ? INT32_MAX : int32_t(left);
  int32_t produced = 0, consumed = 0;
  InflateError error;
  uint8_t* block = Compression_Inflate(bytes + start, length, &produced, kInflateDefaultLimit,
                                       &error, &consumed);
  int rc = 0;
  // No block with code Z_OK is an empty result, not a failure.
  if (!block && error.code != Z_OK)
    rc = error.code == Z_MEM_ERROR || error.code == Z_STREAM_ERROR ? error.code : -3;
  // The output takes the bytes in pieces of 16,384, so it grows as it always has.
  for (int32_t offset = 0; rc == 0 && offset < produced; offset += int32_t(kChunk)) {
    // For 40,000 bytes the pieces are 16,384, 16,384 and 7,232; an empty output then grows to
    // 16,384, 32,768 and 65,536.
    int64_t n = produced - offset < kChunk ? produced - offset : kChunk;
    if (!output.Reserve(n)) {
      rc = -1;
      break;
    }
    memcpy(output.bytes + output.position, block + offset, size_t(n));
    output.position += n;
  }
  MM_FREE(block);
  // Input is taken in whole pieces of 16,384 bytes: the position ends after the last piece read.
  int64_t pieces = (int64_t(consumed) + kChunk - 1) / kChunk;
  // If 20,000 bytes were consumed, two pieces count as read, or 32,768 bytes; with only 25,000
  // available the cursor moves by 25,000. At least one piece is counted, even after an error.
  if (pieces < 1) pieces = 1;
  int64_t taken = pieces * kChunk;
  position = start + (taken < left ? taken : left);
  return rc;
}

CStream* ZDecompressStream(CStream& source) {
  auto* output = new CStream(0);
  if (!output) return nullptr;
  CStream view(0);
  // A nonzero length limits the input to the bytes after it. Zero, or a cursor already at the end,
  // selects the whole block from its first byte, including any length field just read.
  int32_t n = source.position < source.capacity ? source.ReadInt32() : 0;
  if (n != 0) {
    // The view covers the n bytes that follow (fewer when the block ends first).
    int64_t len = n < 0 ? 0 : (int64_t(n) < source.Remaining() ? int64_t(n) : source.Remaining());
    view.SetView(source.bytes + source.position, len);
    source.position += len;
  } else {
    if (!view.Reserve(source.capacity)) {
      delete output;
      return nullptr;
    }
    if (source.capacity > 0) memcpy(view.bytes, source.bytes, size_t(source.capacity));
    view.position = 0;
    view.capacity = source.capacity;
    source.position = source.capacity;
  }
  DebugConsole().Output("ZDecompressStream %d\n", n);
  int rc = view.Inflate(*output);
  if (rc != 0) {
    delete output;
    return nullptr;
  }
  DebugConsole().Output("Done ZDecompressStream\n");
  // Inflate left the cursor after the last byte written, so it is rewound for reading. The caller
  // must delete the stream.
  output->position = 0;
  return output;
}
