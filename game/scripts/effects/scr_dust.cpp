// scr_dust(): the dead unit burnt to dust: eight grey smoke puffs rising along
// its y, spread over 20 px either side, and a black silhouette of it that lasts
// 600 and keeps smoking.
#include "game/scripts/effects/gibs.h"

using namespace game;
using namespace game::gibs;

namespace {
constexpr double kRisingSmoke = 5, kMediumEffect = 1, kGrey = 0x808080;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_dust, 1) {
  BDL_SCRIPT("bdl_Script_scr_dust", 1);
  const bdl::Ctx c{self, other};
  for (int i = 0; i < 8; ++i) {
    const bdl::Value r = c.Call(F::irandom_range, bdl::Value(-20.0), bdl::Value(20.0));
    c.Call(F::effect_create_above, bdl::Value(kRisingSmoke), Own(self, V::x) + r, Own(self, V::y),
           bdl::Value(kMediumEffect), bdl::Value(kGrey));
  }
  BDL_LINE(2);
  const bdl::Value f = ThrowCorpse(self, other, 600.0);
  BDL_LINE(4);
  Set(self, other, f, V::sprite_index, Own(self, V::sprite_index));
  SetOn(self, other, f, V::color, 0.0);
  SetOn(self, other, f, V::smoke, Bool(true));
  BDL_LINE(5);
  CopyScale(self, other, f);
  return result;
}

GAME_BINDER(scr_dust)
