// scr_achievementOLD(): the achievement banner with its text at scale 1.0, for
// the achievement object that calls it.
#include "game/scripts/achievement_banner.h"
#include "game/scripts/scripts.h"

using namespace game;

RValue& bdl_Script_scr_achievementOLD(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_achievementOLD", 1);
  DrawAchievementBanner(self, other, 1.0);
  return result;
}

GAME_BINDER(scr_achievementOLD)
