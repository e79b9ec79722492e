// The operations of IBuffer over a whole range of its bytes: copy, fill, file save and load,
// base64, digests and zlib compression. None of them moves the position.
#include <climits>
#include <cstring>

#include "runtime/core/memory/memory.h"
#include "runtime/core/console.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/compression.h"
#include "runtime/files/digest.h"
#include "runtime/files/save_area.h"

namespace {
// The range rule of save, base64 encoding and compression: offset clamped to the used part,
// a negative count meaning the rest of it.
void ClampToUsed(int32_t used, int32_t& offset, int32_t& count) {
  // An offset past the end moves back to the last used byte instead of selecting nothing: with 10
  // used bytes, offset 12 and count 5 become offset 9 and count 1. With nothing used, the first
  // line gives -1, the second lifts it to 0, and the count ends as 0.
  if (offset > used - 1) offset = used - 1;
  if (offset < 0) offset = 0;
  int32_t rest = used - offset;
  if (rest < 0) rest = 0;
  if (count < 0 || count > rest) count = rest;
}

// Feeds [offset, offset + count) of the whole size to `feed` in pieces, wrapping to offset 0 on
// a wrap buffer. False (nothing fed) for a buffer of size 0.
template <typename Feed>
bool ForEachDigestPiece(const uint8_t* data, int32_t size, bool wraps, int32_t offset,
                        int32_t count, Feed feed) {
  if (size <= 0) return false;
  // A negative count means the full size, not the rest after the offset; without wrapping it is
  // cut to the rest below.
  int64_t left = count < 0 ? size : count;
  int64_t at;
  if (wraps) {
    // The remainder keeps the sign of the offset, so -3 in a size of 10 gives -3 and needs the
    // size added to become 7.
    at = offset % size;
    if (at < 0) at += size;
  } else {
    at = offset < 0 ? 0 : (offset > size - 1 ? size - 1 : offset);
    if (left > size - at) left = size - at;
  }
  // On a wrap buffer of size 10, offset 7 and count 15 feed 3, 10 and 2 bytes, so bytes can be
  // digested twice. Without wrapping the count already fits and the loop runs once.
  while (left > 0) {
    int64_t piece = left < size - at ? left : size - at;
    feed(data + at, int32_t(piece));
    left -= piece;
    at = (at + piece) % size;
  }
  return true;
}
}  // namespace

bool IBuffer::Save(const char* fileName, int32_t offset, int32_t count) {
  ClampToUsed(m_usedSize, offset, count);
  // With nothing to save the write call is still made, with a null pointer and length 0.
  return LoadSave_WriteSaveFile(fileName, count > 0 ? m_data + offset : nullptr, count);
}

bool IBuffer::Load(const char* fileName, int32_t sourceOffset, int32_t count,
                   int32_t destinationOffset) {
  if (!fileName) return false;
  if (strncmp(fileName, "http://", 7) == 0 || strncmp(fileName, "https://", 8) == 0) return false;
  int32_t length = 0;
  uint8_t* file = LoadSave_ReadSaveOrBundleFile(fileName, &length);
  if (!file) return false;
  // An empty file changes nothing in the buffer, yet the load counts as successful.
  if (length > 0) {
    if (count < 0) count = length;
    // For a file of 100 bytes, offset 90 with count 20 becomes 10 bytes, and offset 100 is pulled
    // back to 99 and gives one byte.
    if (sourceOffset > length - 1) sourceOffset = length - 1;
    if (sourceOffset < 0) sourceOffset = 0;
    if (count > length - sourceOffset) count = length - sourceOffset;
    // Used by the grow and fixed cases, where a negative destination means 0. The wrap case goes
    // back to the raw offset and counts it from the end.
    int64_t dst = destinationOffset > 0 ? destinationOffset : 0;
    const uint8_t* src = file + sourceOffset;
    if (IsGrow()) {
      // Sizes stay within 32 bits: a destination that would push the end past INT32_MAX reads
      // nothing rather than wrap the size round.
      if (dst + count > m_size && (dst + count > INT32_MAX || Resize(int32_t(dst + count)) < 0))
        count = 0;
      if (count > 0) {
        memcpy(m_data + dst, src, size_t(count));
        RaiseUsedSize(dst + count);
      }
    } else if (IsWrap()) {
      int64_t at = destinationOffset % m_size;
      if (at < 0) at += m_size;
      int64_t left = count;
      // A file longer than the buffer goes round more than once, and its later bytes overwrite the
      // earlier ones.
      while (left > 0) {
        int64_t piece = left < m_size - at ? left : m_size - at;
        memcpy(m_data + at, src, size_t(piece));
        RaiseUsedSize(at + piece);
        src += piece;
        left -= piece;
        at = (at + piece) % m_size;
      }
    } else if (m_size > 0 && dst < m_size) {
      // What does not fit in a fixed buffer is dropped; the function still returns true.
      int64_t n = count < m_size - dst ? count : m_size - dst;
      memcpy(m_data + dst, src, size_t(n));
      RaiseUsedSize(dst + n);
    }
  }
  MM_FREE(file);
  return true;
}

