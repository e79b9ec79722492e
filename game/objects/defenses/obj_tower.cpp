// The gunman tower: placed by the arenas' layouts, it builds its statistics from the bought level
// every time its room starts, and goes at once when it has not been bought (or gives way to a
// cannon-man tower once that upgrade is owned). Standing, it turns toward the nearest enemy and,
// while one is within its range, fires a tower bullet every 35 steps (the first no earlier than
// its 60th step). It takes the generator's range and health bonuses and regenerates under the
// health bonus, sheds surplus health slowly, loses health to enemy bullets, tanks and cars,
// follows the mouse while picked up in edit mode (its parent's mouse events), and draws its range
// ring (Tab), sprite and health bar. Destroyed, it leaves a smoking wreck and the death timer.
#include "game/scripts/defense/defense.h"

using namespace game;
using namespace game::defense;
using namespace game::defense::def_asset;

void bdl_Object_obj_tower_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tower_Create_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_shieldIni);
  StartDefenseRecord(self);
  StartHitGuards(self);
  SetMy(self, V::maxcooldown, 0.0);
  SetMy(self, V::fdamage, 1.0);
  SetMy(self, V::prevhp, 0.0);
  SetMy(self, V::selected, false);
  SetMy(self, V::inv, 1.0);
  BDL_LINE(2);
  SetGlobal(V::canselect, true);
  BDL_LINE(3);
  SetMy(self, V::df_atck_distance, 170.0);
  ApplyRangeBonus(self);
  BDL_LINE(4);
  SetMy(self, V::size, 1.25);
  SetOwn(self, V::image_xscale, My(self, V::size));
  SetOwn(self, V::image_yscale, My(self, V::size));
  SetOwn(self, V::image_speed, 0.0);
  SetMy(self, V::CoolDown, 60.0);
  SetMy(self, V::gdamage, 1.0);
  SetMy(self, V::regen_cooldown, 0.0);
  BDL_LINE(5);
  SetMy(self, V::dfmaxhp, 50.0 * GetGlobal(V::gunmanlvl) * GetGlobal(V::defenseHpMultiplier));
  SetMy(self, V::hp, My(self, V::dfmaxhp));
  BDL_LINE(6);
  ApplyHealthBonus(self);
  SetMy(self, V::hp, My(self, V::maxhp));
  BDL_LINE(7);
  // Removal and replacement run the Destroy event too; Create still runs to its end.
  if (!bdl::Truth(GetGlobal(V::gunman))) c.Call(F::instance_destroy);
  BDL_LINE(8);
  if (bdl::Truth(GetGlobal(V::towermod))) {
    c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kTowerMod));
    c.Call(F::instance_destroy);
  }
}

void bdl_Object_obj_tower_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tower_Step_0");
  const bdl::Ctx c{self, other};
  if (GenBonus(3) && My(self, V::hp) < My(self, V::maxhp)) c.Run(bdl_Script_scr_tower_regen);
  BDL_LINE(2);
  SurplusDecay(self);
  BDL_LINE(3);
  SubMy(self, V::inv, 1.0);
  SubMy(self, V::CoolDown, 1.0);
  BDL_LINE(4);
  const bdl::Value enemy = Object(obj::kEnemy);
  SetMy(self, V::target, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), enemy));
  BDL_LINE(5);
  // In range is the box distance to the closest enemy, which need not be the target.
  if (c.Call(F::distance_to_object, enemy) < My(self, V::atck_distance)) {
    const bdl::Value target = My(self, V::target);
    SetOwn(self, V::direction,
           c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x),
                  Get(self, other, target, V::y)));
    if (My(self, V::CoolDown) <= 0.0) {
      c.Run(bdl_Script_scr_tower5);
      SetMy(self, V::CoolDown, 35.0);
    }
    const bdl::Value size = My(self, V::size);
    SetOwn(self, V::image_xscale, Get(self, other, target, V::x) > Own(self, V::x) ? size : size * -1.0);
  }
  BDL_LINE(6);
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(7);
  ApplyRangeBonus(self);
  ApplyHealthBonus(self);
  BDL_LINE(9);
  DragFollow(self);
}

void bdl_Object_obj_tower_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tower_Step_2");
  DamageNumbers(self, other);
}

void bdl_Object_obj_tower_Collision_obj_enemy_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tower_Collision_obj_enemy_bullet");
  BulletHitA(self);
}

void bdl_Object_obj_tower_Collision_obj_tank(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tower_Collision_obj_tank");
  TankHit(self);
}

void bdl_Object_obj_tower_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tower_Collision_obj_spawned_car");
  CarHitA(self);
}

void bdl_Object_obj_tower_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tower_Draw_0");
  DrawDefense(self, other);
  BDL_LINE(5);
  // The frame by aim, set after drawing (it shows from the next frame): sideways from 0 up to 45
  // degrees and from 135 up to 225 (mirrored by the facing), up from 45, down from 225.
  const bdl::Value d = Own(self, V::direction) + 90.0;
  double frame = 2;
  if (d >= 45.0 && d < 135.0)
    frame = 0;
  else if (d >= 135.0 && d < 225.0)
    frame = 4;
  else if (d >= 225.0 && d < 315.0)
    frame = 0;
  SetOwn(self, V::image_index, frame);
}

void bdl_Object_obj_tower_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tower_Destroy_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kTowerDead));
  c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kDeathTimer));
}
