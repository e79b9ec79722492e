// scr_levelup(): one level: the level rises, the old requirement is taken from xp and the next
// requirement is level * level * 5 * players.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_levelup, 1) {
  BDL_SCRIPT("bdl_Script_scr_levelup", 1);
  SetGlobal(V::playerlvl, GetGlobal(V::playerlvl) + 1.0);
  BDL_LINE(2);
  SetGlobal(V::xp, GetGlobal(V::xp) - GetGlobal(V::maxxp));
  BDL_LINE(3);
  const bdl::Value level = GetGlobal(V::playerlvl);
  SetGlobal(V::maxxp, level * level * 5.0 * GetGlobal(V::players));
  return result;
}

GAME_BINDER(scr_levelup)
