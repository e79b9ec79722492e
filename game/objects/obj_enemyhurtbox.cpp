// The bite hitbox: made by a biting enemy on frame 12 of its bite, it lives through one frame's
// collisions and is gone at its next Step. It hurts nothing itself: players, guards, walls and
// defenses that overlap it take its damage in their own events.
#include "game/scripts/enemy/enemy.h"

using namespace game;
using namespace game::enemy;

void bdl_Object_obj_enemyhurtbox_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyhurtbox_Create_0");
  SetMy(self, V::damage, GetGlobal(V::enemyDamageMultiplier));
  SetMy(self, V::life, 1.0);
}

void bdl_Object_obj_enemyhurtbox_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyhurtbox_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}