void IBuffer::Base64Encode(RValue* out, int32_t offset, int32_t count) {
  ClampToUsed(m_usedSize, offset, count);
  // Base64 turns 3 bytes into 4 characters, rounded up, plus the terminator. For 10 bytes this
  // gives 13 + 4 = 17, exactly 16 characters and the zero.
  int64_t room = int64_t(count) * 4 / 3 + 4;
  auto* text = static_cast<char*>(MM_ALLOC(uint64_t(room), false));
  if (!text) return;
  text[0] = 0;
  Base64_Encode(m_data ? m_data + offset : nullptr, count, text, int32_t(room));
  RValue::SetString(*out, text);
  MM_FREE(text);
}

bool IBuffer::Base64Decode(const char* text, int32_t destinationOffset, int32_t count) {
  if (!text) return false;
  int32_t length = Base64_DecodedLength(text);
  if (length <= 0) return false;
  // Zero-filled: text that stops early (a foreign character) leaves the rest as zeros.
  auto* bytes = static_cast<uint8_t*>(MM_ALLOC(uint64_t(length), true));
  if (!bytes) return false;
  Base64_Decode(text, length, bytes, false);
  // A buffer of size 0 may grow here whatever its type, since it has no room to decode into
  // otherwise.
  Buffer_CopyIn(this, bytes, length, 0, count, destinationOffset, IsGrow() || m_size == 0,
                IsWrap(), false);
  MM_FREE(bytes);
  return true;
}

void IBuffer::MD5(RValue* out, int32_t offset, int32_t count) {
  // The digest covers the allocated size, not just the used part as saving does. On a buffer of
  // size 0 the output value is left as it was.
  MD5Context c;
  MD5_Init(&c);
  if (!ForEachDigestPiece(m_data, m_size, IsWrap(), offset, count,
                          [&](const uint8_t* p, int32_t n) { MD5_Update(&c, p, uint32_t(n)); }))
    return;
  MD5_Final(&c);
  char hex[33];
  MD5_HexDigest(&c, hex);
  RValue::SetString(*out, hex);
}

void IBuffer::SHA1(RValue* out, int32_t offset, int32_t count) {
  SHA1Context c;
  SHA1_Init(&c);
  if (!ForEachDigestPiece(m_data, m_size, IsWrap(), offset, count,
                          [&](const uint8_t* p, int32_t n) { SHA1_Update(&c, p, uint32_t(n)); }))
    return;
  SHA1_Final(&c);
  char hex[41];
  SHA1_HexDigest(&c, hex);
  RValue::SetString(*out, hex);
}

void IBuffer::CRC32(RValue* out, int32_t offset, int32_t count) {
  uint32_t crc = 0xFFFFFFFFu;
  if (!ForEachDigestPiece(m_data, m_size, IsWrap(), offset, count,
                          [&](const uint8_t* p, int32_t n) { crc = CRC32_Continue(crc, p, n); }))
    return;
  // A double holds each 32-bit value exactly, so no digit of the checksum is lost.
  out->SetReal(double(crc));
}

void IBuffer::Copy(int32_t offset, int32_t count, IBuffer* destination,
                   int32_t destinationOffset) {
  if (!destination) return;
  int32_t from = offset < m_usedSize ? offset : m_usedSize;
  int32_t avail = m_usedSize - from;
  // Leaves before the destination is touched when the count is 0 or the offset is at or past the
  // used end; otherwise a grow destination could be enlarged for nothing. A negative count is not
  // zero and goes on.
  if ((count < avail ? count : avail) == 0) return;
  Buffer_CopyIn(destination, m_data, m_size, offset, count, destinationOffset,
                destination->Type() == eBuffer_Grow || destination->Size() == 0,
                destination->Type() == eBuffer_Wrap, IsWrap());
}

