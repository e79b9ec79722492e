// scr_save_game(): writes the run in progress into the caller's run save (`saveName`), from
// scratch: players, round, level, economy, upgrades, perks, modes and defenses. "Name" is always
// "New Profile" and "SnipePerk" always 0; "Profile" is the caller's `profile`. The old file is not
// deleted first: its sections are emptied in the open file, which replaces it whole only once it
// is written, so a failed write leaves the previous save as it was. True when the file holds the
// run afterwards.
#include "game/scripts/profile/profile_files.h"

using namespace game;
using namespace game::profile;

BDL_DIRECT_SCRIPT(bdl_Script_scr_save_game, 1) {
  BDL_SCRIPT("bdl_Script_scr_save_game", 1);
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kName("Name"), kProfile("Profile"), kPrevRound("PrevRound"), kMoney("Money"), kGold("Gold"),
      kMoneyEarned("MONEYEARNED"), kGoldEarned("GOLDEARNED"), kXp("Xp"), kMaxXp("MaxXp"), kMult("MoneyMult"),
      kTaxes("TaxesOwed"), kSince("RoundSincePayingTaxes"), kSnipe("SnipePerk");
  const bdl::Value file = My(self, V::saveName);
  BDL_LINE(2);
  c.Call(F::ini_open, file);
  for (const RValue* section : {&User(), &Achievements(), &Player(), &Perks(), &Misc(), &Defense()})
    c.Call(F::ini_section_delete, *section);
  BDL_LINE(3);
  c.Call(F::ini_write_string, User(), kName, NewProfile());
  WriteReal(c, User(), kProfile, My(self, V::profile));
  WriteGlobals(c, User(), SummaryKeys());
  WriteReal(c, User(), kPrevRound, GetGlobal(V::prevrnd));
  WriteReal(c, User(), kMoney, GetGlobal(V::money));
  WriteReal(c, Achievements(), kMoneyEarned, GetGlobal(V::moneyEarned));
  WriteReal(c, User(), kGold, GetGlobal(V::gold));
  WriteReal(c, Achievements(), kGoldEarned, GetGlobal(V::goldEarned));
  WriteReal(c, User(), kXp, GetGlobal(V::xp));
  WriteReal(c, User(), kMaxXp, GetGlobal(V::maxxp));
  WriteReal(c, User(), kMult, GetGlobal(V::moneybonus));
  WriteReal(c, User(), kTaxes, GetGlobal(V::owedTax));
  WriteReal(c, User(), kSince, GetGlobal(V::lastRoundPayedTaxes));
  WriteGlobals(c, Player(), RunUpgrades());
  WriteGlobals(c, Player(), RunGrenades());
  WriteGlobals(c, Perks(), RunPerksBeforeOdds());
  WriteGlobals(c, Perks(), RunPerksAfterOdds());
  WriteReal(c, Perks(), kSnipe, bdl::Value(0.0));
  WriteGlobals(c, Misc(), MiscKeys());
  WriteGlobals(c, Defense(), RunDefenses());
  BDL_LINE(4);
  return bdl::Return(result, Bool(CloseConfirmed(c, file)));
}

GAME_BINDER(scr_save_game)
