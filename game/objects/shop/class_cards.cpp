// Five cards that stand for classes and sell nothing. Each draws itself without a shadow and, while
// the mouse pointer (not the menu cursor) is within 5 pixels of its box, two lines above its place
// on the GUI layer, in whatever font and colour are current.
#include "game/objects/shop/shop_item.h"

using namespace game;

namespace {

void CardDraw(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
}

// The status line lower, the tag line above it; the card's room place serves as its GUI place.
void CardTexts(CInstance* self, CInstance* other, const RValue& status, const RValue& tag) {
  const bdl::Ctx c{self, other};
  const bdl::Value distance = c.Call(F::distance_to_point, Own(self, V::mouse_x), Own(self, V::mouse_y));
  if (!(distance < 5.0)) return;
  const bdl::Value x = Own(self, V::x) - 25.0, y = Own(self, V::y);
  c.Call(F::draw_text, x, y - 45.0, c.Call(F::string_hash_to_newline, status));
  c.Call(F::draw_text, x, y - 65.0, c.Call(F::string_hash_to_newline, tag));
}

}  // namespace

void bdl_Object_obj_buy_weed_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_weed_Draw_0");
  CardDraw(self, other);
}
void bdl_Object_obj_buy_weed_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_weed_Draw_64");
  static const bdl::ConstString kStatus("DLC"), kTag("Just Try It, Man");
  CardTexts(self, other, kStatus, kTag);
}

void bdl_Object_obj_buy_marks_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_marks_Draw_0");
  CardDraw(self, other);
}
void bdl_Object_obj_buy_marks_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_marks_Draw_64");
  static const bdl::ConstString kStatus("Coming Soon..."), kTag("An Agile Marksman");
  CardTexts(self, other, kStatus, kTag);
}

void bdl_Object_obj_buy_demo_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_demo_Draw_0");
  CardDraw(self, other);
}
void bdl_Object_obj_buy_demo_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_demo_Draw_64");
  static const bdl::ConstString kStatus("Coming Soon..."), kTag("He Sets Off The Bomb!");
  CardTexts(self, other, kStatus, kTag);
}

void bdl_Object_obj_buy_sharp_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_sharp_Draw_0");
  CardDraw(self, other);
}
void bdl_Object_obj_buy_sharp_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_sharp_Draw_64");
  static const bdl::ConstString kStatus("Sharp Shooter"), kTag("Acurrate Gunman");
  CardTexts(self, other, kStatus, kTag);
}

void bdl_Object_obj_buy_tank_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_tank_Draw_0");
  CardDraw(self, other);
}
void bdl_Object_obj_buy_tank_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_tank_Draw_64");
  static const bdl::ConstString kStatus("Beat the game on hard or harder"), kTag("It Is What It Is");
  CardTexts(self, other, kStatus, kTag);
}