void IBuffer::Fill(int32_t offset, int32_t count, int32_t dataType, const BufferValue& value,
                   int32_t stride, bool zeroGaps) {
  if (m_size <= 0 || dataType < 1 || dataType > 13) return;
  int32_t width = value.Width(dataType);
  if (width <= 0) return;  // nothing to repeat
  const uint8_t* bytes = value.Data();
  const bool wraps = IsWrap();
  int64_t total = count < 0 ? m_size : count;
  int64_t start;
  if (wraps) {
    start = offset % m_size;
    if (start < 0) start += m_size;
  } else {
    // Unlike saving and digests, an offset outside a non-wrapping buffer is not clamped: nothing
    // is filled.
    if (offset < 0 || offset >= m_size) return;
    start = offset;
    if (total > m_size - start) total = m_size - start;
  }
  // A stride shorter than the value cuts the value to the stride, so elements never overlap. With
  // width 4 and stride 12 each value is followed by a gap of 8.
  const int64_t valueWidth = stride > 0 && stride < width ? stride : width;
  const int64_t align = m_alignment;

  // Writes n bytes (or zeros) at the walk's place, wrapping byte by byte on a wrap buffer.
  auto put = [&](int64_t at, const uint8_t* src, int64_t n) {
    if (!wraps) {
      if (src)
        memcpy(m_data + at, src, size_t(n));
      else
        memset(m_data + at, 0, size_t(n));
      RaiseUsedSize(at + n);
      return;
    }
    for (int64_t i = 0; i < n; ++i) {
      int64_t p = (at + i) % m_size;
      m_data[p] = src ? src[i] : 0;
      RaiseUsedSize(p + 1);
    }
  };
  auto gapAfter = [&](int64_t at) {
    if (stride > 0) return stride - valueWidth;
    int64_t r = at % align;
    return r ? align - r : 0;
  };

  int64_t walked = 0;
  // Without a stride even the first value is aligned: offset 5 with alignment 4 gives a gap over
  // bytes 5 to 7 and the value lands at 8. With a stride the first value sits exactly at the
  // start.
  int64_t gap = stride > 0 ? 0 : gapAfter(start);
  for (;;) {
    if (gap > 0) {
      int64_t g = gap < total - walked ? gap : total - walked;
      if (zeroGaps) {
        put(start + walked, nullptr, g);
      } else if (!wraps) {
        // Gap bytes keep their contents but still count as used.
        RaiseUsedSize(start + walked + g);
      } else {
        for (int64_t i = 0; i < g; ++i) RaiseUsedSize((start + walked + i) % m_size + 1);
      }
      walked += g;
    }
    // A value is written whole or not at all: 10 bytes filled with a 4-byte value and alignment 1
    // writes at 0 and 4 and leaves the last two bytes alone.
    if (total - walked < valueWidth) break;
    put(start + walked, bytes, valueWidth);
    walked += valueWidth;
    gap = gapAfter(start + walked);
  }
}

uint8_t* IBuffer::Compress(int32_t offset, int32_t count, int32_t* outLength) {
  if (outLength) *outLength = 0;
  ClampToUsed(m_usedSize, offset, count);
  if (count <= 0) return nullptr;
  // The returned block belongs to the caller.
  return Compression_Deflate(m_data + offset, count, outLength);
}

uint8_t* IBuffer::Decompress(int32_t* outLength) {
  if (outLength) *outLength = 0;
  if (!m_data || m_usedSize <= 0) return nullptr;
  InflateError error{};
  uint8_t* out = Compression_Inflate(m_data, m_usedSize, outLength, Buffer_DecompressLimit(), &error);
  if (out) return out;
  if (error.atInit)
    OutputConsole().Output("inflateInit failed with error:%d\n", error.code);
  else if (error.code != 0)
    OutputConsole().Output("inflate failed with error:%d %s\n", error.code, error.text);
  return nullptr;
}

void Buffer_CopyStride(IBuffer* source, int32_t sourceOffset, int32_t size, int32_t sourceStride,
                       int32_t count, IBuffer* destination, int32_t destinationOffset,
                       int32_t destinationStride) {
  if (!source || !destination || size <= 0 || count <= 0) return;
  if (destination->Type() == eBuffer_Grow) {
    int64_t last = int64_t(destinationOffset) + int64_t(destinationStride) * (count - 1);
    // With a negative stride the first element reaches farthest, hence the larger of the two.
    // Offset 20, stride -8, count 3 and size 4 put the last element at 4, but the need is 24.
    int64_t need = (last > destinationOffset ? last : destinationOffset) + size;
    if (need > destination->Size() && need <= INT32_MAX) destination->Resize(int32_t(need));
  }
  // Sizes and data pointers are read after the resize, which may have changed both.
  const int64_t srcSize = source->Size(), dstSize = destination->Size();
  const bool srcWraps = source->Type() == eBuffer_Wrap && srcSize > 0;
  const bool dstWraps = destination->Type() == eBuffer_Wrap && dstSize > 0;
  const uint8_t* src = source->Data();
  uint8_t* dst = destination->Data();
  for (int64_t i = 0; i < count; ++i) {
    int64_t a = sourceOffset + i * sourceStride;
    int64_t d = destinationOffset + i * destinationStride;
    if (a >= 0 && d >= 0 && a + size <= srcSize && d + size <= dstSize) {
      // The whole element lies inside both buffers: one copy.
      memmove(dst + d, src + a, size_t(size));
      destination->RaiseUsedSize(d + size);
      continue;
    }
    // The slow way for an element that crosses an edge. The first byte outside a buffer that does
    // not wrap ends the entire copy, with earlier bytes kept: from a 10-byte source, the 4-byte
    // element at 8 copies bytes 8 and 9 and then stops.
    for (int64_t k = 0; k < size; ++k) {
      int64_t p = a + k, q = d + k;
      if (p < 0 || p >= srcSize) {
        if (!srcWraps) return;
        p %= srcSize;
        if (p < 0) p += srcSize;
      }
      if (q < 0 || q >= dstSize) {
        if (!dstWraps) return;
        q %= dstSize;
        if (q < 0) q += dstSize;
      }
      dst[q] = src[p];
      destination->RaiseUsedSize(q + 1);
    }
  }
}
