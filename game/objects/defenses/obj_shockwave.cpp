// The shockwave turret: placed by the arenas' layouts, it builds its health from the bought level
// (150 a level times the defenses' health factor) every time its room starts and goes at once when
// it has not been bought. It does not aim: while an enemy is within 300 pixels it releases a shock
// wave at its feet every 600 steps (at once for the first enemy after a quiet spell). It takes the
// generator's range and health bonuses and regenerates under the health bonus, sheds surplus
// health, loses health to enemy bullets, bites, tanks and cars, follows the mouse while picked up
// in edit mode, and draws its ring, sprite, charge bar and health bar. Destroyed, it leaves its
// wreck, a last wave and the death timer.
#include "game/scripts/defense/heavy_defense.h"

using namespace game;
using namespace game::defense;
using namespace game::defense::def_asset;

void bdl_Object_obj_shockwave_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shockwave_Create_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_shieldIni);
  StartDefenseRecord(self);
  StartPlaced(self);
  BDL_LINE(2);
  SetMy(self, V::atck_distance, 300.0);
  SetMy(self, V::CoolDown, 0.0);
  SetMy(self, V::maxcooldown, 600.0);
  SetMy(self, V::gdamage, 1.0);
  SetMy(self, V::fdamage, 1.0);
  BDL_LINE(3);
  SetMy(self, V::dfmaxhp, 150.0 * GetGlobal(V::shocklvl) * GetGlobal(V::defenseHpMultiplier));
  SetMy(self, V::maxhp, My(self, V::dfmaxhp));
  SetMy(self, V::hp, My(self, V::maxhp));
  BDL_LINE(4);
  SetMy(self, V::df_atck_distance, 300.0);
  SetMy(self, V::regen_cooldown, 0.0);
  BDL_LINE(5);
  ApplyRangeBonus(self);
  BDL_LINE(6);
  if (GenBonus(3)) c.Run(bdl_Script_scr_tower_regen);
  BDL_LINE(7);
  ApplyHealthBonus(self);
  SetMy(self, V::hp, My(self, V::maxhp));
  BDL_LINE(8);
  // Removal runs the Destroy event too (a level of 0 releases no wave); Create still runs to its end.
  if (!bdl::Truth(GetGlobal(V::shockwave))) c.Call(F::instance_destroy);
  BDL_LINE(9);
  StartHitGuards(self);
  SetMy(self, V::regen_cooldown, 0.0);
}

void bdl_Object_obj_shockwave_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shockwave_Step_0");
  const bdl::Ctx c{self, other};
  const bdl::Value enemy = Object(obj::kEnemy);
  TurretStepOpening(self, other, bdl_frame_, enemy);
  if (c.Call(F::distance_to_object, enemy) < My(self, V::atck_distance) &&
      My(self, V::CoolDown) >= My(self, V::maxcooldown)) {
    // Levels 1 to 7 release a wave; any other level none, and the charge keeps counting.
    if (LevelRow(GetGlobal(V::shocklvl), 7) >= 0) {
      c.Run(bdl_Script_scr_shockwave);
      SetMy(self, V::CoolDown, 0.0);
    }
    SetMy(self, V::maxcooldown, 600.0);
  }
  TurretBonuses(self, other, bdl_frame_, 4);
  TurretStepUpkeep(self, other, bdl_frame_, enemy);
  SetOwn(self, V::sprite_index, Sprite(heavy_asset::kShockTurret));
  SetOwn(self, V::image_speed, My(self, V::CoolDown) <= 0.0 ? 0.0 : 0.1);
  BDL_LINE(11);
  SurplusDecay(self);
}

void bdl_Object_obj_shockwave_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shockwave_Step_2");
  if (!HurtboxHit(self, other)) return;
  BDL_LINE(2);
  DamageNumbers(self, other);
}

void bdl_Object_obj_shockwave_Collision_obj_enemy_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shockwave_Collision_obj_enemy_bullet");
  BulletHitB(self);
}

void bdl_Object_obj_shockwave_Collision_obj_tank(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shockwave_Collision_obj_tank");
  TankHit(self);
}

void bdl_Object_obj_shockwave_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shockwave_Collision_obj_spawned_car");
  CarHitA(self);
}

void bdl_Object_obj_shockwave_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shockwave_Draw_0");
  DrawChargingDefense(self, other);
}

void bdl_Object_obj_shockwave_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shockwave_Destroy_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kShockwaveDead));
  BDL_LINE(2);
  if (GetGlobal(V::shocklvl) > 0.0) c.Run(bdl_Script_scr_shockwave);
  BDL_LINE(3);
  c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kDeathTimer));
}
