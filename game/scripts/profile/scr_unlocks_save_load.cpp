// scr_unlocks_save_load(): reads the caller's unlocks file (`name`), when there is one, back into the
// unlocks, feats, counters and settings of the globals (a setting the file lacks keeps its value;
// "MaxHP" is never read), sets the master gain from the volume, and puts the profile's name and
// last run's summary into the caller's preview variables. The name is held to the name grid's
// fourteen characters (HeldName). Kill counts 0 to enemyAmount come back
// into enenmyKilledAmount.
#include "game/scripts/profile/profile_files.h"

using namespace game;
using namespace game::profile;

BDL_DIRECT_SCRIPT(bdl_Script_scr_unlocks_save_load, 1) {
  BDL_SCRIPT("bdl_Script_scr_unlocks_save_load", 1);
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kName("Name"), kSandBox("SandBox");
  const bdl::Value file = My(self, V::name);
  if (!FileExists(c, file)) return result;
  BDL_LINE(2);
  c.Call(F::ini_open, file);
  BDL_LINE(3);
  const bdl::Value zero(0.0), one(1.0);
  ReadGlobals(c, Unlocks(), UnlockKeys(), &zero);
  const std::span<const Key> feats = AchievementKeys();
  for (size_t k = 0; k < feats.size(); ++k)
    if (k != kMaxHpKey) SetGlobal(feats[k].var, ReadReal(c, Achievements(), feats[k].key, zero));
  BDL_LINE(5);
  ReadGlobals(c, Settings(), SettingKeys());
  BDL_LINE(6);
  c.Call(F::audio_master_gain, GetGlobal(V::vol));
  BDL_LINE(7);
  const bdl::Value stored = c.Call(F::ini_read_string, User(), kName, c.Call(F::string, GetGlobal(V::globalusername)));
  SetMy(self, V::username, HeldName(c, stored));
  BDL_LINE(8);
  const std::span<const Key> summary = SummaryKeys();
  for (size_t k = 0; k < summary.size(); ++k) SetMy(self, SummaryPreviews()[k], ReadReal(c, User(), summary[k].key, one));
  BDL_LINE(9);
  SetMy(self, V::sandboxa, ReadReal(c, Misc(), kSandBox, GetGlobal(V::sandbox)));
  BDL_LINE(10);
  for (SetMy(self, V::i, 0.0); My(self, V::i) <= GetGlobal(V::enemyAmount); AddMy(self, V::i, 1.0)) {
    const bdl::Value count = ReadReal(c, User(), KillKey(c, My(self, V::i)), zero);
    bdl::SetVarElement(Global(), Var(V::enenmyKilledAmount), My(self, V::i).AsInt32(), count);
  }
  BDL_LINE(11);
  c.Call(F::ini_close);
  return result;
}

GAME_BINDER(scr_unlocks_save_load)
