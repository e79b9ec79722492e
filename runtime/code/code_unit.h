// Code units: one piece of the game's code that the runtime runs by number (script, object
// event, room creation code, global-script binder or constant).
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"
#include "runtime/core/value.h"

struct CCode;
class VMBuffer;

// An entry of the generated-function table: {name, routine, id record}, 24 bytes. Script
// routines (names "bdl_Script..." and "bdl_GlobalScript...") have the script signature of
// TScriptRoutine; every other routine is (self, other).
struct GeneratedFunction {
  const char* name;
  void* routine;
  void* idRecord;
};
static_assert(sizeof(GeneratedFunction) == 24, "generated-function entry is 24 bytes");

// The generated code hands its table over through the game record at load; indexed by code index.
void Code_SetGeneratedFunctions(const GeneratedFunction* table, int32_t count);
int32_t Code_GeneratedFunctionCount();

// What a routine of the table is, and so where the data file may name it: the generated code
// names every routine after its kind, and each kind runs with its own self (an instance for
// object events, instance creation code and timeline moments; the global object for room
// creation code, global-script binders and game-end code) and signature (scripts).
//   bdl_Script_<name>                 Script
//   bdl_GlobalScript_<name>           GlobalScript    (the GLOB list)
//   bdl_Object_<object>_<Event>_<n>   ObjectEvent
//   bdl_Room_<room>_Create            RoomCreation
//   bdl_RoomCC_<room>_<n>_Create      InstanceCreation (placed instances' creation code)
//   bdl_Timeline_<timeline>_<moment>  TimelineMoment
//   bdl_GameEnd_<n>                   GameEnd         (the BdEN list)
enum class RoutineKind { None, Unknown, Script, GlobalScript, ObjectEvent, RoomCreation, InstanceCreation,
                         TimelineMoment, GameEnd };
// The kind of the routine a code index names (bit 31 ignored): None past the table, Unknown for a
// name of no kind.
RoutineKind Code_RoutineKind(int32_t codeIndex);
// "a script", "an object event", ... (for messages).
const char* RoutineKind_Describe(RoutineKind kind);

// Bytecode units, for a data file without compiled code: the data file's code entries, handed
// over by the loader like the generated-function table. A unit's bytecode runs through
// Code_Hooks().runBytecode (the interpreter).
struct CodeEntryInfo {
  const char* name;
  const uint8_t* bytes;
  int32_t length;
  uint32_t localsCount;
  uint32_t argumentWord;  // low 13 bits: argument count; bits above: flags
  int32_t isScript;
};
typedef bool (*CodeEntryLookup)(int32_t index, CodeEntryInfo* out);
void Code_SetDataFileEntries(CodeEntryLookup lookup, int32_t count);

// On in this runtime: every unit points at its compiled routine.
extern bool g_CompiledCode;
// "-oldexec": running a code unit does nothing.
extern bool g_OldExec;

class VMBuffer {
 public:
  SW_ENGINE_ALLOC
  VMBuffer(const uint8_t* bytes, int32_t length, bool bytesInDataFile);
  virtual ~VMBuffer();

  uint8_t* bytes;
  int32_t length;
  int32_t localsCount;
  int32_t argsCount;
  void* preparedHandlers;  // the interpreter's prepared handler array (freed by its owner)
  bool bytesInDataFile;
};

struct CCode {
  SW_ENGINE_ALLOC
  CCode(int32_t index, int32_t kind);
  virtual ~CCode();

  // The "[[Method]]" prototype of the unit (its static struct), made on first use. The global
  // container keeps it alive while the unit lives; the unit's deletion lets it go (a debugger's
  // watch is a unit of its own each time it is evaluated), so that what still refers to it keeps
  // it, and nothing else does.
  TdObjectBase* GetMethodPrototype();

  CCode* next;
  CCode* prev;  // the global list's newer neighbour (null at its head, and off the list)
  int32_t codeKind;  // kind + 1: 1 and 2 run code, 3 is a constant value
  uint8_t valid;
  const char* sourceText;
  RValue constantValue;
  VMBuffer* vmBuffer;
  VMBuffer* debugBuffer;
  const char* sourceText2;
  const char* name;
  int32_t index;
  const GeneratedFunction* nativeEntry;
  uint8_t unlinked;
  int32_t isScript;
  uint32_t localsCount;
  int32_t argsCount;
  uint32_t codeFlags;
  TdObjectBase* methodPrototype;
  uint32_t prototypeWorld;  // GC_WorldEpoch() when methodPrototype was made
};

// A new unit's position in the table; -1, with the table as it was, without memory for it.
int32_t Code_AddCode(int32_t index, int32_t kind);
CCode* Code_GetCode(int32_t position);
int32_t Code_Count();
// Number of units in the global list; its first unit (newest first, linked through `next`; a
// unit leaves it at once when deleted, wherever it is).
int32_t Code_ListCount();
CCode* Code_ListFirst();
bool Code_Execute(CInstance* self, CInstance* other, CCode* unit, RValue* result, int32_t argument);
bool Code_ExecuteOrReport(CInstance* self, CInstance* other, CCode* unit, RValue* result,
                          int32_t argument);
bool Code_ExecuteOrError(CInstance* self, CInstance* other, CCode* unit, RValue* result,
                         int32_t argument);
// Deletes every unit and empties the table (shutdown and tests).
void Code_Clear();
void Code_Shutdown();
