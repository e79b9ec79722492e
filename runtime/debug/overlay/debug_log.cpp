#include "runtime/debug/overlay/debug_log.h"

#include "runtime/debug/overlay/debug_controls.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <mutex>

#include "runtime/code/builtins.h"
#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/convert.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/variable_ids.h"
#include "runtime/data/script_registry.h"
#include "runtime/sprites/sprite.h"
#include "runtime/variables/builtin_variables.h"
#include "runtime/vm/vm_strings.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance_variables.h"
#include "runtime/world/rooms/room.h"

namespace {

// The log text: the newest characters printed, at most kLogLimit of them once a line break lets
// whole oldest lines go. Appending costs what is appended, whatever the log holds: the text
// past the front is dropped by moving where the log starts, and the string is compacted only
// when the dropped part is at least as long as what stays; the line breaks are found once, as
// the text arrives, and kept in order so that the front finds its next line in constant time.
class LogText {
 public:
  void Append(const char* text) {
    const size_t old = m_text.size();
    m_text += text;
    NoteBreaks(old);
    Trim();
  }
  const char* Data() const { return m_text.c_str() + m_start; }
  size_t Size() const { return m_text.size() - m_start; }
  std::string Copy() const { return m_text.substr(m_start); }
  void Clear() {
    std::string().swap(m_text);
    m_breakEnds.clear();
    m_start = 0;
    m_lastBreakSingle = false;
  }

 private:
  // Line breaks: CR LF and LF CR count as one, also when a message ends inside the pair.
  static bool IsBreak(char c) { return c == '\r' || c == '\n'; }
  void NoteBreaks(size_t from) {
    size_t i = from;
    // The second half of the pair the last message ended with (a break the front has passed
    // already is taken as one of its own: it ends at the same place).
    if (m_lastBreakSingle && !m_breakEnds.empty() && m_breakEnds.back() == from && i < m_text.size() &&
        IsBreak(m_text[i]) && m_text[i] != m_text[i - 1])
      m_breakEnds.back() = ++i;
    m_lastBreakSingle = false;
    for (; i < m_text.size(); ++i) {
      const char c = m_text[i];
      if (!IsBreak(c)) continue;
      size_t end = i + 1;
      if (end < m_text.size() && IsBreak(m_text[end]) && m_text[end] != c) ++end;
      m_breakEnds.push_back(end);
      m_lastBreakSingle = end == i + 1 && end == m_text.size();
      i = end - 1;
    }
  }
  // Past the bound, the log starts after the first line break that ends past the excess; with
  // no such break the text stays whole until one comes.
  void Trim() {
    if (Size() <= kLogLimit) return;
    const size_t from = m_text.size() - kLogLimit;
    while (!m_breakEnds.empty() && m_breakEnds.front() <= from) m_breakEnds.pop_front();
    if (m_breakEnds.empty()) return;
    m_start = m_breakEnds.front();
    m_breakEnds.pop_front();
    if (m_start < Size()) return;
    m_text.erase(0, m_start);
    for (size_t& end : m_breakEnds) end -= m_start;
    m_start = 0;
  }

