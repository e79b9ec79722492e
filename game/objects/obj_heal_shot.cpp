// Rur's heal shot: a burst that lives one step. Its heal grows with the attack
// level; players it touches gain it and enemies lose five times it, in their
// own collision events.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_heal_shot_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_heal_shot_Create_0");
  SetMy(self, V::life, 1.0);
  SetOwn(self, V::image_xscale, 1.0);
  SetOwn(self, V::image_yscale, 1.0);
  SetMy(self, V::heal, 25.0);
  static const double kHealShotBase[10] = {25, 35, 50, 60, 75, 90, 100, 125, 150, 300};
  for (int level = 1; level <= 10; ++level)
    if (GetGlobal(V::gunlvl) == double(level)) SetMy(self, V::heal, kHealShotBase[level - 1] * 1.25);
}

void bdl_Object_obj_heal_shot_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_heal_shot_Step_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::life, My(self, V::life) - 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}
