#include "runtime/language/text_buffer.h"

#include "runtime/code/error.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/utf8.h"

TextBuffer::TextBuffer(size_t reserve) : m_len(0), m_cap(reserve < 16 ? 16 : reserve + 1) {
  m_data = static_cast<char*>(MM_ALLOC(m_cap, false));
  // A reservation is only a guess of the size: without it the buffer starts small.
  if (!m_data && m_cap > 16) m_data = static_cast<char*>(MM_ALLOC(m_cap = 16, false));
  if (!m_data) m_cap = 0;
}

TextBuffer::~TextBuffer() { MM_FREE(m_data); }

bool TextBuffer::Grow(size_t extra) {
  if (m_failed) return false;
  if (extra > kMaxStringBytes || m_len + extra > kMaxStringBytes) {
    m_failed = true;
    Error_Report("text is too long");
    return false;
  }
  size_t need = m_len + extra + 1;
  size_t cap = m_cap * 2;
  if (cap < need) cap = need;
  if (cap > kMaxStringBytes + 1) cap = kMaxStringBytes + 1;
  // A fresh block and a copy of the used part only: nothing past the text needs clearing.
  char* data = static_cast<char*>(MM_ALLOC(cap, false));
  if (!data) {
    m_failed = true;
    Error_Report("no memory for a text of %zu bytes", need - 1);
    return false;
  }
  if (m_len) memcpy(data, m_data, m_len);
  MM_FREE(m_data);
  m_data = data;
  m_cap = cap;
  return true;
}

void TextBuffer::AppendCodePoint(uint32_t c) {
  char* p = Extend(4);
  if (p == nullptr) return;
  char* q = p;
  UTF8_EncodeChar(&q, c);
  Commit(size_t(q - p));
}

void TextBuffer::ToValue(RValue& v) {
  if (!m_data || m_cap > 2 * (m_len + 1) + 64) {  // mostly unused: give the string a block of its size
    Text_SetString(v, Data(), m_len);
    return;
  }
  // The record takes over the block; records free their text through the memory manager.
  SharedString* s = SharedString::Create(nullptr, 0);
  if (!s) {
    Error_Report("no memory for a text of %zu bytes", m_len);
    return;
  }
  m_data[m_len] = '\0';
  s->text = m_data;
  s->length = int32_t(m_len);
  RValue::FreeIfOwning(v);
  v.pString = s;
  v.flags = 0;
  v.kind = VALUE_STRING;
  m_data = static_cast<char*>(MM_ALLOC(16, false));
  m_cap = m_data ? 16 : 0;
  m_len = 0;
}

void Text_SetString(RValue& v, const char* text, size_t n) {
  SharedString* s = SharedString::Create(text, n);
  if (!s) {
    Error_Report("no memory for a text of %zu bytes", n);
    return;
  }
  RValue::FreeIfOwning(v);
  v.pString = s;
  v.flags = 0;
  v.kind = VALUE_STRING;
}
