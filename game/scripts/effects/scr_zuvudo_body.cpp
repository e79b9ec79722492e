// scr_zuvudo_body(): the dead unit thrown off whole as one spinning corpse,
// drawn with its own sprite and scale (players and several kinds of enemy use
// it alike).
#include "game/scripts/effects/gibs.h"

using namespace game;
using namespace game::gibs;

BDL_DIRECT_SCRIPT(bdl_Script_scr_zuvudo_body, 1) {
  BDL_SCRIPT("bdl_Script_scr_zuvudo_body", 1);
  const bdl::Value f = ThrowCorpse(self, other, 180.0);
  BDL_LINE(3);
  Set(self, other, f, V::sprite_index, Own(self, V::sprite_index));
  CopyScale(self, other, f);
  return result;
}

GAME_BINDER(scr_zuvudo_body)
