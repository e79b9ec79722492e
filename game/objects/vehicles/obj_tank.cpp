// The Tank (kind 8): crawls toward the nearest player at 0.25 x the speed multiplier, halts at a
// solid, smokes, and from its Draw winds up and fires a heavy shell at the nearest player within
// 240 px. The players' attacks wear it down through the heavy-vehicle hit rule; destroyed, it
// leaves its wreck, which pays the kill.
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::boss;
using namespace game::vehicle;

void bdl_Object_obj_tank_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tank_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::shockcd, 0.0);
  SetMy(self, V::lightningtimer, 0.0);
  SetMy(self, V::delay, 0.0);
  BDL_LINE(2);
  // enemy_id is set before scr_enemy_ini runs. The poison, range, damage and scale values assigned
  // after the call are the ones that stand, whatever the script does with those fields, so keep
  // this order.
  SetMy(self, V::enemy_id, 8.0);
  c.Run(bdl_Script_scr_enemy_ini);
  BDL_LINE(3);
  SetMy(self, V::poison, 0.0);
  SetMy(self, V::smokecd, 0.0);
  SetMy(self, V::range, 240.0);
  SetMy(self, V::damage, 10.0);
  BDL_LINE(4);
  SetGlobal(V::prevrnd, GetGlobal(V::rnd));
  BDL_LINE(5);
  SetMy(self, V::dfscale, 2.0);
  SetMy(self, V::i, 0.0);
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::dir, 1.0);
  SetOwn(self, V::image_xscale, 1.5);
  SetOwn(self, V::image_yscale, 1.5);
  BDL_LINE(6);
  TurretSetUp(self, bdl::Value(2.0));
}

void bdl_Object_obj_tank_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tank_Step_0");
  BDL_LINE(1);
  if (bdl::Truth(GetGlobal(V::debug))) {
    SetOwn(self, V::speed, 0.0);
  } else {
    BDL_LINE(2);
    // The multiplier is read every step, so a change of it reaches tanks already on the field: at
    // 2 the drive is 0.5.
    const bdl::Value drive = 0.25 * GetGlobal(V::enemySpeedMultiplier);
    TankDrive(self, other, drive, drive);
  }
  BDL_LINE(3);
  // delay falls by 10 a step, so a delay of 60 is used up in 6 steps. It has no floor and also
  // runs down in debug mode. TankDrive comes first and so works before this step's reduction.
  SubMy(self, V::delay, 10.0);
  BDL_LINE(4);
  TankSteer(self, other);
  BDL_LINE(5);
  SmokePuff(self, other, 20.0);
}

void bdl_Object_obj_tank_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tank_Draw_0");
  // Winding up and firing hang on the Draw event, so a tank made invisible, whose Draw does not
  // run, does not shoot.
  TurretDraw(self, other, {bdl_Script_scr_tankshootnormal, vehicle_asset::kTankTurret, HealthBar::kAlways});
}

// No kill or money is handed out here because the wreck pays; adding a payment to this event would
// pay twice. The wreck is made at the tank's place and takes over its scale and angle, so it lies
// just as the tank stood.
void bdl_Object_obj_tank_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tank_Destroy_0");
  BDL_LINE(1);
  SetMy(self, V::f, enemy::CreateHere(self, other, vehicle_asset::kDeadTank));
  BDL_LINE(2);
  const bdl::Value wreck = My(self, V::f);
  Set(self, other, wreck, V::image_xscale, Own(self, V::image_xscale));
  Set(self, other, wreck, V::image_yscale, Own(self, V::image_yscale));
  Set(self, other, wreck, V::image_angle, Own(self, V::image_angle));
}

void bdl_Object_obj_tank_Collision_obj_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tank_Collision_obj_bullet");
  ShotIntake(self, other, boss_asset::kBullet, V::i, AttackerGuard::kWholeHit, bdl::Value(10.0));
}

void bdl_Object_obj_tank_Collision_obj_sward_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tank_Collision_obj_sward_hitbox");
  SwordIntake(self, other, 2.5, true);
}

void bdl_Object_obj_tank_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tank_Collision_obj_player_explosion");
  ExplosionIntake(self, other, 10.0, 0.0);
}

void bdl_Object_obj_tank_Collision_obj_player_arrow(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tank_Collision_obj_player_arrow");
  // Bullets pass a fixed 10 here, while arrows grow with the gun level read at the moment of the
  // hit: at gunlvl 3 the value is 60 + 30 = 90.
  ShotIntake(self, other, vehicle_asset::kPlayerArrow, V::g, AttackerGuard::kWholeHit,
             60.0 + 10.0 * GetGlobal(V::gunlvl));
}
