#include "runtime/data/script_registry.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/error.h"
#include "runtime/code/methods.h"
#include "runtime/core/console.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/hash_map.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/data/counted_list.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"

RValue* g_ScriptArguments = nullptr;
int32_t g_ScriptArgumentCount = 0;

namespace {

// The routine cache hashes a routine pointer as (pointer >> 8) + 1, kept to 31 bits.
struct RoutineKeyTraits {
  static uint32_t Hash(const void* k) { return uint32_t(((uintptr_t(k) >> 8) + 1) & 0x7FFFFFFFu); }
  static bool Equals(const void* a, const void* b) { return a == b; }
};

CScript** g_scripts = nullptr;
char** g_names = nullptr;
int32_t g_count = 0;
int32_t g_capacity = 0;
std::vector<CCode*> g_globUnits;
CHashMap<const void*, CScript*, RoutineKeyTraits>* g_byRoutine = nullptr;
CHashMap<int32_t, CScript*>* g_byCodeIndex = nullptr;
TdObjectBase* g_methodPrototype = nullptr;

int32_t IndexOfId(int32_t id) { return id >= 100000 ? id - 100000 : id; }

void DropCaches() {
  delete g_byRoutine;
  g_byRoutine = nullptr;
  delete g_byCodeIndex;
  g_byCodeIndex = nullptr;
}

void FreeScripts() {
  // The cache of static structs by script names those of these scripts, which go with them.
  Script_ClearStaticStructCache();
  for (int32_t i = 0; i < g_count; ++i) {
    // A script's static struct is kept alive for the world's life (Method_CreatePrototype); the
    // script is its one owner, so it goes with the script, as a code unit's does with the unit.
    // Left in the container, every game of the process kept all its scripts' statics.
    const CScript* s = g_scripts[i];
    if (s && s->statics && s->staticsWorld == GC_WorldEpoch()) GCObjectContainer_Remove(s->statics);
    delete g_scripts[i];
    MM_FREE(g_names[i]);
  }
  MM_FREE(g_scripts);
  MM_FREE(g_names);
  g_scripts = nullptr;
  g_names = nullptr;
  g_count = g_capacity = 0;
  DropCaches();
}

// Runs one GLOB binder; a script error it raises is reported and swallowed.
void RunBinder(CCode* unit) {
  CInstance* global = Code_Hooks().globalObject ? Code_Hooks().globalObject() : nullptr;
  RValue result;
  result.ConstructUndefined();
  try {
    Code_Execute(global, global, unit, &result, 0);
  } catch (TdBDLException& e) {
    const RaisedErrorRecord* raised = Error_LastRaised();
    std::string text = raised && raised->longMessage && *raised->longMessage ? raised->longMessage
                                                                             : Error_LastReport();
    RValue::FreeIfOwningNoThrow(e.value);
    Error_SetAndQuit(text.c_str(), false);
  }
  RValue::FreeIfOwningNoThrow(result);
}

}  // namespace

TdObjectBase* Script_MethodPrototype() { return g_methodPrototype; }

void Script_Init() {
  if (g_scripts || g_count) {
    ProgressConsole().Output("Script_Init called with Script_Main_number %d\n", g_count);
    FreeScripts();
  }
}

bool Script_Load(const DataChunk& c) {
  CountedList list;
  if (!list.Read(c, "script")) return false;
  const uint32_t count = list.Count();
  FreeScripts();
  if (count) {
    g_scripts = static_cast<CScript**>(MM_ALLOC(uint64_t(count) * sizeof(CScript*), true));
    g_names = static_cast<char**>(MM_ALLOC(uint64_t(count) * sizeof(char*), true));
  }
  g_count = g_capacity = int32_t(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (list.Item(i) == 0) continue;
    const char* name = nullptr;
    uint32_t code = 0;
    if (!LoadGame_ChargeRecord(c, 8, "script", i) || !list.Name(i, &name) || !list.Word(i, 4, &code) ||
        !LoadGame_CheckCodeIndex(c, int32_t(code), RoutineKind::Script, "script %u (%s)", i, name ? name : ""))
      return false;
    g_scripts[i] = new CScript(name, int32_t(code));
    MM_FREE(g_names[i]);
    g_names[i] = String_Duplicate(name);
  }
  return true;
}

bool Script_Prepare() {
  if (!g_methodPrototype) g_methodPrototype = Method_SharedPrototype();
  // Binding: entry (code index without bit 31) of the generated routine table. An index past the
  // table leaves the script unbound (calling it does nothing and reports false).
  const GameInfo* info = GameInfo_Get();
  const GeneratedFunction* table = info ? info->generatedFunctions : nullptr;
  int32_t tableCount = info ? info->generatedFunctionCount : 0;
  for (int32_t i = 0; i < g_count; ++i) {
    CScript* s = g_scripts[i];
    if (!s) continue;
    int32_t at = int32_t(uint32_t(s->codeIndex) & 0x7FFFFFFFu);
    s->entry = (table && at < tableCount) ? &table[at] : nullptr;
  }
  DropCaches();
  for (CCode* u : g_globUnits) delete u;
  g_globUnits.clear();
  for (int32_t index : LoadGame_State().globalInitCode) {
    if (Data_Hooks().gameEndRequested && Data_Hooks().gameEndRequested()) break;
    CCode* unit = new CCode(index, 0);
    g_globUnits.push_back(unit);
    RunBinder(unit);
  }
  return true;
}

