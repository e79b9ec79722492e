// What the base defenses share: their assets by index, their scripts, and the per-step pieces
// that every defense repeats with its own numbers: the generator's bonuses, the decay of surplus
// health, the damage intake and its floating numbers, the range ring and health bar, and being
// picked up and dragged in edit mode.
//
// Dragging. Every movable defense has obj_defense_parent as its parent and so shares that
// object's two mouse events: the left button held over the defense selects it (while nothing
// else is being dragged), and releasing the button anywhere drops every selected defense that
// stands clear of other defenses and of walls. The defense's own Step follows the mouse while it
// is selected in edit mode (DragFollow). A placed object of another kind (a wall) that is dragged
// by the same rule can call DragSelect and DragDrop from its own mouse events, naming
// obj_defense_parent among the objects it must stand clear of.
#pragma once
#include <initializer_list>

#include "game/common/access.h"
#include "game/scripts/scripts.h"

GAME_DIRECT_SCRIPT(scr_tower, 1);
GAME_DIRECT_SCRIPT(scr_tower2, 1);
GAME_DIRECT_SCRIPT(scr_tower3, 1);
GAME_DIRECT_SCRIPT(scr_tower4, 1);
GAME_DIRECT_SCRIPT(scr_tower5, 1);
GAME_DIRECT_SCRIPT(scr_tower6, 1);
GAME_DIRECT_SCRIPT(scr_tower7, 1);
GAME_DIRECT_SCRIPT(scr_tower8, 1);
GAME_DIRECT_SCRIPT(scr_tower_sprites, 1);
GAME_DIRECT_SCRIPT(scr_tower_regen, 1);
GAME_DIRECT_SCRIPT(scr_towermod, 1);

namespace game::defense {

namespace def_asset {
constexpr int32_t kBigBullet = 40, kPlayerShield = 55, kEnemyHurtbox = 74, kWallWood = 75, kDeathTimer = 224,
                  kEnemyBase = 277, kGen = 298, kGenDead = 299, kMachineDead = 319, kRocketDead = 380,
                  kShockwaveDead = 392, kTower = 411, kTowerDead = 412, kTowerBullet = 413, kTowerMod = 414,
                  kDamageDisplay = 442, kDefenseParent = 462;
constexpr int32_t kTowerSide = 511, kTowerDown = 512, kTowerUp = 513;
constexpr int32_t kShotSound = 12, kHitSound = 13;
constexpr double kTabKey = 9;
constexpr double kBlack = 0, kRed = 255, kDarkGreen = 32768, kGreen = 65280, kYellow = 65535, kGrey = 8421504;
}  // namespace def_asset

// True while a generator stands and its bonus is of this type (1 range, 2 damage, 3 health).
inline bool GenBonus(double type) { return GetGlobal(V::gentype) == type && bdl::Truth(GetGlobal(V::genalive)); }

// Range and maximum health with the generator's bonus (10 % a generator level), for the towers
// and turrets; back at their bases whenever that bonus is not in force.
inline void ApplyRangeBonus(CInstance* self) {
  const bdl::Value base = My(self, V::df_atck_distance);
  SetMy(self, V::atck_distance, GenBonus(1) ? base + base * 0.1 * GetGlobal(V::genlvl) : base);
}
inline void ApplyHealthBonus(CInstance* self) {
  const bdl::Value base = My(self, V::dfmaxhp);
  SetMy(self, V::maxhp, GenBonus(3) ? base + base * 0.1 * GetGlobal(V::genlvl) : base);
}

// Health above the maximum drains by hp / maxhp hundredths of a point a step; the step that
// would carry it below lands on the maximum.
inline void SurplusDecay(CInstance* self) {
  if (!(My(self, V::hp) > My(self, V::maxhp))) return;
  SubMy(self, V::hp, My(self, V::hp) / My(self, V::maxhp) / 100.0);
  if (My(self, V::hp) <= My(self, V::maxhp)) SetMy(self, V::hp, My(self, V::maxhp));
}

// The fields every defense's Create gives it for the player-side scripts (stamina, cooldowns,
// pierce, level); no defense event reads them.
inline void StartDefenseRecord(CInstance* self) {
  SetMy(self, V::stam, 0.0);
  SetMy(self, V::maxstam, 0.0);
  SetMy(self, V::abilitycooldown, 0.0);
  SetMy(self, V::healcd, 60.0);
  SetMy(self, V::atck_spd, 30.0);
  SetMy(self, V::pierce, 1.0);
  SetMy(self, V::level, 1.0);
}
// The placement fields of a defense that comes up with its room: not picked up, selection open
// to every defense, no health yet at the start of a step, hits taken from its first step on.
inline void StartPlaced(CInstance* self) {
  SetMy(self, V::prevhp, 0.0);
  SetMy(self, V::selected, false);
  SetGlobal(V::canselect, true);
  SetMy(self, V::inv, 1.0);
}
// The owner (none) and the guards against repeated shock-wave and lightning hits.
inline void StartHitGuards(CInstance* self) {
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::shockcd, 0.0);
  SetMy(self, V::lightningtimer, 0.0);
}

