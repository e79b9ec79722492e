// The non-player characters' movement. scr_ai1(): one step by the character's four direction
// flags (`us`, `ds`, `ls`, `rs`) and its run flag (`runs`), as they stood at the start of the step:
// the flee check may turn them, for the next step. Each set flag faces its way (up, down, left,
// right, in that order, so a diagonal faces the horizontal way) and moves `spd` along its axis
// unless a wall (obj_solid) stands there: 3 running with a stamina of 1 or more, else 1.5.
// Running with a flag set costs 1 stamina and holds off its return for 60 steps; otherwise the
// wait counts down, and once it is over `maxstam` / 100 comes back each step, with no ceiling.
//
// scr_ai_run(): the flee check. An enemy (obj_enemy) whose box comes within 50 pixels of the
// character's sets the flags away from it: left when it stands to the right, else right; up when
// it stands lower, else down. Nothing clears them, so the character keeps going that way.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

namespace {

struct Heading {
  V flag;
  double direction, dx, dy;
};
constexpr Heading kHeadings[] = {{V::us, 90, 0, -1}, {V::ds, 270, 0, 1}, {V::ls, 180, -1, 0}, {V::rs, 0, 1, 0}};

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_ai1, 1) {
  BDL_SCRIPT("bdl_Script_scr_ai1", 1);
  const bdl::Ctx c{self, other};
  if (Exists(self, other, obj::kEnemy)) SetMy(self, V::target, Nearest(self, other, obj::kEnemy));
  BDL_LINE(2);
  bool heading[4];
  for (int n = 0; n < 4; ++n) heading[n] = bdl::Truth(My(self, kHeadings[n].flag));
  const bool running = bdl::Truth(My(self, V::runs));
  BDL_LINE(3);
  c.Run(bdl_Script_scr_ai_run);
  BDL_LINE(4);
  SetMy(self, V::spd, running && My(self, V::stam) >= 1.0 ? 3.0 : 1.5);
  BDL_LINE(5);
  bool moving = false;
  for (int n = 0; n < 4; ++n) {
    if (!heading[n]) continue;
    moving = true;
    const Heading& h = kHeadings[n];
    SetOwn(self, V::direction, h.direction);
    const bdl::Value spd = My(self, V::spd);
    const bdl::Value x = Own(self, V::x) + spd * h.dx, y = Own(self, V::y) + spd * h.dy;
    if (!bdl::Truth(c.Call(F::place_meeting, x, y, Object(freeroam_asset::kSolid)))) {
      SetOwn(self, V::x, x);
      SetOwn(self, V::y, y);
    }
  }
  BDL_LINE(6);
  if (running && moving) {
    SubMy(self, V::stam, 1.0);
    SetMy(self, V::cd, 60.0);
  } else {
    SubMy(self, V::cd, 1.0);
  }
  BDL_LINE(7);
  if (My(self, V::cd) <= 0.0) AddMy(self, V::stam, My(self, V::maxstam) / 100.0);
  return result;
}

GAME_BINDER(scr_ai1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_ai_run, 1) {
  BDL_SCRIPT("bdl_Script_scr_ai_run", 1);
  const bdl::Ctx c{self, other};
  if (!Exists(self, other, obj::kEnemy)) return result;
  BDL_LINE(2);
  SetMy(self, V::target, Nearest(self, other, obj::kEnemy));
  const bdl::Value enemy = My(self, V::target);
  BDL_LINE(3);
  if (!(c.Call(F::distance_to_object, enemy) <= 50.0)) return result;
  const bool toTheRight = Get(self, other, enemy, V::x) > Own(self, V::x);
  SetMy(self, V::ls, toTheRight);
  SetMy(self, V::rs, !toTheRight);
  const bool below = Get(self, other, enemy, V::y) > Own(self, V::y);
  SetMy(self, V::us, below);
  SetMy(self, V::ds, !below);
  return result;
}

GAME_BINDER(scr_ai_run)
