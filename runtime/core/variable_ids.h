// Variable names and ids. Ids below 10000 are builtin variable indices; ids from 100000 up are
// shared by instance variables, globals and struct members (one name, one id); 10000..99999 name
// nothing. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t kVariableIdBase = 100000;
constexpr int32_t kBuiltinVariableIdLimit = 10000;

struct NameMapEntry {
  int32_t id;
  const char* name;  // the key; stored as given, never copied or freed by the map
  int32_t hash;      // HashOf(name), never 0; 0 = empty slot
};

// Robin Hood string-keyed map (8 slots at creation, doubling above 0.6 of the capacity). Without
// a block for its doubled entries it keeps those it has and takes no name past the threshold.
struct NameMap {
  int32_t capacity;
  int32_t count;
  int32_t mask;
  int32_t growThreshold;
  NameMapEntry* entries;
  void (*onReplace)(const char* name, NameMapEntry* entry);

  // Null without memory for it.
  static NameMap* Create();
  static void Destroy(NameMap* map);
  static int32_t HashOf(const char* name);
  // Enters the name (a name already in the map takes the new id); false, with the map as it
  // was, when it is full to its threshold and has no block to grow into.
  bool Insert(const char* name, int32_t id);
  // The entry whose hash and text both match, or null.
  const NameMapEntry* Find(const char* name) const;
  // Takes the name's entry out (the entries after it in its probe run move back one place while
  // they sit away from their home); false when the name has no entry. The key text is the
  // caller's to free afterwards.
  bool Remove(const char* name);

 private:
  bool Grow();
  void Place(NameMapEntry placed);
};

// A growable array of names; an index below count may hold null (a hole).
struct NameArray {
  char** items;
  int32_t count;
  int32_t capacity;
  // Makes room for index (the capacity at least doubles, in steps of 8); false, with the array
  // as it was, without a block for it.
  bool Reserve(int32_t index);
  void Reset(int32_t capacity);
};

struct FunctionLocalsRecord {
  char* codeName;
  int32_t localCount;
  char** localNames;
};

// A record of the generated variable table: generated code reads `id` at every access.
struct VariableRecord {
  const char* name;
  int32_t id;
};

extern NameMap* g_BuiltinVariableNameMap;
extern NameMap* g_VariableNameMap;
extern NameArray g_VariableNames;
extern NameArray g_GlobalSlotNames;
extern NameArray g_GlobalNameTable;
extern FunctionLocalsRecord* g_FunctionLocals;
extern int32_t g_FunctionLocalsCount;
extern bool g_Bytecode15;

void Variable_InitTables(int32_t globalCount, int32_t variableCount);
int32_t Variable_GetOrAddInstanceId(const char* name);
int32_t Variable_AddGlobalName(const char* name);
void Variable_AddName(const char* name, int32_t id);
// The id a member of that name is keyed by, creating a new id when the name is new: a builtin
// variable's name keys its members by the builtin index (compiled code names such a member by
// that index too). -1 for no name, or for a new one that could not be entered: without memory,
// or, in code under the allocation meter, past its bound or the account of what metered code
// may keep (a new name stays for the process's life, see MemoryMeterKeep).
int32_t Variable_GetOrAddId(const char* name);
// The same key without creating anything: -1 when no member can have that name yet. Every
// lookup of a member by its name goes through this, so that a member stored by name (a struct
// literal's `x`, a JSON key `id`) is found by the same name.
int32_t Variable_FindMemberId(const char* name);
// The id of a known variable name or -1; builtin names are not searched, nothing is created.
int32_t Variable_FindId(const char* name);
int32_t Variable_FindIdForObject(void* object, const char* name);
// The name of an id, "<unknown built-in variable>" / "<unknown variable>", or null for a hole.
const char* Variable_GetName(int32_t id);
int32_t Variable_FindIdByKind(const char* name, int32_t kind);
// Reads the data file's function-locals section (name offsets relative to the image start).
// False, with nothing kept, when a count or offset does not fit the section or the image.
bool Variable_LoadFunctionLocals(const uint8_t* image, size_t imageSize, size_t sectionOffset,
                                 size_t sectionSize);
void Variable_Shutdown();

// Start-up resolution of the generated variable table, called by the loader: the first
// `globalCount` records become the global slots (before the chunks are read) ...
bool Variable_ResolveGlobalSlots(VariableRecord** table, int32_t globalCount);
// ... and after the chunks every record gets its final id (the name table holds N entries).
void Variable_ResolveTable(VariableRecord** table, int32_t instanceVariableCount);

// ---- builtin variable names ----------------------------------------------------------------------
// The names of the builtin variables by index (their getters and setters are the variables area's
// registry, runtime/variables/builtin_variables.h, which enters each name here as it registers).
// Enters a name at the next index (a private copy keys the name map).
void BuiltinVariable_AddName(const char* name);
int32_t BuiltinVariable_NameCount();
// Builtin-name lookup with the text compared (builtin index or -1).
int32_t BuiltinVariable_Find(const char* name);
// The name of a builtin index, "<unknown built-in variable>" outside the names entered.
const char* BuiltinVariable_GetName(int32_t index);
// Forgets every name (the registry's Clear).
void BuiltinVariable_ClearNames();
