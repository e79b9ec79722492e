// scr_reincarnate1(): the reborn's step once it is awake: the bomber's step at tier 2, then, at any
// tier, it faces its motion.
#include "game/scripts/player/reborn/reborn.h"

using namespace game;
using namespace game::reborn;

BDL_DIRECT_SCRIPT(bdl_Script_scr_reincarnate1, 1) {
  BDL_SCRIPT("bdl_Script_scr_reincarnate1", 1);
  const bdl::Ctx c{self, other};
  if (My(self, V::respawntier) == kBomberTier) c.Run(bdl_Script_scr_re_bomber1);
  BDL_LINE(2);
  FaceMovement(self);
  return result;
}

GAME_BINDER(scr_reincarnate1)
