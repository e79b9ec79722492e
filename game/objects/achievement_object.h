// The three achievement objects (obj_achievement, obj_achievementOld, obj_achievementNew) share
// one design: a banner starts when achievement_start is set, shows for lifemax (360) steps through
// scr_achievement, and parks above the top edge while idle.
#pragma once
#include "game/common/access.h"

namespace game::achievement {

void Create(CInstance* self);
void Step(CInstance* self, CInstance* other);
void DrawGui(CInstance* self, CInstance* other);

}  // namespace game::achievement
