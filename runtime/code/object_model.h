// The script object model: property lookup through per-object hooks along the prototype chain,
// property attributes, the exotic "Array" and "Arguments" objects, and the abstract conversions
// and comparisons the bytecode side uses.
//
// Conversion and comparison routines return 0 (done), 1 (not convertible) or 2 (a script
// exception is being unwound); callers pass 2 on unchanged.
#pragma once
#include <cstdint>

#include "runtime/core/objects/object.h"
#include "runtime/core/value.h"

// Hook signatures (stored type-erased in TdObjectBase).
typedef void (*TGetOwnPropertyHook)(TdObjectBase* obj, RValue* out, const char* name);
typedef void (*TDeletePropertyHook)(TdObjectBase* obj, RValue* out, const char* name, bool strict);
typedef int (*TDefineOwnPropertyHook)(TdObjectBase* obj, const char* name, RValue* desc,
                                      bool strict);

// Starts the object model for a new object world: the "Object" and "Function" prototypes are made
// afresh on first use and the static-struct cache is emptied. Called once at load (and by tests).
// The model's routines reach the core through the core hook table, which the shell's start-up
// fills with the standard hooks below, Struct_DefaultToStringRoutine, ObjectModel_ToNumber,
// Code_CallValue, Struct_CreateNew and ObjectModel_CallValueSelf.
void ObjectModel_Install();
// The number conversion of an object: a struct through its primitive value (NaN when it has none).
double ObjectModel_ToNumber(TdObjectBase* obj);
// Calls a method value with self = other = self (dispose members).
int ObjectModel_CallValueSelf(TdObjectBase* self, RValue* result, RValue* value, int argc,
                              RValue* args);

// ---- standard hooks -----------------------------------------------------------------------------
// out = a bytewise view of the own member (no reference taken); unset when absent.
void Struct_GetOwn(TdObjectBase* obj, RValue* out, const char* name);
void Struct_DeleteProperty(TdObjectBase* obj, RValue* out, const char* name, bool strict);
// 1 on success; a rejection gives 0, or 2 when strict.
int Struct_DefineOwnProperty(TdObjectBase* obj, const char* name, RValue* desc, bool strict);

// ---- object creation ----------------------------------------------------------------------------
// out = a new plain "Object" struct (extensible, the "Object" prototype, the standard hooks).
TdObjectBase* Struct_CreateNew(RValue* out);
TdObjectBase* Struct_CreateRootPrototype();
// The "Object" prototype of Struct_CreateNew and the "Function" prototype, made on first use.
TdObjectBase* ObjectModel_ObjectPrototype();
TdObjectBase* ObjectModel_FunctionPrototype();
TdObjectBase* Function_CreateNative(TRoutine routine, int length, bool constructible);

// ---- property access -----------------------------------------------------------------------------
void Struct_GetOwnPropertyHook(TdObjectBase* obj, RValue* out, const char* name);
void Struct_GetProperty(TdObjectBase* obj, RValue* out, const char* name);
bool Struct_HasProperty(TdObjectBase* obj, const char* name);
// out receives a view (or, through a getter, an owned result the caller frees).
void Struct_GetPropertyValue(TdObjectBase* obj, RValue* out, const char* name);
bool Struct_CanPut(TdObjectBase* obj, const char* name);
void Struct_Put(TdObjectBase* obj, RValue* value, const char* name, bool strict);
// Define through the first define hook of the chain (or the standard one).
int Struct_DefineThroughHooks(TdObjectBase* obj, const char* name, RValue* desc, bool strict);

void Array_Put(TdObjectBase* obj, RValue* value, const char* name);
void Arguments_Get(TdObjectBase* obj, RValue* out, const char* name);
void Arguments_Put(TdObjectBase* obj, RValue* value, const char* name);
bool Array_GetByValue(RValue* value, RValue* key, RValue* out);
// The element store of the exotic objects: grows the fixed slots by 3/2 (or to index + 1).
bool TdObjectBase_SetSlotGrow(TdObjectBase* obj, int32_t index, RValue* value);
// Sets the prototype pointer (no write barrier: prototypes are kept alive by the static-struct
// cache and the object container).
void TdObjectBase_SetPrototype(TdObjectBase* obj, TdObjectBase* prototype);
bool TdObjectBase_IsMethod(TdObjectBase* obj);
// Makes sure obj has at least n fixed slots (new ones unset); the used length is not changed.
// False (reported) when there is no memory for them.
bool Object_EnsureSlots(TdObjectBase* obj, uint32_t n);

// ---- conversions ---------------------------------------------------------------------------------
int F_JS_DefaultValue(TdObjectBase* obj, RValue* out, int hint);
int F_JS_ToPrimitive(RValue* out, RValue* value, int hint);
int RValue_ToNumber(RValue* out, RValue* value, bool wantInt64);
int RValue_ToJSString(RValue* out, RValue* value);
bool JS_ToBoolean(RValue* value);
int JS_ToInt32(RValue* out, RValue* value);
int JS_ToUint32(RValue* out, RValue* value);
bool JS_IsCallable(RValue* value);

// ---- comparisons ---------------------------------------------------------------------------------
int JS_LooseEquals(double* out, RValue* x, RValue* y);
int JS_LessThan(RValue* out, RValue* x, RValue* y, bool leftFirst);
bool JS_StrictEquals(RValue* x, RValue* y);
bool JS_SameValue(RValue* x, RValue* y);

// ---- text routines -------------------------------------------------------------------------------
bool Char_IsHexDigit(int c, int n);
bool Char_IsWhitespace(int codePoint);
bool Real_IsNonFinite(double x);
// The shortest text that reads back to the same double ("NaN", "Infinity", "0" for zeros).
// buffer must hold at least 32 bytes; returns buffer.
char* Real_ToShortestText(double d, char* buffer);
