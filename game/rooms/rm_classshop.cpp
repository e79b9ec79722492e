// rm_classshop's placed instances' creation code, by placement (the room has no code of its own).
#include "game/rooms/room_code.h"

using namespace game;

void bdl_RoomCC_rm_classshop_0_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_classshop_0_Create");
  BDL_LINE(1);
  StartTransition(self);
}

void bdl_RoomCC_rm_classshop_1_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_classshop_1_Create");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Run(bdl_Script_uc_set_view_scale, bdl::Value(0.65));
  c.Run(bdl_Script_uc_set_mode, bdl::Value(0.0));
}
