// Members of the plain structs the drawing builtins hand back (font and sprite information):
// numbers, bools, texts, values and nested structs, set through the object model in call order.
// A null struct (one there was no memory for: its creation reported that) takes nothing.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

class TdObjectBase;

void StructResult_SetNumber(TdObjectBase* obj, const char* name, double v);
void StructResult_SetBool(TdObjectBase* obj, const char* name, bool v);
// A null text is stored as the empty string.
void StructResult_SetText(TdObjectBase* obj, const char* name, const char* text);
// Stores a copy of value (the caller keeps its own).
void StructResult_SetValue(TdObjectBase* obj, const char* name, const RValue& value);
// A new struct stored as obj.name; returned for filling (the caller keeps it rooted).
TdObjectBase* StructResult_AddStruct(TdObjectBase* obj, const char* name);
