// The callable-value test used by several builtins.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

// What the test needs of areas built later: whether an object is a method object (object kind
// 3) and whether a script with an index exists. Unset hooks answer false.
typedef bool (*CallableObjectHook)(TdObjectBase* object);
typedef bool (*ScriptExistsHook)(int32_t scriptIndex);
void Code_SetCallableHooks(CallableObjectHook isMethodObject, ScriptExistsHook scriptExists);

// True for a method object, or for a number (real, int32, int64, bool) or script reference that
// names a registered builtin (0 <= n < count) or an existing script (n >= 100,000).
bool Code_IsCallable(const RValue* v);
