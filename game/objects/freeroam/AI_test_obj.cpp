// The path-finding kit's test walker. Its Create sets the kit up on it (cells of the nearest
// obstacle's size, a route to where it stands). While the left mouse button is held it heads for
// the pointer at 5 pixels a step, diagonals allowed, a new route every step. In the room
// "AI_TEST3" its End Step takes the next target each time it arrives; in "AI_stress" it is gone
// once it arrives. It draws itself, and its route while debugging; its Destroy and the game's end
// free its kit state.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

namespace {

bool InRoomNamed(CInstance* self, CInstance* other, const char* name) {
  const bdl::Ctx c{self, other};
  const bdl::Value here = c.Call(F::room_get_name, Own(self, V::room));
  return here == TableText(name);
}

}  // namespace

void bdl_Object_AI_test_obj_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_AI_test_obj_Create_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_AI_quickSet, Own(self, V::x), Own(self, V::y), bdl::Value(5.0));
}

void bdl_Object_AI_test_obj_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_AI_test_obj_Step_2");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (InRoomNamed(self, other, "AI_TEST3")) {
    c.Run(bdl_Script_AI_keepMoving, bdl::Value(5.0), Bool(true));
    return;
  }
  BDL_LINE(2);
  if (bdl::Truth(c.Run(bdl_Script_AI_hasReached)) && InRoomNamed(self, other, "AI_stress")) c.Call(F::instance_destroy);
}

void bdl_Object_AI_test_obj_Mouse_50(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_AI_test_obj_Mouse_50");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_AI_move_target, Own(self, V::mouse_x), Own(self, V::mouse_y), Bool(true), bdl::Value(5.0));
}

void bdl_Object_AI_test_obj_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_AI_test_obj_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
  BDL_LINE(2);
  if (bdl::Truth(GetGlobal(V::debug)))
    c.Call(F::draw_path, My(self, V::_path), Own(self, V::x), Own(self, V::y), Bool(true));
}

void bdl_Object_AI_test_obj_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_AI_test_obj_Destroy_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_AI_flush);
}

void bdl_Object_AI_test_obj_Other_3(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_AI_test_obj_Other_3");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_AI_flush);
}
