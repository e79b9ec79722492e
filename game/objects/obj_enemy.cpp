// The zombie ("Zuvudo", kind 1) and the parent of the foot enemies: its Create gives it its
// record, Begin Step records hp for the step's damage number, Step counts the timers down, makes
// the bite hitbox on frame 12 of the bite and runs the behaviour (or the knockback while stunned),
// and overlaps with other enemies or a player's shield push the pair apart by their masses.
#include "game/scripts/enemy/enemy.h"

using namespace game;
using namespace game::enemy;

void bdl_Object_obj_enemy_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::df_money, 5.0);
  SetMy(self, V::enemy_id, 1.0);
  SetMy(self, V::killedby, 1.0);
  c.Run(bdl_Script_scr_enemy_ini);
  BDL_LINE(2);
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::cooldown, 1.0);
  SetMy(self, V::i, 0.0);
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::damage, 1.0);
  SetMy(self, V::fdamage, 1.0);
  SetMy(self, V::gdamage, 1.0);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  SetMy(self, V::dfscale, 1.0);
  SetMy(self, V::delay, 0.0);
  SetMy(self, V::poison, 0.0);
  BDL_LINE(3);
  SetMy(self, V::lightningtimer, 0.0);
  SetMy(self, V::shockcd, 0.0);
}

void bdl_Object_obj_enemy_Step_1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Step_1");
  SetMy(self, V::prevhp, My(self, V::hp));
}

void bdl_Object_obj_enemy_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Step_0");
  const bdl::Ctx c{self, other};
  if (bdl::Truth(GetGlobal(V::debug))) return;
  BDL_LINE(2);
  SubMy(self, V::cooldown, 1.0);
  SubMy(self, V::delay, 1.0);
  BDL_LINE(3);
  if (Own(self, V::image_index) == 12.0) {
    SetMy(self, V::i, CreateHere(self, other, enemy_asset::kEnemyHurtbox));
    const bdl::Value bite = My(self, V::i);
    Set(self, other, bite, V::image_xscale, Own(self, V::image_xscale) * 1.25);
    Set(self, other, bite, V::image_yscale, Own(self, V::image_yscale) * 1.25);
    SetOn(self, other, bite, V::damage, My(self, V::damage) * GetGlobal(V::enemyDamageMultiplier));
  }
  BDL_LINE(4);
  if (My(self, V::delay) <= 0.0) {
    c.Run(bdl_Script_scr_enemy_ai);
    SetMy(self, V::xnb, 0.0);
    SetMy(self, V::ynb, 0.0);
  } else {
    c.Run(bdl_Script_scr_knockback);
  }
}

void bdl_Object_obj_enemy_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_enemy");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_BasicCollision);
}

void bdl_Object_obj_enemy_Collision_obj_playershield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_playershield");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_BasicCollision);
}
