// Method values and how they are called (generated code, builtins that take callbacks, the
// bytecode side), `new` and its constructors, static structs, arguments objects and accessor
// properties.
#pragma once
#include <cstdint>

#include "runtime/code/builtins.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/value.h"

struct CCode;

// hasInstance: 0 no, 1 yes, 2 the function has no object prototype.
typedef int (*THasInstanceRoutine)(TdObjectBase* function, RValue* value);
typedef void (*TConstructRoutine)(RValue* result, TdObjectBase* function, CInstance* other,
                                  int argc, RValue* args);

// A method object that also carries the hasInstance and construct routines of the object model
// (native function objects; any other method object has neither).
class CFunctionObject : public CScriptRef {
 public:
  THasInstanceRoutine hasInstance = nullptr;
  TConstructRoutine construct = nullptr;
};
THasInstanceRoutine Method_HasInstanceRoutine(TdObjectBase* method);
TConstructRoutine Method_ConstructRoutine(TdObjectBase* method);

// ---- what the methods need of later areas ------------------------------------------------------
// A script of the script registry (data area), by script index (code index - 100000).
struct ScriptRecordView {
  const char* name;             // "bdl_Script_<name>" for generated scripts
  uint32_t flags;               // bit 31: constructor
  TScriptRoutine routine;       // generated routine (null for bytecode scripts)
  CCode* code;                  // its code unit (may be null)
  TdObjectBase** staticStruct;  // where the script keeps its static struct (may be null)
};
// Through Code_Hooks().scriptByIndex; false when there is none.
bool Method_ScriptByIndex(int32_t scriptIndex, ScriptRecordView* out);
// The game's largest locals count (variable chunk): the size of a bytecode method's locals. A
// bytecode method runs through Code_Hooks().vmExecute (without the interpreter it does nothing).
void Method_SetLocalsCount(int32_t count);
int32_t Method_LocalsCount();

// ---- creation ----------------------------------------------------------------------------------
// out = a new method value over nothing yet; false, reported, with out undefined, when there is
// no memory for it.
bool Method_CreateEmptyValue(RValue* out);
// out = a new plain struct with the instance slot count (slots unset); returns the object (null,
// reported, with out undefined, when there is no memory for it).
TdObjectBase* Struct_CreateValue(RValue* out);
// An unbound method value for a builtin index or a script id (>= 100000): the `method` builtin
// when registered, else made here.
void Method_CreateFromIndex(RValue* out, int32_t index);

// ---- calls ---------------------------------------------------------------------------------------
RValue* Code_CallMethod(CInstance* self, CInstance* other, RValue* result, int argc,
                        RValue* method, RValue** argv);
int Code_InvokeMethod(CInstance* self, CInstance* other, RValue* result, CScriptRef* method,
                      int argc, RValue* args);
int Code_CallValue(CInstance* self, CInstance* other, RValue* result, RValue* value, int argc,
                   RValue* args);
int Code_CallValueSelf(CInstance* self, RValue* result, RValue* value, int argc, RValue* args);

void Arguments_Create(RValue* out, CScriptRef* function, int argc, RValue* args, bool noCallee);
// A call's locals struct of `slots` slots; null, reported, without memory for it.
TdObjectBase* Locals_Create(int slots);
TdObjectBase* Script_GetStaticStruct(int codeIndex);
// Forgets the static-struct cache (game restart and tests).
void Script_ClearStaticStructCache();

void Accessor_Get(CInstance* self, RValue* result, RValue* accessor);
void Accessor_Set(CInstance* self, RValue* value, RValue* accessor);

// The standard hasInstance routine of native function objects.
int Function_HasInstance(TdObjectBase* function, RValue* value);

// ---- internal builtins of methods (registered with the other internal builtins) ----------------
void F_NewBDLObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_New(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_InstanceOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_CopyStatic(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NewObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NewProperty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
