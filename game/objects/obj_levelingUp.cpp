// The level-up parade's runner: double size along the parade path, a count sound every 60 steps
// (1 to 5, then 1 again), the level-up sound and back to the shop at the path's end.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_levelingUp_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_levelingUp_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetOwn(self, V::image_speed, 1.0);
  SetOwn(self, V::image_xscale, 2.0);
  SetOwn(self, V::image_yscale, 2.0);
  SetMy(self, V::timer, 0.0);
  SetMy(self, V::phase, 0.0);
  BDL_LINE(2);
  c.Call(F::path_start, AssetRef(path::kLevelUpParade, REFTYPE_PATH), bdl::Value(2.0), bdl::Value(0.0), Bool(false));
}

void bdl_Object_obj_levelingUp_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_levelingUp_Step_0");
  const bdl::Ctx c{self, other};
  static const int32_t kCounts[5] = {snd::kCountdownTick, snd::kCount2, snd::kCount3, snd::kCount4, snd::kCount5};
  BDL_LINE(1);
  SetMy(self, V::timer, My(self, V::timer) - 1.0);
  if (!(My(self, V::timer) <= 0.0)) return;
  BDL_LINE(2);
  int32_t sound = kCounts[0];
  for (int p = 0; p < 5; ++p)
    if (My(self, V::phase) == double(p)) sound = kCounts[p];
  c.Run(bdl_Script_scr_hurtsound, Sound(sound));
  SetMy(self, V::phase, My(self, V::phase) + 1.0);
  SetMy(self, V::timer, 60.0);
}

void bdl_Object_obj_levelingUp_Other_8(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_levelingUp_Other_8");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Run(bdl_Script_scr_hurtsound, Sound(snd::kLevelUp));
  c.Call(F::room_goto, RoomRef(room::kShop));
}
