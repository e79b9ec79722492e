// The level-up: one level on creation, then gone (it never lives to a Draw).
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_levelup_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_levelup_Create_0");
  BDL_LINE(1);
  bdl::Value ignored;
  bdl::CallScript(bdl_Script_scr_levelup, self, other, ignored);
  BDL_LINE(2);
  Call(F::instance_destroy, self, other);
}

void bdl_Object_obj_levelup_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_levelup_Draw_0");
  BDL_LINE(1);
  Call(F::draw_self, self, other);
}
