// Player 1's card: the chosen class's portrait on a card in the class's colour,
// the portrait black while the class is locked.
#include "game/objects/menus/class_select/class_select_objects.h"

using namespace game;

void bdl_Object_obj_disp_1_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_disp_1_Create_0");
  BDL_LINE(1);
  SetMy(self, V::sp, 38.0);
  SetMy(self, V::sprite, Sprite(classsel::kDefaultPortrait));
  SetMy(self, V::playercol, classsel::kWhite);
  SetMy(self, V::backcol, classsel::kWhite);
}

void bdl_Object_obj_disp_1_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_disp_1_Draw_0");
  BDL_LINE(1);
  classsel::PlayerCardDraw(self, other, 1);
}
