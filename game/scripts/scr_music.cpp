// scr_music(): stops every sound and, unless muted, loops the arena music at priority 10.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_music, 1) {
  BDL_SCRIPT("bdl_Script_scr_music", 1);
  const bdl::Ctx c{self, other};
  c.Call(F::audio_stop_all);
  BDL_LINE(2);
  if (!bdl::Truth(GetGlobal(V::mute)))
    c.Call(F::audio_play_sound, Sound(snd::kArenaMusic), bdl::Value(10.0), Bool(true));
  return result;
}

GAME_BINDER(scr_music)
