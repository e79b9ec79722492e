/*
 * Implements byte buffers: a block of memory with a cursor, a size and a mark of how far it has
 * been used, which may be fixed, grow on demand or wrap around at the end. A typed write aligns
 * the cursor and stores a BufferValue's bytes there; a typed read aligns, loads the bytes and
 * decodes them into an RValue. Peek and Poke work at an offset and leave the cursor alone. Growing
 * moves the data to a new block, so pointers into it do not survive a write or resize that
 * reallocates. The fast kind handles single bytes without alignment, and the copy functions at the
 * end work on ranges.
 */
#include "runtime/files/buffers/buffer.h"

#include <climits>
#include <cstring>

#include "runtime/files/compression.h"

namespace {
// Indexed by data type, so ValidType has to pass first. A text type is sent another way before
// Read looks here.
constexpr int8_t kWidths[14] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0};

// Gives a power of two from 1 to 512, which the address masks in the constructor and Reallocate
// rely on. Out-of-range arguments keep their low nine bits, then round up: 3 gives 4, 513 gives 1,
// 1000 becomes 488 and gives 512, and 0 gives 1.
int32_t AlignmentFor(int32_t argument) {
  int32_t a = (argument >= 1 && argument <= 512) ? argument : (argument & 511);
  int32_t p = 1;
  while (p < a) p <<= 1;
  return p;
}

inline bool IsTextType(int32_t t) { return t == eBuffer_String || t == eBuffer_Text; }
inline bool ValidType(int32_t t) { return t >= 1 && t <= 13; }

// Assembled byte by byte, so neither the host's byte order nor the address of p matters.
uint64_t LoadLE(const uint8_t* p, int width) {
  uint64_t v = 0;
  for (int i = 0; i < width; ++i) v |= uint64_t(p[i]) << (8 * i);
  return v;
}

int32_t g_decompressLimit = kInflateDefaultLimit;
}  // namespace

// Relaxed order is enough: the number stands alone and no other data is published with it.
int32_t Buffer_DecompressLimit() { return __atomic_load_n(&g_decompressLimit, __ATOMIC_RELAXED); }
void Buffer_SetDecompressLimit(int32_t bytes) {
  __atomic_store_n(&g_decompressLimit, bytes > 0 ? bytes : kInflateDefaultLimit, __ATOMIC_RELAXED);
}

// ---- binary16 -------------------------------------------------------------------------------

uint16_t Buffer_FloatToHalf(float value) {
  uint32_t bits;
  memcpy(&bits, &value, 4);
  uint32_t sign = (bits >> 16) & 0x8000;
  int32_t e = int32_t((bits >> 23) & 0xFF);
  uint32_t m = bits & 0x7FFFFF;
  // Bit 12 is the highest bit the 10-bit mantissa loses. When it is set this adds 0x2000, one unit
  // of the result, and the sum may carry into bit 23.
  uint32_t c = m + 2 * (m & 0x1000);  // half up at bit 13
  uint32_t half;
  if (e <= 112) {
    // The result is a binary16 subnormal, counted in units of 2^-24. 2^-24 itself has e = 103,
    // shifts by 23 and gives 1; from a shift of 24 on no bit is left, and the test also keeps the
    // shift below the 32-bit width.
    int shift = 126 - e;
    half = shift >= 24 ? 0 : ((c | 0x800000) >> shift);
  } else if (e <= 142) {
    // The exponent bias drops from 127 to 15, hence 112; 1.0 has e = 127 and gives 0x3C00. A carry
    // from rounding means mantissa 0 and the next exponent: 65520 has e = 142 and carries, which
    // gives 0x7C00, infinity.
    half = (c & 0x800000) ? uint32_t(e - 111) << 10 : (uint32_t(e - 112) << 10) | (c >> 13);
  } else {
    // Magnitudes from 65536 up become infinity. A NaN whose top mantissa bit is set becomes the
    // one pattern 0x7E00, without its payload.
    half = (e == 255 && (m & 0x400000)) ? 0x7E00 : 0x7C00;
  }
  return uint16_t(sign | half);
}

float Buffer_HalfToFloat(uint16_t h) {
  uint32_t sign = uint32_t(h & 0x8000) << 16;
  uint32_t e = (h >> 10) & 0x1F;
  uint32_t m = h & 0x3FF;
  uint32_t bits;
  if (e == 0) {
    if (m == 0) {
      bits = sign;
    } else {  // subnormal: normalise
      // m is not zero here, so the loop ends. The smallest subnormal, 0x0001, shifts 10 times and
      // gets exponent 103, which is 2^-24.
      int shift = 0;
      while (!(m & 0x400)) {
        m <<= 1;
        ++shift;
      }
      bits = sign | uint32_t(113 - shift) << 23 | (m & 0x3FF) << 13;
    }
  } else if (e == 31) {
    // Infinity keeps its zero mantissa, and a NaN keeps its payload bits.
    bits = sign | 0x7F800000 | m << 13;
  } else {
    bits = sign | (e + 112) << 23 | m << 13;
  }
  float f;
  memcpy(&f, &bits, 4);
  return f;
}

