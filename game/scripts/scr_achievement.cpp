// scr_achievement(): the achievement banner with its text at scale 0.9, for the
// achievement object that calls it.
#include "game/scripts/achievement_banner.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_achievement, 1) {
  BDL_SCRIPT("bdl_Script_scr_achievement", 1);
  DrawAchievementBanner(self, other, 0.9);
  return result;
}

GAME_BINDER(scr_achievement)
