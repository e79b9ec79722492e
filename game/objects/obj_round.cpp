// The round watcher: declares the round won one kill before the quota by creating the clearing
// object; invisible.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_round_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_round_Step_0");
  BDL_LINE(1);
  if (bdl::GreaterEq(GetGlobal(V::kills), bdl::Sub(GetGlobal(V::req), 1.0)) &&
      !bdl::Truth(Call(F::instance_exists, self, other, Object(obj::kAdvanceRound)))) {
    bdl::Value ignored;
    bdl::CallScript(bdl_Script_instance_create, self, other, ignored, Own(self, V::x), Own(self, V::y),
                    Object(obj::kAdvanceRound));
  }
}

void bdl_Object_obj_round_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_round_Draw_0");
}
