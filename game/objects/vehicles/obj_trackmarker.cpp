// A track marker of the railway: a conductor standing on it builds it, one point in the first step
// of contact and one more every third step after it, and at 100 points it turns into a built piece
// of track. It keeps its progress while no conductor touches it, and points at the trains'
// destination once there is one.
#include "game/scripts/enemy/builder.h"

using namespace game;
using namespace game::enemy;

void bdl_Object_obj_trackmarker_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trackmarker_Create_0");
  SetMy(self, V::built, false);
  SetMy(self, V::progress, 0.0);
  SetMy(self, V::maxprogress, 100.0);
  SetMy(self, V::cooldown, 0.0);
}

void bdl_Object_obj_trackmarker_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trackmarker_Step_0");
  const bdl::Ctx c{self, other};
  const bdl::Value tx = GetGlobal(V::trainx), ty = GetGlobal(V::trainy);
  if (tx.Kind() == VALUE_UNDEFINED || ty.Kind() == VALUE_UNDEFINED) return;
  SetOwn(self, V::image_angle, c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), tx, ty));
}

void bdl_Object_obj_trackmarker_Collision_obj_conductor(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trackmarker_Collision_obj_conductor");
  const bdl::Ctx c{self, other};
  SubMy(self, V::cooldown, 1.0);
  if (My(self, V::cooldown) <= 0.0) {
    AddMy(self, V::progress, 1.0);
    SetMy(self, V::cooldown, 3.0);
  }
  BDL_LINE(2);
  if (!(My(self, V::progress) >= My(self, V::maxprogress))) return;
  CreateHere(self, other, builder_asset::kTrainMarker);
  c.Call(F::instance_destroy);
}