CScript* Script_Get(int32_t index) { return (index >= 0 && index < g_count) ? g_scripts[index] : nullptr; }

bool Script_Exists(int32_t id) { return Script_Get(IndexOfId(id)) != nullptr; }

int32_t Script_GetCount() { return g_count; }

const char* Script_GetName(int32_t id) {
  int32_t i = IndexOfId(id);
  if (!Script_Get(i) || !g_names[i]) return "<undefined>";
  const char* n = g_names[i];
  return strncmp(n, "bdl_Script_", 11) == 0 ? n + 11 : n;
}

int32_t Script_FindByName(const char* name) {
  if (!name) return -1;
  for (int32_t i = g_count - 1; i >= 0; --i)
    if (g_scripts[i] && g_names[i] && strcmp(g_names[i], name) == 0) return i;
  return -1;
}

int32_t Script_FindIdByName(const char* name) {
  if (!name) return -1;
  char formed[1024];
  snprintf(formed, sizeof formed, "bdl_Script_%s", name);
  for (int32_t i = g_count - 1; i >= 0; --i) {
    if (!g_scripts[i] || !g_names[i]) continue;
    if (strcmp(g_names[i], formed) == 0 || strcmp(g_names[i], name) == 0) return 100000 + i;
  }
  return -1;
}

CScript* Script_FindByFunction(const void* routine) {
  if (!g_byRoutine) g_byRoutine = new CHashMap<const void*, CScript*, RoutineKeyTraits>(8);
  if (auto* e = g_byRoutine->Find(routine)) return e->value;
  CScript* found = nullptr;
  for (int32_t i = 0; i < g_count && !found; ++i) {
    CScript* s = g_scripts[i];
    if (s && s->entry && s->entry->routine == routine) found = s;
  }
  g_byRoutine->Insert(routine, found);
  return found;
}

CScript* Script_FindByCodeIndex(int32_t codeIndex) {
  if (!g_byCodeIndex) g_byCodeIndex = new CHashMap<int32_t, CScript*>(8);
  if (auto* e = g_byCodeIndex->Find(codeIndex)) return e->value;
  CScript* found = nullptr;
  for (int32_t i = 0; i < g_count && !found; ++i) {
    CScript* s = g_scripts[i];
    if (s && s->code && s->code->index == codeIndex) found = s;
  }
  g_byCodeIndex->Insert(codeIndex, found);
  return found;
}

void Script_ListIds(std::vector<int32_t>& out) {
  for (int32_t i = 0; i < g_count; ++i) out.push_back(100000 + i);
}

bool Script_Execute(int32_t index, CInstance* self, CInstance* other, int argc, RValue* result,
                    RValue* args) {
  CScript* s = Script_Get(IndexOfId(index));
  if (!s || !s->entry || !s->entry->routine) return false;
  // Restored however the script ends: an error unwinds through here.
  struct ArgumentScope {
    RValue* savedArgs = g_ScriptArguments;
    int32_t savedCount = g_ScriptArgumentCount;
    ~ArgumentScope() {
      g_ScriptArguments = savedArgs;
      g_ScriptArgumentCount = savedCount;
    }
  } scope;
  g_ScriptArguments = args;
  g_ScriptArgumentCount = argc;
  std::vector<RValue*> pointers(size_t(argc > 0 ? argc : 0));
  for (int i = 0; i < argc; ++i) pointers[size_t(i)] = &args[i];
  auto routine = reinterpret_cast<TScriptRoutine>(s->entry->routine);
  routine(self, other, *result, argc, pointers.data());
  return true;
}

void Script_Free() {
  ProgressConsole().Output("Script_Free called with %d and global %d\n", g_count,
                           int(LoadGame_State().globalInitCode.size()));
  FreeScripts();
  for (CCode* u : g_globUnits) delete u;
  g_globUnits.clear();
}

namespace {
// Where a script bound to a generated routine keeps its static struct (null for one with a code
// unit, which keeps its own): without it each method value over the script made statics of its
// own, kept for the world's life.
TdObjectBase** StaticsOf(CScript* s) {
  if (s->code) return nullptr;
  if (s->staticsWorld != GC_WorldEpoch()) {
    s->statics = nullptr;
    s->staticsWorld = GC_WorldEpoch();
  }
  return &s->statics;
}
}  // namespace

bool Script_View(int32_t index, ScriptRecordView* out) {
  CScript* s = Script_Get(index);
  if (!s) return false;
  out->name = s->name;
  out->flags = uint32_t(s->codeIndex) & 0x80000000u;
  out->routine = s->entry ? reinterpret_cast<TScriptRoutine>(s->entry->routine) : nullptr;
  out->code = s->code;
  out->staticStruct = StaticsOf(s);
  return true;
}

bool Script_OfRoutine(TScriptRoutine routine, ScriptOfRoutine* out) {
  CScript* s = Script_FindByFunction(reinterpret_cast<const void*>(routine));
  if (!s) return false;
  out->flags = uint32_t(s->codeIndex) & 0x80000000u;
  out->name = s->name;
  out->staticStruct = StaticsOf(s);
  return true;
}
