// The free-roam builder's placement marker: it lives two Steps, drawn with its own sprite.
#include "game/scripts/walls/walls.h"

using namespace game;

void bdl_Object_obj_placepreview_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_placepreview_Create_0");
  SetMy(self, V::life, 2.0);
}

void bdl_Object_obj_placepreview_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_placepreview_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}
