// rm_preshop's creation code: the shop music (unless muted), then on to the shop at once.
#include "game/rooms/room_code.h"

using namespace game;

void bdl_Room_rm_preshop_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Room_rm_preshop_Create");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::audio_stop_all);
  BDL_LINE(2);
  if (!bdl::Truth(GetGlobal(V::mute)))
    c.Call(F::audio_play_sound, Sound(snd::kShopMusic), bdl::Value(10.0), Bool(true));
  BDL_LINE(3);
  c.Call(F::room_goto, RoomRef(room::kShop));
}
