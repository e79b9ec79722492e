// IBuffer: the runtime's binary buffer. A block of bytes with a type, an alignment, a cursor and
// a used size, read and written as typed little-endian values. Scripts reach buffers by index
// through the buffer table (buffer_table.h); the runtime also builds them directly for files,
// game saves, archives, network packets and the binary form of values.
//
// Buffer types and what happens at the end of the buffer:
//   0 fixed   writes stop (typed) or are clipped (bytes) at the size
//   1 grow    writes enlarge the buffer (typed writes double the size, byte writes fit it)
//   2 wrap    the cursor and copies wrap to offset 0
//   3 fast    like fixed, typed access only for data type 1 (Buffer_Fast)
//   4 vbuffer exactly like fixed
// A wrap buffer of size 0 has nothing to wrap over and behaves as an empty fixed buffer.
//
// Invariants: 0 <= used size <= size <= INT32_MAX; position >= 0 (it may lie past the size: a
// later read fails, a later grow write grows); an owned block holds at least size + alignment
// bytes, so the aligned data always has `size` bytes behind it. Typed reads and writes align
// the position to the alignment in stream terms (see wrap phase below); Peek, Poke, Fill and
// the byte routines ignore the alignment.
//
// Threads: a buffer has no lock. Scripts use buffers on the main thread; a job thread may fill
// a buffer it has just created before handing it over. The reference count is a plain integer
// changed on the main thread.
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"
#include "runtime/core/value.h"

enum : int32_t {
  eBuffer_Fixed = 0,
  eBuffer_Grow = 1,
  eBuffer_Wrap = 2,
  eBuffer_Fast = 3,
  eBuffer_VBuffer = 4,
};

// Data types of the typed operations (script constants buffer_u8 ... buffer_text).
enum : int32_t {
  eBuffer_U8 = 1,
  eBuffer_S8 = 2,
  eBuffer_U16 = 3,
  eBuffer_S16 = 4,
  eBuffer_U32 = 5,
  eBuffer_S32 = 6,
  eBuffer_F16 = 7,
  eBuffer_F32 = 8,
  eBuffer_F64 = 9,
  eBuffer_Bool = 10,
  eBuffer_String = 11,  // the bytes and a terminating zero
  eBuffer_U64 = 12,
  eBuffer_Text = 13,    // the bytes without terminator
};

// Status of the typed operations.
enum : int32_t {
  eBufferStatus_Ok = 0,
  eBufferStatus_BadType = -1,     // bad data type, missing text, or (Read) past the end
  eBufferStatus_NoRoom = -2,      // the end of a fixed, fast or vertex buffer; growth past 2 GiB
  eBufferStatus_Unsupported = -4, // data type not served by a fast buffer
};
// The real a failed read leaves in its out value.
constexpr double kBufferReadFailed = -3.0;

// Width in bytes of a data type; 0 for 11, 13 and anything outside 1-13.
inline int32_t Buffer_DataTypeSize(int32_t dataType) {
  constexpr int8_t kWidths[14] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0};
  return dataType >= 1 && dataType <= 13 ? kWidths[dataType] : 0;
}

// Binary16 conversion of data type 7: round half up at mantissa bit 13, subnormals shifted,
// overflow to infinity (a quiet NaN stays a NaN); widening is exact.
uint16_t Buffer_FloatToHalf(float value);
float Buffer_HalfToFloat(uint16_t half);

// One value ready to be stored: the little-endian bytes of a fixed-width type, or the text of
// types 11 and 13. Binding code fills it from a script value (buffer_builtins.cpp); engine code
// from native values with the helpers below.
struct BufferValue {
  uint8_t bytes[8];
  const char* text;  // types 11 and 13; null = no text (those writes then fail)
  int32_t textLength;

