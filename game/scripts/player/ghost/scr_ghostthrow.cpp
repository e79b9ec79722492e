// scr_ghostthrow(): one possession orb thrown the way the ghost faces, living 10 steps; the ghost
// holds the throw pose for 60 steps less 5 a gun level (none from level 12 on).
#include "game/scripts/player/ghost/ghost.h"

using namespace game;
using namespace game::ghost;

namespace game::ghost {

bdl::Value ThrowOrb(CInstance* self, CInstance* other, double life) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::i,
        c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(ghost_asset::kPossession)));
  const bdl::Value orb = My(self, V::i);
  Set(self, other, orb, V::sprite_index, Sprite(ghost_asset::kOrbSprite));
  Set(self, other, orb, V::speed, 8.0);
  SetOn(self, other, orb, V::life, life);
  Set(self, other, orb, V::image_xscale, 0.6);
  Set(self, other, orb, V::image_yscale, 0.6);
  return orb;
}

}  // namespace game::ghost

BDL_DIRECT_SCRIPT(bdl_Script_scr_ghostthrow, 1) {
  BDL_SCRIPT("bdl_Script_scr_ghostthrow", 1);
  const bdl::Value orb = ThrowOrb(self, other, 10.0);
  Set(self, other, orb, V::direction, Own(self, V::direction));
  Set(self, other, orb, V::image_angle, Own(self, V::direction));
  BDL_LINE(3);
  SetMy(self, V::cause, 2.0);
  SetMy(self, V::delay, 60.0 - GetGlobal(V::gunlvl) * 5.0);
  return result;
}

GAME_BINDER(scr_ghostthrow)
