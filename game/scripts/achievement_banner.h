// The achievement banner shared by scr_achievement and scr_achievementOLD (they
// differ only in the text scale): an ellipse tinted by the rarity, the icon at
// its right end and the outlined text, then one step of the drop-in, rest and
// rise-out on the caller's y and image_alpha.
#pragma once
#include "game/common/access.h"

namespace game {

void DrawAchievementBanner(CInstance* self, CInstance* other, double textScale);

}  // namespace game
