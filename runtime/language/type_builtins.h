// Type tests (is_*, typeof, instanceof, is_instanceof), method values (method and its
// inspectors, method_call) and weak references.
#pragma once
#include <cstdint>

#include "runtime/code/builtins.h"
#include "runtime/core/value.h"

// The `method` builtin's work: result = a method over `function` (a method object, or a
// builtin, code or script index) bound to `context` (undefined: unbound; an object; else a
// target id). method(undefined, index) gives the same object every time.
void Method_Make(RValue& result, CInstance* self, CInstance* other, RValue& context,
                 RValue& function);

// The index that names a method value's function: 100000 + the script's index for a method over
// a script, the registry index for one over a builtin; -1 when none.
int32_t Method_GetIndex(const RValue& method);

// Forgets the unbound-method cache (its methods are left to the collector). For a restart of
// the object world; a cache entry from an earlier world is never handed out in any case.
void Method_ClearUnboundCache();

BuiltinTable Type_Builtins();
