// scr_completePercent(): the share of the 27 counted unlocks, feats and milestones that the caller's
// unlocks file (`name`) marks as reached (a value above 0.5), as round(count / 27 * 100); undefined
// when there is no such file.
#include "game/scripts/profile/profile_files.h"

using namespace game;
using namespace game::profile;

BDL_DIRECT_SCRIPT(bdl_Script_scr_completePercent, 1) {
  BDL_SCRIPT("bdl_Script_scr_completePercent", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value file = My(self, V::name);
  if (!FileExists(c, file)) return result;
  BDL_LINE(2);
  c.Call(F::ini_open, file);
  BDL_LINE(3);
  double count = 0, counted = 0;
  const bdl::Value zero(0.0);
  auto tally = [&](const RValue& section, std::span<const Key> keys) {
    for (const Key& k : keys) {
      if (!CountsTowardsCompletion(k.var)) continue;
      counted += 1;
      if (ReadReal(c, section, k.key, zero) > 0.5) count += 1;
    }
  };
  tally(Unlocks(), UnlockKeys());
  tally(Achievements(), AchievementKeys());
  BDL_LINE(5);
  c.Call(F::ini_close);
  BDL_LINE(6);
  return bdl::Return(result, c.Call(F::round, bdl::Value(count / counted * 100)));
}

GAME_BINDER(scr_completePercent)
