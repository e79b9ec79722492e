// The lightning warning: four markers close in on the target point from 64 px out, half to fully
// opaque; when its time is used up the bolt starts 128 px above the point, heading down.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

void bdl_Object_obj_queuelightning_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_queuelightning_Create_0");
  WarningCreate(self, 120.0);
}

void bdl_Object_obj_queuelightning_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_queuelightning_Draw_0");
  WarningDraw(self, other, 64.0, 2.0, boss_asset::kLightningMark, false);
}

void bdl_Object_obj_queuelightning_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_queuelightning_Destroy_0");
  const bdl::Ctx c{self, other};
  const bdl::Value bolt = c.Run(bdl_Script_instance_create, My(self, V::targetx), My(self, V::targety) - 128.0,
                                Object(boss_asset::kNecroLightning));
  Set(self, other, bolt, V::direction, 270.0);
}
