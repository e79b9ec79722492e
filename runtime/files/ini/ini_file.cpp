#include "runtime/files/ini/ini_file.h"

#include <cstring>

#include "runtime/files/save_area.h"

namespace {
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsSkippable(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#' || c == ';';
}

inline bool EndsUnquotedValue(char c) { return c == '\r' || c == '\n' || c == '#' || c == ';'; }

// A memory-manager copy, or null when there is no memory for it (a player's file may hold a
// value of any size).
char* CopyBytes(const char* p, size_t n) {
  char* s = static_cast<char*>(MM_ALLOC(n + 1, false));
  if (!s) return nullptr;
  if (n) memcpy(s, p, n);
  s[n] = 0;
  return s;
}
char* CopyText(const char* t) { return t ? CopyBytes(t, strlen(t)) : CopyBytes("", 0); }

// A zeroed record, or null (the records are plain, so no constructor is skipped).
template <class T>
T* NewRecord() {
  return static_cast<T*>(MM_ALLOC(sizeof(T), true));
}

void FreeEntries(IniEntry* e) {
  while (e) {
    IniEntry* next = e->next;
    MM_FREE(e->key);
    MM_FREE(e->value);
    delete e;
    e = next;
  }
}

// Written texts cannot hold the characters that end a line or a quoted value, nor those that end
// their own part of the line: everywhere CR and LF become a space and '"' becomes '\''; in a
// key '=' becomes ':', '[' becomes '(' and ']' becomes ')'; in a section name ']' becomes ')'.
// So a value, key or section name (a player's name, say) cannot start a new key or section, and
// a written file reads back with the sections and keys it was written with. The length never
// changes.
enum class TextPart { Value, Key, Section };
char* AppendClean(char* out, const char* text, TextPart part = TextPart::Value) {
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (c == '\r' || c == '\n') c = ' ';
    else if (c == '"') c = '\'';
    else if (c == ']' && part != TextPart::Value) c = ')';
    else if (c == '[' && part == TextPart::Key) c = '(';
    else if (c == '=' && part == TextPart::Key) c = ':';
    *out++ = c;
  }
  return out;
}
}  // namespace

IniFile::IniFile(const char* fileName, bool readNow) {
  InitEmpty();
  name = fileName ? CopyText(fileName) : nullptr;
  if (fileName && !name) cut = 1;  // unnamed, it could not be written back
  Parse();  // reading first or inside the parse gives the same result
  (void)readNow;
}

void IniFile::InitEmpty() {
  name = nullptr;
  length = 0;
  sections = nullptr;
  position = 0;
  text = nullptr;
  line = 0;
  dirty = 0;
  cut = 0;
}

IniFile::~IniFile() {
  IniSection* s = sections;
  while (s) {
    IniSection* next = s->next;
    FreeEntries(s->entries);
    MM_FREE(s->name);
    delete s;
    s = next;
  }
  MM_FREE(name);
  MM_FREE(text);
}

bool IniFile::Parse() {
  if (!text) {
    if (!name) return false;
    int32_t size = 0;
    const bool saved = LoadSave_SaveFileExists(name);
    uint8_t* data = saved ? LoadSave_ReadSaveFile(name, &size, 0) : LoadSave_ReadBundleFile(name, &size);
    if (!data) {
      if (saved || LoadSave_FileExists(name)) cut = 1;  // there, but not read
      return false;
    }
    text = reinterpret_cast<char*>(data);
    length = size;
  }
  ParseText();
  return true;
}

void IniFile::SetText(const char* newText) {
  MM_FREE(text);
  size_t n = newText ? strlen(newText) : 0;
  if (n > 0x7FFFFFFEu) n = 0;  // the parse position is a 32-bit integer
  text = CopyBytes(newText ? newText : "", n);
  length = text ? int32_t(n) : 0;  // no memory for the copy: read as empty
  if (!text) cut = 1;
  ParseText();
}