  std::string m_text;
  size_t m_start = 0;              // where the log begins in m_text
  std::deque<size_t> m_breakEnds;  // ends of the line breaks past m_start, in order
  bool m_lastBreakSingle = false;  // the text ends with a lone CR or LF that may yet pair
};

// Every access holds g_logMutex (consoles print from any thread).
std::mutex g_logMutex;
LogText g_log;

bool ContainsWord(const char* name, const char* word) { return name && strstr(name, word) != nullptr; }

bool IsInstanceVariable(const char* name) {
  const BuiltinVariableTable t = Instance_BuiltinVariables();
  for (int32_t i = 0; i < t.count; ++i)
    if (strcmp(t.entries[i].name, name) == 0) return true;
  return false;
}

// The argument value of one command word.
void WordValue(RValue& out, const char* word) {
  out.flags = 0;
  if (strcmp(word, "global") == 0) return out.ConstructFromObject(GC_GlobalObject());
  int32_t index = Object_FindIndexByName(word);
  if (index >= 0) return out.ConstructRefTyped(index, REFTYPE_OBJECT);
  if ((index = Sprite_FindByName(word)) >= 0) return out.ConstructRefTyped(index, REFTYPE_SPRITE);
  if ((index = Room_FindByName(word)) >= 0) return out.ConstructRefTyped(index, REFTYPE_ROOM);
  if (strcmp(word, "true") == 0) return out.ConstructFromBool(true);
  if (strcmp(word, "false") == 0) return out.ConstructFromBool(false);
  double d = 0;
  if (String_ParseReal(word, &d)) return out.ConstructFromDouble(d);
  out.ConstructUnset();
  RValue::InitString(out, word);
}

void PrintException(const RValue& e) {
  std::string text = "ERROR : ";
  if (e.Kind() == VALUE_OBJECT && e.pObj) {
    RValue m;
    m.ConstructUnset();
    m.flags = 0;
    if (Objects().getMember(e.pObj, "message", &m) && m.Kind() == VALUE_STRING) text += RValue::GetString(m);
    RValue::FreeIfOwning(m);
    text += "\n";
    RValue st;
    st.ConstructUnset();
    st.flags = 0;
    if (Objects().getMember(e.pObj, "stacktrace", &st) && st.Kind() == VALUE_ARRAY && st.pArray) {
      for (int32_t i = 0; i < st.pArray->length; ++i) {
        const RValue& line = st.pArray->items[i];
        if (line.Kind() == VALUE_STRING) text += RValue::GetString(line);
        text += "\n";
      }
    }
    RValue::FreeIfOwning(st);
  } else if (e.Kind() == VALUE_STRING) {
    text += std::string(RValue::GetString(e)) + "\n";
  } else {
    text += "\n";
  }
  DebugConsole().Output("%s\n", text.c_str());
}

// Runs `produce`, which fills `out`, and prints the value's text, or the error it raised.
template <class F>
void PrintResult(RValue& out, F produce) {
  try {
    if (produce()) DebugConsole().Output("%s\n", DbgValue_Text(out).c_str());
  } catch (TdBDLException& e) {
    PrintException(e.value);
  } catch (...) {
    DebugConsole().Output("%s\n", "ERROR : unhandled exception");
  }
  RValue::FreeIfOwningNoThrow(out);
}

void CallFound(int32_t index, const std::vector<char*>& tokens) {
  std::vector<RValue> args(tokens.size());
  args[0].flags = 0;
  args[0].ConstructFromDouble(double(index));
  for (size_t i = 1; i < tokens.size(); ++i) WordValue(args[i], tokens[i]);
  RValue result;
  result.ConstructUndefined();
  // The global object stands for self and other, as it does for the game's global scripts.
  auto* self = reinterpret_cast<CInstance*>(GC_GlobalObject());
  int executeId = -1;
  if (!BuiltinFunction_Find("script_execute", &executeId)) {
    DebugConsole().Output("ERROR : unknown command \"%s\"\n", tokens[0]);
  } else {
    PrintResult(result, [&] {
      BuiltinFunction_Entry(executeId)->routine(result, self, self, int(args.size()), args.data());
      return true;
    });
  }
  for (RValue& a : args) RValue::FreeIfOwningNoThrow(a);
}

}  // namespace

// ---- the log text ----

void DebugOverlay_CaptureLogText(const char* text) {
  if (!text) return;
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_log.Append(text);
}

void DebugLog_Read(void (*reader)(const char*, size_t, void*), void* user) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  reader(g_log.Data(), g_log.Size(), user);
}

std::string DebugLog_Copy() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  return g_log.Copy();
}

void DebugLog_Clear() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_log.Clear();
}

// ---- history ----

const char* LogHistory::Up() {
  if (m_entries.empty()) return nullptr;
  const int last = int(m_entries.size()) - 1;
  m_pos = m_pos < 0 ? last : (m_pos == 0 ? last : m_pos - 1);
  return m_entries[size_t(m_pos)].c_str();
}

const char* LogHistory::Down() {
  if (m_entries.empty()) return nullptr;
  const int last = int(m_entries.size()) - 1;
  m_pos = m_pos < 0 ? last : (m_pos == last ? 0 : m_pos + 1);
  return m_entries[size_t(m_pos)].c_str();
}

// ---- completion ----

bool DebugLog_CandidateBefore(const std::string& a, const std::string& b, const char* word) {
  const size_t n = strlen(word);
  const bool pa = a.compare(0, n, word) == 0, pb = b.compare(0, n, word) == 0;
  if (pa != pb) return pa;
  if (a.size() != b.size()) return a.size() < b.size();
  return memcmp(a.data(), b.data(), a.size()) < 0;
}

std::vector<std::string> DebugLog_BuildCandidates(const char* word) {
  std::vector<std::string> out;
  for (int i = 0, n = BuiltinFunction_Count(); i < n; ++i) {
    const char* name = Function_GetName(BuiltinFunction_Entry(i));
    if (!name || name[0] == '@' || (name[0] && name[1] == '@')) continue;
    if (ContainsWord(name, word)) out.emplace_back(name);
  }
  for (int32_t i = 0, n = BuiltinVariable_NameCount(); i < n; ++i) {
    const char* name = BuiltinVariable_GetName(i);
    if (ContainsWord(name, word)) out.emplace_back(name);
  }
  for (int32_t i = 0, n = Object_GetCount(); i < n; ++i) {
    const char* name = Object_Exists(i) ? Object_GetName(i) : nullptr;
    if (ContainsWord(name, word)) out.emplace_back(name);
  }
  std::stable_sort(out.begin(), out.end(),
                   [word](const std::string& a, const std::string& b) { return DebugLog_CandidateBefore(a, b, word); });
  return out;
}

