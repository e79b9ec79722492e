// An item pickup: one inventory stack lying in the room, never expiring. Create gives it item 0,
// one of it, limit 1, no wear, not magic, 60 steps before it can be taken and a top speed of 6;
// its maker sets what it knows. Step slows it by a fifteenth, holds its speed within 0 ... 6 and
// counts the wait down (on below 0); from the step the wait reaches 0 it is collectable, in that
// same step's collisions already. A player touching a collectable pickup takes the stack into
// the inventory, which ends the pickup; a stack that does not fit stays as it is. A solid turns
// it back, its picture turned with it for good. Draw shows the item's frame of the item sheet,
// and for more than one the count as "X<count>" beside it.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

void bdl_Object_obj_item_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_item_Create_0");
  BDL_LINE(1);
  SetMy(self, V::itemType, -1.0);
  SetMy(self, V::canpickup, false);
  SetMy(self, V::pickuptimer, 60.0);
  SetMy(self, V::maxspeed, 6.0);
  BDL_LINE(2);
  SetMy(self, V::item_id, 0.0);
  SetMy(self, V::item_quantity, 1.0);
  SetMy(self, V::item_max_quantity, 1.0);
  SetMy(self, V::has_durability, false);
  SetMy(self, V::durability, 1.0);
  SetMy(self, V::max_durability, 1.0);
  SetMy(self, V::is_magic, false);
}

void bdl_Object_obj_item_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_item_Step_0");
  BDL_LINE(1);
  SetOwn(self, V::speed, Own(self, V::speed) - Own(self, V::speed) / 15.0);
  if (Own(self, V::speed) <= 0.0) SetOwn(self, V::speed, 0.0);
  if (Own(self, V::speed) >= My(self, V::maxspeed)) SetOwn(self, V::speed, My(self, V::maxspeed));
  BDL_LINE(2);
  SubMy(self, V::pickuptimer, 1.0);
  SetMy(self, V::canpickup, My(self, V::pickuptimer) <= 0.0);
}

void bdl_Object_obj_item_Collision_obj_parent(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_item_Collision_obj_parent");
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(My(self, V::canpickup))) return;
  BDL_LINE(2);
  const bdl::Value taken =
      c.Run(bdl_Script_scr_itempickup, My(self, V::item_id), My(self, V::item_quantity), My(self, V::item_max_quantity),
            My(self, V::has_durability), My(self, V::durability), My(self, V::max_durability), My(self, V::is_magic));
  if (bdl::Truth(taken)) c.Call(F::instance_destroy);
}

void bdl_Object_obj_item_Collision_obj_solid(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_item_Collision_obj_solid");
  BDL_LINE(1);
  SetOwn(self, V::direction, Own(self, V::direction) + 180.0);
  SetOwn(self, V::image_angle, Own(self, V::direction));
}

void bdl_Object_obj_item_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_item_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const bdl::Value sheet = Sprite(freeroam_asset::kItemSheet);
  SetOwn(self, V::sprite_index, sheet);
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  c.Call(F::draw_sprite_ext, sheet, My(self, V::item_id), x, y, Own(self, V::image_xscale), Own(self, V::image_yscale),
         Own(self, V::image_angle), bdl::Value(colour::kWhite), Own(self, V::image_alpha));
  BDL_LINE(2);
  if (!(My(self, V::item_quantity) > 1.0)) return;
  static const bdl::ConstString kTimes("X");
  const bdl::Value count = bdl::Add(kTimes, c.Call(F::string, My(self, V::item_quantity)));
  c.Run(bdl_Script_scr_outline_text_size, x + 4.0, y - 4.0, count, bdl::Value(0.0), bdl::Value(1.0));
}
