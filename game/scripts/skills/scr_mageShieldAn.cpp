// scr_mageShieldAn(): one rising ring of the bubble, run on the bubble by its
// Draw: made on the bubble, drawn 10 depth units in front of it and over it,
// rising 50 px, faded out at first (it fades in by itself).
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kRingObject = 130;
constexpr double kRingRise = 50;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_mageShieldAn, 1) {
  BDL_SCRIPT("bdl_Script_scr_mageShieldAn", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::i, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kRingObject)));
  const bdl::Value ring = My(self, V::i);
  SetOn(self, other, ring, V::distmax, kRingRise);
  SetOn(self, other, ring, V::dist, GetOn(self, other, ring, V::distmax));
  Set(self, other, ring, V::depth, Own(self, V::depth) - 10.0);
  SetOn(self, other, ring, V::target, Own(self, V::id));
  Set(self, other, ring, V::image_alpha, 0.0);
  return result;
}

GAME_BINDER(scr_mageShieldAn)