namespace {
// The start of the word that ends at the cursor.
int WordStart(const std::string& line, int cursor) {
  int s = cursor;
  while (s > 0 && !isspace(static_cast<unsigned char>(line[size_t(s) - 1]))) --s;
  return s;
}
}  // namespace

void LogInput::UpdateCompletion(const std::string& line, int cursor) {
  const int start = WordStart(line, cursor);
  const int length = cursor - start;
  if (length < 2 || length == m_lastWordLength) return;
  m_lastWordLength = length;
  candidates = DebugLog_BuildCandidates(line.substr(size_t(start), size_t(length)).c_str());
  if (!candidates.empty()) {
    popupOpen = true;
    highlighted = 0;
    reclaimFocus = true;
  }
}

void LogInput::Complete(std::string& line, int& cursor) {
  UpdateCompletion(line, cursor);
}

void LogInput::Navigate(bool up, std::string& line, int& cursor) {
  if (popupOpen) {
    const int n = int(candidates.size());
    if (n == 0) return;
    highlighted = up ? (highlighted - 1 < 0 ? n - 1 : highlighted - 1) : (highlighted + 1) % n;
    scrollToSelected = true;
    return;
  }
  const char* entry = up ? history.Up() : history.Down();
  if (!entry) return;
  line = entry;
  cursor = int(line.size());
}

void LogInput::Always(std::string& line, int& cursor) {
  if (!popupOpen) return;
  if (chosen == -1) return UpdateCompletion(line, cursor);
  if (chosen >= 0 && chosen < int(candidates.size())) {
    const int start = WordStart(line, cursor);
    const std::string& name = candidates[size_t(chosen)];
    line.replace(size_t(start), size_t(cursor - start), name);
    cursor = start + int(name.size());
  }
  popupOpen = false;
  chosen = highlighted = -1;
}

bool LogInput::Enter(const std::string& line) {
  if (popupOpen) {
    chosen = highlighted;
    return false;
  }
  const bool ran = DebugLog_RunLine(line.c_str());
  if (ran) history.Add(line.c_str());
  reclaimFocus = true;
  history.ResetPosition();
  popupOpen = false;
  highlighted = -1;
  m_lastWordLength = -1;
  return true;
}

void LogInput::Escape(std::string& line, int& cursor) {
  popupOpen = false;
  chosen = highlighted = -1;
  line.clear();
  cursor = 0;
  m_lastWordLength = -1;
}

// ---- commands ----

std::vector<char*> DebugLog_Tokenize(char* line) {
  std::vector<char*> tokens;
  char* p = line;
  while (*p) {
    while (*p && isspace(static_cast<unsigned char>(*p))) ++p;
    if (!*p) break;
    char* start = p;
    bool quoted = false;
    while (*p && (quoted || !isspace(static_cast<unsigned char>(*p)))) {
      if (*p == '"') quoted = !quoted;
      ++p;
    }
    char* end = p;
    if (*p) ++p;
    *end = '\0';
    if (end - start >= 2 && start[0] == '"' && end[-1] == '"') {
      ++start;
      end[-1] = '\0';
    }
    tokens.push_back(start);
  }
  return tokens;
}

void DebugLog_ExecuteCommand(const std::vector<char*>& tokens) {
  if (tokens.empty()) return;
  const char* name = tokens[0];
  int index = -1;
  if (BuiltinFunction_Find(name, &index) || (index = Script_FindIdByName(name)) >= 0) {
    CallFound(index, tokens);
    return;
  }
  const int32_t variable = BuiltinVariable_Find(name);
  if (variable >= 0) {
    if (IsInstanceVariable(name)) {
      DebugConsole().Output("ERROR : \"%s\" belongs to an instance\n", name);
      return;
    }
    RValue v;
    v.ConstructUnset();
    v.flags = 0;
    PrintResult(v, [&] { return BuiltinVariable_Get(nullptr, variable, 0, &v); });
    return;
  }
  DebugConsole().Output("ERROR : unknown command \"%s\"\n", name);
}

bool DebugLog_RunLine(const char* line) {
  std::string copy = line ? line : "";
  std::vector<char*> tokens = DebugLog_Tokenize(copy.data());
  if (tokens.empty()) return false;
  DebugConsole().Output(">%s\n", line);
  DebugLog_ExecuteCommand(tokens);
  return true;
}
