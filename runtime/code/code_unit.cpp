// Code units, the code-unit table and the global list.
#include "runtime/code/code_unit.h"

#include <cstring>

#include "runtime/code/code_call.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/error.h"
#include "runtime/code/methods.h"
#include "runtime/code/profiler.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"

bool g_CompiledCode = true;
bool g_OldExec = false;

namespace {
const GeneratedFunction* g_functions = nullptr;
int32_t g_functionCount = 0;
CodeEntryLookup g_entryLookup = nullptr;
int32_t g_entryCount = 0;

CCode** g_table = nullptr;
int32_t g_tableCount = 0;
int32_t g_tableCapacity = 0;

CCode* g_listHead = nullptr;
int32_t g_listCount = 0;

// Pending-error flag of the error reporter (cleared before a unit runs).
bool g_pendingError = false;
}  // namespace

void Code_SetGeneratedFunctions(const GeneratedFunction* table, int32_t count) {
  g_functions = table;
  g_functionCount = table ? count : 0;
}
int32_t Code_GeneratedFunctionCount() { return g_functionCount; }

RoutineKind Code_RoutineKind(int32_t codeIndex) {
  const int32_t at = int32_t(uint32_t(codeIndex) & 0x7FFFFFFFu);
  if (!g_functions || at >= g_functionCount) return RoutineKind::None;
  const char* name = g_functions[at].name;
  if (!name) return RoutineKind::Unknown;
  static const struct {
    const char* prefix;
    RoutineKind kind;
  } kPrefixes[] = {{"bdl_Script_", RoutineKind::Script},
                   {"bdl_GlobalScript_", RoutineKind::GlobalScript},
                   {"bdl_Object_", RoutineKind::ObjectEvent},
                   {"bdl_Room_", RoutineKind::RoomCreation},
                   {"bdl_RoomCC_", RoutineKind::InstanceCreation},
                   {"bdl_Timeline_", RoutineKind::TimelineMoment},
                   {"bdl_GameEnd_", RoutineKind::GameEnd}};
  for (const auto& p : kPrefixes)
    if (strncmp(name, p.prefix, strlen(p.prefix)) == 0) return p.kind;
  return RoutineKind::Unknown;
}

const char* RoutineKind_Describe(RoutineKind kind) {
  switch (kind) {
    case RoutineKind::None: return "no routine";
    case RoutineKind::Unknown: return "a routine of no known kind";
    case RoutineKind::Script: return "a script";
    case RoutineKind::GlobalScript: return "a global-script binder";
    case RoutineKind::ObjectEvent: return "an object event";
    case RoutineKind::RoomCreation: return "room creation code";
    case RoutineKind::InstanceCreation: return "instance creation code";
    case RoutineKind::TimelineMoment: return "a timeline moment";
    case RoutineKind::GameEnd: return "game-end code";
  }
  return "";
}
void Code_SetDataFileEntries(CodeEntryLookup lookup, int32_t count) {
  g_entryLookup = lookup;
  g_entryCount = lookup ? count : 0;
}

VMBuffer::VMBuffer(const uint8_t* b, int32_t len, bool inDataFile)
    : bytes(const_cast<uint8_t*>(b)), length(len), localsCount(0), argsCount(0),
      preparedHandlers(nullptr), bytesInDataFile(inDataFile) {}

VMBuffer::~VMBuffer() {
  if (preparedHandlers && Code_Hooks().vmReleaseBuffer) Code_Hooks().vmReleaseBuffer(this);
  if (!bytesInDataFile) MM_FREE(bytes);
}

CCode::CCode(int32_t idx, int32_t kind) {
  // Storage is zero-filled by the class allocator; set what is not zero.
  index = int32_t(uint32_t(idx) & 0x7FFFFFFFu);
  sourceText = "";
  sourceText2 = "";
  if (g_CompiledCode) {
    if (index < g_functionCount && g_functions) {
      nativeEntry = &g_functions[index];
      name = nativeEntry->name;
      isScript = (name && (strncmp(name, "bdl_Script", 10) == 0 ||
                           strncmp(name, "bdl_GlobalScript", 16) == 0))
                     ? 1
                     : 0;
    }
  } else if (index < g_entryCount && g_entryLookup) {
    CodeEntryInfo info{};
    if (g_entryLookup(index, &info)) {
      vmBuffer = new VMBuffer(info.bytes, info.length, true);
      vmBuffer->localsCount = int32_t(info.localsCount);
      vmBuffer->argsCount = int32_t(info.argumentWord & 0x1FFF);
      name = info.name;
      localsCount = info.localsCount;
      argsCount = int32_t(info.argumentWord & 0x1FFF);
      codeFlags = (info.argumentWord >> 13) | (uint32_t(idx) & 0x80000000u);
      isScript = info.isScript;
    }
  }
  if (g_CompiledCode) codeFlags |= uint32_t(idx) & 0x80000000u;
  valid = 1;
  codeKind = kind + 1;
  constantValue.ConstructUnset();
  constantValue.flags = 0;
  if (idx >= 0) {
    next = g_listHead;
    if (next) next->prev = this;
    g_listHead = this;
    ++g_listCount;
  }
}

