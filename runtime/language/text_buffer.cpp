#include "runtime/language/text_buffer.h"

#include "runtime/core/memory.h"
#include "runtime/language/utf8.h"

TextBuffer::TextBuffer(size_t reserve) : m_len(0), m_cap(reserve < 16 ? 16 : reserve + 1) {
  m_data = static_cast<char*>(MM_ALLOC(m_cap, false));
}

TextBuffer::~TextBuffer() { MM_FREE(m_data); }

void TextBuffer::Grow(size_t need) {
  size_t cap = m_cap * 2;
  if (cap < need) cap = need;
  m_data = static_cast<char*>(MM_REALLOC(m_data, cap));
  m_cap = cap;
}

void TextBuffer::AppendCodePoint(uint32_t c) {
  char* p = Extend(4);
  char* q = p;
  UTF8_EncodeChar(&q, c);
  Commit(size_t(q - p));
}

void TextBuffer::ToValue(RValue& v) const { Text_SetString(v, m_data, m_len); }

void Text_SetString(RValue& v, const char* text, size_t n) {
  SharedString* s = SharedString::Create(text, n);
  RValue::FreeIfOwning(v);
  v.pString = s;
  v.flags = 0;
  v.kind = VALUE_STRING;
}
