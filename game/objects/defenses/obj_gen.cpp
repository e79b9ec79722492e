// The generator: the defense that does not fight. Placed by the arenas' layouts, it goes at once
// when it has not been bought; standing, it keeps `global.genalive` set, so that every defense
// takes the bonus that `global.gentype` names (1 range, 2 damage, 3 health and regeneration),
// growing with the generator's level. The digit keys 1, 2, 3 and 0 set the type while a generator
// stands. It has 60 health a level, takes the health bonus itself, loses health like the other
// defenses (enemy bullets, tanks, cars and bites), is dragged in edit mode (its parent's mouse
// events) and draws its ring, sprite and health bar. Destroyed, it ends the bonus and leaves the
// death timer, no wreck.
#include "game/scripts/defense/defense.h"

using namespace game;
using namespace game::defense;

namespace {
// The generator's own health bonus (the same 10 % a level as every defense's).
void GenHealthBonus(CInstance* self) {
  const bdl::Value base = My(self, V::dfmaxhp);
  SetMy(self, V::maxhp, GenBonus(3) ? base + GetGlobal(V::genlvl) * 0.1 * base : base);
}
}  // namespace

void bdl_Object_obj_gen_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gen_Create_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_shieldIni);
  StartDefenseRecord(self);
  SetMy(self, V::prevhp, 0.0);
  SetMy(self, V::selected, false);
  BDL_LINE(2);
  SetGlobal(V::canselect, true);
  BDL_LINE(3);
  SetMy(self, V::inv, 1.0);
  SetMy(self, V::atck_distance, 15.0);
  SetMy(self, V::CoolDown, 0.0);
  SetMy(self, V::maxcooldown, 600.0);
  StartHitGuards(self);
  BDL_LINE(4);
  SetMy(self, V::dfmaxhp, GetGlobal(V::genlvl) * 60.0);
  SetMy(self, V::maxhp, My(self, V::dfmaxhp));
  SetMy(self, V::hp, My(self, V::maxhp));
  SetMy(self, V::regen_cooldown, 0.0);
  BDL_LINE(5);
  // Read before this generator sets genalive: one that comes up alone gains it in its first Step.
  GenHealthBonus(self);
  FinishGeneratorCreate(self, other, bdl_frame_);
}

void bdl_Object_obj_gen_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gen_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::inv, 1.0);
  BDL_LINE(2);
  if (GenBonus(3) && My(self, V::hp) < My(self, V::maxhp)) c.Run(bdl_Script_scr_tower_regen);
  BDL_LINE(3);
  GenHealthBonus(self);
  BDL_LINE(4);
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(5);
  DragFollow(self);
  BDL_LINE(6);
  SurplusDecay(self);
}

void bdl_Object_obj_gen_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gen_Step_2");
  if (!HurtboxHit(self, other)) return;
  BDL_LINE(2);
  DamageNumbers(self, other);
}

void bdl_Object_obj_gen_Collision_obj_enemy_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gen_Collision_obj_enemy_bullet");
  BulletHitB(self);
}

void bdl_Object_obj_gen_Collision_obj_tank(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gen_Collision_obj_tank");
  TankHit(self);
}

void bdl_Object_obj_gen_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gen_Collision_obj_spawned_car");
  CarHitA(self);
}

// The bonus type by the main row's digit keys, whatever the mode.
void bdl_Object_obj_gen_KeyPress_48(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gen_KeyPress_48");
  SetGlobal(V::gentype, 0.0);
}

void bdl_Object_obj_gen_KeyPress_49(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gen_KeyPress_49");
  SetGlobal(V::gentype, 1.0);
}

void bdl_Object_obj_gen_KeyPress_50(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gen_KeyPress_50");
  SetGlobal(V::gentype, 2.0);
}

void bdl_Object_obj_gen_KeyPress_51(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gen_KeyPress_51");
  SetGlobal(V::gentype, 3.0);
}

// Each generator's Draw draws every generator (the one the arenas place draws itself once).
void bdl_Object_obj_gen_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gen_Draw_0");
  BDL_WITH(Object(def_asset::kGen)) DrawDefense(self, other);
}

void bdl_Object_obj_gen_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gen_Destroy_0");
  const bdl::Ctx c{self, other};
  SetGlobal(V::genalive, false);
  BDL_LINE(2);
  c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(def_asset::kDeathTimer));
}
