// A sword object that never takes part in play: its Create removes it at once,
// so its Step (the sword's picture by attack level while its target lives)
// never runs.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_sword_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sword_Create_0");
  Call(F::instance_destroy, self, other);
}

void bdl_Object_obj_sword_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sword_Step_0");
  if (!bdl::Truth(Call(F::instance_exists, self, other, My(self, V::target)))) return;
  bdl::Value ignored;
  bdl::CallScript(bdl_Script_scr_sword_sprites, self, other, ignored);
}
