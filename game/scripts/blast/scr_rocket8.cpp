// scr_rocket8(): the rocket launcher's shot from the caller (the launcher or a
// drone): a fast, deeply piercing rocket along the caller's facing, stronger
// while a powered generator of the rocket kind stands; the caller waits 240
// steps. The rocket carries no owner.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

RValue& bdl_Script_scr_rocket8(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_rocket8", 1);
  SetMy(self, V::bullet, BlCreateHere(self, other, blast_asset::kRocket));
  BDL_LINE(2);
  const bdl::Value bullet = My(self, V::bullet);
  Set(self, other, bullet, V::direction, Own(self, V::direction));
  Set(self, other, bullet, V::image_angle, Own(self, V::direction));
  Set(self, other, bullet, V::speed, 13.0);
  SetOn(self, other, bullet, V::pierce, 40.0);
  BDL_LINE(3);
  SetMy(self, V::gdamage, 20.0);
  BDL_LINE(4);
  const bdl::Value gdamage = My(self, V::gdamage);
  if (GetGlobal(V::gentype) == 2.0 && GetGlobal(V::genalive) == 1.0)
    SetOn(self, other, bullet, V::damage, gdamage + gdamage * GetGlobal(V::genlvl) * 0.1);
  else
    SetOn(self, other, bullet, V::damage, gdamage);
  BDL_LINE(5);
  SetMy(self, V::CoolDown, 240.0);
  return result;
}

GAME_BINDER(scr_rocket8)
