// What the code area needs of the areas above it (names for error messages, the window's
// dialogs, the script registry, the bytecode interpreter, builtin families, the instance walk of
// `with`), as one table. Only the shell's start-up fills it (tests may replace entries). Every
// entry starts at the default written here: null where the caller then does without (an empty
// name, no dialog, nothing found), a function where there is a fallback.
#pragma once
#include <cstdint>

#include "runtime/code/builtin_variable_table.h"
#include "runtime/core/routine_types.h"

struct BytecodeErrorLocation;
struct ScriptRecordView;
struct ScriptOfRoutine;
struct CCode;
class VMBuffer;
struct WithIterator;
struct json_object;
class TdObjectBase;
struct PlainBoxShape;

namespace code_default {
// `with` without the world: nothing is visited.
int WithBegin(WithIterator* it, CInstance** selfSlot, CInstance** otherSlot, const RValue* target);
// Without the world a target id designates self (-1, -6), other (-2) or nothing.
CInstance* InstanceForTarget(CInstance* self, CInstance* other, int32_t target);
// The collector's global object (the shell installs it as globalObject).
CInstance* GlobalObject();
}  // namespace code_default

struct CodeHooks {
  // ---- the error path (rooms, objects, timelines, window, input) ----
  const char* (*roomName)(int32_t room) = nullptr;
  const char* (*objectName)(int32_t object) = nullptr;
  const char* (*eventName)(int32_t type, int32_t subtype) = nullptr;
  const char* (*timelineName)(int32_t timeline) = nullptr;
  // The message box of Error_MessageBox (the window layer's); its result.
  int (*messageBox)(const char* utf8Text) = nullptr;
  // The error dialog: returns true when the user chose to abort.
  bool (*showDialog)(const char* layoutText, bool withChoice) = nullptr;
  void (*clearInput)() = nullptr;
  // An error that aborts ends the game: the room request that ends it and the quit message.
  void (*abortGame)() = nullptr;
  // The global object (self and other of the unhandled-exception handler and the binders).
  CInstance* (*globalObject)() = nullptr;
  // The process exit after a fatal error: the shell's, which deletes the run's temporary folder
  // first (null: std::exit; the game driver's tests end the game instead).
  void (*exitProcess)(int code) = nullptr;
  // The bytecode location of an error while a bytecode frame is current (interpreter).
  bool (*bytecodeLocation)(BytecodeErrorLocation* out) = nullptr;

  // ---- the script registry (data) ----
  // The name lookup that BuiltinFunction_Find consults first: an index >= 0, or -1.
  int (*scriptLookup)(const char* name) = nullptr;
  // The extension function lookup that BuiltinFunction_Find consults after the scripts: an id >= 0
  // (the code index is 500000 + id), or -1.
  int32_t (*extensionLookup)(const char* name) = nullptr;
  // A script by script index (code index - 100000); false when there is none.
  bool (*scriptByIndex)(int32_t scriptIndex, ScriptRecordView* out) = nullptr;
  // The script whose generated routine is `routine` (the registry caches the lookup).
  bool (*scriptOfRoutine)(TScriptRoutine routine, ScriptOfRoutine* out) = nullptr;

  // ---- the bytecode interpreter (vm) ----
  // Runs a bytecode method (VM_Execute).
  void (*vmExecute)(CInstance* self, CInstance* other, RValue* result, CCode* code,
                    TdObjectBase* locals, int argc, RValue* args,
                    RValue* argumentsObject) = nullptr;
  // Runs a code unit's bytecode: (self, other, unit, result, argument).
  void (*runBytecode)(CInstance* self, CInstance* other, CCode* unit, RValue* result,
                      int32_t argument) = nullptr;
  // Frees what the interpreter prepared for a byte block, when the buffer holding it is destroyed.
  void (*vmReleaseBuffer)(VMBuffer* buffer) = nullptr;

  // ---- builtin families above code (language, files, data structures) ----
  // An unbound method value for a builtin or script number (the `method` builtin).
  void (*makeMethodFromIndex)(RValue* out, int32_t functionIndex) = nullptr;
  // The JSON value writer Struct_ToJsonObject converts member values with (null: its own).
  json_object* (*jsonValueWriter)(const RValue* value) = nullptr;

  // ---- builtin variables (variables) ----
  // Reads and writes the builtin variable with this id (x, y, room_width, ...) for an instance;
  // false when the id names none. On a holder that is no instance (a plain struct, the global
  // object) an instance variable other than `id` is an ordinary member of it.
  bool (*builtinVariableGet)(CInstance* self, int32_t id, RValue* out) = nullptr;
  bool (*builtinVariableSet)(CInstance* self, int32_t id, RValue* value) = nullptr;
  // Where the registry keeps the getter and setter the two above call for this id (the setter's
  // place null for a read-only variable), which a resolved cell keeps (bdl::ResolveVarCells):
  // a getter replaced or cleared in the registry later is what the cell then calls or finds
  // absent. False when the id names none.
  bool (*builtinVariableAccess)(int32_t id, const TBuiltinGetter** getter, const TBuiltinSetter** setter) = nullptr;
  // What the getter of this id only reads of the instance (a float field, the id), if that is
  // all it does: a resolved cell then reads it in place for as long as the registry holds the
  // getter it was resolved with.
  BuiltinField (*builtinVariableField)(int32_t id) = nullptr;

  // ---- instances (objects) ----
  // The first instance a target id designates for (self, other), as `@@GetInstance@@` gives it
  // (Instance_FindForTarget of the world). Every implementation gives self for -1 and -6 and other
  // for -2 (bdl::InstanceOf answers those without the call).
  CInstance* (*instanceForTarget)(CInstance* self, CInstance* other, int32_t target) =
      code_default::InstanceForTarget;
  // Takes the snapshot of what a with statement's target designates (With_Begin of the objects
  // area); the code area steps through it and restores self and other (With_Next, With_End).
  int (*withBegin)(WithIterator* it, CInstance** selfSlot, CInstance** otherSlot,
                   const RValue* target) = code_default::WithBegin;

  // ---- collision (world) ----
  // For place_meeting(x, y, id) of self against the one instance `id` (bdl::PairProbe): true
  // when a room runs and self and that instance are both in play and collide by plain boxes,
  // which that test then compares alone; their shapes are set and their boxes left as that test
  // leaves them. False for anything else.
  bool (*plainPairShapes)(CInstance* self, int32_t id, PlainBoxShape* selfShape, PlainBoxShape* otherShape) = nullptr;
};
CodeHooks& Code_Hooks();
