// scr_demothrow(): Rez's throw, one bomb per pierce level, flung from the
// thrower's position along its facing with a spread that widens with the level;
// the throw pose, a short lock and the cooldown that the faster-attack upgrade
// shortens. Shared with the kits that throw Rez's bomb.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

BDL_DIRECT_SCRIPT(bdl_Script_scr_demothrow, 1) {
  BDL_SCRIPT("bdl_Script_scr_demothrow", 1);
  const int32_t count = GetGlobal(V::penlvl).AsInt32();
  for (int32_t n = 0; n < count; ++n) {
    BDL_LINE(2);
    SetMy(self, V::i, BlCreateHere(self, other, blast_asset::kDemoBomb));
    const bdl::Value i = My(self, V::i);
    SetOn(self, other, i, V::pierce, 1.0);
    Set(self, other, i, V::speed, bdl::Add(5.0, BlIrandomRange(self, other, 0.0, 2.0)));
    const bdl::Value penlvl = GetGlobal(V::penlvl);
    const bdl::Value spread = BlIrandomRange(self, other, -5.0 - penlvl, 5.0 + penlvl);
    Set(self, other, i, V::direction, Own(self, V::direction) + spread);
    Set(self, other, i, V::image_angle, Own(self, V::direction));
    SetOn(self, other, i, V::playerid, My(self, V::playerid));
    SetMy(self, V::cause, 2.0);
    SetMy(self, V::delay, 3.0);
    SetMy(self, V::cooldown, 40.0 - 2.5 * GetGlobal(V::cooldown_bonus));
  }
  return result;
}

GAME_BINDER(scr_demothrow)
