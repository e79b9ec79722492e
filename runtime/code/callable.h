// The callable-value test used by several builtins.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

// True for a method object, or for a number (real, int32, int64, bool) or script reference that
// names a registered builtin (0 <= n < count) or an existing script (n >= 100,000).
bool Code_IsCallable(const RValue* v);