CCode::~CCode() {
  if (!unlinked) {
    // Each leaves the list without a walk (a game's units are deleted oldest first at its end);
    // a unit made with no index, as a debugger's watch is, was never on it.
    if (prev || g_listHead == this) {
      (prev ? prev->next : g_listHead) = next;
      if (next) next->prev = prev;
      --g_listCount;
    }
  }
  RValue::FreeIfOwningNoThrow(constantValue);
  delete vmBuffer;
  delete debugBuffer;
  // A prototype of an earlier world went with it; this world's container may hold another
  // object at the same address.
  if (methodPrototype && prototypeWorld == GC_WorldEpoch()) GCObjectContainer_Remove(methodPrototype);
}

TdObjectBase* CCode::GetMethodPrototype() {
  if (methodPrototype == nullptr) {
    methodPrototype = Method_CreatePrototype();
    prototypeWorld = GC_WorldEpoch();
  }
  return methodPrototype;
}

int32_t Code_AddCode(int32_t index, int32_t kind) {
  if (g_tableCount >= g_tableCapacity) {
    int32_t cap = g_tableCapacity == 0
                      ? (g_CompiledCode ? g_functionCount : g_entryCount)
                      : (g_tableCapacity * 3 + 1) / 2;
    if (cap <= g_tableCount) cap = g_tableCount + 1;
    if (!MM_GrowArray(g_table, g_tableCapacity, cap)) return -1;
  }
  bool haveCode = g_CompiledCode ? g_functions != nullptr : g_entryLookup != nullptr;
  g_table[g_tableCount] = (haveCode && index != -1) ? new CCode(index, kind) : nullptr;
  return g_tableCount++;
}

CCode* Code_GetCode(int32_t position) {
  return (position >= 0 && position < g_tableCount) ? g_table[position] : nullptr;
}
int32_t Code_Count() { return g_tableCount; }
int32_t Code_ListCount() { return g_listCount; }
CCode* Code_ListFirst() { return g_listHead; }

bool Code_Execute(CInstance* self, CInstance* other, CCode* unit, RValue* result, int32_t argument) {
  if (g_OldExec) return true;
  g_pendingError = false;
  if (unit == nullptr) return true;
  ProfilerScope profile(kProfileCode, uint32_t(unit->index));
  switch (unit->codeKind) {
    case 1:
    case 2:
      if (unit->nativeEntry && unit->nativeEntry->routine) {
        if (unit->isScript) {
          auto routine = reinterpret_cast<TScriptRoutine>(unit->nativeEntry->routine);
          routine(self, other, *result, 0, nullptr);
        } else {
          auto routine = reinterpret_cast<TEventRoutine>(unit->nativeEntry->routine);
          routine(self, other);
        }
      } else if (unit->vmBuffer && unit->vmBuffer->length > 0 && Code_Hooks().runBytecode) {
        Code_Hooks().runBytecode(self, other, unit, result, argument);
      }
      break;
    case 3:
      *result = unit->constantValue;
      break;
    default: break;
  }
  return true;
}

bool Code_ExecuteOrReport(CInstance* self, CInstance* other, CCode* unit, RValue* result,
                          int32_t argument) {
  return Code_Execute(self, other, unit, result, argument);
}
bool Code_ExecuteOrError(CInstance* self, CInstance* other, CCode* unit, RValue* result,
                         int32_t argument) {
  return Code_Execute(self, other, unit, result, argument);
}

void Code_Clear() {
  // The cache names the static structs of the table's units, which go with them.
  Script_ClearStaticStructCache();
  for (int32_t i = 0; i < g_tableCount; ++i) delete g_table[i];
  MM_FREE(g_table);
  g_table = nullptr;
  g_tableCount = 0;
  g_tableCapacity = 0;
}

namespace {
// The table holds the code units a game's rooms made as they were read (the rooms' and their
// placed instances' creation code), and only it frees them: they go with the game, or every
// game of the process would keep all of its rooms' units and number the next game's after them.
const GameReset kNoCodeUnits("code units", Code_Clear);
}  // namespace

void Code_Shutdown() {}
