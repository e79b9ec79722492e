// scr_archer_bodyparts(): the dead archer blown apart: two arms, two legs, the
// head and the torso thrown in random directions. The head stops animating,
// keeping the face its Create event picked.
#include "game/scripts/effects/gibs.h"

using namespace game;
using namespace game::gibs;

BDL_DIRECT_SCRIPT(bdl_Script_scr_archer_bodyparts, 1) {
  BDL_SCRIPT("bdl_Script_scr_archer_bodyparts", 1);
  for (int i = 0; i < 2; ++i) ThrowPiece(self, other, gib::kArcherArm);
  BDL_LINE(2);
  for (int i = 0; i < 2; ++i) ThrowPiece(self, other, gib::kArcherLeg);
  BDL_LINE(3);
  ThrowPiece(self, other, gib::kArcherHead, nullptr, true);
  BDL_LINE(4);
  ThrowPiece(self, other, gib::kArcherTorso);
  return result;
}

GAME_BINDER(scr_archer_bodyparts)
