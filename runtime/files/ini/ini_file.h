// An INI text held as lists of sections and entries: parsed from a file or a text, queried,
// changed, and written back whole (CR LF line ends, every value in double quotes).
//
// Lists are built by inserting at the head, so look-ups find the last occurrence in the text
// and a file read and written back has its sections and entries in reverse order; duplicates
// are kept. Texts are bytes, compared case-sensitively. Main thread only.
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"

struct IniEntry {
  SW_ENGINE_ALLOC
  IniEntry* next;
  char* key;
  char* value;
};

struct IniSection {
  SW_ENGINE_ALLOC
  IniSection* next;
  IniEntry* entries;
  char* name;
};

class IniFile {
 public:
  SW_ENGINE_ALLOC
  // Copies the name and parses the file (the save area when the name exists there, else the
  // bundle area); a file that does not open gives an empty IniFile.
  IniFile(const char* name, bool readNow);
  IniFile() { InitEmpty(); }
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  void InitEmpty();
  // Reads the file when no text is held yet, parses it and frees the text; false when the file
  // does not open.
  bool Parse();
  // Parses a copy of the text (null counts as empty).
  void SetText(const char* text);

  IniSection* FindSection(const char* section);
  IniEntry* FindKey(const char* section, const char* key);
  bool SetValue(const char* section, const char* key, const char* value);
  bool DeleteKey(const char* section, const char* key);
  bool DeleteSection(const char* section);
  // Builds the whole text; when dirty and named also saves it to the file (save area). Returns
  // a new NUL-terminated memory-manager block the caller frees, or null when there is no memory
  // for it. ok (optional) is false when the save was needed and failed (or no text was built);
  // the file then stays dirty. A text, key or section with no memory for it is not taken: the
  // parse stops there (the file is then not whole), and SetValue returns false with the file as
  // it was.
  char* Write(bool* ok = nullptr);
  // False when the name, the file's bytes or the parse of its text did not get the memory they
  // needed: what was read is kept, but written back it would lose the rest.
  bool Whole() const { return cut == 0; }

  // The first section of the list (the last one in the text); null when there is none.
  IniSection* Sections() const { return sections; }
  const char* Name() const { return name; }
  bool Dirty() const { return dirty != 0; }

 private:
  void ParseText();
  void SkipBlanksAndComments();
  IniSection* ParseSectionHeader();
  IniEntry* ParseEntry();

  char* name;
  int32_t length;
  IniSection* sections;
  int32_t position;
  char* text;
  int32_t line;
  uint8_t dirty;
  uint8_t cut;
};
