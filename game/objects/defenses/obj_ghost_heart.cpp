// The ghost heart: a second generator that a room's layout may place. It stays only while the
// generator has been bought, and then sets `global.genalive`, which nothing of it clears again, so
// the bonus outlives it until a generator's Destroy ends it. Its health follows the players'
// maximum health (half of it plus 60), takes the health bonus and regenerates under it; the enemy
// nearest to it costs it 1 health a touch, at most every 30 steps, and enemy bullets, tanks and
// cars hurt it as they do the generator. The digit keys set the bonus type. Destroyed, it leaves
// the death timer.
#include "game/scripts/defense/heavy_defense.h"

using namespace game;
using namespace game::defense;

void bdl_Object_obj_ghost_heart_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_heart_Create_0");
  StartDefenseRecord(self);
  StartPlaced(self);
  BDL_LINE(3);
  SetMy(self, V::atck_distance, 15.0);
  SetMy(self, V::CoolDown, 0.0);
  SetMy(self, V::maxcooldown, 600.0);
  BDL_LINE(4);
  SetMy(self, V::dfmaxhp, GetGlobal(V::global_maxhp) * 0.5 + 60.0);
  SetMy(self, V::maxhp, My(self, V::dfmaxhp));
  SetMy(self, V::hp, My(self, V::maxhp));
  SetMy(self, V::regen_cooldown, 0.0);
  StartHitGuards(self);
  BDL_LINE(5);
  // Read before this instance sets genalive.
  ApplyHealthBonus(self);
  FinishGeneratorCreate(self, other, bdl_frame_);
}

void bdl_Object_obj_ghost_heart_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_heart_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::inv, 1.0);
  BDL_LINE(2);
  SetMy(self, V::enemy, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(obj::kEnemy)));
  BDL_LINE(3);
  // Only the enemy nearest by origin is tested, touching or within a pixel.
  if (c.Call(F::distance_to_object, My(self, V::enemy)) <= 1.0 && My(self, V::inv) <= 0.0) {
    SetMy(self, V::inv, 30.0);
    SubMy(self, V::hp, 1.0);
  }
  BDL_LINE(4);
  if (GenBonus(3) && My(self, V::hp) < My(self, V::maxhp)) c.Run(bdl_Script_scr_tower_regen);
  BDL_LINE(5);
  ApplyHealthBonus(self);
  BDL_LINE(6);
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(7);
  DragFollow(self);
  BDL_LINE(8);
  SurplusDecay(self);
}

void bdl_Object_obj_ghost_heart_Collision_obj_enemy_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_heart_Collision_obj_enemy_bullet");
  BulletHitB(self);
}

void bdl_Object_obj_ghost_heart_Collision_obj_tank(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_heart_Collision_obj_tank");
  TankHit(self);
}

void bdl_Object_obj_ghost_heart_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_heart_Collision_obj_spawned_car");
  CarHitA(self);
}

// The bonus type by the main row's digit keys, whatever the mode.
void bdl_Object_obj_ghost_heart_KeyPress_48(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_heart_KeyPress_48");
  SetGlobal(V::gentype, 0.0);
}

void bdl_Object_obj_ghost_heart_KeyPress_49(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_heart_KeyPress_49");
  SetGlobal(V::gentype, 1.0);
}

void bdl_Object_obj_ghost_heart_KeyPress_50(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_heart_KeyPress_50");
  SetGlobal(V::gentype, 2.0);
}

void bdl_Object_obj_ghost_heart_KeyPress_51(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_heart_KeyPress_51");
  SetGlobal(V::gentype, 3.0);
}

void bdl_Object_obj_ghost_heart_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_heart_Draw_0");
  DrawDefense(self, other);
}

void bdl_Object_obj_ghost_heart_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_heart_Destroy_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(def_asset::kDeathTimer));
}
