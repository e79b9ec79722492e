// What the walls share: their assets by index, their scripts, the wall level's table (hit
// points, material script, debris), the damage ladder of the walls' Draw events, and the
// collision intake that the base wall and the wall pieces have in common.
//
// Wall levels 1 to 9 pick the material: wood, wood 2, stone, stone 2, brick, iron, iron 2, obi
// and diamond. Every test on the level is an equality test made in the order 1 to 9, so a level
// outside that range (0, 10, 2.5) picks nothing at all.
#pragma once
#include "game/scripts/defense/defense.h"

GAME_DIRECT_SCRIPT(scr_wood_walls, 1);
GAME_DIRECT_SCRIPT(scr_wood_walls2, 1);
GAME_DIRECT_SCRIPT(scr_stone_walls, 1);
GAME_DIRECT_SCRIPT(scr_stone_walls2, 1);
GAME_DIRECT_SCRIPT(scr_brick_walls, 1);
GAME_DIRECT_SCRIPT(scr_iron_walls, 1);
GAME_DIRECT_SCRIPT(scr_iron_walls2, 1);
GAME_DIRECT_SCRIPT(scr_obi_walls, 1);
GAME_DIRECT_SCRIPT(scr_diamond_walls, 1);
GAME_DIRECT_SCRIPT(scr_wall_sprites, 1);
GAME_DIRECT_SCRIPT(scr_wallini, 1);
GAME_DIRECT_SCRIPT(scr_wallparticles, 1);
GAME_DIRECT_SCRIPT(scr_fire_shoot, 1);
GAME_DIRECT_SCRIPT(scr_fire_shoot2, 1);
GAME_DIRECT_SCRIPT(scr_fire_shoot3, 1);
GAME_DIRECT_SCRIPT(scr_fire_shoot4, 1);
GAME_DIRECT_SCRIPT(scr_fire_shoot5, 1);
GAME_DIRECT_SCRIPT(scr_fire_shoot6, 1);
GAME_DIRECT_SCRIPT(scr_fire_spread, 1);

namespace game::walls {

namespace wall_asset {
constexpr int32_t kExplosion = 24, kPlayerExplosion = 25, kMolitovFire = 46, kEnemyProjectile = 58, kCannonball = 71,
                  kEnemyHurtbox = 74, kWallWood = 75, kTower = 411, kWallShadow = 440, kFire = 287,
                  kWallWoodPart = 446, kStonePart = 463, kBrickPart = 464, kIronPart = 465, kObiPart = 466,
                  kDiamondPart = 467;
// Body sprites by material (wood, wood 2, stone, stone 2, brick, iron, iron 2, obi, diamond), the
// front sprites in the same order, the damage overlay and the nine shadows (shadow n is kShadow1
// + n - 1).
constexpr int32_t kBodyWood = 802, kFrontWood = 811, kDamageOverlay = 820, kShadow1 = 821;
constexpr int32_t kMaterials = 9;
}  // namespace wall_asset

// The wall level's row, 0 to 8, or -1 when the level is none of 1 to 9.
inline int WallRow(const RValue& level) { return defense::LevelRow(level, wall_asset::kMaterials); }

// The material scripts in level order: the base wall's choice. The depth companion uses its own
// order (iron at 5 and 6, brick at 7).
inline constexpr TScriptRoutine kMaterialScripts[wall_asset::kMaterials] = {
    bdl_Script_scr_wood_walls,  bdl_Script_scr_wood_walls2, bdl_Script_scr_stone_walls,
    bdl_Script_scr_stone_walls2, bdl_Script_scr_brick_walls, bdl_Script_scr_iron_walls,
    bdl_Script_scr_iron_walls2, bdl_Script_scr_obi_walls,   bdl_Script_scr_diamond_walls};

// The debris object of each level: wood at 1 and 2, stone at 3 and 4, brick, iron at 6 and 7,
// obi, diamond.
inline constexpr int32_t kDebrisByLevel[wall_asset::kMaterials] = {
    wall_asset::kWallWoodPart, wall_asset::kWallWoodPart, wall_asset::kStonePart, wall_asset::kStonePart,
    wall_asset::kBrickPart,    wall_asset::kIronPart,     wall_asset::kIronPart,  wall_asset::kObiPart,
    wall_asset::kDiamondPart};

// The damage frame by the health ratio: every limit the ratio is at or under (within the
// comparison epsilon) sets its frame, the last one winning. Frame 6 covers (0.2, 0.4], frame 7
// 0.2 and below; a ratio above 1 leaves `f` as it was.
inline void DamageLadder(CInstance* self, const bdl::Value& ratio) {
  static constexpr double kLimits[10] = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1};
  static constexpr double kFrames[10] = {0, 1, 2, 3, 4, 5, 6, 6, 7, 7};
  for (int n = 0; n < 10; ++n)
    if (ratio <= kLimits[n]) SetMy(self, V::f, kFrames[n]);
}

// The damage frame when the health ratio hp / wall_hp stands exactly (within the comparison
// epsilon) on a tenth: 0 at 1.0, one more a tenth lower, 9 at 0.1. Any other ratio leaves `f`.
inline void TenthFrame(CInstance* self) {
  static constexpr double kRatios[10] = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1};
  for (int n = 0; n < 10; ++n)
    if (My(self, V::hp) / GetGlobal(V::wall_hp) == kRatios[n]) SetMy(self, V::f, double(n));
}

// The collision intake that the base wall and the wall pieces share, by the object touched.
// Each takes hit points in every step of overlap; the ones that read a damage figure read it from
// the instance of that object nearest to the wall, kept in `holder`.
void HitByNearest(CInstance* self, CInstance* other, V holder, int32_t object, double factor);
void HitByDifficulty(CInstance* self, double perDifficulty);
inline void HitBy(CInstance* self, double amount) { SubMy(self, V::hp, amount); }
// Molotov fire wears the burn resistance down while the instance can burn.
inline void Singe(CInstance* self) {
  if (bdl::Truth(My(self, V::canBurn))) SubMy(self, V::burnHp, 1.0);
}

// A wall's shadow, made at (x - 16, y - 26) at depth 100.
void MakeShadow(CInstance* self, CInstance* other);
// A debris piece of the object left where the instance stood, as rubble: kept in `f`, `dies`
// false, and at depth 100 unless `atDepth` is false.
void LeaveRubble(CInstance* self, CInstance* other, int32_t object, bool atDepth = true);

// The wall pieces' Create: not animating, burnable or not, burn resistance 180 and timer 60, no
// shadow yet, not selected (and nothing else held), the given hit points as hp and maxhp, `f` 1;
// in the mode without walls the piece removes itself (leaving its rubble, which goes as well).
void StartPiece(CInstance* self, CInstance* other, bool canBurn, double hp);
// The wall pieces' Draw: the material script, the damage frame by hp / maxhp, the wall sprites
// and the damage overlay at full size over the body.
void DrawPiece(CInstance* self, CInstance* other, TScriptRoutine material);

}  // namespace game::walls
