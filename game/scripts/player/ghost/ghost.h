// The ghost kit, a slot-one class step that no player object runs: its attack input (one thrown
// possession orb, or a burst of 300), keyboard movement with a sprint that keeps it immune to
// contact, its sprite, contact damage from enemies and enemy bullets. The Polter step, which plays
// the player as a downed body, sits beside it.
#pragma once
#include "game/scripts/player/downed/downed.h"

GAME_DIRECT_SCRIPT(scr_player_ghost_1, 1);
GAME_DIRECT_SCRIPT(scr_ghost_shoot, 1);
GAME_DIRECT_SCRIPT(scr_ghostthrow, 1);
GAME_DIRECT_SCRIPT(scr_ghostbomb, 1);
GAME_DIRECT_SCRIPT(scr_ghost_movement, 1);
GAME_DIRECT_SCRIPT(scr_ghost_sprite_control, 1);
GAME_DIRECT_SCRIPT(scr_polter_1, 1);

namespace game::ghost {

namespace ghost_asset {
constexpr int32_t kPossession = 41, kEnemyBullet = 77;
constexpr int32_t kOrbSprite = 551, kGhostStanding = 417, kGhostMoving = 418;
// The room the level-up parade ends in, where the ghost's health stays full.
constexpr int32_t kFullHealthRoom = 31;
}  // namespace ghost_asset

// The keys the ghost reads (virtual-key codes).
namespace ghost_key {
constexpr double kFire = 32, kBomb = 17, kRun = 16, kRight = 39, kLeft = 37, kUp = 38, kDown = 40;
}  // namespace ghost_key

// A possession orb made at the ghost (kept in `i`), flying at 8 pixels a step, drawn at 0.6 with
// the orb sprite, for `life` steps; the new orb, whose direction and angle the caller sets.
bdl::Value ThrowOrb(CInstance* self, CInstance* other, double life);

}  // namespace game::ghost
