// scr_playernoe_shoot(): the playable Vaz's attack input, on the keyboard only. Space held fires
// one boomerang shot at attack levels 1 to 8 (none at any other level); Ctrl held releases a
// shockwave along the heading. Both may go in the same step.
#include "game/scripts/skills/vaz.h"

using namespace game;

namespace {
constexpr double kVazSpaceKey = 32, kVazCtrlKey = 17;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_playernoe_shoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_playernoe_shoot", 1);
  const bdl::Ctx c{self, other};
  const bool shoot = bdl::Truth(c.Call(F::keyboard_check, bdl::Value(kVazSpaceKey)));
  const bool special = bdl::Truth(c.Call(F::keyboard_check, bdl::Value(kVazCtrlKey)));
  BDL_LINE(2);
  if (shoot) {
    const bdl::Value gunlvl = GetGlobal(V::gunlvl);
    for (int level = 1; level <= 8; ++level)
      if (gunlvl == double(level)) c.Run(bdl_Script_scr_vaz);
  }
  BDL_LINE(3);
  if (special) c.Run(bdl_Script_scr_shockwave);
  return result;
}

GAME_BINDER(scr_playernoe_shoot)