  // Integer types (1-6, 10, 12) keep the low bytes; float types (7-9) convert.
  static BufferValue FromInteger(int32_t dataType, int64_t value) {
    if (dataType >= eBuffer_F16 && dataType <= eBuffer_F64) return FromReal(dataType, double(value));
    if (dataType == eBuffer_Bool) value = value != 0;
    return Raw(uint64_t(value));
  }
  static BufferValue FromReal(int32_t dataType, double value);
  static BufferValue FromText(const char* text);
  // The stored width for the data type: its table width, text length + 1 for 11, text length
  // for 13; -1 when the type is outside 1-13 or a text type has no text.
  int32_t Width(int32_t dataType) const {
    if (dataType == eBuffer_String || dataType == eBuffer_Text) {
      if (!text) return -1;
      return dataType == eBuffer_String ? textLength + 1 : textLength;
    }
    int32_t w = Buffer_DataTypeSize(dataType);
    return w ? w : -1;
  }
  const uint8_t* Data() const { return text ? reinterpret_cast<const uint8_t*>(text) : bytes; }

  // The eight bytes of a value, least significant first.
  static BufferValue Raw(uint64_t bits) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "values are stored little-endian");
    BufferValue v;
    __builtin_memcpy(v.bytes, &bits, 8);
    v.text = nullptr;
    v.textLength = 0;
    return v;
  }
};

class IBuffer {
 public:
  SW_ENGINE_ALLOC

  // A zero-filled buffer of `size` bytes. The alignment is the smallest power of two not below
  // the argument for arguments 1-512; larger and smaller ones are first masked with 511 (so 1024
  // gives 1 and 600 gives 128). When the memory manager cannot give the block the buffer is
  // empty (size 0).
  IBuffer(int32_t size, int32_t type, int32_t alignment);
  // An empty grow buffer with no memory (buffer_load and base64 decoding size it to their data).
  IBuffer();
  virtual ~IBuffer();
  IBuffer(const IBuffer&) = delete;
  IBuffer& operator=(const IBuffer&) = delete;

  // Replaces the contents with `memory` used in place (not aligned); with `owns` the buffer
  // frees it (a memory-manager block). Position, used size and phase become 0.
  void InitOver(void* memory, int32_t size, int32_t type, int32_t alignment, bool owns);
  void InitEmpty();

  // ---- typed access at the cursor -------------------------------------------------------------
  virtual int32_t Write(int32_t dataType, const BufferValue& value);
  // Kind of the result: int32 for types 1-4, 6 and 10, int64 for 5 and 12, real for 7-9, a new
  // string for 11 and 13. On failure the out value holds a real (-3 past the end, else 0).
  virtual int32_t Read(int32_t dataType, RValue* out);
  // Raw bytes at the cursor without alignment; data type 1 only (-4 otherwise). Non-grow
  // buffers refuse bytes that do not fit (-2); grow buffers grow to max(2 x size, needed).
  virtual int32_t WriteRaw(int32_t dataType, const void* bytes, int32_t count);
  // base 0 from the start (phase reset), 1 from the position (wrap buffers wrap, others stop at
  // 0), 2 back from the end (phase reset); other bases change nothing. Returns the position.
  int32_t Seek(int32_t base, int32_t offset);
  // Reads at an offset without alignment or cursor change; out is untouched when nothing could
  // be read.
  virtual void Peek(int32_t offset, int32_t dataType, RValue* out);
  // Writes at an offset without alignment or cursor change; never grows.
  virtual void Poke(int32_t offset, int32_t dataType, const BufferValue& value);

  // ---- bytes for other subsystems (no alignment) ---------------------------------------------
  // Writes count x elementSize bytes at the position; grow buffers grow to fit exactly, wrap
  // buffers continue at offset 0, others clip. Returns the bytes written.
  int32_t WriteBytes(const void* source, int32_t count, int32_t elementSize);
  int32_t ReadBytes(void* destination, int32_t count, int32_t elementSize);

