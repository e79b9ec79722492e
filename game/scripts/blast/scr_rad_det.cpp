// scr_rad_det(): Rodez's special. Every sound is paused and the detonation
// sound started over the silence; the countdown of 120 steps begins. The player
// remembers that it paused the sound, so that leaving the room before the blast
// resumes it (obj_parent's Room End and Clean Up).
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

BDL_DIRECT_SCRIPT(bdl_Script_scr_rad_det, 1) {
  BDL_SCRIPT("bdl_Script_scr_rad_det", 1);
  const bdl::Ctx c{self, other};
  c.Call(F::audio_pause_all);
  SetMy(self, V::detpaused, true);
  BDL_LINE(2);
  c.Call(F::audio_play_sound, Sound(blast_asset::kDetonationSound), bdl::Value(0.0), Bool(false));
  BDL_LINE(3);
  SetMy(self, V::loops, 120.0);
  return result;
}

GAME_BINDER(scr_rad_det)
