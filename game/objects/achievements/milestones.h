// The money and gold milestones, in the order the achievement rules check them and the
// achievements room lists them: the total they watch, the threshold that earns them (reached at
// greater or equal), the title that follows the amount, the icon and the flag that keeps them
// earned. The ten-million milestone has a card but no rule.
#pragma once
#include <span>

#include "game/common/access.h"

namespace game::achievement {

struct Milestone {
  V flag;
  V total;  // moneyEarned or goldEarned
  double threshold;
  const char* title;  // opens with the unit ("$" or "G") and " #", so the title starts a new line
  int32_t icon;
  bool ruled;  // earned by a rule of the controller
};
std::span<const Milestone> Milestones();

// "Earn " or "Collect ", the threshold with a "," between groups of three digits, then the title:
// "Earn 5,000$ # There's Some#Spending Cash!".
bdl::Value MilestoneText(const bdl::Ctx& c, const Milestone& milestone);

}  // namespace game::achievement
