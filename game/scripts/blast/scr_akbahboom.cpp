// scr_akbahboom(): Rodez's blast at the caller's position: the paused sound
// resumes, the explosion sound restarts, a player explosion swells larger and
// hits harder with the Rodez perk level, shrapnel flies out all round and the
// camera shakes. Called by the countdown and by the player objects' Destroy
// handling (so a countdown detonation blasts twice in its step).
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

BDL_DIRECT_SCRIPT(bdl_Script_scr_akbahboom, 1) {
  BDL_SCRIPT("bdl_Script_scr_akbahboom", 1);
  const bdl::Ctx c{self, other};
  c.Call(F::audio_resume_all);
  SetMy(self, V::detpaused, false);
  BDL_LINE(2);
  BlHurtSound(self, other, blast_asset::kExplosionSound);
  BDL_LINE(3);
  SetMy(self, V::i, BlCreateHere(self, other, blast_asset::kPlayerExplosion));
  const bdl::Value i = My(self, V::i);
  const bdl::Value level = GetGlobal(V::akbahlvl);
  const bdl::Value scale = level * 0.5 + 4.0;
  Set(self, other, i, V::image_xscale, scale);
  Set(self, other, i, V::image_yscale, scale);
  SetOn(self, other, i, V::damage, 400.0 * level);
  BDL_LINE(6);
  BlShrapnelRing(self, other);
  BDL_LINE(10);
  BlShake(self, other, 0.1);
  return result;
}

GAME_BINDER(scr_akbahboom)
