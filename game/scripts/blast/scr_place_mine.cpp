// scr_place_mine(): Rez lays a land mine at his feet unless any mine lies
// within 8 pixels of his box, and stands still over it for 60 steps.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

BDL_DIRECT_SCRIPT(bdl_Script_scr_place_mine, 1) {
  BDL_SCRIPT("bdl_Script_scr_place_mine", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value mine = Object(blast_asset::kLandMine);
  if (bdl::Truth(c.Call(F::instance_exists, mine)) && c.Call(F::distance_to_object, mine) < 8.0) return result;
  BDL_LINE(2);
  SetMy(self, V::i, BlCreateHere(self, other, blast_asset::kLandMine));
  const bdl::Value i = My(self, V::i);
  SetOn(self, other, i, V::pierce, GetGlobal(V::penlvl));
  Set(self, other, i, V::speed, 0.0);
  SetOn(self, other, i, V::life, 180.0);
  Set(self, other, i, V::image_xscale, 0.75);
  Set(self, other, i, V::image_yscale, 0.75);
  SetOn(self, other, i, V::playerid, My(self, V::playerid));
  Set(self, other, i, V::direction, 0.0);
  Set(self, other, i, V::image_angle, 0.0);
  SetMy(self, V::cause, 40.0);
  SetMy(self, V::delay, 60.0);
  return result;
}

GAME_BINDER(scr_place_mine)
