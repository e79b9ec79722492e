// The overlay's log console: the text every console prints (captured by the console text hook),
// bounded to kLogLimit characters by dropping whole oldest lines; the command history; name
// completion for the input line; and splitting a command line into words and running it.
//
// Threads: DebugOverlay_CaptureLogText runs on any thread that prints (workers, the audio
// thread); the log text is guarded by its own mutex, and readers see it only through
// DebugLog_Read, which holds that mutex for the call. Everything else is main thread only.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

constexpr size_t kLogLimit = 10240;
constexpr int kLogInputBytes = 1024;

// The console text hook.
void DebugOverlay_CaptureLogText(const char* text);
// Calls `reader` with the whole log text while no thread can append to it.
void DebugLog_Read(void (*reader)(const char* text, size_t length, void* user), void* user);
std::string DebugLog_Copy();
void DebugLog_Clear();

// Commands entered, oldest first, and the entry history navigation shows (-1: none).
class LogHistory {
 public:
  void Add(const char* line) { m_entries.emplace_back(line); }
  // Up: the older entry, from none the newest, wrapping from the oldest to the newest. Down: the
  // newer entry, from none the newest, wrapping from the newest to the oldest. Null when empty.
  const char* Up();
  const char* Down();
  void ResetPosition() { m_pos = -1; }
  size_t Size() const { return m_entries.size(); }

 private:
  std::vector<std::string> m_entries;
  int m_pos = -1;
};

// Completion names containing `word` (case-sensitive): builtin functions (not internal "@"
// names), builtin variables, object names, then string-table texts with no blank, CR, LF or "@"
// not listed already; sorted with those that begin with the word first, then shorter first, then
// byte-wise.
std::vector<std::string> DebugLog_BuildCandidates(const char* word);
bool DebugLog_CandidateBefore(const std::string& a, const std::string& b, const char* word);

// The input line's completion pop-up and history, independent of ImGui's text field: `line` and
// `cursor` are the field's text and cursor, changed in place.
class LogInput {
 public:
  bool popupOpen = false;
  int chosen = -1;
  int highlighted = -1;
  bool scrollToSelected = false;
  bool reclaimFocus = true;
  std::vector<std::string> candidates;
  LogHistory history;

  // Tab.
  void Complete(std::string& line, int& cursor);
  // Up or Down arrow: moves the pop-up's highlight, else recalls history into the line.
  void Navigate(bool up, std::string& line, int& cursor);
  // Every callback while the pop-up is open: a pending choice replaces the word before the
  // cursor and closes the pop-up; otherwise the candidates follow the word being typed.
  void Always(std::string& line, int& cursor);
  // Enter: with the pop-up open it picks the highlighted name (applied at the next callback);
  // otherwise the line is run as a command (recorded when it has a word) and true is returned.
  bool Enter(const std::string& line);
  // Escape with the field inactive.
  void Escape(std::string& line, int& cursor);

 private:
  int m_lastWordLength = -1;
  void UpdateCompletion(const std::string& line, int cursor);
};

// ---- console commands ----
// Splits `line` in place at blanks outside double quotes; a token both beginning and ending
// with a quote loses the two quotes. Returns the tokens (pointers into line).
std::vector<char*> DebugLog_Tokenize(char* line);
// Runs tokens[0] as a builtin, script or extension function with the other tokens as arguments,
// or prints a builtin variable's value; results and errors are printed on the debug console.
// Never throws.
void DebugLog_ExecuteCommand(const std::vector<char*>& tokens);
// A whole input line: echoed as ">line", tokenized and run. False (nothing done) with no token.
bool DebugLog_RunLine(const char* line);
