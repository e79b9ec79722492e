// obj_camera: every step the room's views go off with one player and on with two; with three or
// four they stay as they are.
#include "game/names.h"
#include "game/common/access.h"

using namespace game;

void bdl_Object_obj_camera_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_camera_Step_0");
  (void)other;
  BDL_LINE(1);
  if (GetGlobal(V::players) == 1.0) SetOwn(self, V::view_enabled, Bool(false));
  BDL_LINE(2);
  if (GetGlobal(V::players) == 2.0) SetOwn(self, V::view_enabled, Bool(true));
}
