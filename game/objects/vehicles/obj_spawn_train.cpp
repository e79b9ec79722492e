// The train spawner, placed where a railway enters its arena. Its cooldown counts down from its
// creation on, and while the track is complete it sends a train whenever the cooldown has run out:
// the engine, then as many cars as the train is long and last the last car, each from the
// spawner's own place toward the destination of the moment (the train marker made last), at 10 px a
// step and with the facing the marker drew. The engine and the first car leave together, the other
// cars 9 steps apart; after the last car the spawner draws the length of the next train (70 to 130,
// engine and last car included) and waits 1200 steps. Before any train marker has given a
// destination it neither aims nor sends.
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

namespace {

// (100 - irandom(30)) + irandom(30), the subtracted draw first.
bdl::Value DrawTrainLength(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value shorter = 100.0 - c.Call(F::irandom, bdl::Value(30.0));
  return shorter + c.Call(F::irandom, bdl::Value(30.0));
}

// f = a new car of the object here; it heads along dir at trainspeed with the marker's facing.
void Send(CInstance* self, CInstance* other, int32_t object) {
  SetMy(self, V::f, enemy::CreateHere(self, other, object));
  const bdl::Value car = My(self, V::f);
  Set(self, other, car, V::direction, My(self, V::dir));
  Set(self, other, car, V::speed, My(self, V::trainspeed));
  SetOn(self, other, car, V::trainside, GetGlobal(V::trainside));
  SetMy(self, V::cooldown, My(self, V::spacing));
  SubMy(self, V::trainlength, 1.0);
}

}  // namespace

void bdl_Object_obj_spawn_train_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawn_train_Create_0");
  BDL_LINE(1);
  SetMy(self, V::maxtrainlength, DrawTrainLength(self, other));
  SetMy(self, V::trainlength, My(self, V::maxtrainlength));
  BDL_LINE(2);
  SetMy(self, V::spacing, 9.0);
  SetMy(self, V::trainspeed, 10.0);
  SetMy(self, V::cooldown, 120.0);
  BDL_LINE(3);
  SetGlobal(V::spawned, false);
}

void bdl_Object_obj_spawn_train_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawn_train_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const bool aimed = GetGlobal(V::trainx).Kind() != VALUE_UNDEFINED && GetGlobal(V::trainy).Kind() != VALUE_UNDEFINED;
  if (aimed)
    SetMy(self, V::dir, c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), GetGlobal(V::trainx),
                               GetGlobal(V::trainy)));
  BDL_LINE(2);
  SubMy(self, V::cooldown, 1.0);
  BDL_LINE(3);
  if (!(GetGlobal(V::traincomp) == Bool(true))) return;
  if (aimed && My(self, V::cooldown) <= 0.0) {
    BDL_LINE(4);
    if (My(self, V::trainlength) == My(self, V::maxtrainlength)) Send(self, other, vehicle_asset::kTrain1);
    BDL_LINE(5);
    Send(self, other, My(self, V::trainlength) == 1.0 ? vehicle_asset::kTrain3 : vehicle_asset::kTrain2);
  }
  BDL_LINE(6);
  if (My(self, V::trainlength) <= 0.0) {
    SetMy(self, V::cooldown, 1200.0);
    SetMy(self, V::maxtrainlength, DrawTrainLength(self, other));
    SetMy(self, V::trainlength, My(self, V::maxtrainlength));
  }
}