  // ---- whole-range operations (buffer_range.cpp) ---------------------------------------------
  // Offsets and counts follow one rule each, stated at the operation; a negative count means
  // "to the end". None of them moves the position.
  // The used part's bytes [offset, offset + count) as a whole file in the save area.
  bool Save(const char* fileName, int32_t offset, int32_t count);
  // Reads a file (save area first, then bundle) and copies [sourceOffset, +count) of it to
  // destinationOffset. True whenever the file was read, even when nothing fitted.
  bool Load(const char* fileName, int32_t sourceOffset, int32_t count, int32_t destinationOffset);
  void Base64Encode(RValue* out, int32_t offset, int32_t count);
  bool Base64Decode(const char* text, int32_t destinationOffset, int32_t count);
  // Digests of [offset, offset + count) of the whole size (a wrap buffer's range wraps). Out is
  // untouched for a buffer of size 0.
  void MD5(RValue* out, int32_t offset, int32_t count);
  void SHA1(RValue* out, int32_t offset, int32_t count);
  void CRC32(RValue* out, int32_t offset, int32_t count);
  // New size (kept bytes copied, new ones zeroed); a position at or past it returns to 0.
  // Returns the used size, or -1 (nothing changed) for a negative size or no memory.
  int32_t Resize(int32_t newSize);
  void Copy(int32_t offset, int32_t count, IBuffer* destination, int32_t destinationOffset);
  // Repeats the value over [offset, offset + count): at alignment boundaries (stride <= 0) or
  // every stride bytes, each value cut to the stride; gaps zeroed when asked.
  void Fill(int32_t offset, int32_t count, int32_t dataType, const BufferValue& value,
            int32_t stride, bool zeroGaps);
  // A zlib stream of the used part's range; a new memory-manager block, or null.
  uint8_t* Compress(int32_t offset, int32_t count, int32_t* outLength);
  // Inflates the used part as one zlib stream (at most Buffer_DecompressLimit() bytes). Null
  // with a console line ("inflateInit failed..." or "inflate failed with error:...") on failure.
  uint8_t* Decompress(int32_t* outLength);

  // ---- the binary form of values (runtime/files/value_binary.cpp) -----------------------------
  // data points at one value of the type's width. False when it does not fit.
  virtual bool Write(int32_t dataType, const void* data);
  // Reads one value of the type's width into out. False, out untouched, past the end.
  virtual bool Read(int32_t dataType, void* out);
  // NUL-terminated text (data type 11); a null text is written as the one-character text 0x04.
  virtual bool WriteString(const char* text);
  // A new memory-manager copy of the next NUL-terminated text, or null (the position as it was)
  // when none is left or there is no memory for the copy.
  virtual char* ReadString();
  // Bytes between the position and the size; readers bound counts from hostile data by it.
  virtual uint64_t BytesLeft() const;

  // ---- state ------------------------------------------------------------------------------------
  uint8_t* Data() const { return m_data; }
  int32_t Size() const { return m_size; }
  int32_t Type() const { return m_type; }
  int32_t Alignment() const { return m_alignment; }
  int32_t Position() const { return m_position; }
  int32_t UsedSize() const { return m_usedSize; }
  // False for a buffer made with a size whose block the memory manager could not give.
  bool HasBlock() const { return m_block != nullptr; }
  // Raises the used size to `size` (never lowers it, never past the size).
  void RaiseUsedSize(int64_t size);
  // Pending asynchronous users; such a buffer cannot be deleted by script.
  int32_t refCount = 0;

