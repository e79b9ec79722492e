// What the boss rooms share: the arena walls, four solids stretched along the room's edges.
#pragma once
#include "game/rooms/room_code.h"

namespace game {

// A 32 px solid stretched along one edge of the 1280 x 720 arena in the room's top-left corner,
// the part of the room the view shows.
inline void ArenaWall(CInstance* self, bool horizontal) {
  SetOwn(self, V::image_xscale, horizontal ? 40.0 : 1.0);
  SetOwn(self, V::image_yscale, horizontal ? 1.0 : 22.5);
}

}  // namespace game
