// Player one come back as a bomber (obj_reincarnated1), which no code of the game creates: after a
// one-second wake-up, a reborn of tier 2 walks, throws Rez's bombs, is stunned and knocked back
// like a player and dies like one; a reborn of tier 1 only turns to face its motion.
#pragma once
#include "game/scripts/player/downed/downed.h"

GAME_DIRECT_SCRIPT(scr_reincarnate1, 1);
GAME_DIRECT_SCRIPT(scr_re_bomber1, 1);
GAME_DIRECT_SCRIPT(scr_re_movement, 1);
GAME_DIRECT_SCRIPT(scr_re_bomber_shoot, 1);
GAME_DIRECT_SCRIPT(scr_re_bomber_sprites, 1);

namespace game::reborn {

namespace reborn_asset {
constexpr int32_t kWater = 116, kSolid = 26;
// The bomber enemy's standing and walking sprites.
constexpr int32_t kBomberStanding = 16, kBomberWalking = 17;
}  // namespace reborn_asset

// The bomber tier of respawntier, and the slot a reborn belongs to.
constexpr double kBomberTier = 2, kSlotOne = 1;

}  // namespace game::reborn
