// scr_objectCam(). PLACEHOLDER until the camera system lands: does nothing. The camera's script
// (follow the calling instance, smoothing, auto-scale, the 1280x720 view) replaces this file.
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_scr_objectCam(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_objectCam", 1);
  return result;
}

GAME_BINDER(scr_objectCam)
