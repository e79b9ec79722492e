// scr_unlocks_save_initialize(): writes the caller's unlocks file (`name`) fresh for slot `profile`:
// the old file goes first, then every unlock and feat at 0, the name "New Profile", the last run's
// summary as the globals hold it now and a zero kill count for indices 0 to enemyAmount.
#include "game/scripts/profile/profile_files.h"

using namespace game;
using namespace game::profile;

BDL_DIRECT_SCRIPT(bdl_Script_scr_unlocks_save_initialize, 1) {
  BDL_SCRIPT("bdl_Script_scr_unlocks_save_initialize", 1);
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kName("Name"), kProfile("Profile");
  const bdl::Value file = My(self, V::name);
  if (FileExists(c, file)) c.Call(F::file_delete, file);
  BDL_LINE(2);
  c.Call(F::ini_open, file);
  BDL_LINE(3);
  for (const Key& k : UnlockKeys()) WriteReal(c, Unlocks(), k.key, bdl::Value(0.0));
  for (const Key& k : AchievementKeys()) WriteReal(c, Achievements(), k.key, bdl::Value(0.0));
  BDL_LINE(5);
  c.Call(F::ini_write_string, User(), kName, NewProfile());
  WriteReal(c, User(), kProfile, My(self, V::profile));
  WriteGlobals(c, User(), SummaryKeys());
  BDL_LINE(6);
  for (SetMy(self, V::i, 0.0); My(self, V::i) <= GetGlobal(V::enemyAmount); AddMy(self, V::i, 1.0))
    WriteReal(c, User(), KillKey(c, My(self, V::i)), bdl::Value(0.0));
  BDL_LINE(7);
  c.Call(F::ini_close);
  return result;
}

GAME_BINDER(scr_unlocks_save_initialize)