// ---- BufferValue ----------------------------------------------------------------------------

BufferValue BufferValue::FromReal(int32_t dataType, double value) {
  switch (dataType) {
    case eBuffer_F16: return Raw(Buffer_FloatToHalf(float(value)));
    case eBuffer_F32: {
      float f = float(value);
      uint32_t bits;
      memcpy(&bits, &f, 4);
      return Raw(bits);
    }
    case eBuffer_F64: {
      uint64_t bits;
      memcpy(&bits, &value, 8);
      return Raw(bits);
    }
    // Integer types drop the fraction toward zero: 2.9 is stored as 2 and -2.9 as -2.
    default: return FromInteger(dataType, int64_t(value));
  }
}

// The text is borrowed, not copied, so it has to outlive the value. The length stops at INT32_MAX
// - 1, which leaves room for a terminator within int32_t.
BufferValue BufferValue::FromText(const char* text) {
  BufferValue v{};
  v.text = text;
  size_t n = text ? strlen(text) : 0;
  v.textLength = n > size_t(INT32_MAX - 1) ? INT32_MAX - 1 : int32_t(n);
  return v;
}


// ---- construction ---------------------------------------------------------------------------

IBuffer::IBuffer(int32_t size, int32_t type, int32_t alignment) {
  m_type = type;
  m_alignment = AlignmentFor(alignment);
  if (size < 0) size = 0;
  // The extra m_alignment bytes pay for moving the start up to an aligned address, which takes at
  // most m_alignment - 1 of them. With alignment 16, a block at 0x1008 has its data at 0x1010.
  uint64_t bytes = uint64_t(size) + uint64_t(m_alignment);
  m_block = static_cast<uint8_t*>(MM_ALLOC(bytes, true));
  // Returns before m_size is set, so no size is claimed for memory that was not obtained.
  if (!m_block) return;
  m_allocated = bytes;
  uintptr_t a = uintptr_t(m_alignment);
  m_data = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(m_block) + a - 1) & ~(a - 1));
  m_size = size;
}

IBuffer::IBuffer() {}

IBuffer::~IBuffer() { FreeBlock(); }

// Memory the buffer does not own is forgotten, not freed. The cursor is left alone, so InitOver
// and InitEmpty reset it themselves.
void IBuffer::FreeBlock() {
  if (m_ownsMemory && m_block) MM_FREE(m_block);
  m_block = nullptr;
  m_data = nullptr;
  m_allocated = 0;
  m_size = 0;
  m_usedSize = 0;
}

// Takes the memory as it is: the data starts at its first byte, and the alignment affects cursor
// positions only. With owns set, the memory must come from the memory manager, since FreeBlock
// returns it there. The used size starts at 0 even if the memory already holds data.
void IBuffer::InitOver(void* memory, int32_t size, int32_t type, int32_t alignment, bool owns) {
  FreeBlock();
  m_block = static_cast<uint8_t*>(memory);
  m_data = m_block;
  m_size = memory && size > 0 ? size : 0;
  m_type = type;
  m_alignment = AlignmentFor(alignment);
  m_allocated = uint64_t(m_size);
  m_ownsMemory = owns;
  m_position = 0;
  m_usedSize = 0;
  m_wrapPhase = 0;
}

void IBuffer::InitEmpty() {
  FreeBlock();
  m_type = eBuffer_Grow;
  m_alignment = 1;
  m_ownsMemory = true;
  m_position = 0;
  m_wrapPhase = 0;
}

// The mark only rises here and never passes m_size, so callers may hand in an end beyond the
// buffer, as a wrapping write does.
void IBuffer::RaiseUsedSize(int64_t size) {
  if (size > m_usedSize) m_usedSize = int32_t(size < m_size ? size : m_size);
}

// ---- sizing ---------------------------------------------------------------------------------

bool IBuffer::Reallocate(int32_t newSize, int64_t capacity) {
  // The new block is complete before the old one is released, so a failed allocation leaves the
  // buffer unchanged.
  if (capacity < newSize) capacity = newSize;
  uint64_t bytes = uint64_t(capacity) + uint64_t(m_alignment);
  auto* block = static_cast<uint8_t*>(MM_ALLOC(bytes, false));
  if (!block) return false;
  uintptr_t a = uintptr_t(m_alignment);
  auto* data = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(block) + a - 1) & ~(a - 1));
  int32_t keep = m_size < newSize ? m_size : newSize;
  if (keep > 0) memcpy(data, m_data, size_t(keep));
  // Everything past the kept bytes reads as zero, spare capacity included.
  uint64_t tail = uint64_t(block + bytes - (data + keep));
  memset(data + keep, 0, size_t(tail));
  if (m_ownsMemory && m_block) MM_FREE(m_block);
  m_block = block;
  m_data = data;
  m_allocated = bytes;
  // A buffer laid over someone else's memory owns its data from here on; the original memory is
  // neither freed nor written again.
  m_ownsMemory = true;
  m_size = newSize;
  return true;
}

