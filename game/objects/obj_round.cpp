// The round watcher: declares the round won one kill before the quota by creating the clearing
// object; invisible. While the base is edited no round is played, so none is won: the arena waits
// for the player's button whatever the kill count holds.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_round_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_round_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (bdl::Truth(GetGlobal(V::edit))) return;
  if (GetGlobal(V::kills) >= GetGlobal(V::req) - 1.0 &&
      !bdl::Truth(c.Call(F::instance_exists, Object(obj::kAdvanceRound)))) {
    c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(obj::kAdvanceRound));
  }
}

void bdl_Object_obj_round_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_round_Draw_0");
}
