// Consoles: all runner output goes through one of these. A TConsole formats each message once
// and copies it to its destinations: standard output (when enabled), its log file (a path,
// opened in "a+" for every message and closed again, so nothing stays open), the text hook
// (the overlay's log window), the debugger copy (standard error with -outputdebugstring) and a
// capture for tests. TErrStreamConsole keeps everything it is sent as one growing text (the
// error path composes its reports with it).
//
// Line breaks: with the newer data-file behaviour (Console_SetNewerBehaviour) standard output
// gets the message with every CR LF and LF CR pair collapsed to one LF; the log file, the hook
// and the capture always get the text as formatted. Messages are cut at 4,095 characters for
// every destination except standard output without the newer behaviour, which prints the whole
// text.
//
// Threads: any thread may print. One recursive lock is held for a whole message, so lines from
// different threads never interleave and the capture is never read while a worker appends to it.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <string>

class TConsole {
 public:
  virtual ~TConsole() = default;
  virtual bool IsReady() { return true; }
  void Output(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void OutputV(const char* fmt, va_list ap);
  // Standard output on or off (off: the console prints nowhere but its file, hook and capture).
  void SetEnabled(bool on) { m_enabled = on; }
  bool Enabled() const { return m_enabled; }
  // The log file each message is appended to; null or empty for none. The path is copied.
  void SetLogPath(const char* path);
  // An open stream that also receives every message (tests send lines to stderr).
  void SetFile(FILE* f) { m_file = f; }
  // Tests read what was sent since StartCapture (under the console lock).
  void StartCapture();
  std::string TakeCapture();

 protected:
  // Receives the whole formatted text.
  virtual void Write(const char* text, size_t len);

 private:
  bool m_enabled = false;
  bool m_capturing = false;
  FILE* m_file = nullptr;
  std::string m_logPath;
  std::string m_capture;
};

// The output console (show_debug_message, progress of the preparation, errors), the debug
// console (diagnostics) and the progress console (start-up lines, silent unless -debugoutput).
TConsole& OutputConsole();
TConsole& DebugConsole();
TConsole& ProgressConsole();
// Standard output, always on whatever the command line enables: the audio layer's lines, some
// of them written by the mixing thread.
TConsole& StdoutConsole();

// Settings every TConsole reads. The newer behaviour comes from the data file; the text hook is
// the overlay's (null when none); the debugger copy is -outputdebugstring.
void Console_SetNewerBehaviour(bool on);
bool Console_NewerBehaviour();
typedef void (*ConsoleTextHook)(const char* text);
void Console_SetTextHook(ConsoleTextHook hook);
void Console_SetDebuggerCopy(bool on);

// Straight to standard output with printf semantics: no file, hook, capture or flush.
int Console_StdoutPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The standard-output text of a message under the newer behaviour: CR LF and LF CR pairs become
// one LF, lone CRs and LFs stay.
std::string Console_CollapseLineBreaks(const char* text, size_t len);

// A console that prints nothing and keeps what it is sent, in a memory-manager text made by the
// first write and grown as needed.
class TErrStreamConsole : public TConsole {
 public:
  TErrStreamConsole();
  ~TErrStreamConsole() override;
  TErrStreamConsole(const TErrStreamConsole&) = delete;
  TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;
  // The text so far; read it on the thread that prints to this console.
  const char* Text() const { return m_text ? m_text : ""; }

 protected:
  void Write(const char* text, size_t len) override;

 private:
  size_t m_capacity;
  size_t m_length;
  char* m_text;
};