// Returns the used size, or -1 with nothing changed. Shrinking 16 bytes, of which 12 are used with
// the cursor at 12, to 8 sends the cursor to 0 and returns 8. A cursor exactly at the new end also
// goes back to 0.
int32_t IBuffer::Resize(int32_t newSize) {
  if (newSize < 0) return -1;
  if (!Reallocate(newSize, newSize)) return -1;
  if (m_position >= newSize) {
    m_position = 0;
    m_wrapPhase = 0;
  }
  m_usedSize = m_usedSize > m_position ? m_usedSize : m_position;
  if (m_usedSize > newSize) m_usedSize = newSize;
  return m_usedSize;
}

// The size itself doubles, not just the capacity: from an empty buffer a need of 100 goes 4, 8, 16
// and so on to 128. Counting in 64 bits keeps the doubling from overflowing, and the cap at
// INT32_MAX still covers the need checked above.
bool IBuffer::GrowByDoubling(int64_t needed) {
  if (needed > INT32_MAX) return false;
  int64_t size = m_size;
  if (size >= needed) return true;
  if (size == 0) size = 4;
  while (size < needed) size *= 2;
  if (size > INT32_MAX) size = INT32_MAX;
  return Reallocate(int32_t(size), size);
}

// Unlike GrowByDoubling, the size becomes exactly what is needed and the doubling goes into spare
// capacity. A size of 10 that needs 15 gets a block for 20 and size 15; a later need of 18 just
// moves the size.
bool IBuffer::GrowToFit(int64_t needed) {
  if (needed > INT32_MAX) return false;
  if (needed <= m_size) return true;
  // Room already in the block: the bytes past the size are zero (Reallocate and this keep
  // them so), so the size simply moves.
  uint64_t room = m_block ? m_allocated - uint64_t(m_data - m_block) : 0;
  if (m_ownsMemory && uint64_t(needed) <= room) {
    m_size = int32_t(needed);
    return true;
  }
  int64_t capacity = int64_t(m_size) * 2;
  if (capacity < needed) capacity = needed;
  if (capacity > INT32_MAX) capacity = INT32_MAX;
  return Reallocate(int32_t(needed), capacity);
}

// ---- cursor ---------------------------------------------------------------------------------

int32_t IBuffer::WrapOffset(int64_t offset) const {
  // The remainder takes the sign of the offset, so a negative one is lifted: with size 10, -3
  // becomes 7.
  int64_t r = offset % m_size;
  return int32_t(r < 0 ? r + m_size : r);
}

void IBuffer::WrapPosition() {
  // m_wrapPhase remembers, modulo the alignment, how far the cursor has travelled through whole
  // rounds, so alignment continues as if the buffer had no end. With size 10 and alignment 4,
  // position 12 becomes 2 with phase 2, and 2 + 2 is a multiple of 4 just as 12 was.
  if (!IsWrap()) return;
  int64_t p = m_position;
  if (p >= 0 && p < m_size) return;
  int64_t a = m_alignment;
  if (p >= m_size) {
    int64_t k = p / m_size;
    m_position = int32_t(p - k * m_size);
    m_wrapPhase = int32_t((m_wrapPhase + k % a * (m_size % a)) % a);
  } else {
    // Rounded up, so that one step is enough to land in range: -3 with size 10 gives k = 1 and
    // position 7.
    int64_t k = (-p + m_size - 1) / m_size;
    m_position = int32_t(p + k * m_size);
    m_wrapPhase = int32_t(((m_wrapPhase - k % a * (m_size % a)) % a + a) % a);
  }
}

bool IBuffer::AlignPosition() {
  if (m_alignment > 1) {
    int64_t a = m_alignment;
    // Position plus phase is what gets rounded up. Position 5 with phase 2 and alignment 4 moves
    // to 6, since 6 + 2 is 8. The result may lie at or past the end; a wrap buffer folds it back
    // below, the others leave that check to the caller.
    int64_t p = ((int64_t(m_position) + m_wrapPhase + a - 1) / a) * a - m_wrapPhase;
    if (p > INT32_MAX) return false;
    m_position = int32_t(p);
  }
  WrapPosition();
  return true;
}

