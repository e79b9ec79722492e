// The fire warning: four markers, turned together by a new random angle every frame, close in on
// the target point from 90 px out; when its time is used up a fire starts on the point, aimed
// where the warning was (with up to 20 degrees of spread) while a player is left.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

void bdl_Object_obj_queuefire_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_queuefire_Create_0");
  WarningCreate(self, 20.0);
}

void bdl_Object_obj_queuefire_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_queuefire_Draw_0");
  WarningDraw(self, other, 90.0, 3.0, boss_asset::kFireMark, true);
}

void bdl_Object_obj_queuefire_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_queuefire_Destroy_0");
  const bdl::Ctx c{self, other};
  const bdl::Value fire =
      c.Run(bdl_Script_instance_create, My(self, V::targetx), My(self, V::targety), Object(boss_asset::kNecroFire));
  if (enemy::Exists(self, other, obj::kParent))
    Set(self, other, fire, V::direction,
        Own(self, V::direction) + c.Call(F::irandom_range, bdl::Value(-20.0), bdl::Value(20.0)));
}
