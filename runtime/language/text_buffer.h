// A growable byte buffer from the memory manager for building result texts: it reserves what
// the caller knows it needs and grows to twice its size, or to the size needed when doubling is
// not enough. It always keeps room for a terminator, and never grows past what a string record
// can hold (that reports "text is too long"). When the memory manager has no block for it, the
// text stays what it was and that is reported once ("no memory for a text of N bytes").
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/core/value.h"

// The longest text a string record can hold, in bytes.
constexpr uint64_t kMaxStringBytes = 0x7FFFFFFEull;

class TextBuffer {
 public:
  explicit TextBuffer(size_t reserve = 256);
  ~TextBuffer();
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  // False when the text could not grow that far (reported once; later appends do nothing).
  bool Reserve(size_t extra) {
    if (extra < m_cap - m_len) return true;  // m_len < m_cap whenever there is a block
    return Grow(extra);
  }
  void Append(const char* s, size_t n) {
    if (!Reserve(n)) return;
    memcpy(m_data + m_len, s, n);
    m_len += n;
  }
  void Append(const char* s) { Append(s, strlen(s)); }
  void AppendChar(char c) {
    if (!Reserve(1)) return;
    m_data[m_len++] = c;
  }
  // Appends the UTF-8 form of a code point.
  void AppendCodePoint(uint32_t c);
  void Truncate(size_t len) {
    if (len < m_len) m_len = len;
  }
  // Makes room for n bytes at the end and returns where they go (null when it cannot grow);
  // Commit(n) then counts them.
  char* Extend(size_t n) { return Reserve(n) ? m_data + m_len : nullptr; }
  void Commit(size_t n) { m_len += n; }

  size_t Length() const { return m_len; }
  const char* Data() const { return m_data ? m_data : ""; }
  // The text with a terminator written after it (valid until the next append).
  const char* CStr() {
    if (!m_data) return "";
    m_data[m_len] = '\0';
    return m_data;
  }
  // Makes v a new string value holding the text (any old payload released). The buffer's block
  // becomes the string's text when it is not much larger than the text; the buffer is then
  // empty. Without memory for the string, v stays as it was and that is reported.
  void ToValue(RValue& v);

 private:
  bool Grow(size_t extra);
  char* m_data;  // null (with m_cap 0) when no block could be had
  size_t m_len;
  size_t m_cap;
  bool m_failed = false;
};

// Makes v a new string value holding n bytes of text (a terminator is added); without memory
// for it v stays as it was, and "no memory for a text of N bytes" is reported.
void Text_SetString(RValue& v, const char* text, size_t n);