int32_t IBuffer::Seek(int32_t base, int32_t offset) {
  switch (base) {
    case 0:
      // Not limited to the size: the cursor may stand past the end, where reads fail and a growing
      // buffer makes room on the next write.
      m_position = offset > 0 ? offset : 0;
      m_wrapPhase = 0;
      break;
    case 1: {
      int64_t p = int64_t(m_position) + offset;
      if (IsWrap()) {
        // Wrap in 64 bits: the sum may lie outside the 32-bit range.
        int64_t a = m_alignment;
        // Division rounded down, also for negative sums: -3 with size 10 gives k = -1 and position
        // 7.
        int64_t k = p >= 0 ? p / m_size : -((-p + m_size - 1) / m_size);
        m_position = int32_t(p - k * m_size);
        m_wrapPhase = int32_t(((m_wrapPhase + (k % a) * (m_size % a)) % a + a) % a);
      } else {
        m_position = int32_t(p < 0 ? 0 : (p > INT32_MAX ? INT32_MAX : p));
      }
      break;
    }
    case 2: {
      // The offset counts backward from the end: 3 gives m_size - 3, a negative one gives the end,
      // and one larger than the size gives 0.
      int32_t back = offset > 0 ? offset : 0;
      m_position = m_size - (back < m_size ? back : m_size);
      m_wrapPhase = 0;
      break;
    }
    default: break;
  }
  return m_position;
}

// ---- typed writes ---------------------------------------------------------------------------

int32_t IBuffer::StoreAtPosition(int32_t dataType, const uint8_t* bytes, int32_t width) {
  int64_t end = int64_t(m_position) + width;
  if (IsWrap()) {
    // Byte by byte; every time the cursor reaches the end it wraps and the phase advances.
    for (int32_t i = 0; i < width; ++i) {
      // Four bytes written at 8 in a buffer of 10 land at 8, 9, 0 and 1, and the cursor ends at 2.
      m_data[m_position++] = bytes[i];
      if (m_position >= m_size) {
        m_position = 0;
        m_wrapPhase = int32_t((int64_t(m_wrapPhase) + m_size) % m_alignment);
      }
    }
    // The used size is the end of the highest byte written: the whole size once a write
    // reached the end.
    RaiseUsedSize(end);
    return eBufferStatus_Ok;
  }
  if (end > m_size) {
    // A refused write stores nothing, not even the part that would have fitted.
    if (!IsGrow() || !GrowByDoubling(end)) return eBufferStatus_NoRoom;
  }
  // m_data is read after the growth above, which may have moved it.
  if (width > 0) memcpy(m_data + m_position, bytes, size_t(width));
  m_position = int32_t(end);
  RaiseUsedSize(end);
  return eBufferStatus_Ok;
}

int32_t IBuffer::Write(int32_t dataType, const BufferValue& value) {
  // With alignment 1 there is nothing to align and the call is skipped, except on a wrap buffer,
  // whose cursor may still have to be folded into range. Alignment precedes the type check, so a
  // refused write can leave the cursor moved.
  if ((m_alignment > 1 || m_type == eBuffer_Wrap) && !AlignPosition()) return eBufferStatus_NoRoom;
  int32_t width = value.Width(dataType);
  if (width < 0) return eBufferStatus_BadType;
  // The common case: a number that fits before the end (on a wrap buffer, strictly before: a
  // write that reaches the end wraps the cursor).
  int32_t room = m_size - m_position;
  // room is negative when the cursor stands past the end, so that case also goes to
  // StoreAtPosition, as do texts, growth and wrapping.
  if (!value.text && (room > width || (room == width && m_type != eBuffer_Wrap))) {
    uint8_t* at = m_data + m_position;
    switch (width) {  // fixed-size copies the compiler turns into single stores
      case 1: *at = value.bytes[0]; break;
      case 2: __builtin_memcpy(at, value.bytes, 2); break;
      case 4: __builtin_memcpy(at, value.bytes, 4); break;
      default: __builtin_memcpy(at, value.bytes, 8); break;
    }
    m_position += width;
    if (m_position > m_usedSize) m_usedSize = m_position;
    return eBufferStatus_Ok;
  }
  return StoreAtPosition(dataType, value.Data(), width);
}

bool IBuffer::Write(int32_t dataType, const void* data) {
  int32_t width = Buffer_DataTypeSize(dataType);
  if (width == 0 || !data) return false;
  BufferValue v{};
  memcpy(v.bytes, data, size_t(width));
  return Write(dataType, v) == eBufferStatus_Ok;
}

bool IBuffer::WriteString(const char* text) {
  return Write(eBuffer_String, BufferValue::FromText(text ? text : "\x04")) == eBufferStatus_Ok;
}

// A bulk append for bytes: it neither aligns nor wraps the cursor. The bytes must not lie in this
// buffer when it may grow, because Reallocate releases the old block before they are copied.
int32_t IBuffer::WriteRaw(int32_t dataType, const void* bytes, int32_t count) {
  if (dataType != eBuffer_U8) return eBufferStatus_Unsupported;
  if (count <= 0 || !bytes) return eBufferStatus_Ok;
  int64_t end = int64_t(m_position) + count;
  if (end > m_size) {
    if (!IsGrow()) return eBufferStatus_NoRoom;
    // Size 100 with an end of 130 grows to 200, and with an end of 500 to 500. If doubling would
    // pass INT32_MAX, the exact end is used.
    int64_t grown = int64_t(m_size) * 2;
    if (grown < end) grown = end;
    if (grown > INT32_MAX) grown = end;
    if (end > INT32_MAX || !Reallocate(int32_t(grown), grown)) return eBufferStatus_NoRoom;
  }
  memcpy(m_data + m_position, bytes, size_t(count));
  m_position = int32_t(end);
  RaiseUsedSize(end);
  return eBufferStatus_Ok;
}

