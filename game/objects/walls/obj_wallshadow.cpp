// A wall's shadow: made behind every base wall and wall piece, it picks one of nine shapes in
// every Step from the shadows 32 pixels above, below, right and left of it, so that the shadows
// of a row or block of walls join up, and removes itself once no base wall overlaps it (it never
// moves: a wall dragged away leaves it behind).
#include "game/scripts/walls/walls.h"

using namespace game;
using namespace game::walls;

namespace {

// The rules in order, each setting its shadow when its condition holds; the last that holds wins.
// A condition names the neighbours it wants present and absent.
struct ShadowRule {
  int up, down, right, left;  // 1 present, 0 absent, -1 either
};
constexpr ShadowRule kShadowRules[9] = {
    {1, -1, 0, 1},  {1, -1, 0, 0}, {0, -1, 0, 1},  {0, -1, 0, 0},  {-1, -1, 1, 1},
    {-1, -1, 1, 0}, {1, 1, -1, -1}, {0, 1, -1, -1}, {-1, 1, 1, -1},
};
bool Holds(int want, bool have) { return want < 0 || (want == 1) == have; }

}  // namespace

void bdl_Object_obj_wallshadow_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallshadow_Step_0");
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y), shadow = Object(wall_asset::kWallShadow);
  const bool up = bdl::Truth(c.Call(F::place_meeting, x, y - 32.0, shadow));
  const bool down = bdl::Truth(c.Call(F::place_meeting, x, y + 32.0, shadow));
  const bool right = bdl::Truth(c.Call(F::place_meeting, x + 32.0, y, shadow));
  const bool left = bdl::Truth(c.Call(F::place_meeting, x - 32.0, y, shadow));
  BDL_LINE(2);
  for (int n = 0; n < 9; ++n) {
    const ShadowRule& r = kShadowRules[n];
    if (Holds(r.up, up) && Holds(r.down, down) && Holds(r.right, right) && Holds(r.left, left))
      SetOwn(self, V::sprite_index, Sprite(wall_asset::kShadow1 + n));
  }
  BDL_LINE(3);
  if (!bdl::Truth(c.Call(F::place_meeting, x, y, Object(wall_asset::kWallWood)))) c.Call(F::instance_destroy);
}
