// The level-up: one level on creation, then gone (it never lives to a Draw).
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_levelup_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_levelup_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Run(bdl_Script_scr_levelup);
  BDL_LINE(2);
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_levelup_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_levelup_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::draw_self);
}