// ---- typed reads ----------------------------------------------------------------------------

namespace {
void SetInt32(RValue* out, int32_t v) {
  // Clears all 64 bits before the lower half is set. Neither setter releases what out held before.
  out->v64 = 0;
  out->v32 = v;
  out->flags = 0;
  out->kind = VALUE_INT32;
}
void SetInt64(RValue* out, int64_t v) {
  out->v64 = v;
  out->flags = 0;
  out->kind = VALUE_INT64;
}

void Decode(int32_t dataType, const uint8_t* b, RValue* out) {
  switch (dataType) {
    case eBuffer_U8: SetInt32(out, b[0]); break;
    case eBuffer_S8: SetInt32(out, int8_t(b[0])); break;
    case eBuffer_U16: SetInt32(out, int32_t(LoadLE(b, 2))); break;
    case eBuffer_S16: SetInt32(out, int16_t(LoadLE(b, 2))); break;
    // Widened to 64 bits because the upper half of the range does not fit int32_t: four bytes of
    // 0xFF give 4294967295, not -1.
    case eBuffer_U32: SetInt64(out, int64_t(LoadLE(b, 4))); break;
    case eBuffer_S32: SetInt32(out, int32_t(uint32_t(LoadLE(b, 4)))); break;
    case eBuffer_F16: out->SetReal(Buffer_HalfToFloat(uint16_t(LoadLE(b, 2)))); break;
    case eBuffer_F32: {
      float f;
      memcpy(&f, b, 4);
      out->SetReal(f);
      break;
    }
    case eBuffer_F64: {
      double d;
      memcpy(&d, b, 8);
      out->SetReal(d);
      break;
    }
    case eBuffer_Bool: SetInt32(out, b[0]); break;
    // Values from 2^63 up come out negative, as the result is signed.
    case eBuffer_U64: SetInt64(out, int64_t(LoadLE(b, 8))); break;
    default: out->SetReal(0); break;
  }
}

// The text from `offset` to the first zero byte or the end of `size`.
void TextAt(const uint8_t* data, int32_t size, int32_t offset, RValue* out, int32_t* length) {
  int32_t avail = offset < size ? size - offset : 0;
  const void* zero = avail ? memchr(data + offset, 0, size_t(avail)) : nullptr;
  int32_t n = zero ? int32_t(static_cast<const uint8_t*>(zero) - (data + offset)) : avail;
  // Unlike the number setters, this releases the old content of out before replacing it.
  RValue::FreeIfOwning(*out);
  out->pString = SharedString::Create(reinterpret_cast<const char*>(data + offset), size_t(n));
  out->flags = 0;
  out->kind = VALUE_STRING;
  if (length) *length = n;
}
}  // namespace

void IBuffer::ReadTextAtPosition(RValue* out) {
  int32_t n = 0;
  TextAt(m_data, m_size, m_position, out, &n);
  // The extra 1 steps over the terminator. A text that ran to the end without one leaves the
  // cursor past the end, so the next read on a buffer that does not wrap fails.
  int64_t p = int64_t(m_position) + n + 1;
  m_position = int32_t(p > INT32_MAX ? INT32_MAX : p);
}

bool IBuffer::LoadAtPosition(int32_t width, uint8_t* out) {
  if (IsWrap()) {
    for (int32_t i = 0; i < width; ++i) {
      out[i] = m_data[m_position++];
      if (m_position >= m_size) {
        m_position = 0;
        m_wrapPhase = int32_t((int64_t(m_wrapPhase) + m_size) % m_alignment);
      }
    }
    return true;
  }
  // On failure the cursor stays and out is not written; the wrapping path above cannot fail.
  if (int64_t(m_position) + width > m_size) return false;
  memcpy(out, m_data + m_position, size_t(width));
  m_position += width;
  return true;
}

int32_t IBuffer::Read(int32_t dataType, RValue* out) {
  // The two failures differ by value, not by status: an unknown type leaves this 0, while a read
  // past the end gives kBufferReadFailed.
  out->SetReal(0);
  if (!AlignPosition() || (m_position >= m_size && !IsWrap())) {
    out->SetReal(kBufferReadFailed);
    return eBufferStatus_BadType;
  }
  if (!ValidType(dataType)) return eBufferStatus_BadType;
  if (IsTextType(dataType)) {
    ReadTextAtPosition(out);
    return eBufferStatus_Ok;
  }
  uint8_t b[8];
  if (!LoadAtPosition(kWidths[dataType], b)) {
    out->SetReal(kBufferReadFailed);
    return eBufferStatus_BadType;
  }
  Decode(dataType, b, out);
  return eBufferStatus_Ok;
}

