// scr_getGold(amount): pays round(amount * moneybonus) gold, counted in the lifetime total too.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_getGold, 1) {
  BDL_SCRIPT("bdl_Script_scr_getGold", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value value = c.Call(F::round, bdl::Arg(argc, argv, 0) * GetGlobal(V::moneybonus));
  BDL_LINE(2);
  SetGlobal(V::gold, GetGlobal(V::gold) + value);
  SetGlobal(V::goldEarned, GetGlobal(V::goldEarned) + value);
  return result;
}

GAME_BINDER(scr_getGold)
