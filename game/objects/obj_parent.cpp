// The player parent. Its End Step turns a full experience bar into a level (the level-up sound,
// obj_levelup and the floating level-up text at the player), one level per step and player.
// The player's other events come with the player objects.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_parent_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Step_2");
  BDL_LINE(1);
  if (!bdl::GreaterEq(GetGlobal(V::xp), GetGlobal(V::maxxp))) return;
  bdl::Value ignored;
  bdl::CallScript(bdl_Script_scr_hurtsound, self, other, ignored, Sound(snd::kLevelUp));
  const bdl::Value x = Get(self, other, SelfTarget(), V::x), y = Get(self, other, SelfTarget(), V::y);
  bdl::CallScript(bdl_Script_instance_create, self, other, ignored, x, y, Object(obj::kLevelUp));
  bdl::CallScript(bdl_Script_instance_create, self, other, ignored, x, y, Object(obj::kLevelUpDisplay));
}