bool IBuffer::Read(int32_t dataType, void* out) {
  int32_t width = Buffer_DataTypeSize(dataType);
  if (width == 0 || !out) return false;
  // Saved before aligning, so a failed read also undoes the step alignment took; the read into an
  // RValue leaves the cursor aligned.
  int32_t saved = m_position, savedPhase = m_wrapPhase;
  uint8_t b[8];
  if (!AlignPosition() || (m_position >= m_size && !IsWrap()) || !LoadAtPosition(width, b)) {
    m_position = saved;
    m_wrapPhase = savedPhase;
    return false;
  }
  memcpy(out, b, size_t(width));
  return true;
}

char* IBuffer::ReadString() {
  // A text without a zero byte before the end gives null and is not cut short. The returned copy
  // belongs to the caller and comes from the memory manager.
  if (!AlignPosition() || m_position >= m_size) return nullptr;
  const void* zero = memchr(m_data + m_position, 0, size_t(m_size - m_position));
  if (!zero) return nullptr;
  size_t n = size_t(static_cast<const uint8_t*>(zero) - (m_data + m_position));
  auto* text = static_cast<char*>(MM_ALLOC(n + 1, false));
  if (!text) return nullptr;  // the position stays
  memcpy(text, m_data + m_position, n + 1);
  m_position += int32_t(n + 1);
  return text;
}

uint64_t IBuffer::BytesLeft() const {
  // A cursor past the end counts as 0, where the plain difference would turn into a huge unsigned
  // number.
  return m_position < m_size ? uint64_t(m_size - m_position) : 0;
}

// ---- peek and poke --------------------------------------------------------------------------

void IBuffer::Peek(int32_t offset, int32_t dataType, RValue* out) {
  // A negative or too large offset leaves out as it was, so the caller sets its own default first.
  // With a width of 0, an offset equal to m_size still passes and reads as an empty text.
  if (offset < 0) return;
  int32_t width = Buffer_DataTypeSize(dataType);
  if (IsWrap()) {
    offset = WrapOffset(offset);
  } else if (int64_t(offset) > int64_t(m_size) - width) {
    return;
  }
  if (IsTextType(dataType)) {
    TextAt(m_data, m_size, offset, out, nullptr);
    return;
  }
  if (width == 0) {
    out->SetReal(0);
    return;
  }
  uint8_t b[8];
  // The modulo matters on a wrap buffer: 4 bytes at 9 of 10 come from 9, 0, 1 and 2. Elsewhere the
  // range check already kept the sum below m_size.
  for (int32_t i = 0; i < width; ++i) b[i] = m_data[(offset + int64_t(i)) % m_size];
  Decode(dataType, b, out);
}

void IBuffer::Poke(int32_t offset, int32_t dataType, const BufferValue& value) {
  // Refusals are silent and nothing is stored. Poke does not grow a buffer, whatever its kind.
  if (offset < 0 || !ValidType(dataType)) return;
  int32_t width = value.Width(dataType);
  if (width < 0) return;
  if (IsWrap()) {
    offset = WrapOffset(offset);
  } else if (width == 1 ? offset >= m_size : int64_t(offset) > int64_t(m_size) - width) {
    return;
  }
  RaiseUsedSize(int64_t(offset) + width);
  const uint8_t* src = value.Data();
  if (!IsWrap()) {
    if (width > 0) memcpy(m_data + offset, src, size_t(width));
    return;
  }
  for (int32_t i = 0; i < width; ++i) m_data[(offset + int64_t(i)) % m_size] = src[i];
}

// ---- bytes ----------------------------------------------------------------------------------

int32_t IBuffer::WriteBytes(const void* source, int32_t count, int32_t elementSize) {
  if (!source) return 0;
  int64_t n = int64_t(count) * elementSize;
  int32_t start = m_position;
  if (n <= 0) {
    // Writing nothing still raises the used size to the cursor, for instance after a seek forward.
    RaiseUsedSize(start);
    return 0;
  }
  if (n > INT32_MAX) return 0;
  const auto* src = static_cast<const uint8_t*>(source);
  if (IsWrap()) {
    WrapPosition();
    int64_t left = n;
    // More bytes than the buffer holds go round again and overwrite the earlier ones: 25 bytes
    // into a buffer of 10 leave the last 10.
    while (left > 0) {
      int32_t piece = int32_t(left < m_size - m_position ? left : m_size - m_position);
      memcpy(m_data + m_position, src, size_t(piece));
      src += piece;
      left -= piece;
      RaiseUsedSize(int64_t(m_position) + piece);
      m_position = (m_position + piece) % m_size;
    }
    return int32_t(n);
  }
  if (IsGrow()) {
    // GrowToFit makes the size end exactly with the data. If the cursor stood past the old end,
    // the gap reads as zero.
    if (!GrowToFit(start + n)) return 0;
  } else {
    if (m_size < 1 || start >= m_size) return 0;
    // Takes what fits and returns that count, where a typed write refuses the whole value: 12
    // bytes with 8 left store 8.
    if (n > m_size - start) n = m_size - start;
  }
  memcpy(m_data + start, src, size_t(n));
  m_position = int32_t(start + n);
  RaiseUsedSize(m_position);
  return int32_t(n);
}