void IniFile::SkipBlanksAndComments() {
  while (position < length && IsSkippable(text[position])) {
    char c = text[position];
    if (c == '#' || c == ';') {
      while (position < length && text[position] != '\r' && text[position] != '\n') ++position;
      if (position < length && text[position] == '\r') ++position;
      if (position < length && text[position] == '\n') ++position;
      ++line;
      continue;
    }
    // CR, LF and CR LF each end one line.
    if (c == '\n' || (c == '\r' && (position + 1 >= length || text[position + 1] != '\n'))) ++line;
    ++position;
  }
}

IniSection* IniFile::ParseSectionHeader() {
  SkipBlanksAndComments();
  const char* open = static_cast<const char*>(memchr(text + position, '[', size_t(length - position)));
  if (!open) {
    position = length;
    return nullptr;
  }
  int32_t start = int32_t(open - text) + 1;
  const char* close = static_cast<const char*>(memchr(text + start, ']', size_t(length - start)));
  if (!close) {
    position = length;
    return nullptr;
  }
  int32_t end = int32_t(close - text);
  // With no memory for the section the text is read no further.
  IniSection* s = NewRecord<IniSection>();
  if (s) s->name = CopyBytes(text + start, size_t(end - start));
  if (!s || !s->name) {
    MM_FREE(s);
    position = length;
    cut = 1;
    return nullptr;
  }
  position = end + 1;
  return s;
}

IniEntry* IniFile::ParseEntry() {
  SkipBlanksAndComments();
  if (position >= length || text[position] == '[') return nullptr;
  int32_t keyStart = position;
  const char* eq = static_cast<const char*>(memchr(text + position, '=', size_t(length - position)));
  if (!eq) {
    position = length;
    return nullptr;
  }
  int32_t keyEnd = int32_t(eq - text);
  position = keyEnd + 1;
  while (keyEnd > keyStart && IsSkippable(text[keyEnd - 1])) --keyEnd;

  int32_t lineBefore = line;
  SkipBlanksAndComments();
  int32_t valueStart = position, valueEnd = position;
  if (position < length) {
    // The value must start on its key's line.
    if (line != lineBefore) return nullptr;
    char q = text[position];
    if (q == '"' || q == '\'') {
      valueStart = ++position;
      while (position < length && text[position] != q && text[position] != '\r' &&
             text[position] != '\n')
        ++position;
      valueEnd = position;
      if (position < length && text[position] == q) {
        while (position < length && text[position] != '\r' && text[position] != '\n') ++position;
      }
    } else {
      while (position < length && !EndsUnquotedValue(text[position])) ++position;
      valueEnd = position;
      while (valueEnd > valueStart && IsBlank(text[valueEnd - 1])) --valueEnd;
    }
  }
  // With no memory for the entry the text is read no further.
  IniEntry* e = NewRecord<IniEntry>();
  if (e) {
    e->key = CopyBytes(text + keyStart, size_t(keyEnd - keyStart));
    e->value = CopyBytes(text + valueStart, size_t(valueEnd - valueStart));
  }
  if (!e || !e->key || !e->value) {
    FreeEntries(e);
    position = length;
    cut = 1;
    return nullptr;
  }
  return e;
}

void IniFile::ParseText() {
  position = 0;
  line = 0;
  if (!text) return;
  if (length > 2 && uint8_t(text[0]) == 0xEF && uint8_t(text[1]) == 0xBB &&
      uint8_t(text[2]) == 0xBF)
    position = 3;
  IniSection* current = ParseSectionHeader();
  if (current) {
    current->next = sections;
    sections = current;
    while (position < length) {
      if (IniEntry* e = ParseEntry()) {
        e->next = current->entries;
        current->entries = e;
      } else if (position < length && text[position] == '[') {
        IniSection* s = ParseSectionHeader();
        if (!s) break;
        s->next = sections;
        sections = s;
        current = s;
      }
    }
  }
  MM_FREE(text);
  text = nullptr;
}

IniSection* IniFile::FindSection(const char* section) {
  if (!section) return nullptr;
  for (IniSection* s = sections; s; s = s->next)
    if (strcmp(s->name, section) == 0) return s;
  return nullptr;
}

