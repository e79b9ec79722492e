// The machine-gun turret: placed by the arenas' layouts, it builds its health from the bought
// level (30 a level times the defenses' health factor) every time its room starts and goes at once
// when it has not been bought. Standing, it turns toward the nearest enemy and, while one is
// within 125 pixels, fires a machine-gun bullet every 8 steps (the first no earlier than its 60th
// step). It takes the generator's range and health bonuses and regenerates under the health
// bonus, sheds surplus health, loses health to enemy bullets, bites, tanks and cars, follows the
// mouse while picked up in edit mode, and draws its ring, sprite and health bar. Destroyed, it
// leaves its wreck and the death timer.
#include "game/scripts/defense/heavy_defense.h"

using namespace game;
using namespace game::defense;
using namespace game::defense::def_asset;

void bdl_Object_obj_machinegun_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_machinegun_Create_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_shieldIni);
  StartDefenseRecord(self);
  StartHitGuards(self);
  SetMy(self, V::maxcooldown, 0.0);
  StartPlaced(self);
  SetMy(self, V::CoolDown, 60.0);
  BDL_LINE(2);
  SetMy(self, V::dfmaxhp, GetGlobal(V::machinelvl) * 30.0 * GetGlobal(V::defenseHpMultiplier));
  SetMy(self, V::regen_cooldown, 0.0);
  SetOwn(self, V::image_xscale, 1.25);
  SetOwn(self, V::image_yscale, 1.25);
  BDL_LINE(3);
  ApplyHealthBonus(self);
  SetMy(self, V::hp, My(self, V::maxhp));
  BDL_LINE(4);
  // Removal runs the Destroy event too; Create still runs to its end.
  if (!bdl::Truth(GetGlobal(V::machine))) c.Call(F::instance_destroy);
  BDL_LINE(5);
  SetMy(self, V::df_atck_distance, 125.0);
  SetMy(self, V::atck_distance, My(self, V::df_atck_distance));
}

void bdl_Object_obj_machinegun_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_machinegun_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::inv, 1.0);
  SubMy(self, V::CoolDown, 1.0);
  TurretBonuses(self, other, bdl_frame_, 2);
  BDL_LINE(5);
  const bdl::Value enemy = Object(obj::kEnemy);
  SetMy(self, V::target, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), enemy));
  BDL_LINE(6);
  // In range is the box distance to the closest enemy, which need not be the target.
  if (c.Call(F::distance_to_object, enemy) < My(self, V::atck_distance)) {
    const bdl::Value target = My(self, V::target);
    SetOwn(self, V::direction,
           c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x),
                  Get(self, other, target, V::y)));
    SetOwn(self, V::image_angle, Own(self, V::direction));
    if (My(self, V::CoolDown) <= 0.0) {
      c.Run(bdl_Script_scr_machine);
      SetMy(self, V::CoolDown, 8.0);
    }
  }
  TurretStepUpkeep(self, other, bdl_frame_, enemy);
  if (LevelRow(GetGlobal(V::machinelvl), 8) >= 0)
    SetOwn(self, V::sprite_index, Sprite(heavy_asset::kMachineTurret));
  BDL_LINE(11);
  SurplusDecay(self);
}

void bdl_Object_obj_machinegun_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_machinegun_Step_2");
  if (!HurtboxHit(self, other)) return;
  BDL_LINE(2);
  DamageNumbers(self, other);
}

void bdl_Object_obj_machinegun_Collision_obj_enemy_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_machinegun_Collision_obj_enemy_bullet");
  BulletHitA(self);
}

void bdl_Object_obj_machinegun_Collision_obj_tank(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_machinegun_Collision_obj_tank");
  TankHit(self);
}

void bdl_Object_obj_machinegun_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_machinegun_Collision_obj_spawned_car");
  CarHitA(self);
}

void bdl_Object_obj_machinegun_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_machinegun_Draw_0");
  DrawDefense(self, other);
}

void bdl_Object_obj_machinegun_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_machinegun_Destroy_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kMachineDead));
  c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kDeathTimer));
}
