// The script registry read from SCPT: each script bound to its generated routine by code index,
// lookups by index, id (index + 100000), name, routine and code index, the call of a script, and
// the global-initialisation binders of the GLOB list run at preparation.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/code/code_unit.h"
#include "runtime/core/routine_types.h"
#include "runtime/data/data_image.h"

class CInstance;
class TdObjectBase;
struct ScriptRecordView;
struct ScriptOfRoutine;

class CScript {
 public:
  SW_ENGINE_ALLOC
  CScript(const char* name, int32_t codeIndex) : codeIndex(codeIndex), name(name) {}
  virtual ~CScript() { delete code; }
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // Null for a script bound to a generated routine.
  CCode* GetCode() const { return code; }

  CCode* code = nullptr;
  const GeneratedFunction* entry = nullptr;  // the bound routine table entry; null until bound
  int32_t codeIndex;                         // bit 31 is ignored when binding
  const char* name;                          // inside the data image (null for none)
  // The static struct of a script bound to a generated routine (a code unit keeps its own), made
  // on first need and shared by the routine and every method value over the script; only
  // valid in the object world it was made in (staticsWorld, GC_WorldEpoch).
  TdObjectBase* statics = nullptr;
  uint32_t staticsWorld = 0;
};

void Script_Init();
bool Script_Load(const DataChunk& chunk);
// Binds every script and runs the GLOB binders in list order; an error raised by one binder is
// reported and the next one still runs. Stops early when a game end has been requested.
bool Script_Prepare();
CScript* Script_Get(int32_t index);
bool Script_Exists(int32_t id);
int32_t Script_GetCount();
const char* Script_GetName(int32_t id);
int32_t Script_FindByName(const char* name);
int32_t Script_FindIdByName(const char* name);
CScript* Script_FindByFunction(const void* routine);
// A script as the code area sees it: by script index (`new` by index reads its name), and the
// script a generated routine belongs to (a method made over it is a constructor when the code
// index carries bit 31). Scripts keep no static struct here. False when there is none.
bool Script_View(int32_t index, ScriptRecordView* out);
bool Script_OfRoutine(TScriptRoutine routine, ScriptOfRoutine* out);
CScript* Script_FindByCodeIndex(int32_t codeIndex);
void Script_ListIds(std::vector<int32_t>& out);
// Calls script `index` (an id of 100000 or more is taken as one); false for an index without a
// script or without a bound routine.
bool Script_Execute(int32_t index, CInstance* self, CInstance* other, int argc, RValue* result,
                    RValue* args);
void Script_Free();

// The current-arguments block that `argument` reads; Script_Execute sets and restores it.
extern RValue* g_ScriptArguments;
extern int32_t g_ScriptArgumentCount;

// The method prototype made by Script_Prepare (null before).
TdObjectBase* Script_MethodPrototype();
