// The lifetime totals of the statistics page: the object's own icon, and 32 pixels to its right
// the money (or gold) earned over the profile's life, rounded, with a "," between groups of three
// digits, white with a black outline.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {

void DrawTotal(CInstance* self, CInstance* other, V total) {
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kSeparator(",");
  c.Call(F::draw_self);
  const bdl::Value text = c.Run(bdl_Script_scr_addcommas, GetGlobal(total), kSeparator, bdl::Value(3.0));
  c.Run(bdl_Script_draw_text_outlined, Own(self, V::x) + 32.0, Own(self, V::y), text, bdl::Value(16777215.0),
        bdl::Value(0.0));
}

}  // namespace

void bdl_Object_obj_currentMoneyDisp_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_currentMoneyDisp_Draw_0");
  DrawTotal(self, other, V::moneyEarned);
}

void bdl_Object_obj_currentGoldDisp_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_currentGoldDisp_Draw_0");
  DrawTotal(self, other, V::goldEarned);
}
