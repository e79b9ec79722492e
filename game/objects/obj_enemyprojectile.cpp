// The enemy projectile parent: by itself a one-step hitbox whose damage is the difficulty level;
// its Step counts `life` down for every child without a Step of its own and removes the projectile
// when it runs out.
#include "game/scripts/enemy/enemy.h"

using namespace game;
using namespace game::enemy;

void bdl_Object_obj_enemyprojectile_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyprojectile_Create_0");
  SetMy(self, V::damage, GetGlobal(V::difficulty));
  SetMy(self, V::life, 1.0);
  SetMy(self, V::f, false);
}

void bdl_Object_obj_enemyprojectile_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyprojectile_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}
