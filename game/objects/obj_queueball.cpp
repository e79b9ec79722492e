// The shadow-ball warning: four markers close in on the target point from 90 px out; when its
// time is used up the ball appears on the point with the lifetime, turn, speed gain and damage the
// boss gave the warning, heading right.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

void bdl_Object_obj_queueball_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_queueball_Create_0");
  WarningCreate(self, 120.0);
  SetMy(self, V::maxlife, 0.0);
  SetMy(self, V::spin, 25.0);
  SetMy(self, V::damage, 1.0);
  SetMy(self, V::speedfactor, 0.25);
}

void bdl_Object_obj_queueball_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_queueball_Draw_0");
  WarningDraw(self, other, 90.0, 3.0, boss_asset::kBallMark, false);
}

void bdl_Object_obj_queueball_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_queueball_Destroy_0");
  const bdl::Ctx c{self, other};
  const bdl::Value ball =
      c.Run(bdl_Script_instance_create, My(self, V::targetx), My(self, V::targety), Object(boss_asset::kShadowBall));
  for (V handed : {V::maxlife, V::spin, V::speedfactor, V::damage}) SetOn(self, other, ball, handed, My(self, handed));
  Set(self, other, ball, V::direction, 0.0);
}
