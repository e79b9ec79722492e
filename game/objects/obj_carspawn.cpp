// The traffic lanes obj_carspawn_down and obj_carspawn_up: every 240 steps (the first car in the
// 240th Step) a traffic car leaves the lane's position at speed 14, heading straight down the room
// (270) or up it (90), with 600 steps to live; from there the car drives by its own events. They
// read no global and put no limit on the cars.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {

constexpr double kLaneInterval = 240;

void LaneStep(CInstance* self, CInstance* other, double heading) {
  const bdl::Ctx c{self, other};
  SubMy(self, V::i, 1.0);
  if (!(My(self, V::i) <= 0.0)) return;
  SetMy(self, V::i, kLaneInterval);
  SetMy(self, V::c, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(obj::kSpawnedCar)));
  const bdl::Value car = My(self, V::c);
  Set(self, other, car, V::speed, 14.0);
  Set(self, other, car, V::direction, heading);
  Set(self, other, car, V::image_angle, heading);
  SetOn(self, other, car, V::life, 600.0);
}

}  // namespace

void bdl_Object_obj_carspawn_down_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_carspawn_down_Create_0");
  SetMy(self, V::i, kLaneInterval);
}
void bdl_Object_obj_carspawn_down_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_carspawn_down_Step_0");
  LaneStep(self, other, 270.0);
}

void bdl_Object_obj_carspawn_up_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_carspawn_up_Create_0");
  SetMy(self, V::i, kLaneInterval);
}
void bdl_Object_obj_carspawn_up_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_carspawn_up_Step_0");
  LaneStep(self, other, 90.0);
}