IniEntry* IniFile::FindKey(const char* section, const char* key) {
  IniSection* s = FindSection(section);
  if (!s || !key) return nullptr;
  for (IniEntry* e = s->entries; e; e = e->next)
    if (strcmp(e->key, key) == 0) return e;
  return nullptr;
}

bool IniFile::SetValue(const char* section, const char* key, const char* value) {
  dirty = 1;
  if (section && strcmp(section, "SYSTEM_COMMAND") == 0) {
    if (key && strcmp(key, "INI_FILE_FLUSH") == 0 && value && strcmp(value, "NOW") == 0)
      MM_FREE(Write());
    return true;
  }
  if (!section || !key) return false;
  // Every copy is made before anything is linked, so a failed one leaves the file as it was.
  char* copy = CopyText(value);
  if (!copy) return false;
  IniEntry* e = FindKey(section, key);
  if (!e) {
    IniSection* s = FindSection(section);
    IniSection* made = nullptr;
    if (!s) {
      made = NewRecord<IniSection>();
      if (made) made->name = CopyText(section);
      if (!made || !made->name) {
        MM_FREE(made);
        MM_FREE(copy);
        return false;
      }
    }
    e = NewRecord<IniEntry>();
    if (e) e->key = CopyText(key);
    if (!e || !e->key) {
      MM_FREE(e);
      if (made) MM_FREE(made->name);
      MM_FREE(made);
      MM_FREE(copy);
      return false;
    }
    if (made) {
      made->next = sections;
      sections = s = made;
    }
    e->next = s->entries;
    s->entries = e;
  }
  MM_FREE(e->value);
  e->value = copy;
  return true;
}

bool IniFile::DeleteKey(const char* section, const char* key) {
  IniSection* s = FindSection(section);
  if (!s || !key) return false;
  for (IniEntry** link = &s->entries; *link; link = &(*link)->next) {
    IniEntry* e = *link;
    if (strcmp(e->key, key) != 0) continue;
    *link = e->next;
    e->next = nullptr;
    FreeEntries(e);
    dirty = 1;
    return true;
  }
  return false;
}

bool IniFile::DeleteSection(const char* section) {
  if (!section) return false;
  for (IniSection** link = &sections; *link; link = &(*link)->next) {
    IniSection* s = *link;
    if (strcmp(s->name, section) != 0) continue;
    *link = s->next;
    FreeEntries(s->entries);
    MM_FREE(s->name);
    delete s;
    dirty = 1;
    return true;
  }
  return false;
}

char* IniFile::Write(bool* ok) {
  uint64_t size = 0;
  for (IniSection* s = sections; s; s = s->next) {
    size += strlen(s->name) + 4;  // '[' name ']' CR LF
    for (IniEntry* e = s->entries; e; e = e->next)
      size += strlen(e->key) + strlen(e->value) + 5;  // key '=' '"' value '"' CR LF
  }
  char* out = static_cast<char*>(MM_ALLOC(size + 1, false));
  if (!out) {  // nothing built and nothing saved; the file stays dirty
    if (ok) *ok = false;
    return nullptr;
  }
  char* p = out;
  for (IniSection* s = sections; s; s = s->next) {
    *p++ = '[';
    p = AppendClean(p, s->name, TextPart::Section);
    *p++ = ']';
    *p++ = '\r';
    *p++ = '\n';
    for (IniEntry* e = s->entries; e; e = e->next) {
      p = AppendClean(p, e->key, TextPart::Key);
      *p++ = '=';
      *p++ = '"';
      p = AppendClean(p, e->value);
      *p++ = '"';
      *p++ = '\r';
      *p++ = '\n';
    }
  }
  *p = 0;
  bool saved = true;
  if (dirty && name)
    saved = size <= 0x7FFFFFFEu && LoadSave_WriteSaveFile(name, out, int32_t(size));
  if (saved) dirty = 0;  // a failed save stays dirty, so a later write tries again
  if (ok) *ok = saved;
  return out;
}
