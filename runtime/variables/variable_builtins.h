// Variables by name at run time: members of structs and instances, globals and the static
// struct of a function (struct_*, variable_instance_*, variable_struct_*, variable_global_*,
// static_get/static_set), name hashes that skip the name lookup, and variable_clone.
#pragma once
#include <cstdint>

#include "runtime/code/builtins.h"

class CInstance;
class TdObjectBase;

// The object a target id names: self, other, the global object, or the first instance of an
// object index, of all instances or of an instance id (instances that are gone are skipped;
// for an object index and for all, inactive ones too). Null when none. The language builtins'
// target lookup (LanguageHooks::targetObject).
TdObjectBase* Variable_TargetObject(CInstance* self, CInstance* other, int32_t target);
// An instance's id and its object's name (LanguageHooks::instanceId, instanceObjectName).
int32_t Variable_InstanceId(TdObjectBase* instance);
const char* Variable_InstanceObjectName(TdObjectBase* instance);

BuiltinTable Variable_Builtins();
void Variable_RegisterBuiltins();