// The end of a generator's Create, the generator's and the ghost heart's alike (its lines 6 to 8),
// once its health bonus is applied: full health and the animation; then it goes at once when no
// generator has been bought, and otherwise switches the bonus on. No regeneration is pending.
inline void FinishGeneratorCreate(CInstance* self, CInstance* other, bdl::Frame& frame) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::hp, My(self, V::maxhp));
  frame.Line(6);
  SetOwn(self, V::image_speed, 0.25);
  frame.Line(7);
  if (GetGlobal(V::gen) == Bool(false))
    c.Call(F::instance_destroy);
  else
    SetGlobal(V::genalive, true);
  frame.Line(8);
  SetMy(self, V::regen_cooldown, 0.0);
}

// ---- tower bullets ------------------------------------------------------------------------------

// The tower bullets' damage figure by gunman level 1 to 8 (the tower bullet multiplies it by the
// defenses' damage factor; level 9 has none).
constexpr double kTowerShotDamage[8] = {0.5, 0.75, 1, 1.5, 2, 2.5, 3, 4};
// The row (from 0) of a level from 1 to `levels`, or -1 for any other value.
inline int LevelRow(const RValue& level, int levels) {
  for (int n = 1; n <= levels; ++n)
    if (bdl::Equal(level, double(n))) return n - 1;
  return -1;
}
// A projectile's contact with an enemy: one pierce spent; none left ends it.
inline void SpendPierce(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SubMy(self, V::pierce, 1.0);
  if (My(self, V::pierce) <= 0.0) c.Call(F::instance_destroy);
}

// ---- edit mode ----------------------------------------------------------------------------------

// Left button held over the instance: selected, unless something else is being dragged.
inline void DragSelect(CInstance* self) {
  if (bdl::Truth(GetGlobal(V::canselect))) SetMy(self, V::selected, true);
}
// Left button released: dropped where it stands, unless it overlaps an instance of one of the
// objects (itself excepted); a blocked instance stays selected and keeps following the mouse.
// True when what was dropped had been carried in edit mode, so it now stands somewhere new.
inline bool DragDrop(CInstance* self, CInstance* other, std::initializer_list<int32_t> blockers) {
  const bdl::Ctx c{self, other};
  for (int32_t object : blockers)
    if (bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), Object(object)))) return false;
  const bool carried = bdl::Truth(GetGlobal(V::edit)) && bdl::Truth(My(self, V::selected));
  SetMy(self, V::selected, false);
  SetGlobal(V::canselect, true);
  return carried;
}
// Step: in edit mode a selected instance sits on the mouse and holds every other selection off.
inline void DragFollow(CInstance* self) {
  if (!bdl::Truth(GetGlobal(V::edit)) || !bdl::Truth(My(self, V::selected))) return;
  SetGlobal(V::canselect, false);
  SetOwn(self, V::x, Own(self, V::mouse_x));
  SetOwn(self, V::y, Own(self, V::mouse_y));
}

// ---- turrets' steps -----------------------------------------------------------------------------

