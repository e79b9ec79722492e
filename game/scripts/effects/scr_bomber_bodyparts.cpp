// scr_bomber_bodyparts(): the dead bomber blown apart: two arms, two legs, the
// head, the torso and last its bag, thrown in random directions; each keeps the
// sprite its Create event chose.
#include "game/scripts/effects/gibs.h"

using namespace game;
using namespace game::gibs;

BDL_DIRECT_SCRIPT(bdl_Script_scr_bomber_bodyparts, 1) {
  BDL_SCRIPT("bdl_Script_scr_bomber_bodyparts", 1);
  for (int i = 0; i < 2; ++i) ThrowPiece(self, other, gib::kBomberArm);
  BDL_LINE(2);
  for (int i = 0; i < 2; ++i) ThrowPiece(self, other, gib::kBomberLeg);
  BDL_LINE(3);
  ThrowPiece(self, other, gib::kBomberHead);
  BDL_LINE(4);
  ThrowPiece(self, other, gib::kBomberTorso);
  BDL_LINE(5);
  ThrowPiece(self, other, gib::kBomberBag);
  return result;
}

GAME_BINDER(scr_bomber_bodyparts)
