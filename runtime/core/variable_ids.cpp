// Stand-in variable-name table (main thread): a name gets the next id from 100000 on.
#include "runtime/core/variable_ids.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {
struct NameTable {
  std::unordered_map<std::string, int32_t> ids;
  std::vector<std::string> names;
};
NameTable& Table() {
  static NameTable* t = new NameTable;  // lives for the whole run, like the real tables
  return *t;
}
}  // namespace

int32_t Variable_GetOrAddId(const char* name) {
  if (!name) return -1;
  NameTable& t = Table();
  auto it = t.ids.find(name);
  if (it != t.ids.end()) return it->second;
  int32_t id = kVariableIdBase + int32_t(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(name, id);
  return id;
}

int32_t Variable_FindId(const char* name) {
  if (!name) return -1;
  NameTable& t = Table();
  auto it = t.ids.find(name);
  return it == t.ids.end() ? -1 : it->second;
}

const char* Variable_GetName(int32_t id) {
  NameTable& t = Table();
  if (id < kVariableIdBase || id - kVariableIdBase >= int32_t(t.names.size()))
    return "<unknown variable>";
  return t.names[size_t(id - kVariableIdBase)].c_str();
}
