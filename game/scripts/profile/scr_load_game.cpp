// scr_load_game(): the round's kills go to 0, then the caller's run save (`saveName`), when there is
// one, comes back into the globals; true when it was read. Every key missing from the file leaves
// its global as it is, except the players and rounds (1) and the maximum specials (player 1's
// grenades). The lifetime money and gold earned only ever grow. The fire odds follow the loaded
// fire chance.
#include <cmath>

#include "game/scripts/profile/profile_files.h"

using namespace game;
using namespace game::profile;

BDL_DIRECT_SCRIPT(bdl_Script_scr_load_game, 1) {
  BDL_SCRIPT("bdl_Script_scr_load_game", 1);
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kPrevRound("PrevRound"), kMoney("Money"), kGold("Gold"), kMoneyEarned("MONEYEARNED"),
      kGoldEarned("GOLDEARNED"), kXp("Xp"), kMaxXp("MaxXp"), kMult("MoneyMult"), kTaxes("TaxesOwed"),
      kSince("RoundSincePayingTaxes");
  SetGlobal(V::kills, 0.0);
  BDL_LINE(2);
  const bdl::Value file = My(self, V::saveName);
  if (!FileExists(c, file)) return bdl::Return(result, Bool(false));
  BDL_LINE(3);
  c.Call(F::ini_open, file);
  BDL_LINE(4);
  const bdl::Value one(1.0);
  ReadGlobals(c, User(), SummaryKeys(), &one);
  SetGlobal(V::prevrnd, ReadReal(c, User(), kPrevRound, one));
  BDL_LINE(5);
  const struct {
    const RValue& section;
    const RValue& key;
    V var;
  } economy[] = {{User(), kMoney, V::money},         {Achievements(), kMoneyEarned, V::moneyEarned},
                 {User(), kGold, V::gold},           {Achievements(), kGoldEarned, V::goldEarned},
                 {User(), kXp, V::xp},               {User(), kMaxXp, V::maxxp},
                 {User(), kMult, V::moneybonus},     {User(), kTaxes, V::owedTax},
                 {User(), kSince, V::lastRoundPayedTaxes}};
  for (const auto& e : economy) {
    const bdl::Value saved = ReadReal(c, e.section, e.key, GetGlobal(e.var));
    // The lifetime totals are the profile's, kept in its unlocks file too: a saved run brings a
    // larger one back (a profile that lost it), never a smaller one, so that loading a run does
    // not take back what the profile earned after the run was saved. A total that is no number
    // (a damaged file's "nan" or "inf") gives way to the other and is never taken over it.
    const bool lifetime = e.var == V::moneyEarned || e.var == V::goldEarned;
    const double have = GetGlobal(e.var).AsReal(), got = saved.AsReal();
    if (!lifetime || (std::isfinite(got) && (!std::isfinite(have) || got > have))) SetGlobal(e.var, saved);
  }
  BDL_LINE(6);
  for (const Key& k : RunUpgrades())
    SetGlobal(k.var, ReadReal(c, Player(), k.key, GetGlobal(k.var == V::specialsMax ? V::p1grenades : k.var)));
  ReadGlobals(c, Player(), RunGrenades());
  BDL_LINE(7);
  ReadGlobals(c, Perks(), RunPerksBeforeOdds());
  c.Run(bdl_Script_scr_calcFireOdds);
  ReadGlobals(c, Perks(), RunPerksAfterOdds());
  BDL_LINE(8);
  ReadGlobals(c, Defense(), RunDefenses());
  BDL_LINE(9);
  ReadGlobals(c, Misc(), MiscKeys());
  BDL_LINE(10);
  c.Call(F::ini_close);
  return bdl::Return(result, Bool(true));
}

GAME_BINDER(scr_load_game)
