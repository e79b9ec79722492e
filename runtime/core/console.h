// Consoles: all runner output goes through one of these. TConsole formats and prints (with a
// capture for tests); TErrStreamConsole keeps everything it is sent as one growing text (the
// error path composes its reports with it).
#pragma once
#include <cstdarg>
#include <cstdio>
#include <string>

class TConsole {
 public:
  virtual ~TConsole() = default;
  virtual bool IsActive() { return true; }
  void Output(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void OutputV(const char* fmt, va_list ap);
  // Text sent here is printed when enabled and is always handed to the capture (for tests).
  void SetEnabled(bool on) { m_enabled = on; }
  bool Enabled() const { return m_enabled; }
  void SetFile(FILE* f) { m_file = f; }
  // Tests read what was printed since the last call.
  void StartCapture() { m_capturing = true; m_capture.clear(); }
  std::string TakeCapture() { std::string s; s.swap(m_capture); m_capturing = false; return s; }

 protected:
  virtual void Write(const char* text, size_t len);

 private:
  bool m_enabled = false;
  bool m_capturing = false;
  FILE* m_file = nullptr;
  std::string m_capture;
};

// The output console (totals, reports), the debug console (diagnostics) and the progress
// console (start-up lines). Silent unless enabled by the command line.
TConsole& OutputConsole();
TConsole& DebugConsole();
TConsole& ProgressConsole();
// Standard output, always on whatever the command line enables: the audio layer's lines, some
// of them written by the mixing thread.
TConsole& StdoutConsole();

// A console that prints nothing and keeps what it is sent, in a memory-manager text that grows
// as needed (starting at 100 KiB).
class TErrStreamConsole : public TConsole {
 public:
  TErrStreamConsole();
  ~TErrStreamConsole() override;
  TErrStreamConsole(const TErrStreamConsole&) = delete;
  TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;
  const char* Text() const { return m_text; }

 protected:
  void Write(const char* text, size_t len) override;

 private:
  size_t m_capacity;
  size_t m_length;
  char* m_text;
};
