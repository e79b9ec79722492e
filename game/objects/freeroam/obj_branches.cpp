// The crown of a felled tree. It turns by one degree a step (`falldir` x `falltime` /
// `falltimemax`, which stay equal): counter-clockwise for `falldir` 1, clockwise for -1, drawn in
// order beside the nearest player as the trunk is. Once it lies flat (90 or -90 degrees, the 90th
// step) it is gone, leaving a stack of 2 to 5 wood (limit 99) 32 pixels above its origin.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

void bdl_Object_obj_branches_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_branches_Create_0");
  SetMy(self, V::falltimemax, 180.0);
  SetMy(self, V::falltime, My(self, V::falltimemax));
  SetMy(self, V::falldir, 1.0);
  SetOwn(self, V::image_angle, 0.0);
  SetOwn(self, V::direction, 0.0);
}

void bdl_Object_obj_branches_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_branches_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  DepthBesideNearestPlayer(self, other);
  BDL_LINE(2);
  SetOwn(self, V::image_angle,
         Own(self, V::image_angle) + My(self, V::falldir) * My(self, V::falltime) / My(self, V::falltimemax));
  BDL_LINE(3);
  const bdl::Value angle = Own(self, V::image_angle);
  if (angle == 90.0 || angle == -90.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_branches_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_branches_Destroy_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::l,
        c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y) - 32.0, Object(freeroam_asset::kItem)));
  const bdl::Value wood = My(self, V::l);
  SetOn(self, other, wood, V::item_id, item::kWood);
  SetOn(self, other, wood, V::item_quantity, c.Call(F::irandom_range, bdl::Value(2.0), bdl::Value(5.0)));
  SetOn(self, other, wood, V::item_max_quantity, 99.0);
}
