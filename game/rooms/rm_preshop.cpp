// rm_preshop's creation code: the shop music (unless muted), then on to the shop at once.
#include "game/rooms/room_code.h"

using namespace game;

void bdl_Room_rm_preshop_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Room_rm_preshop_Create");
  BDL_LINE(1);
  Call(F::audio_stop_all, self, other);
  BDL_LINE(2);
  if (!bdl::Truth(GetGlobal(V::mute)))
    Call(F::audio_play_sound, self, other, Sound(snd::kShopMusic), bdl::Value(10.0), Bool(true));
  BDL_LINE(3);
  Call(F::room_goto, self, other, RoomRef(room::kShop));
}
