// scr_demo_special(): Rez's bomb shower. The trigger is taken back (loops less
// 60) and 15 bombs per pierce level fan out about the facing, up to 40 degrees
// either side and densest in the middle, faster and longer-lived than thrown
// ones; the thrower holds the throw pose for 60 steps. Shared with the kits
// that run Rez's special.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

BDL_DIRECT_SCRIPT(bdl_Script_scr_demo_special, 1) {
  BDL_SCRIPT("bdl_Script_scr_demo_special", 1);
  SetMy(self, V::loops, My(self, V::loops) - 60.0);
  BDL_LINE(2);
  const int32_t count = (15.0 * GetGlobal(V::penlvl)).AsInt32();
  for (int32_t n = 0; n < count; ++n) {
    BDL_LINE(3);
    const bdl::Value a = BlIrandom(self, other, 40.0);
    const bdl::Value b = BlIrandom(self, other, 40.0);
    SetMy(self, V::randoms, a - b);
    SetMy(self, V::i, BlCreateHere(self, other, blast_asset::kDemoBomb));
    const bdl::Value i = My(self, V::i);
    Set(self, other, i, V::speed, bdl::Sub(10.0, BlIrandom(self, other, 3.0)));
    SetOn(self, other, i, V::maxlife, bdl::Add(BlIrandomRange(self, other, -15.0, 15.0), 240.0));
    SetOn(self, other, i, V::life, GetOn(self, other, i, V::maxlife));
    SetOn(self, other, i, V::playerid, My(self, V::playerid));
    Set(self, other, i, V::direction, Own(self, V::direction) + My(self, V::randoms));
    Set(self, other, i, V::image_angle, Own(self, V::direction));
    SetMy(self, V::cause, 2.0);
    SetMy(self, V::delay, 60.0);
  }
  return result;
}

GAME_BINDER(scr_demo_special)
