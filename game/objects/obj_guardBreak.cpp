// The guard shard. PLACEHOLDER until the effects of the guard land: its Create gives only the
// angle step `dirOffset` (45 + a whole number from 0 to 15) that the guard's break spreads its
// shards by; the real shard also takes a size, speed and spin, slows, fades and goes.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_guardBreak_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_guardBreak_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::dirOffset, 45.0 + c.Call(F::irandom, bdl::Value(15.0)));
}
