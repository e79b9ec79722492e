// The checkpoint marker: the first player's touch records it; in its room the active checkpoint
// shows frame 1 and the others frame 0.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_checkpoint_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_checkpoint_Step_0");
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  BDL_LINE(1);
  if (bdl::Truth(c.Call(F::place_meeting, x, y, Object(obj::kPlayer)))) {
    SetGlobal(V::checkpoint, Own(self, V::id));
    SetGlobal(V::checkpointx, x);
    SetGlobal(V::checkpointy, y);
    SetGlobal(V::checkpointR, Own(self, V::room));
  }
  BDL_LINE(2);
  if (GetGlobal(V::checkpointR) == Own(self, V::room))
    SetOwn(self, V::image_index, GetGlobal(V::checkpoint) == Own(self, V::id) ? 1.0 : 0.0);
}
