// Reading and writing a variable given by id on a target: an object, an instance id, every
// instance of an object, all instances, the global object. Also the globalvar flags and the
// globals part of saved games. Main thread only.
#pragma once
#include <cstdint>

#include "runtime/core/objects/object.h"
#include "runtime/net/rollback_services.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/variables/builtin_variables.h"

class IBuffer;

// Target ids TARGET_SELF (-1) .. TARGET_GLOBAL (-5) are the instance walk's.

// Set when a target resolved to no instance (cleared by Variable_GetById).
extern bool g_NoInstanceError;
// The object whose variable is being read (saved and restored around nested reads).
extern TdObjectBase* g_VariableHolder;
// globalvar flags, indexed by id - 100000.
extern uint8_t* g_GlobalVarFlags;
extern int32_t g_GlobalVarFlagsLength;
// The managed-object guard of rollback sessions (g_RollbackActive, g_ManagedReadOnlyDepth and its
// reason) is runtime/net/rollback_services.h's.

// What variable access reads of the interpreter's current execution context comes through
// Variables_Hooks() (runtime/variables/variables_hooks.h).

const char* Code_GetTargetName(CInstance* self, CInstance* other, int32_t target);

// Reads; all give bool and leave the value in out.
bool Variable_GetOnObject(TdObjectBase* obj, int32_t varId, int32_t arrayIndex, RValue* out,
                          bool forWrite, bool grow);
bool Variable_GetById(int32_t target, int32_t varId, int32_t arrayIndex, RValue* out,
                      bool forWrite, bool grow);
bool Variable_GetOnObjectIndex(int32_t objectIndex, int32_t varId, int32_t arrayIndex, RValue* out,
                               bool forWrite, bool grow);
bool Variable_GetOnObjectIndex2(int32_t objectIndex, int32_t varId, int32_t arrayIndex,
                                RValue* out, bool forWrite, bool grow);
bool Variable_GetOnTarget(const RValue* target, int32_t varId, int32_t arrayIndex, RValue* out,
                          bool forWrite, bool grow);
bool Variable_GetByIdChecked(int32_t target, int32_t varId, int32_t arrayIndex, RValue* out,
                             bool forWrite, bool grow);
bool Variable_GetOnTargetSelfOther(const RValue* target, int32_t varId, int32_t arrayIndex,
                                   RValue* out, CInstance* self, CInstance* other);
// Variable_GetById that reports why a read failed.
bool Variable_GetByIdOrReport(int32_t target, int32_t varId, int32_t arrayIndex, RValue* out);

// Writes.
bool Variable_SetOnTarget(const RValue* target, int32_t varId, int32_t arrayIndex, RValue* value);
bool Variable_SetById(int32_t target, int32_t varId, int32_t arrayIndex, RValue* value);
bool Variable_SetMemberOnTarget(const RValue* target, int32_t varId, int32_t arrayIndex,
                                RValue* value);
bool Variable_SetMemberById(int32_t target, int32_t varId, int32_t arrayIndex, RValue* value);
// The whole variable of the instance, as an assignment in a script writes it (the world's
// setVariable hook).
bool Variable_SetOnInstance(CInstance* inst, int32_t varId, RValue* value);

// Globals.
bool GlobalVariable_Get(int32_t id, int32_t arrayIndex, RValue* out, bool forWrite, bool grow);
void GlobalVariable_Set(int32_t id, int32_t arrayIndex, RValue* value);
void GlobalVariable_InitFlags();
void GlobalVariable_FreeFlags();
bool Variable_IsGlobalVar(int32_t id);
// The number of global slots of the loaded game (G).
int32_t Variable_GlobalCount();
// The saved game's globals: the G slots, then every other member of the global object (the
// globals a game made by name) by id, then the globalvar flags.
void Variable_SaveGlobals(IBuffer* buffer);
// Refuses ("Save game format has changed") a save of another global count or whose counts do not
// fit the bytes left; nothing is changed then.
bool Variable_LoadGlobals(IBuffer* buffer);
void GC_PopOneRoot();
