// scr_money_drop(base): pays half of base times the money multiplier, accrues the tax on it and,
// outside sandbox mode, the lifetime total. Nothing is rounded.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_money_drop, 1) {
  BDL_SCRIPT("bdl_Script_scr_money_drop", 1);
  bdl::Value multiplier;
  if (GetGlobal(V::spawnspeed) > 1.0)
    multiplier = 1.0 + GetGlobal(V::moneybonus) * (0.1 * GetGlobal(V::spawnspeed));
  else
    multiplier = GetGlobal(V::moneybonus);
  BDL_LINE(2);
  const bdl::Value amount = bdl::Arg(argc, argv, 0) * multiplier * 0.25 * 2.0;
  BDL_LINE(3);
  SetGlobal(V::money, GetGlobal(V::money) + amount);
  BDL_LINE(4);
  if (bdl::Truth(GetGlobal(V::isTaxOn))) SetGlobal(V::owedTax, GetGlobal(V::owedTax) + amount * GetGlobal(V::taxRate));
  BDL_LINE(5);
  if (!bdl::Truth(GetGlobal(V::sandbox))) SetGlobal(V::moneyEarned, GetGlobal(V::moneyEarned) + amount);
  return result;
}

GAME_BINDER(scr_money_drop)
