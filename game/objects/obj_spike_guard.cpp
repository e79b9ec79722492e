// The sphere boss's spike against a boomerang shield: the shield ends it outright, without
// turning it or leaving a shot.
#include "game/scripts/utilities/utilities.h"

using namespace game;

void bdl_Object_obj_spike_Collision_obj_boomerang_shield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spike_Collision_obj_boomerang_shield");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_action_kill_object);
}
