// A built piece of track: where it is made (or placed) becomes the trains' destination, and it
// draws the facing of the cars that leave from then on (one time in five unmirrored).
#include "game/scripts/vehicles/vehicles.h"

using namespace game;

void bdl_Object_obj_train_marker_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_train_marker_Create_0");
  const bdl::Ctx c{self, other};
  SetGlobal(V::trainx, Own(self, V::x));
  SetGlobal(V::trainy, Own(self, V::y));
  BDL_LINE(2);
  SetGlobal(V::trainside, c.Call(F::irandom, bdl::Value(4.0)));
}
