// The rocket launcher: placed by the arenas' layouts, it builds its health from the bought level
// (200 a level times the defenses' health factor) every time its room starts and goes at once when
// it has not been bought. Standing, it turns toward the nearest enemy and, while one is within 300
// pixels, fires its level's rocket every 120 steps (the first no earlier than its 120th step). It
// takes the generator's range and health bonuses and regenerates under the health bonus, sheds
// surplus health, loses health to enemy bullets, arrows, bites, tanks and cars, follows the mouse
// while picked up in edit mode, and draws its ring, sprite with its level's tint, charge bar and
// health bar. Destroyed, it leaves its wreck and the death timer and fires ten rockets along its
// last aim.
#include "game/scripts/defense/heavy_defense.h"

using namespace game;
using namespace game::defense;
using namespace game::defense::def_asset;

namespace {
// The overlay's tint by level 1 to 10.
constexpr double kLevelColour[10] = {16777215, 255, 16711680, 16776960, 8388736, 128, 65535, 8388608, 8421376, 4210752};

// The rocket of the current level, if the level has one.
bool FireLevelRocket(CInstance* self, CInstance* other) {
  const ShotScript script = RocketScriptOfLevel(GetGlobal(V::rocketlvl));
  if (!script) return false;
  const bdl::Ctx c{self, other};
  c.Run(script);
  return true;
}
}  // namespace

void bdl_Object_obj_rocket_launcher_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_launcher_Create_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_shieldIni);
  BDL_LINE(2);
  StartDefenseRecord(self);
  StartPlaced(self);
  SetMy(self, V::atck_distance, 300.0);
  SetMy(self, V::df_atck_distance, 300.0);
  BDL_LINE(3);
  SetMy(self, V::dfmaxhp, GetGlobal(V::rocketlvl) * 200.0 * GetGlobal(V::defenseHpMultiplier));
  BDL_LINE(4);
  SetMy(self, V::CoolDown, 0.0);
  SetMy(self, V::maxcooldown, 120.0);
  SetMy(self, V::gdamage, 5.0);
  BDL_LINE(5);
  SetMy(self, V::maxhp, My(self, V::dfmaxhp));
  SetMy(self, V::hp, My(self, V::maxhp));
  SetMy(self, V::regen_cooldown, 0.0);
  BDL_LINE(6);
  ApplyRangeBonus(self);
  ApplyHealthBonus(self);
  SetMy(self, V::hp, My(self, V::maxhp));
  BDL_LINE(9);
  // Removal runs the Destroy event too (a level of 0 fires nothing); Create still runs to its end.
  if (!bdl::Truth(GetGlobal(V::rocket))) c.Call(F::instance_destroy);
  BDL_LINE(10);
  StartHitGuards(self);
  const int row = LevelRow(GetGlobal(V::rocketlvl), 10);
  // A level outside 1 to 10 has no colour of its own: its overlay is left untinted.
  SetMy(self, V::color, row >= 0 ? kLevelColour[row] : kLevelColour[0]);
}

void bdl_Object_obj_rocket_launcher_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_launcher_Step_0");
  const bdl::Ctx c{self, other};
  const bdl::Value enemy = Object(obj::kEnemy);
  TurretStepOpening(self, other, bdl_frame_, enemy);
  if (c.Call(F::distance_to_object, enemy) < My(self, V::atck_distance)) {
    const bdl::Value target = My(self, V::target);
    SetOwn(self, V::direction,
           c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x),
                  Get(self, other, target, V::y)));
    if (My(self, V::CoolDown) >= My(self, V::maxcooldown)) {
      if (FireLevelRocket(self, other)) SetMy(self, V::CoolDown, 0.0);
      SetMy(self, V::maxcooldown, 120.0);
    }
  }
  TurretBonuses(self, other, bdl_frame_, 4);
  TurretStepUpkeep(self, other, bdl_frame_, enemy);
  // The still sprite for the one frame in which it fired, else the working sprite.
  const bool fired = My(self, V::CoolDown) <= 0.0;
  SetOwn(self, V::sprite_index, Sprite(fired ? heavy_asset::kLauncherStill : heavy_asset::kLauncherWorking));
  SetOwn(self, V::image_speed, fired ? 0.0 : 0.1);
  BDL_LINE(11);
  SurplusDecay(self);
}

void bdl_Object_obj_rocket_launcher_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_launcher_Step_2");
  if (!HurtboxHit(self, other)) return;
  BDL_LINE(2);
  DamageNumbers(self, other);
}

void bdl_Object_obj_rocket_launcher_Collision_obj_enemy_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_launcher_Collision_obj_enemy_bullet");
  BulletHitB(self);
}

void bdl_Object_obj_rocket_launcher_Collision_obj_tank(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_launcher_Collision_obj_tank");
  TankHit(self);
}

void bdl_Object_obj_rocket_launcher_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_launcher_Collision_obj_spawned_car");
  CarHitA(self);
}

// An arrow costs the difficulty (1 to 8) in every step of overlap.
void bdl_Object_obj_rocket_launcher_Collision_obj_arrow(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_launcher_Collision_obj_arrow");
  SubMy(self, V::hp, GetGlobal(V::difficulty));
}

void bdl_Object_obj_rocket_launcher_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_launcher_Draw_0");
  const bdl::Ctx c{self, other};
  DrawRangeRing(self, other);
  c.Call(F::draw_self);
  BDL_LINE(3);
  const bdl::Value zero(0.0), one(1.0);
  c.Call(F::draw_sprite_ext, Sprite(heavy_asset::kLauncherStill), zero, Own(self, V::x), Own(self, V::y), one, one, zero,
         My(self, V::color), one);
  BDL_LINE(4);
  DrawChargeBar(self, other);
  BDL_LINE(5);
  DrawHealth(self, other);
}

void bdl_Object_obj_rocket_launcher_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_launcher_Destroy_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kRocketDead));
  c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kDeathTimer));
  BDL_LINE(3);
  for (int n = 0; n < 10; ++n) FireLevelRocket(self, other);
}
