// "level Up!" where a player reaches a new level: it grows for 10 steps, rises on its own
// momentum (the rise ends at 5 pixels a step), slows, sinks and shrinks away, and goes in step 120.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
// Changes both scales by the same amount, negative to shrink. They must stay equal, because Draw
// passes only image_xscale on as the text size.
void LevelUpGrow(CInstance* self, CInstance* other, double by) {
  for (V scale : {V::image_xscale, V::image_yscale}) SetOwn(self, scale, Own(self, scale) + by);
}
}  // namespace

void bdl_Object_obJ_levelup_display_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_levelup_display_Create_0");
  SetMy(self, V::life, 120.0);
  SetMy(self, V::color1, 0.0);
  SetMy(self, V::sizetimer, 10.0);
  SetMy(self, V::falldir, 0.0);
  SetMy(self, V::upmomentum, 0.0);
  SetMy(self, V::upmomentum_max, 5.0);
  SetMy(self, V::rise, true);
  SetOwn(self, V::image_xscale, 0.0);
  SetOwn(self, V::image_yscale, 0.0);
  // Lower depths are drawn later, so this puts the text in front of instances at ordinary depths.
  SetOwn(self, V::depth, -100000.0);
}

void bdl_Object_obJ_levelup_display_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_levelup_display_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // Moves by the momentum the previous step left, so the first step stands still; the text peaks
  // 100 pixels up after 40 steps, then negative momentum carries it down.
  SetOwn(self, V::y, Own(self, V::y) - My(self, V::upmomentum));
  SetMy(self, V::life, My(self, V::life) - 1.0);
  BDL_LINE(3);
  if (My(self, V::sizetimer) > 0.0) {
    SetMy(self, V::sizetimer, My(self, V::sizetimer) - 1.0);
    LevelUpGrow(self, other, 0.075);
  }
  BDL_LINE(4);
  SetOwn(self, V::x, Own(self, V::x) + My(self, V::falldir) / 10.0);
  BDL_LINE(5);
  // With a maximum of 5 this is 0.25, so the rise flips after 20 steps and momentum is back at 0
  // after 40.
  const bdl::Value step = My(self, V::upmomentum_max) / 20.0;
  if (bdl::Truth(My(self, V::rise))) {
    SetMy(self, V::upmomentum, My(self, V::upmomentum) + step);
    // Adds to the sizetimer growth: 0.125 a step for 10 steps, then 0.05 for 10, which peaks near
    // 1.75.
    LevelUpGrow(self, other, 0.05);
    if (My(self, V::upmomentum) >= My(self, V::upmomentum_max)) SetMy(self, V::rise, false);
  } else {
    SetMy(self, V::upmomentum, My(self, V::upmomentum) - step);
    LevelUpGrow(self, other, -0.05);
  }
  BDL_LINE(6);
  // Shrinking by 0.05 uses up 1.75 in about 35 steps, long before life ends; without this floor
  // the scales would go negative.
  for (V scale : {V::image_xscale, V::image_yscale})
    if (Own(self, scale) <= 0.0) SetOwn(self, scale, 0.0);
  BDL_LINE(7);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obJ_levelup_display_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_levelup_display_Draw_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::color2, c.Call(F::make_colour_rgb, bdl::Value(60.0), bdl::Value(130.0), bdl::Value(220.0)));
  static const bdl::ConstString kText("level Up!");
  c.Run(bdl_Script_scr_outline_text_size_dd, Own(self, V::x), Own(self, V::y), kText, Own(self, V::image_xscale),
        My(self, V::color1), My(self, V::color2));
}
