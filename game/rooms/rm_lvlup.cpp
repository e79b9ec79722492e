// rm_lvlup's creation code: with autosave on, the run is saved on entry.
#include "game/rooms/room_code.h"
#include "game/scripts/profile/profile_files.h"

using namespace game;

void bdl_Room_rm_lvlup_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Room_rm_lvlup_Create");
  BDL_LINE(1);
  profile::AutoSaveRun(self, other);
}
