// A sword object that never takes part in play: its Create removes it at once,
// so its Step (the sword's picture by attack level while its target lives)
// never runs.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_sword_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sword_Create_0");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_sword_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sword_Step_0");
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(c.Call(F::instance_exists, My(self, V::target)))) return;
  c.Run(bdl_Script_scr_sword_sprites);
}
