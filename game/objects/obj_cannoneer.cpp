// The cannoneer ("Mecha Bomber", kind 10): a mechanical bomber that bombards the base's walls, and
// the players once no wall stands, with volleys of three grenades. Its Step runs scr_cannoneerai
// (or the knockback while stunned) and faces the way it moved; Destroy pays the rewards, sometimes
// a gold piece, and breaks it into two scraps; a road car costs it 10 hit points a step; Draw
// adds the white aiming ghost, never mirrored.
#include "game/scripts/enemy/shooter.h"

using namespace game;
using namespace game::enemy;

void bdl_Object_obj_cannoneer_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannoneer_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::enemy_id, 10.0);
  SetMy(self, V::killedby, 1.0);
  SetMy(self, V::loops, 0.0);
  c.Run(bdl_Script_scr_enemy_ini);
  BDL_LINE(2);
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::cooldown, 1.0);
  SetMy(self, V::i, 0.0);
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::damage, 3.0);
  SetMy(self, V::fdamage, 1.0);
  SetMy(self, V::gdamage, 1.0);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  SetMy(self, V::dfscale, 1.0);
  SetMy(self, V::windup, 0.0);
  SetMy(self, V::delay, 0.0);
  SetMy(self, V::df_money, 20.0);
  SetMy(self, V::poison, 0.0);
}

void bdl_Object_obj_cannoneer_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannoneer_Step_0");
  ShooterStep(self, other, bdl_Script_scr_cannoneerai, bdl::Value(1.0));
}

void bdl_Object_obj_cannoneer_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannoneer_Destroy_0");
  PayDeathRewards(self, other, true);
  BDL_LINE(2);
  MaybeGold(self, other, 40, V::d);
  BDL_LINE(3);
  ThrowScraps(self, other);
}

void bdl_Object_obj_cannoneer_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannoneer_Collision_obj_spawned_car");
  RunOverByCar(self, other, false);
}

void bdl_Object_obj_cannoneer_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannoneer_Draw_0");
  bdl_Object_obj_enemy_Draw_0(self, other);
  BDL_LINE(2);
  DrawWindupGlow(self, other, false);
}
