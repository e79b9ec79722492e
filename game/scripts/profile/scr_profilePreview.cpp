// scr_profilePreview(): the last run's summary from the caller's run save (`saveName`) into its
// preview variables (default 1 each). Unlike the other profile scripts it used to leave the file
// open; it closes it, so that no later write lands in this file.
#include "game/scripts/profile/profile_files.h"

using namespace game;
using namespace game::profile;

BDL_DIRECT_SCRIPT(bdl_Script_scr_profilePreview, 1) {
  BDL_SCRIPT("bdl_Script_scr_profilePreview", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value file = My(self, V::saveName);
  if (!FileExists(c, file)) return result;
  BDL_LINE(2);
  c.Call(F::ini_open, file);
  BDL_LINE(3);
  const std::span<const Key> summary = SummaryKeys();
  for (size_t k = 0; k < summary.size(); ++k)
    SetMy(self, SummaryPreviews()[k], ReadReal(c, User(), summary[k].key, bdl::Value(1.0)));
  BDL_LINE(4);
  c.Call(F::ini_close);
  return result;
}

GAME_BINDER(scr_profilePreview)