int32_t IBuffer::ReadBytes(void* destination, int32_t count, int32_t elementSize) {
  int64_t n = int64_t(count) * elementSize;
  if (!destination || n <= 0) return 0;
  // A request this large is cut down, whereas WriteBytes refuses it.
  if (n > INT32_MAX) n = INT32_MAX;
  auto* dst = static_cast<uint8_t*>(destination);
  if (IsWrap()) {
    WrapPosition();
    int64_t left = n;
    while (left > 0) {
      int32_t piece = int32_t(left < m_size - m_position ? left : m_size - m_position);
      memcpy(dst, m_data + m_position, size_t(piece));
      dst += piece;
      left -= piece;
      m_position = (m_position + piece) % m_size;
    }
    return int32_t(n);
  }
  if (m_position >= m_size) return 0;
  if (n > m_size - m_position) n = m_size - m_position;
  memcpy(dst, m_data + m_position, size_t(n));
  m_position += int32_t(n);
  return int32_t(n);
}

// ---- fast buffers ---------------------------------------------------------------------------

int32_t Buffer_Fast::Write(int32_t dataType, const BufferValue& value) {
  if (dataType != eBuffer_U8) return eBufferStatus_Unsupported;
  if (m_position >= m_size) return eBufferStatus_NoRoom;
  m_data[m_position++] = value.bytes[0];
  if (m_position > m_usedSize) m_usedSize = m_position;
  return eBufferStatus_Ok;
}

int32_t Buffer_Fast::Read(int32_t dataType, RValue* out) {
  out->SetReal(0);
  if (dataType != eBuffer_U8) return eBufferStatus_Unsupported;
  if (m_position >= m_size) return eBufferStatus_NoRoom;
  // SetReal above made out a real, so storing the number is enough. The byte arrives as a real
  // here, while IBuffer::Read gives an int32, and a read past the end leaves 0.
  out->val = m_data[m_position++];
  return eBufferStatus_Ok;
}

void Buffer_Fast::Peek(int32_t offset, int32_t dataType, RValue* out) {
  // Out of range reads as 0 here, where IBuffer::Peek would leave out untouched.
  out->SetReal(0);
  if (dataType == eBuffer_U8 && offset >= 0 && offset < m_size) out->val = m_data[offset];
}

void Buffer_Fast::Poke(int32_t offset, int32_t dataType, const BufferValue& value) {
  if (dataType != eBuffer_U8 || offset < 0 || offset >= m_size) return;
  if (offset + 1 > m_usedSize) m_usedSize = offset + 1;
  m_data[offset] = value.bytes[0];
}

bool Buffer_Fast::Write(int32_t dataType, const void* data) {
  return dataType == eBuffer_U8 && data &&
         Write(dataType, BufferValue::FromInteger(eBuffer_U8, *static_cast<const uint8_t*>(data))) ==
             eBufferStatus_Ok;
}

bool Buffer_Fast::Read(int32_t dataType, void* out) {
  if (dataType != eBuffer_U8 || !out || m_position >= m_size) return false;
  *static_cast<uint8_t*>(out) = m_data[m_position++];
  return true;
}

// ---- copies between buffers and memory ------------------------------------------------------

