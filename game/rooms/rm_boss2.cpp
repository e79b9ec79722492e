// rm_boss2's creation code: the boss music.
#include "game/rooms/boss_room.h"

using namespace game;

void bdl_Room_rm_boss2_Create(CInstance* self, CInstance* other) { BossMusic(self, other); }

// The arena walls along the top, bottom, left and right edges.
void bdl_RoomCC_rm_boss2_6_Create(CInstance* self, CInstance* other) { ArenaWall(self, true); }
void bdl_RoomCC_rm_boss2_7_Create(CInstance* self, CInstance* other) { ArenaWall(self, true); }
void bdl_RoomCC_rm_boss2_8_Create(CInstance* self, CInstance* other) { ArenaWall(self, false); }
void bdl_RoomCC_rm_boss2_9_Create(CInstance* self, CInstance* other) { ArenaWall(self, false); }

// The placed boss: 1000 x difficulty health, no money, 3 gold, and the boss-end marker.
void bdl_RoomCC_rm_boss2_10_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_boss2_10_Create");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(obj::kBossEnd));
  BDL_LINE(2);
  SetMy(self, V::maxhp, 1000.0 * GetGlobal(V::difficulty));
  SetMy(self, V::hp, My(self, V::maxhp));
  SetMy(self, V::df_money, 0.0);
  SetMy(self, V::df_gold, 3.0);
}