// The opening of a turret's Step (its lines 1 and 2): the immunity runs down, the charge counts up,
// and while any instance of `enemy` stands the one nearest by origin is the target; then line 3.
inline void TurretStepOpening(CInstance* self, CInstance* other, bdl::Frame& frame, const bdl::Value& enemy) {
  const bdl::Ctx c{self, other};
  SubMy(self, V::inv, 1.0);
  AddMy(self, V::CoolDown, 1.0);
  frame.Line(2);
  if (bdl::Truth(c.Call(F::instance_exists, enemy)))
    SetMy(self, V::target, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), enemy));
  frame.Line(3);
}
// The generator's bonuses in a turret's Step, on three lines from `line`: the range bonus,
// regeneration under the health bonus while below the maximum, and the maximum health itself.
inline void TurretBonuses(CInstance* self, CInstance* other, bdl::Frame& frame, int32_t line) {
  const bdl::Ctx c{self, other};
  frame.Line(line);
  ApplyRangeBonus(self);
  frame.Line(line + 1);
  if (GenBonus(3) && My(self, V::hp) < My(self, V::maxhp)) c.Run(bdl_Script_scr_tower_regen);
  frame.Line(line + 2);
  ApplyHealthBonus(self);
}
// A turret's Step after its shot and bonuses (its lines 7 to 9): gone at no health, the enemy
// nearest by origin as the next target, the mouse followed in edit mode; then line 10.
inline void TurretStepUpkeep(CInstance* self, CInstance* other, bdl::Frame& frame, const bdl::Value& enemy) {
  const bdl::Ctx c{self, other};
  frame.Line(7);
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
  frame.Line(8);
  SetMy(self, V::target, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), enemy));
  frame.Line(9);
  DragFollow(self);
  frame.Line(10);
}

// ---- damage intake (the defense's collision events and End Step) -------------------------------

// An enemy bullet: 10 in every step of overlap (form A), or only once the immunity has run out,
// which it restarts at 10 (form B).
inline void BulletHitA(CInstance* self) { SubMy(self, V::hp, 10.0); }
inline void BulletHitB(CInstance* self) {
  if (!(My(self, V::inv) <= 0.0)) return;
  SetMy(self, V::inv, 10.0);
  SubMy(self, V::hp, 10.0);
}
// A tank: 1 in every step of overlap.
inline void TankHit(CInstance* self) { SubMy(self, V::hp, 1.0); }
// A road car: 30 once the immunity has run out, restarting it (form A), or 30 in every step of
// overlap (form B, which restarts the immunity without reading it).
inline void CarHitA(CInstance* self) {
  if (!(My(self, V::inv) <= 0.0)) return;
  SubMy(self, V::hp, 30.0);
  SetMy(self, V::inv, 10.0);
}
inline void CarHitB(CInstance* self) {
  SubMy(self, V::hp, 30.0);
  SetMy(self, V::inv, 10.0);
}

// An enemy's bite hitbox over the defense: the nearest hitbox's damage, with the hit sound, in
// every End Step of the overlap. False when that hitbox also touches a player's shield: the
// shield takes the bite, and the End Step ends there (no damage, no numbers).
bool HurtboxHit(CInstance* self, CInstance* other);

// The health change since the start of the step as one floating number: a loss only while the
// health is at or below its base maximum, a gain always.
void DamageNumbers(CInstance* self, CInstance* other);

// ---- drawing ------------------------------------------------------------------------------------

// The range ring while Tab is held, the sprite, and the health bar with the health under it: a
// surplus shows as a full yellow bar and "+ " with the surplus, otherwise the bar blends from
// green (empty) to red (full) with the health rounded.
void DrawDefense(CInstance* self, CInstance* other);
// The health bar and number alone (the number rounded unless asked otherwise).
void DrawHealth(CInstance* self, CInstance* other, bool rounded = true);
// A charge bar above the health bar: black back, green fill from the left, full when ready.
void DrawChargeBar(CInstance* self, CInstance* other);
// The range ring, the sprite, the charge bar and the health bar of a defense that charges.
void DrawChargingDefense(CInstance* self, CInstance* other, bool roundedHealth = true);
// The range ring alone: a circle 35 pixels wider than the range, while Tab is held.
void DrawRangeRing(CInstance* self, CInstance* other);

}  // namespace game::defense