namespace {
// Steps 2 and 3 of both copies: the source range (clamped, or wrapping) and the count.
struct SourceRange {
  int32_t offset;
  int64_t count;
  // True only when the range passes the end, so a wrapping source that fits is still copied in one
  // move.
  bool wraps;
};

// A negative count means the whole length. With length 10, offset 15 and count 5, a plain source
// gives the last byte alone. A wrapping source at -3 starts at 7 and runs past the end; its count
// is not limited, so the source may repeat. sourceLength must be at least 1, which both callers
// check.
SourceRange ClampSource(int32_t sourceLength, int32_t sourceOffset, int32_t count, bool wraps) {
  SourceRange r{};
  int64_t c = count < 0 ? sourceLength : count;
  if (wraps) {
    int64_t o = sourceOffset % int64_t(sourceLength);
    if (o < 0) o += sourceLength;
    r.offset = int32_t(o);
    r.wraps = o + c > sourceLength;
  } else {
    int32_t o = sourceOffset < 0 ? 0 : (sourceOffset > sourceLength - 1 ? sourceLength - 1 : sourceOffset);
    r.offset = o;
    if (c > sourceLength - o) c = sourceLength - o;
  }
  r.count = c;
  return r;
}

// Step 4 for a destination of `size` bytes that does not grow: the start (taken modulo the
// size when it wraps, the wrap kept only when the bytes pass the end) and the count clipped to
// fit. False when nothing can be copied.
bool PlaceInDestination(int32_t size, int32_t offset, bool wraps, int64_t& dst, int64_t& count,
                        bool& wrapping) {
  if (size < 1) return false;
  // Starts from the signed offset, not from dst, which the callers have already raised to 0. Size
  // 10, offset 12 and count 9 start at 2 and wrap, with the count unchanged.
  if (wraps) {
    int64_t o = offset % int64_t(size);
    dst = o < 0 ? o + size : o;
    wrapping = dst + count > size;
    return true;
  }
  if (dst >= size) return false;
  if (count > size - dst) count = size - dst;
  return true;
}

// Step 6: pieces bounded by both ends, each end wrapping to 0.
int32_t CopyPieces(uint8_t* dst, int32_t dstLength, int32_t dstOffset, const uint8_t* src,
                   int32_t srcLength, int32_t srcOffset, int64_t count, IBuffer* raiseUsed) {
  // Both offsets must start inside their lengths. From 4 in a source of 6 to 8 in a destination of
  // 10, 5 bytes go as a piece of 2, then a piece of 3 from 0 to 0, and 3 is returned.
  int64_t left = count;
  while (left > 0) {
    int64_t piece = left;
    if (piece > dstLength - dstOffset) piece = dstLength - dstOffset;
    if (piece > srcLength - srcOffset) piece = srcLength - srcOffset;
    memmove(dst + dstOffset, src + srcOffset, size_t(piece));
    left -= piece;
    dstOffset += int32_t(piece);
    srcOffset += int32_t(piece);
    // Raised before the modulo below, so a piece that ends exactly at the end counts as the full
    // size and not as 0.
    if (raiseUsed) raiseUsed->RaiseUsedSize(dstOffset);
    dstOffset %= dstLength;
    srcOffset %= srcLength;
  }
  return dstOffset;
}
}  // namespace

int32_t Buffer_CopyIn(IBuffer* buffer, const uint8_t* source, int32_t sourceLength,
                      int32_t sourceOffset, int32_t count, int32_t destinationOffset, bool grow,
                      bool destinationWraps, bool sourceWraps) {
  if (!buffer || !source || sourceLength < 1) return -1;
  SourceRange s = ClampSource(sourceLength, sourceOffset, count, sourceWraps);
  int64_t dst = destinationOffset > 0 ? destinationOffset : 0;
  int64_t c = s.count;
  bool dstWrapping = false;
  if (grow && buffer->Type() == eBuffer_Grow) {
    // An end past INT32_MAX is passed as -1, which Resize refuses, so it takes the same way out as
    // a failed allocation. Growth here is exact, without spare room.
    if (dst + c > buffer->Size() && buffer->Resize(int32_t(dst + c > INT32_MAX ? -1 : dst + c)) < 0)
      return -1;
  } else if (!PlaceInDestination(buffer->Size(), destinationOffset, destinationWraps, dst, c,
                                  dstWrapping)) {
    return -1;
  }
  if (c <= 0) return int32_t(dst);
  if (!dstWrapping && !s.wraps) {
    memmove(buffer->Data() + dst, source + s.offset, size_t(c));
    dst += c;
    buffer->RaiseUsedSize(dst);
    // The offset after the last byte, which can equal the size; the piecewise path returns it
    // folded to 0 in that case.
    return int32_t(dst);
  }
  return CopyPieces(buffer->Data(), buffer->Size(), int32_t(dst), source, sourceLength, s.offset,
                    c, buffer);
}

// Follows the same steps as Buffer_CopyIn for plain memory: the destination cannot grow, so the
// count is clipped or wrapped, and there is no used size to raise.
int32_t Buffer_CopyOut(uint8_t* destination, int32_t destinationLength, const uint8_t* source,
                       int32_t sourceLength, int32_t sourceOffset, int32_t count,
                       int32_t destinationOffset, bool destinationWraps, bool sourceWraps) {
  if (!destination || !source || destinationLength < 1 || sourceLength < 1) return -1;
  SourceRange s = ClampSource(sourceLength, sourceOffset, count, sourceWraps);
  int64_t dst = destinationOffset > 0 ? destinationOffset : 0;
  int64_t c = s.count;
  bool dstWrapping = false;
  if (!PlaceInDestination(destinationLength, destinationOffset, destinationWraps, dst, c, dstWrapping))
    return -1;
  if (c <= 0) return int32_t(dst);
  if (!dstWrapping && !s.wraps) {
    memmove(destination + dst, source + s.offset, size_t(c));
    return int32_t(dst + c);
  }
  return CopyPieces(destination, destinationLength, int32_t(dst), source, sourceLength, s.offset,
                    c, nullptr);
}
