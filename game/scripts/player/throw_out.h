// The thrown-out player, shared by the four slots' scr_hitplayer scripts.
#pragma once
#include "game/scripts/player/player_control.h"

namespace game {

// Takes self (the player of `slot`, 1-4) out of play: a flying body (obj_hitplayer) aimed at a
// random point within `rf` = 100 pixels on each axis, or at the room's centre while `s` is true,
// and every instance of the slot's player object deactivated until the flight brings it back.
// Slot 1 is thrown while `hp` > 0 or `s` is true; the other slots only while `hp` > 0.
void ThrowOut(CInstance* self, CInstance* other, int slot);

}  // namespace game
