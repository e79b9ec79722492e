// The floating experience number. PLACEHOLDER until the HUD's floating numbers land: its Create
// gives only the start size the kill rewards read (`initsize`); the HUD's own Create, Step and
// Draw replace this file.
#include "game/common/access.h"

using namespace game;

void bdl_Object_obJ_xp_display_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_xp_display_Create_0");
  BDL_LINE(1);
  SetMy(self, V::initsize, 1.0);
}
