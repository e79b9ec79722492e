// The three achievement controllers (obj_achievement, obj_achievementOld, obj_achievementNew)
// share one design: a banner starts when achievement_start is set, shows for lifemax (360)
// steps through scr_achievement, and parks above the top edge while idle. Each step, outside the
// title room and sandbox mode, they check the achievement rules in order and earn at most one,
// and only while no banner shows; the three differ only in a few of the rules' constants.
#pragma once
#include "game/common/access.h"

namespace game::achievement {

// The constants in which the controllers' rules differ.
struct RuleConstants {
  double snipeHeadshots;         // headshots that unlock Snipe
  double normalDifficulty;       // the difficulty whose win unlocks Sward
  double impossibleDifficulty;   // ... Doz
  double dontEvenTryDifficulty;  // ... Vavu & Ridudor
  double noewayDifficulty;       // the difficulty whose win earns "Vaz way to win"
};
extern const RuleConstants kCurrentRules;  // obj_achievement
extern const RuleConstants kEarlierRules;  // obj_achievementOld, obj_achievementNew

void Create(CInstance* self, CInstance* other);
void Step(CInstance* self, CInstance* other, const RuleConstants& rules);
void DrawGui(CInstance* self, CInstance* other);

}  // namespace game::achievement
