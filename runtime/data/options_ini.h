// The small reader of options.ini: [section] lines and key=value pairs. It stands in until the
// engine's INI file object is available to the loader.
#pragma once
#include <string>
#include <vector>

class OptionsIni {
 public:
  // Parses INI text; lines that are neither a section nor a key=value pair are ignored.
  void Parse(const char* text, size_t len);
  // Reads and parses a file; false when it cannot be read or is larger than maxSize bytes.
  bool Load(const char* path, size_t maxSize = 1 << 20);
  // The value of the key in the section (exact names), or null.
  const char* FindKey(const char* section, const char* key) const;
  // Names of the sections in file order.
  std::vector<std::string> Sections() const;

 private:
  struct Entry {
    std::string section, key, value;
  };
  std::vector<Entry> m_entries;
  std::vector<std::string> m_sections;
};
