// rm_shop's creation code: the price factor of the shop buttons, from the difficulty.
#include "game/rooms/room_code.h"

using namespace game;

void bdl_Room_rm_shop_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Room_rm_shop_Create");
  BDL_LINE(1);
  SetGlobal(V::shopmodifier, bdl::Mul(0.4, bdl::Mul(1.0, bdl::Div(GetGlobal(V::difficulty), 2.0))));
}
