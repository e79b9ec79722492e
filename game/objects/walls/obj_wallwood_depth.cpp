// The depth companion of a wall: it mirrors the hit points of the instance in its `target`
// (itself unless whoever places it says otherwise) and draws a wall of the current material with
// its damage overlay at depth -200, in front of nearly everything. It goes when its target does.
// Its material table has iron at levels 5 and 6 and brick at 7, unlike the base wall's, and its
// overlay frame is set only when the health ratio stands exactly on a tenth.
#include "game/scripts/walls/walls.h"

using namespace game;
using namespace game::walls;

namespace {
// The companion's material script by level 1 to 9.
constexpr TScriptRoutine kCompanionMaterials[wall_asset::kMaterials] = {
    bdl_Script_scr_wood_walls,  bdl_Script_scr_wood_walls2, bdl_Script_scr_stone_walls,
    bdl_Script_scr_stone_walls2, bdl_Script_scr_iron_walls,  bdl_Script_scr_iron_walls2,
    bdl_Script_scr_brick_walls, bdl_Script_scr_obi_walls,   bdl_Script_scr_diamond_walls};
}  // namespace

void bdl_Object_obj_wallwood_depth_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_depth_Create_0");
  SetMy(self, V::hp, 1.0);
  SetMy(self, V::maxhp, 1.0);
  SetOwn(self, V::depth, -200.0);
  SetMy(self, V::target, Own(self, V::id));
}

void bdl_Object_obj_wallwood_depth_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_depth_Step_0");
  const bdl::Ctx c{self, other};
  const bdl::Value target = My(self, V::target);
  if (bdl::Truth(c.Call(F::instance_exists, target))) {
    SetMy(self, V::hp, GetOn(self, other, target, V::hp));
    SetMy(self, V::maxhp, GetOn(self, other, target, V::maxhp));
  } else {
    c.Call(F::instance_destroy);
  }
}

void bdl_Object_obj_wallwood_depth_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_depth_Draw_0");
  const bdl::Ctx c{self, other};
  const bdl::Value zero(0.0);
  c.Call(F::draw_self);
  BDL_LINE(2);
  c.Call(F::draw_sprite, Own(self, V::sprite_index), zero, Own(self, V::x), Own(self, V::y));
  BDL_LINE(3);
  const int row = WallRow(GetGlobal(V::wall_level));
  if (row >= 0) c.Run(kCompanionMaterials[row]);
  BDL_LINE(4);
  TenthFrame(self);
  BDL_LINE(5);
  // Before any ratio has matched, `f` is unset: the overlay's first frame (undamaged) is drawn.
  const bdl::Value f = My(self, V::f);
  c.Call(F::draw_sprite, Sprite(wall_asset::kDamageOverlay), f.Kind() == VALUE_UNDEFINED ? zero : f, Own(self, V::x),
         Own(self, V::y));
}
