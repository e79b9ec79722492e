// rm_boss2's creation code: the boss music.
#include "game/rooms/room_code.h"

using namespace game;

void bdl_Room_rm_boss2_Create(CInstance* self, CInstance* other) { game::BossMusic(self, other); }

// Its placed instances' creation code, by placement.
void bdl_RoomCC_rm_boss2_0_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_boss2_0_Create");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(obj::kBossEnd));
  BDL_LINE(2);
  SetMy(self, V::maxhp, 1000.0 * GetGlobal(V::difficulty));
  SetMy(self, V::hp, My(self, V::maxhp));
  SetMy(self, V::df_money, 0.0);
  SetMy(self, V::df_gold, 3.0);
}
