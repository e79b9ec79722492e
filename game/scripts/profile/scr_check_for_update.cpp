// scr_check_for_update(): the version check lives in obj_checkUpdate; the script does nothing.
#include "game/scripts/profile/profile_files.h"

BDL_DIRECT_SCRIPT(bdl_Script_scr_check_for_update, 1) {
  BDL_SCRIPT("bdl_Script_scr_check_for_update", 1);
  return result;
}

GAME_BINDER(scr_check_for_update)