 protected:
  bool IsWrap() const { return m_type == eBuffer_Wrap && m_size > 0; }
  bool IsGrow() const { return m_type == eBuffer_Grow; }
  // Rounds the position up to the alignment in stream terms and wraps it into the buffer on a
  // wrap buffer. False (position unchanged) when the aligned position would pass INT32_MAX.
  bool AlignPosition();
  // Grows a grow buffer by doubling (4 from 0) until `needed` bytes fit, at most to INT32_MAX.
  bool GrowByDoubling(int64_t needed);
  // Makes room for `needed` bytes (size set exactly), keeping spare capacity for later appends.
  bool GrowToFit(int64_t needed);
  // Stores width bytes at the position per the buffer's rules (the step shared by every typed
  // write). The position is aligned already.
  int32_t StoreAtPosition(int32_t dataType, const uint8_t* bytes, int32_t width);
  // Reads a text (types 11 and 13) at the position.
  void ReadTextAtPosition(RValue* out);
  // Copies width bytes at the position into out, wrapping on a wrap buffer; false past the end.
  bool LoadAtPosition(int32_t width, uint8_t* out);
  void WrapPosition();
  // Offsets taken modulo the size (wrap buffers only).
  int32_t WrapOffset(int64_t offset) const;
  // Replaces the block: min(old, new) bytes kept, the rest zeroed; capacity >= newSize.
  bool Reallocate(int32_t newSize, int64_t capacity);
  void FreeBlock();

  uint8_t* m_block = nullptr;     // owned block (null for an empty buffer)
  uint64_t m_allocated = 0;       // bytes in the block
  uint8_t* m_data = nullptr;      // the block's start rounded up to the alignment
  int32_t m_size = 0;
  int32_t m_alignment = 1;
  int32_t m_type = eBuffer_Grow;
  int32_t m_position = 0;
  int32_t m_usedSize = 0;
  // For a wrap buffer, the alignment phase of offset 0 in the endless stream the buffer stands
  // for: advanced by the size (mod alignment) at every forward wrap, so values stay aligned.
  int32_t m_wrapPhase = 0;
  bool m_ownsMemory = true;
};

// Buffer types 0, 1, 2 and 4.
class Buffer_Standard final : public IBuffer {
 public:
  using IBuffer::IBuffer;
};

// Buffer type 3: no alignment, no growth; typed access only for data type 1, one bounds test
// per byte. Reads give reals.
class Buffer_Fast final : public IBuffer {
 public:
  Buffer_Fast(int32_t size, int32_t alignment) : IBuffer(size, eBuffer_Fast, alignment) {}
  using IBuffer::Read;
  using IBuffer::Write;
  int32_t Write(int32_t dataType, const BufferValue& value) override;
  int32_t Read(int32_t dataType, RValue* out) override;
  void Peek(int32_t offset, int32_t dataType, RValue* out) override;
  void Poke(int32_t offset, int32_t dataType, const BufferValue& value) override;
  bool Write(int32_t dataType, const void* data) override;
  bool Read(int32_t dataType, void* out) override;
};

// Copies count bytes (all of the source when count < 0) from source[sourceOffset..] into the
// buffer at destinationOffset. With `grow` set a grow buffer is enlarged to fit; a wrapping
// destination or source continues at offset 0 when the bytes pass its end. Returns the offset
// after the last byte, or -1 when nothing can be copied.
int32_t Buffer_CopyIn(IBuffer* buffer, const uint8_t* source, int32_t sourceLength,
                      int32_t sourceOffset, int32_t count, int32_t destinationOffset, bool grow,
                      bool destinationWraps, bool sourceWraps);
// The mirror of Buffer_CopyIn into plain memory, never growing.
int32_t Buffer_CopyOut(uint8_t* destination, int32_t destinationLength, const uint8_t* source,
                       int32_t sourceLength, int32_t sourceOffset, int32_t count,
                       int32_t destinationOffset, bool destinationWraps, bool sourceWraps);

// Copies `count` elements of `size` bytes: element i from sourceOffset + i x sourceStride to
// destinationOffset + i x destinationStride. A grow destination first grows to hold the last
// element; a position outside a buffer wraps on a wrap buffer and otherwise ends the copy.
// The offsets are taken as they are (the caller turns negative ones into offsets from the end).
void Buffer_CopyStride(IBuffer* source, int32_t sourceOffset, int32_t size, int32_t sourceStride,
                       int32_t count, IBuffer* destination, int32_t destinationOffset,
                       int32_t destinationStride);

// The most IBuffer::Decompress produces (kInflateDefaultLimit unless changed).
int32_t Buffer_DecompressLimit();
void Buffer_SetDecompressLimit(int32_t bytes);
