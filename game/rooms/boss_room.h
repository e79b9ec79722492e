// What the boss rooms share: the arena walls, four solids stretched along the room's edges.
#pragma once
#include "game/rooms/room_code.h"

namespace game {

// A 32 px solid stretched over the whole length of a 2048 px room edge.
inline void ArenaWall(CInstance* self, bool horizontal) {
  SetOwn(self, V::image_xscale, horizontal ? 64.0 : 1.0);
  SetOwn(self, V::image_yscale, horizontal ? 1.0 : 64.0);
}

}  // namespace game
