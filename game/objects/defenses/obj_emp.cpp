// The EMP tower: placed by the arenas' layouts, it has 25 health an EMP level, goes at once when it
// has not been bought, and does no damage itself: while an enemy is within 300 pixels it sends out
// an EMP wave of damage 10 every 720 steps (at once for the first enemy after a quiet spell), and
// when destroyed one of damage 100. An enemy against it costs it 1 health at once and then every
// 30 steps; it also loses health to enemy bullets, tanks and cars. It regenerates once at creation
// under the health bonus, sheds surplus health, sits on a 32-pixel grid, follows the mouse while
// picked up in edit mode, and draws its ring, sprite, charge bar and health bar.
#include "game/scripts/defense/heavy_defense.h"

using namespace game;
using namespace game::defense;

void bdl_Object_obj_emp_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_emp_Create_0");
  const bdl::Ctx c{self, other};
  StartDefenseRecord(self);
  StartPlaced(self);
  SetMy(self, V::atck_distance, 300.0);
  SetMy(self, V::CoolDown, 0.0);
  SetMy(self, V::maxcooldown, 720.0);
  BDL_LINE(2);
  SetMy(self, V::hp, GetGlobal(V::emplvl) * 25.0);
  SetMy(self, V::maxhp, GetGlobal(V::emplvl) * 25.0);
  BDL_LINE(3);
  SetMy(self, V::regen_cooldown, 0.0);
  if (GenBonus(3)) c.Run(bdl_Script_scr_tower_regen);
  BDL_LINE(4);
  if (GetGlobal(V::emp) == Bool(false)) c.Call(F::instance_destroy);
}

void bdl_Object_obj_emp_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_emp_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::inv, 1.0);
  AddMy(self, V::CoolDown, 1.0);
  BDL_LINE(2);
  const bdl::Value enemies = Object(obj::kEnemy);
  if (c.Call(F::distance_to_object, enemies) < My(self, V::atck_distance) &&
      My(self, V::CoolDown) >= My(self, V::maxcooldown)) {
    c.Run(bdl_Script_scr_emp, bdl::Value(10.0));
    SetMy(self, V::CoolDown, 0.0);
  }
  BDL_LINE(3);
  SetMy(self, V::enemy, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), enemies));
  if (c.Call(F::distance_to_object, My(self, V::enemy)) <= 1.0 && My(self, V::inv) <= 0.0) {
    SetMy(self, V::inv, 30.0);
    SubMy(self, V::hp, 1.0);
  }
  BDL_LINE(4);
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(5);
  DragFollow(self);
  BDL_LINE(6);
  const bdl::Value grid(32.0);
  if (!bdl::Truth(c.Call(F::place_snapped, grid, grid))) c.Call(F::move_snap, grid, grid);
  BDL_LINE(7);
  SetOwn(self, V::sprite_index, Sprite(heavy_asset::kEmpTower));
  SetOwn(self, V::image_speed, My(self, V::CoolDown) <= 0.0 ? 0.0 : 0.1);
  BDL_LINE(8);
  SurplusDecay(self);
}

void bdl_Object_obj_emp_Collision_obj_enemy_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_emp_Collision_obj_enemy_bullet");
  BulletHitB(self);
}

void bdl_Object_obj_emp_Collision_obj_tank(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_emp_Collision_obj_tank");
  TankHit(self);
}

void bdl_Object_obj_emp_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_emp_Collision_obj_spawned_car");
  CarHitB(self);
}

// The health number unrounded, unlike the other defenses'.
void bdl_Object_obj_emp_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_emp_Draw_0");
  DrawChargingDefense(self, other, false);
}

void bdl_Object_obj_emp_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_emp_Destroy_0");
  const bdl::Ctx c{self, other};
  if (GetGlobal(V::emplvl) > 0.0) c.Run(bdl_Script_scr_emp, bdl::Value(100.0));
}
