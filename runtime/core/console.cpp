#include "runtime/core/console.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "runtime/core/debug_messages.h"
#include "platform/fs/fs.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/memory/memory.h"

namespace {
// Workers, the collector's thread and the main thread all print; the lock keeps a message whole
// and guards the captures. Recursive: a text hook may print again.
std::recursive_mutex g_consoleLock;
std::atomic<bool> g_newerBehaviour{false};
std::atomic<ConsoleTextHook> g_textHook{nullptr};
std::atomic<bool> g_debuggerCopy{false};

// The text every destination but the direct print receives.
constexpr size_t kMessageLimit = 4095;
}  // namespace

void Console_SetNewerBehaviour(bool on) { g_newerBehaviour = on; }
bool Console_NewerBehaviour() { return g_newerBehaviour; }
void Console_SetTextHook(ConsoleTextHook hook) { g_textHook = hook; }
void Console_SetDebuggerCopy(bool on) { g_debuggerCopy = on; }

int Console_StdoutPrintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int n = vprintf(fmt, ap);
  va_end(ap);
  return n;
}

std::string Console_CollapseLineBreaks(const char* text, size_t len) {
  std::string out;
  out.reserve(len);
  for (size_t i = 0; i < len; ++i) {
    const char c = text[i];
    if ((c == '\r' || c == '\n') && i + 1 < len && text[i + 1] == (c == '\r' ? '\n' : '\r')) {
      out += '\n';
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

void TConsole::OutputV(const char* fmt, va_list ap) {
  if (!fmt) return;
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

void TConsole::SetLogPath(const char* path) {
  std::lock_guard<std::recursive_mutex> hold(g_consoleLock);
  m_logPath = path ? path : "";
}

void TConsole::StartCapture() {
  std::lock_guard<std::recursive_mutex> hold(g_consoleLock);
  m_capturing = true;
  m_capture.clear();
}

std::string TConsole::TakeCapture() {
  std::lock_guard<std::recursive_mutex> hold(g_consoleLock);
  std::string s;
  s.swap(m_capture);
  m_capturing = false;
  return s;
}

void TConsole::Write(const char* text, size_t len) {
  std::lock_guard<std::recursive_mutex> hold(g_consoleLock);
  const bool newer = g_newerBehaviour;
  // Without the newer behaviour the whole message goes to standard output as formatted.
  if (m_enabled && !newer) fwrite(text, 1, len, stdout);
  const size_t cut = len < kMessageLimit ? len : kMessageLimit;
  if (m_capturing) m_capture.append(text, cut);
  std::string limited(text, cut);
  if (ConsoleTextHook hook = g_textHook) hook(limited.c_str());
  // Forwarding to the debugger's capture (off unless a debugger asks; main-thread output only).
  if (Debug_ConsoleCapture().forwarding) Debug_CaptureConsoleText(limited.c_str());
  if (g_debuggerCopy) {
    fwrite(text, 1, cut, stderr);
    fflush(stderr);
  }
  if (!m_logPath.empty()) {
    // Opened for this message only; a file that cannot be opened misses this one message.
    // Only a regular file: a FIFO nobody reads would hold every message once its pipe filled.
    if (FILE* f = plat::Fs_OpenRegularFile(m_logPath.c_str(), "a+")) {
      fwrite(text, 1, cut, f);
      fclose(f);
    }
  }
  if (m_file) {
    fwrite(text, 1, cut, m_file);
    fflush(m_file);
  }
  if (m_enabled && newer) fputs(Console_CollapseLineBreaks(text, cut).c_str(), stdout);
  if (m_enabled) fflush(stdout);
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

TErrStreamConsole::TErrStreamConsole() : m_capacity(0), m_length(0), m_text(nullptr) {}
TErrStreamConsole::~TErrStreamConsole() { MM_FREE(m_text); }

void TErrStreamConsole::Write(const char* text, size_t len) {
  std::lock_guard<std::recursive_mutex> hold(g_consoleLock);
  // The block is made by the first write and doubles, so an error message of a few lines costs
  // a few hundred bytes and a long report still grows in O(log n) steps.
  // Without memory for the growth the text is what fits (a stream of errors loses its end
  // rather than all of it).
  if (m_length + len + 1 > m_capacity) {
    size_t capacity = m_capacity ? m_capacity : 256;
    while (capacity < m_length + len + 1) capacity *= 2;
    if (!MM_GrowArray(m_text, m_capacity, capacity)) {
      if (m_capacity <= m_length + 1) return;
      len = m_capacity - m_length - 1;
    }
  }
  memcpy(m_text + m_length, text, len);
  m_length += len;
  m_text[m_length] = 0;
}
