// scr_hurtsound(sound): plays the sound once at priority 1, cutting off any voice of it that is
// still playing, so it never overlaps itself.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_hurtsound, 1) {
  BDL_SCRIPT("bdl_Script_scr_hurtsound", 1);
  const bdl::Ctx c{self, other};
  const RValue& sound = bdl::Arg(argc, argv, 0);
  if (bdl::Truth(c.Call(F::audio_exists, sound))) c.Call(F::audio_stop_sound, sound);
  BDL_LINE(2);
  c.Call(F::audio_play_sound, sound, bdl::Value(1.0), Bool(false));
  return result;
}

GAME_BINDER(scr_hurtsound)
