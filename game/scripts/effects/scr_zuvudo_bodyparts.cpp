// scr_zuvudo_bodyparts(): the dead zombie blown apart: two arms, two legs, the
// head and the torso thrown in random directions; each keeps the sprite its own
// Create event chose.
#include "game/scripts/effects/gibs.h"

using namespace game;
using namespace game::gibs;

BDL_DIRECT_SCRIPT(bdl_Script_scr_zuvudo_bodyparts, 1) {
  BDL_SCRIPT("bdl_Script_scr_zuvudo_bodyparts", 1);
  for (int i = 0; i < 2; ++i) ThrowPiece(self, other, gib::kZuvudoArm);
  BDL_LINE(2);
  for (int i = 0; i < 2; ++i) ThrowPiece(self, other, gib::kZuvudoLeg);
  BDL_LINE(3);
  ThrowPiece(self, other, gib::kZuvudoHead);
  BDL_LINE(4);
  ThrowPiece(self, other, gib::kZuvudoTorso);
  return result;
}

GAME_BINDER(scr_zuvudo_bodyparts)
