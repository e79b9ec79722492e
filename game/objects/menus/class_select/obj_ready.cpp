// The ready marker under a confirmed player's card: it drops in from three
// times its size while it fades in over 34 steps, then stands at size 1 and
// alpha 1.
#include "game/objects/menus/class_select/class_select_objects.h"

using namespace game;

void bdl_Object_obj_ready_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ready_Create_0");
  BDL_LINE(1);
  SetOwn(self, V::image_xscale, 3.0);
  SetOwn(self, V::image_yscale, 3.0);
  SetOwn(self, V::image_alpha, 0.0);
  SetOwn(self, V::image_angle, 0.0);
  SetMy(self, V::time, 35.0);
}

void bdl_Object_obj_ready_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ready_Step_0");
  BDL_LINE(1);
  bdl::Value time = My(self, V::time);
  bdl::AddTo(time, -1.0);
  SetMy(self, V::time, time);
  BDL_LINE(2);
  if (time > 0.0) {
    for (V scale : {V::image_xscale, V::image_yscale}) {
      bdl::Value v = Own(self, scale);
      bdl::AddTo(v, -0.06);
      SetOwn(self, scale, v);
    }
    bdl::Value alpha = Own(self, V::image_alpha);
    bdl::AddTo(alpha, 0.05);
    SetOwn(self, V::image_alpha, alpha);
  } else {
    SetMy(self, V::time, 0.0);
  }
  BDL_LINE(3);
  if (My(self, V::time) == 0.0) {
    SetOwn(self, V::image_xscale, 1.0);
    SetOwn(self, V::image_yscale, 1.0);
    SetOwn(self, V::image_alpha, 1.0);
  }
}
