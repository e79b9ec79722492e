/*
 * Turns INI text into a flat list of section, key and value entries plus the section names, which
 * lookups then scan. Load gathers the whole file in memory before handing it to Parse, and Parse
 * replaces whatever an earlier one left.
 */
#include "runtime/data/options_ini.h"

#include <cstdio>
#include <cstring>

namespace {
// Carriage returns go too, so lines ending in CR LF parse like those ending in LF.
std::string Trim(const char* b, const char* e) {
  while (b < e && (*b == ' ' || *b == '\t' || *b == '\r')) ++b;
  while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\r')) --e;
  return std::string(b, e);
}
}  // namespace

void OptionsIni::Parse(const char* text, size_t len) {
  m_entries.clear();
  m_sections.clear();
  std::string section;
  const char* p = text;
  const char* end = text + len;
  while (p < end) {
    const char* eol = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
    if (!eol) eol = end;
    std::string line = Trim(p, eol);
    p = eol < end ? eol + 1 : end;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // The heading is skipped and the previous section stays in force.
      if (close == std::string::npos) continue;
      section = Trim(line.data() + 1, line.data() + close);
      m_sections.push_back(section);
      continue;
    }
    // The first equals sign splits the line: a=b=c gives key a and value b=c.
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    m_entries.push_back({section, Trim(line.data(), line.data() + eq),
                         Trim(line.data() + eq + 1, line.data() + line.size())});
  }
}

bool OptionsIni::Load(const char* path, size_t maxSize) {
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  std::string text;
  char buf[4096];
  size_t n;
  bool ok = true;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
    // Refusing here means Parse is not reached, so entries from an earlier load stay.
    if (text.size() + n > maxSize) {
      ok = false;
      break;
    }
    text.append(buf, n);
  }
  fclose(f);
  if (!ok) return false;
  Parse(text.data(), text.size());
  return true;
}

const char* OptionsIni::FindKey(const char* section, const char* key) const {
  // A repeated key: the first one counts.
  for (const Entry& e : m_entries)
    if (e.section == section && e.key == key) return e.value.c_str();
  return nullptr;
}

std::vector<std::string> OptionsIni::Sections() const { return m_sections; }
