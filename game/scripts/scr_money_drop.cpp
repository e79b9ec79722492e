// scr_money_drop(base): pays half of base times the money multiplier, accrues the tax on it and,
// outside sandbox mode, the lifetime total. Nothing is rounded.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

RValue& bdl_Script_scr_money_drop(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_money_drop", 1);
  bdl::Value multiplier;
  if (bdl::Greater(GetGlobal(V::spawnspeed), 1.0))
    multiplier = bdl::Add(1.0, bdl::Mul(GetGlobal(V::moneybonus), bdl::Mul(0.1, GetGlobal(V::spawnspeed))));
  else
    multiplier = GetGlobal(V::moneybonus);
  BDL_LINE(2);
  const bdl::Value amount = bdl::Mul(bdl::Mul(bdl::Mul(bdl::Arg(argc, argv, 0), multiplier), 0.25), 2.0);
  BDL_LINE(3);
  SetGlobal(V::money, bdl::Add(GetGlobal(V::money), amount));
  BDL_LINE(4);
  if (bdl::Truth(GetGlobal(V::isTaxOn)))
    SetGlobal(V::owedTax, bdl::Add(GetGlobal(V::owedTax), bdl::Mul(amount, GetGlobal(V::taxRate))));
  BDL_LINE(5);
  if (!bdl::Truth(GetGlobal(V::sandbox))) SetGlobal(V::moneyEarned, bdl::Add(GetGlobal(V::moneyEarned), amount));
  return result;
}

GAME_BINDER(scr_money_drop)
