// The playable Vaz: a player instance that plays as the boss character instead of as one of the
// classes. Its step, sprite, shooting and shot scripts, which nothing in the game calls.
#pragma once
#include "game/common/access.h"
#include "game/scripts/defense/heavy_defense.h"
#include "game/scripts/scripts.h"

GAME_DIRECT_SCRIPT(scr_vaz_1, 1);
GAME_DIRECT_SCRIPT(scr_vaz_sprite_control, 1);
GAME_DIRECT_SCRIPT(scr_playernoe_shoot, 1);
GAME_DIRECT_SCRIPT(scr_vaz, 1);

namespace game::vaz {
constexpr int32_t kEnemyBullet = 77, kBoomerang = 57;
constexpr int32_t kVazSprite = 414, kVazShotSprite = 550;
}  // namespace game::vaz
