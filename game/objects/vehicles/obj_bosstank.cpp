// The Boss Tank (kind 13): a tank twice the size with 1800 x the health multiplier, crawling at
// 0.3 x the speed multiplier toward the nearest player, halting at walls and winding up to fire a
// cannonball at the nearest player within 200 px. It opens its fight with the boss-end marker,
// shows the boss bar in its arena and leaves its wreck, which pays the rewards. The turret
// obj_bosstankgun, where a room places one, rides it and fires on its own.
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

void bdl_Object_obj_bosstank_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bosstank_Create_0");
  BDL_LINE(1);
  BossTankOpening(self, other);
  BDL_LINE(4);
  enemy::CreateHere(self, other, obj::kBossEnd);
  BDL_LINE(5);
  SetMy(self, V::damage, 10.0);
  SetGlobal(V::prevrnd, GetGlobal(V::rnd));
  SetMy(self, V::dfscale, 2.0);
  SetMy(self, V::i, 0.0);
  BDL_LINE(6);
  SetMy(self, V::hp, 1800.0 * GetGlobal(V::enemyHPMultiplier));
  SetMy(self, V::maxhp, My(self, V::hp));
  BDL_LINE(7);
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::dir, 1.0);
  SetOwn(self, V::image_xscale, 2.0);
  SetOwn(self, V::image_yscale, 2.0);
  BDL_LINE(8);
  TurretSetUp(self, Own(self, V::image_xscale));
}

void bdl_Object_obj_bosstank_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bosstank_Step_0");
  BDL_LINE(1);
  if (bdl::Truth(GetGlobal(V::debug)))
    SetOwn(self, V::speed, 0.0);
  else
    TankDrive(self, other, bdl::Value(0.3), 0.3 * GetGlobal(V::enemySpeedMultiplier));
  BDL_LINE(2);
  SubMy(self, V::delay, 10.0);
  BDL_LINE(3);
  TankSteer(self, other);
  BDL_LINE(4);
  SmokePuff(self, other, 20.0);
}

void bdl_Object_obj_bosstank_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bosstank_Draw_0");
  TurretDraw(self, other, {bdl_Script_scr_tankshoot, vehicle_asset::kBossTurret, HealthBar::kHurtOutsideArena});
}

void bdl_Object_obj_bosstank_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bosstank_Draw_64");
  const bdl::Ctx c{self, other};
  if (Own(self, V::room) == double(vehicle_asset::kBoss3Room))
    c.Run(bdl_Script_scr_draw_boss_health, Sprite(vehicle_asset::kBossTurret), bdl::Value(0.0));
}

void bdl_Object_obj_bosstank_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bosstank_Destroy_0");
  SetMy(self, V::i, enemy::CreateHere(self, other, obj::kDeadBossTank));
  const bdl::Value wreck = My(self, V::i);
  Set(self, other, wreck, V::image_xscale, Own(self, V::image_xscale));
  Set(self, other, wreck, V::image_yscale, Own(self, V::image_yscale));
  Set(self, other, wreck, V::image_angle, Own(self, V::image_angle));
  SetOn(self, other, wreck, V::df_gold, My(self, V::df_gold));
}

// ---- the turret a room may place on it -------------------------------------------------------------

void bdl_Object_obj_bosstankgun_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bosstankgun_Create_0");
  SetMy(self, V::goto_, enemy::Nearest(self, other, obj::kBossTank));
  SetMy(self, V::range, 200.0);
  SetOwn(self, V::image_xscale, 2.0);
  SetOwn(self, V::image_yscale, 2.0);
  SetOwn(self, V::depth, -3.0);
  SetMy(self, V::dfscale, 2.0);
  SetMy(self, V::df_cooldown, 240.0);
  SetMy(self, V::cooldown, 0.0);
}

void bdl_Object_obj_bosstankgun_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bosstankgun_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  GunAim(self, other);
  BDL_LINE(2);
  const bdl::Value tank = My(self, V::goto_);
  const bool riding = bdl::Truth(c.Call(F::instance_exists, tank));
  if (!riding || !bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), tank)))
    c.Call(F::instance_destroy);
  BDL_LINE(3);
  if (riding) {
    SetOwn(self, V::x, Get(self, other, tank, V::x));
    SetOwn(self, V::y, Get(self, other, tank, V::y));
    SetOwn(self, V::depth, Get(self, other, tank, V::depth) - 100.0);
  }
  BDL_LINE(5);
  GunReloadAndFire(self, other, bdl_Script_scr_tankshoot);
}
