// What the runtime core needs of the areas above it, as one table. Only the shell's start-up
// fills it (tests may replace entries and put the table back with `Core_Hooks() = CoreHooks{}`
// followed by the start-up's installation). Every entry starts at the default written here:
// what the core does while the area above is absent.
#pragma once
#include <cstdint>

#include "runtime/core/routine_types.h"

class TdObjectBase;
class MeteredCensus;
class MeteredTables;
struct GCRoomRoots;

namespace core_default {
[[noreturn]] void RaiseError(const char* text, bool abort, bool noThrow);
double ObjectToNumber(TdObjectBase* obj);
int CallValue(CInstance* self, CInstance* other, RValue* result, RValue* value, int argc,
              RValue* args);
TdObjectBase* CreateStruct(RValue* out);
}  // namespace core_default

struct CoreHooks {
  // ---- the memory manager ----
  // Called from any thread with the failure text and flag 1 when the heap is exhausted (null:
  // the allocation just fails). Read without a lock: filled before the first thread starts.
  void (*outOfMemory)(const char* message, int flag) = nullptr;

  // ---- errors (code area) ----
  // Composes the full error of a report (context message, stack trace, exception struct) and
  // throws the script exception, or shows and records the error when nothing may throw yet.
  // Default: throws the exception holding undefined.
  void (*raiseError)(const char* text, bool abort, bool noThrow) = core_default::RaiseError;

  // ---- the script object model (code area) ----
  // Property routines that objects made plain store (null: none).
  TObjectPropertyHook getOwnProperty = nullptr;
  TObjectPropertyHook deleteProperty = nullptr;
  TObjectPropertyHook defineOwnProperty = nullptr;
  // The default struct text routine, the shared struct prototype's "toString" (null: none).
  TRoutine structToString = nullptr;
  // The number conversion of an object (a struct through its primitive value). Default: 0.
  double (*objectToNumber)(TdObjectBase* obj) = core_default::ObjectToNumber;
  // Calls a callable value: 0 done, 1 not callable, 2 a script exception is unwinding. Default:
  // method objects over native and generated routines.
  int (*callValue)(CInstance* self, CInstance* other, RValue* result, RValue* value, int argc,
                   RValue* args) = core_default::CallValue;
  // Calls a method value with self = other = self (dispose members); null: disposing calls
  // nothing.
  int (*callValueSelf)(TdObjectBase* self, RValue* result, RValue* value, int argc,
                       RValue* args) = nullptr;
  // A new plain struct; out becomes its object value. Default: a core struct with the shared
  // struct prototype.
  TdObjectBase* (*createStruct)(RValue* out) = core_default::CreateStruct;

  // ---- the collector's view of the running game (rooms, shell) ----
  // The running room's roots; null, or false returned, when no room runs.
  bool (*roomRoots)(GCRoomRoots* out) = nullptr;

  // ---- what the game holds outside collected objects (the areas above, listed by the shell) ----
  // Tells the census of a failed debugger run (runtime/core/metering/metered_creations.h) every value the
  // areas keep for the game outside collected objects (a data structure's) and every index they
  // keep naming an asset or a table entry (a layer's sprite, the font drawn with). Null: none.
  void (*reportHeld)(MeteredCensus& census) = nullptr;
  // Tells how many live entries each table a builtin can add to holds (MeteredTables), for the
  // checks that a failed run leaves every table as it found it. Null: none.
  void (*reportTables)(MeteredTables& tables) = nullptr;
};
CoreHooks& Core_Hooks();
