// A stationary bubble with hit points of its own, which nothing in the game
// places: it draws itself with its bar (of its hit points) and the shield icon,
// and never moves, loses hit points or ends.
#include "game/objects/class_attacks/bubble.h"

using namespace game;
using namespace game::bubble;

void bdl_Object_obj_bubbleshield_fake_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bubbleshield_fake_Create_0");
  SetMy(self, V::hp, 3.0 * GetGlobal(V::global_maxhp) + 100.0);
  SetMy(self, V::mhp, My(self, V::hp));
  SetOwn(self, V::image_xscale, 1.0);
  SetOwn(self, V::image_yscale, 1.0);
}

void bdl_Object_obj_bubbleshield_fake_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bubbleshield_fake_Draw_0");
  bdl::Ctx{self, other}.Call(F::draw_self);
  BDL_LINE(2);
  BubbleBar(self, other, My(self, V::hp) / My(self, V::mhp) * 100.0);
}
