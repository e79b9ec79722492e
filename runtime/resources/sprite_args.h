// The sprite argument reader shared by the sprite binding files.
#pragma once
#include <cstdint>

#include "runtime/resources/resource_internal.h"

namespace res {
// The sprite an argument names (sprite references or numbers; the table's empty slots fail the
// full read's range test).
int32_t SpriteIndex(RValue* args, int i, Read read);
}  // namespace res
