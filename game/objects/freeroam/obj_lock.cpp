// A lock that a bullet opens. Each bullet overlapping it looks up the obj_player nearest to the
// lock, whoever fired: with a key, one of its keys is used up and the lock is gone; without, or
// with no obj_player in the room, nothing happens. The bullet is left to its own events.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

void bdl_Object_obj_lock_Collision_obj_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_lock_Collision_obj_bullet");
  const bdl::Ctx c{self, other};
  if (!Exists(self, other, obj::kPlayer)) return;
  BDL_LINE(1);
  SetMy(self, V::target, Nearest(self, other, obj::kPlayer));
  const bdl::Value holder = My(self, V::target);
  BDL_LINE(2);
  if (!(GetOn(self, other, holder, V::keys) >= 1.0)) return;
  SetOn(self, other, holder, V::keys, GetOn(self, other, holder, V::keys) - 1.0);
  c.Call(F::instance_destroy);
}
