// The class button of the title flow: a press opens the class-select room; while hovered it names
// itself on the GUI layer, at its room position, in the font, colour and alignment in effect.
#include "game/objects/menus/options_screen.h"

using namespace game;

void bdl_Object_obj_title_classshop_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_title_classshop_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (menu::Pressed(self, other)) c.Call(F::room_goto, RoomRef(options::kClassSelectRoom));
}

void bdl_Object_obj_title_classshop_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_title_classshop_Draw_0");
  BDL_LINE(1);
  menu::ShadowAndSelf(self, other);
}

void bdl_Object_obj_title_classshop_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_title_classshop_Draw_64");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kHint("Switch Your Class");
  BDL_LINE(1);
  if (menu::Hovered(self, other))
    c.Call(F::draw_text, Own(self, V::x) - 60.0, Own(self, V::y) - 65.0, c.Call(F::string_hash_to_newline, kHint));
}
