#include "runtime/core/console.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "runtime/core/memory.h"

void TConsole::OutputV(const char* fmt, va_list ap) {
  char small[1024];
  va_list copy;
  va_copy(copy, ap);
  int n = vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return;
  if (size_t(n) < sizeof small) {
    Write(small, size_t(n));
    return;
  }
  std::vector<char> big(size_t(n) + 1);
  vsnprintf(big.data(), big.size(), fmt, ap);
  Write(big.data(), size_t(n));
}

void TConsole::Output(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  OutputV(fmt, ap);
  va_end(ap);
}

namespace {
// Workers, the collector's thread and the main thread all print; one lock keeps lines whole.
std::mutex g_consoleLock;
}  // namespace

void TConsole::Write(const char* text, size_t len) {
  std::lock_guard<std::mutex> hold(g_consoleLock);
  if (m_capturing) m_capture.append(text, len);
  if (m_enabled) {
    fwrite(text, 1, len, stdout);
    fflush(stdout);
  }
  if (m_file) {
    fwrite(text, 1, len, m_file);
    fflush(m_file);
  }
}

TConsole& OutputConsole() {
  static TConsole c;
  return c;
}
TConsole& DebugConsole() {
  static TConsole c;
  return c;
}
TConsole& ProgressConsole() {
  static TConsole c;
  return c;
}
TConsole& StdoutConsole() {
  static TConsole c = [] {
    TConsole on;
    on.SetEnabled(true);
    return on;
  }();
  return c;
}

TErrStreamConsole::TErrStreamConsole() : m_capacity(102400), m_length(0) {
  m_text = static_cast<char*>(MM_ALLOC(m_capacity, true));
}
TErrStreamConsole::~TErrStreamConsole() { MM_FREE(m_text); }

void TErrStreamConsole::Write(const char* text, size_t len) {
  if (m_length + len + 2 >= m_capacity) {
    m_capacity += len + 1024;
    m_text = static_cast<char*>(MM_REALLOC(m_text, m_capacity));
  }
  memcpy(m_text + m_length, text, len);
  m_length += len;
  m_text[m_length] = 0;
}
