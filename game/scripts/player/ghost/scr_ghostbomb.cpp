// scr_ghostbomb(): one bomb spent on a burst of 300 possession orbs, each living 120 steps, flying
// in a random direction and turned to a second, separate random angle (the direction drawn
// first); the ghost holds the throw pose for 120 steps.
#include "game/scripts/player/ghost/ghost.h"

using namespace game;
using namespace game::ghost;

namespace {
constexpr int kBurstOrbs = 300;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_ghostbomb, 1) {
  BDL_SCRIPT("bdl_Script_scr_ghostbomb", 1);
  const bdl::Ctx c{self, other};
  SubMy(self, V::grenades, 1.0);
  for (int n = 0; n < kBurstOrbs; ++n) {
    BDL_LINE(3);
    const bdl::Value orb = ThrowOrb(self, other, 120.0);
    Set(self, other, orb, V::direction, c.Call(F::random, bdl::Value(360.0)));
    Set(self, other, orb, V::image_angle, c.Call(F::random, bdl::Value(360.0)));
    SetOn(self, other, orb, V::heal, 1.0);
    SetMy(self, V::cause, 2.0);
    SetMy(self, V::delay, 120.0);
  }
  return result;
}

GAME_BINDER(scr_ghostbomb)
