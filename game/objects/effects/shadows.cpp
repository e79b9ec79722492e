// Shadows that follow a unit 16 px below its origin. obj_shadow keeps the
// player nearest to it when made; obj_entityshadow follows the instance its
// creator names, one depth behind it, and goes at the first Step its target no
// longer exists.
#include "game/objects/effects/effects.h"

using namespace game;

void bdl_Object_obj_shadow_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shadow_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::target, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(effects::kPlayerParent)));
}
// A shadow made with no player about, or whose player is gone, has nothing to
// follow: it goes, as the following shadow does, rather than reading a position
// from no instance.
void bdl_Object_obj_shadow_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shadow_Step_0");
  const bdl::Ctx c{self, other};
  const bdl::Value target = My(self, V::target);
  if (!bdl::Truth(c.Call(F::instance_exists, target))) {
    c.Call(F::instance_destroy);
    return;
  }
  SetOwn(self, V::x, Get(self, other, target, V::x));
  SetOwn(self, V::y, Get(self, other, target, V::y) + 16.0);
}

void bdl_Object_obj_entityshadow_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_entityshadow_Create_0");
  SetMy(self, V::offsetx, 0.0);
  SetMy(self, V::offsety, 16.0);
  SetMy(self, V::target, Own(self, V::id));
}
void bdl_Object_obj_entityshadow_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_entityshadow_Step_0");
  const bdl::Ctx c{self, other};
  const bdl::Value target = My(self, V::target);
  if (bdl::Truth(c.Call(F::instance_exists, target))) {
    SetOwn(self, V::x, Get(self, other, target, V::x) + My(self, V::offsetx));
    SetOwn(self, V::y, Get(self, other, target, V::y) + My(self, V::offsety));
    SetOwn(self, V::depth, Get(self, other, target, V::depth) + 1.0);
  } else {
    c.Call(F::instance_destroy);
  }
}
