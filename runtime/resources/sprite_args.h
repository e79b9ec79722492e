// The sprite argument reader and the instance box refresh shared by the sprite binding files.
#pragma once
#include <cstdint>

#include "runtime/resources/resource_internal.h"

namespace res {
// The sprite an argument names (sprite references or numbers; the table's empty slots fail the
// full read's range test).
int32_t SpriteIndex(RValue* args, int i, Read read);
}  // namespace res

// Every instance of the current room (active, then deactivated) showing the sprite gets its box
// recomputed and is queued for the collision tree.
void Sprite_RefreshInstanceBBoxes(int32_t sprite);
