// Conversions of values, their text form and the parsing both use.
#pragma once
#include <climits>
#include <cstdint>

#include "runtime/core/value.h"

uint32_t RValue_ToHash(const RValue* v);
// The text of a string value (null for a null record).
inline const char* RValue_StringText(const RValue* v) {
  return v->pString ? v->pString->text : nullptr;
}
// The x86-64 truncation of a double: NaN and values outside the range give the "integer
// indefinite" (the lowest value).
inline int64_t Real_TruncInt64(double d) {
  if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0)) return INT64_MIN;
  return int64_t(d);
}
inline int32_t Real_TruncInt32(double d) {
  if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
  return int32_t(d);
}
// A real to int32 for geometry (pixel positions, sizes, cell indices): truncated toward zero,
// held at the nearer end of the int32 range past it, NaN 0. A position past the range's end so
// stays past every drawn pixel on its side.
inline int32_t Real_ClampInt32(double d) {
  if (!(d > -2147483648.0)) return d == d ? INT32_MIN : 0;
  if (!(d < 2147483647.0)) return INT32_MAX;
  return int32_t(d);
}
void* RValue_ToPointer(const RValue* v);
const char* RValue_KindName(const RValue* v);

// Memory-manager helpers of the text form and the builtins that build texts.
void* Code_Alloc(uint64_t size);
void Code_Free(void* block);
void* Code_ReAlloc(void* block, uint64_t size);

// ---- text form ------------------------------------------------------------------------------
// Appends the text form of value at position into a growable memory-manager buffer (null with
// capacity 0 to start); the buffer grows to max(2 x capacity, needed + 1). Always terminated.
void RValue_AppendText(int& position, char*& buffer, int& capacity, const RValue* value);

// The text form of one value in a memory-manager block of its own (`reserve` bytes to start,
// growing as RValue_AppendText grows it), freed with the holder however the code that holds it
// ends: the text form and whatever the caller makes of it next both report when memory runs
// out, and the report unwinds through here. A text that could not be made has been reported;
// with reports quiet it reads empty (or cut short).
class ValueText {
 public:
  explicit ValueText(const RValue* value, int reserve = 256);
  ValueText(const ValueText&) = delete;
  ValueText& operator=(const ValueText&) = delete;
  const char* Text() const { return m_block.data ? m_block.data : ""; }
  int Length() const { return m_length; }

 private:
  struct Block {
    char* data = nullptr;
    ~Block() { Code_Free(data); }
  } m_block;  // a member, so that it is freed when the constructor's text form reports
  int m_length = 0;
};

// A growing text: capacity x 3/2 (n + 1 when empty), raised to (n + 1 + length) x 3/2 when that
// is still too small. Memory-manager data, freed with the builder (a report that unwinds through
// it included) or by Free.
struct TextBuilder {
  char* data = nullptr;
  int capacity = 0;
  int length = 0;

  TextBuilder() = default;
  TextBuilder(const TextBuilder&) = delete;
  TextBuilder& operator=(const TextBuilder&) = delete;
  ~TextBuilder() { Free(); }

  // Makes room for n more bytes (plus the terminator) and returns the write position.
  char* Reserve(int n);
  void Append(const char* text);
  void Append(const char* text, int n);
  // Builds the text form of value in a fresh 256-byte buffer and appends it.
  void AppendValue(const RValue* value);
  const char* Text() const { return data ? data : ""; }
  // Frees the data and clears capacity and length.
  void Free();
};


// Parsing used by the conversions and comparisons ("0b" binary, "ref " prefix for reals).
bool Text_ParseReal(const char* text, double* out);
bool Text_ParseInt64(const char* text, int64_t* out);
bool Text_ParseBool(const char* text, bool* out);
