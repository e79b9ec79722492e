// A small stand-in object model for tests of the runtime core: structs with named members,
// arrays, method values and a root-stack depth, installed as the runtime's object services.
// Everything made is kept until Reset.
#pragma once
#include <string>

#include "runtime/code/builtins.h"
#include "runtime/code/object_services.h"

namespace standin {

void Install();
void Reset();  // frees everything and puts back the runtime's defaults

// Plain struct (object kind 0) or instance (kind 1); out (when given) becomes its value.
TdObjectBase* NewObject(int32_t objectKind, RValue* out = nullptr, const char* className = "");
// Method value over a script routine or a native routine, with an optional name.
void NewScriptMethod(RValue* out, TScriptRoutine routine, TdObjectBase* boundSelf,
                     const char* name = nullptr);
void NewNativeMethod(RValue* out, TRoutine routine, const char* name = nullptr);
void NewArray(RValue* out, int n);
void SetImmutable(ArrayRecord* a, bool on);
// Member by name (a copy; undefined when absent), stored with flags 0.
std::string MemberText(TdObjectBase* obj, const char* name);
void SetMember(TdObjectBase* obj, const char* name, const RValue& v);
int32_t VariableId(const char* name);
int RootDepth();
int MaxRootDepth();
// Script routine of a method value (null when none).
TScriptRoutine MethodRoutine(const RValue& v);
TdObjectBase* MethodBoundSelf(const RValue& v);

}  // namespace standin
