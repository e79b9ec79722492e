// scr_character_select_sound(): the voice of the class of the player in self's
// forp (1-4); classes 1 to 9 have one, every other class is silent.
#include "game/scripts/class_select/class_select.h"

using namespace game;

namespace {
// The pick sound of classes 1 to 9.
constexpr int32_t kPickSoundOfClass[9] = {46, 47, 48, 49, 52, 51, 50, 53, 54};
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_character_select_sound, 1) {
  BDL_SCRIPT("bdl_Script_scr_character_select_sound", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value forp = My(self, V::forp);
  for (int n = 1; n <= 4; ++n) {
    if (forp != double(n)) continue;
    const bdl::Value cls = GetGlobal(classsel::PlayerAt(n).chr);
    for (int k = 1; k <= 9; ++k)
      if (cls == double(k)) c.Run(bdl_Script_scr_hurtsound, Sound(kPickSoundOfClass[k - 1]));
  }
  return result;
}

GAME_BINDER(scr_character_select_sound)
