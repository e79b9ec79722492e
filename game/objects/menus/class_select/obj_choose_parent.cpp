// The parent of the class cards: their start values, and each frame the card's
// class, drop shadow and class frame, drawn front-most the further right and
// down the card stands.
#include "game/objects/menus/class_select/class_select_objects.h"
#include "game/scripts/shop/shop_scripts.h"

using namespace game;

void bdl_Object_obj_choose_parent_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_parent_Create_0");
  BDL_LINE(1);
  SetMy(self, V::charId, 1.0);
  SetMy(self, V::selected, false);
  SetOwn(self, V::depth, 30.0);
}

void bdl_Object_obj_choose_parent_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_choose_parent_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetOwn(self, V::depth, 0.0 - Own(self, V::x) - Own(self, V::y));
  BDL_LINE(2);
  c.Run(bdl_Script_scr_charId);
  BDL_LINE(3);
  c.Run(bdl_Script_scr_shop_shadow);
  BDL_LINE(4);
  c.Run(bdl_Script_scr_draw_charFrame);
}
