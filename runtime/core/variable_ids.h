// Variable names to run-time ids (ids of member names are 100000 and up).
//
// Stand-in for the variable-name tables: only the two lookups the object base needs, so that
// named members work before the full tables (NameMap, data-file ids, builtin names) exist.
#pragma once
#include <cstdint>

constexpr int32_t kVariableIdBase = 100000;

// The id of a member name, creating a new id when the name is new.
int32_t Variable_GetOrAddId(const char* name);
// The id of a known name or -1; nothing is created.
int32_t Variable_FindId(const char* name);
// The name of an id, or "<unknown variable>".
const char* Variable_GetName(int32_t id);
