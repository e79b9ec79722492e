// scr_unlocks_save(): writes the globals into the caller's unlocks file (`name`): unlocks, feats
// and counters, the user name and last run's summary, the settings, the mode flags and the kill
// counts 0 to enemyAmount - 1. It always opens (and so creates) its own file first: a file left
// open by someone else is closed and written out, never written into. True when the file holds
// what was written afterwards.
#include "game/scripts/profile/profile_files.h"

using namespace game;
using namespace game::profile;

BDL_DIRECT_SCRIPT(bdl_Script_scr_unlocks_save, 1) {
  BDL_SCRIPT("bdl_Script_scr_unlocks_save", 1);
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kName("Name"), kProfile("Profile");
  c.Call(F::ini_open, My(self, V::name));
  BDL_LINE(2);
  WriteGlobals(c, Unlocks(), UnlockKeys());
  WriteGlobals(c, Achievements(), AchievementKeys());
  BDL_LINE(3);
  c.Call(F::ini_write_string, User(), kName, c.Call(F::string, GetGlobal(V::globalusername)));
  WriteReal(c, User(), kProfile, My(self, V::profile));
  WriteGlobals(c, User(), SummaryKeys());
  BDL_LINE(4);
  WriteGlobals(c, Settings(), SettingKeys());
  BDL_LINE(5);
  WriteGlobals(c, Misc(), MiscKeys());
  BDL_LINE(6);
  for (SetMy(self, V::i, 0.0); My(self, V::i) < GetGlobal(V::enemyAmount); AddMy(self, V::i, 1.0)) {
    bdl::Value count;
    bdl::GetVarElement(Global(), Var(V::enenmyKilledAmount), My(self, V::i).AsInt32(), count);
    WriteReal(c, User(), KillKey(c, My(self, V::i)), count);
  }
  BDL_LINE(7);
  return bdl::Return(result, Bool(CloseConfirmed(c, My(self, V::name))));
}

GAME_BINDER(scr_unlocks_save)
