// The enemy record: scr_enemy_ini gives a new unit of kind `enemy_id` its defense (growing with the
// round), hit points and contact damage scaled by the difficulty, the damage-display and fire
// fields and its collision mass; scr_offset re-sets part of it at the end of every step;
// scr_BasicCollision_init draws the mass; scr_defense (the defense and hit points by the raw
// difficulty) and the empty scr_enemy_macro have no caller.
#include "game/scripts/enemy/enemy.h"

using namespace game;
using namespace game::enemy;

namespace {

constexpr double kNoStat = -1;  // no value of the kind's own in that column
struct EnemyKind {
  int id;
  double defense, hitPoints;
};
// The kinds with a defense row, in the order the statistics test them.
constexpr EnemyKind kDefenseRows[] = {{1, 1, 10},    {17, 1, 100},   {21, 1, 300},  {6, 3, 140}, {2, 0.5, 6},
                                      {3, 0, 8},     {4, 0, 40},     {5, 0, 120},   {8, 5, 300}, {9, 2.5, 200},
                                      {10, 2.5, 25}, {16, 5, kNoStat}, {15, 3, kNoStat}};
struct FireAndMass {
  int id;
  double fireResistance;  // kNoStat: the kind cannot burn
  double mass;
};
// The fire and mass rows, in the order the statistics test them.
constexpr FireAndMass kFireRows[] = {{1, 0, 1},      {17, 3, 3},     {21, 5, 5}, {6, 1, 5},       {2, 0, 1},
                                     {3, 1, 1},      {4, 5, 0},      {5, 6, 0},  {8, 7, 7},       {13, 8, 8},
                                     {9, 2, 2},      {10, 3, 2},     {16, 9, 9}, {14, kNoStat, 10}, {19, 8, 10},
                                     {20, kNoStat, 0}, {15, kNoStat, 10}};

bool IsKind(CInstance* self, int id) { return My(self, V::enemy_id) == double(id); }

void Jitter(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::offsetx, c.Call(F::irandom_range, bdl::Value(-5.0), bdl::Value(5.0)));
  SetMy(self, V::offsety, c.Call(F::irandom_range, bdl::Value(-5.0), bdl::Value(5.0)));
}

// The damage-display bookkeeping that scr_enemy_ini and scr_offset both reset.
void ResetDisplayFields(CInstance* self) {
  SetMy(self, V::prevhp, 0.0);
  SetMy(self, V::countsaskill, true);
  SetMy(self, V::hpTimerMax, 30.0);
  SetMy(self, V::hpTimer, My(self, V::hpTimerMax));
  SetMy(self, V::totalDamage, 0.0);
  SetMy(self, V::frameDamage, 0.0);
  SetMy(self, V::isBounty, false);
}

void DrawMass(CInstance* self, CInstance* other, double base) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_BasicCollision_init, bdl::Value(base));
}

// Steps 1 to 4 of the statistics with the multiplier given (enemyHPMultiplier, or the difficulty
// for scr_defense); `variant` gives scr_defense its own hit points for kinds 21 and 3.
void Defense(CInstance* self, const RValue& multiplier, bool variant) {
  SetMy(self, V::defense, 0.0);
  const bdl::Value bonus = GetGlobal(V::rnd) * multiplier * 0.05;
  for (const EnemyKind& kind : kDefenseRows) {
    if (!IsKind(self, kind.id)) continue;
    SetMy(self, V::defense, bdl::Value(kind.defense) + bonus);
    double hitPoints = kind.hitPoints;
    if (variant && kind.id == 21) hitPoints = 500;
    if (variant && kind.id == 3) hitPoints = kNoStat;
    if (hitPoints == kNoStat) continue;
    const bdl::Value hp = bdl::Mul(hitPoints, multiplier);
    if (kind.id == 17 || kind.id == 21) {
      SetMy(self, V::maxhp, hp);
      SetMy(self, V::hp, My(self, V::maxhp));
    } else {
      SetMy(self, V::hp, hp);
      SetMy(self, V::maxhp, hp);
    }
  }
  if (My(self, V::defense) < 0.0) SetMy(self, V::defense, 0.0);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_enemy_ini, 1) {
  BDL_SCRIPT("bdl_Script_scr_enemy_ini", 1);
  Defense(self, GetGlobal(V::enemyHPMultiplier), false);
  BDL_LINE(2);
  Jitter(self, other);
  SetMy(self, V::damage, 1.0 * GetGlobal(V::enemyDamageMultiplier));
  ResetDisplayFields(self);
  SetMy(self, V::invulnTimeMax, 30.0);
  SetMy(self, V::invulnTime, 0.0);
  SetMy(self, V::isOnFire, false);
  SetMy(self, V::fireTimeMax, 600.0);
  SetMy(self, V::fireTime, 0.0);
  SetMy(self, V::canBurn, true);
  SetMy(self, V::fireSubImage, 0.0);
  SetMy(self, V::fireImageSpeed, 1.0);
  SetMy(self, V::fireResistance, 0.0);
  BDL_LINE(3);
  double mass = 1;
  for (const FireAndMass& row : kFireRows) {
    if (!IsKind(self, row.id)) continue;
    if (row.fireResistance == kNoStat)
      SetMy(self, V::canBurn, false);
    else
      SetMy(self, V::fireResistance, row.fireResistance);
    mass = row.mass;
  }
  DrawMass(self, other, mass);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_BasicCollision_init, 1) {
  BDL_SCRIPT("bdl_Script_scr_BasicCollision_init", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::mass, bdl::Arg(argc, argv, 0) + c.Call(F::random, bdl::Value(1.0)));
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_offset, 1) {
  BDL_SCRIPT("bdl_Script_scr_offset", 1);
  Jitter(self, other);
  SetMy(self, V::damage, 1.0);
  ResetDisplayFields(self);
  DrawMass(self, other, 5);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_defense, 1) {
  BDL_SCRIPT("bdl_Script_scr_defense", 1);
  Defense(self, GetGlobal(V::difficulty), true);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_enemy_macro, 1) {
  BDL_SCRIPT("bdl_Script_scr_enemy_macro", 1);
  return result;
}

GAME_BINDER(scr_enemy_ini)
GAME_BINDER(scr_BasicCollision_init)
GAME_BINDER(scr_offset)
GAME_BINDER(scr_defense)
GAME_BINDER(scr_enemy_macro)
