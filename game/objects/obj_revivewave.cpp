// The revive ring: thirty times its sprite's size around a revived player, shrinking by one size a
// step until it ends itself on its 30th step.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_revivewave_Create_0(CInstance* self, CInstance*) {
  BDL_EVENT("bdl_Object_obj_revivewave_Create_0");
  SetMy(self, V::maxsize, 30.0);
  SetMy(self, V::size, My(self, V::maxsize));
  SetOwn(self, V::image_speed, 0.25);
  SetOwn(self, V::image_xscale, My(self, V::size));
  SetOwn(self, V::image_yscale, My(self, V::size));
  SetMy(self, V::life, 30.0);
}

void bdl_Object_obj_revivewave_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_revivewave_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::life, 1.0);
  SubMy(self, V::size, My(self, V::maxsize) / 30.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  SetOwn(self, V::image_xscale, My(self, V::size));
  SetOwn(self, V::image_yscale, My(self, V::size));
}
