// A plain card of player 1: its own sprite untinted, on it the chosen
// class's portrait, black while the class is locked, where the players' cards
// have theirs, and the class's page.
#include "game/objects/menus/class_select/class_select_objects.h"

using namespace game;

void bdl_Object_obj_disp_temp_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_disp_temp_Create_0");
  BDL_LINE(1);
  SetMy(self, V::sp, 38.0);
  SetMy(self, V::sprite, Sprite(classsel::kDefaultPortrait));
  SetMy(self, V::playercol, classsel::kWhite);
}

void bdl_Object_obj_disp_temp_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_disp_temp_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::draw_self);
  BDL_LINE(2);
  if (const classsel::PlayerCardLook* look = classsel::PlayerCardLookOf(GetGlobal(V::p1char))) {
    SetMy(self, V::sprite, Sprite(look->portrait));
    SetMy(self, V::playercol, classsel::PortraitTint(*look));
  }
  BDL_LINE(3);
  SetOwn(self, V::sprite_index, Sprite(classsel::kPlayerCardSprite));
  BDL_LINE(4);
  const bdl::Value zero(0.0);
  c.Call(F::draw_sprite_ext, My(self, V::sprite), zero, Own(self, V::x) + classsel::kPortraitRight,
         Own(self, V::y) + classsel::kPortraitDown,
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle), My(self, V::playercol),
         Own(self, V::image_alpha));
  BDL_LINE(5);
  c.Run(bdl_Script_scr_char_stats);
}
