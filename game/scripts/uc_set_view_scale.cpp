// uc_set_view_scale(). PLACEHOLDER until the camera system lands: does nothing. The camera's script (the
// Camera instance's zoom target or mode) replaces this file.
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_uc_set_view_scale(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_uc_set_view_scale", 1);
  return result;
}

GAME_BINDER(uc_set_view_scale)
