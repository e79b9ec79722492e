// scr_checkshield(dmg): whether a hit of `dmg` gets through to the player (1) or is taken by a
// raised guard or a carried shield (0). A guard with points left turns the hit away and only
// postpones its regeneration; a shield with points left takes 60 % of the hit from its points
// and turns the whole hit away. Either plays one of its four hit sounds.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {

constexpr int32_t kGuardHitSounds[] = {69, 70, 67, 65};
constexpr int32_t kShieldHitSounds[] = {14, 15, 16, 17};

// cooldown += hit x 10, capped at its maximum.
void Postpone(CInstance* self, V cooldown, V max, const RValue& hit) {
  SetMy(self, cooldown, My(self, cooldown) + bdl::Mul(hit, 10.0));
  if (My(self, cooldown) >= My(self, max)) SetMy(self, cooldown, My(self, max));
}

void HitSound(CInstance* self, CInstance* other, const int32_t (&sounds)[4]) {
  const bdl::Ctx c{self, other};
  const int pick = c.Call(F::irandom, bdl::Value(3.0)).AsInt32();
  if (pick >= 0 && pick <= 3) c.Run(bdl_Script_scr_hurtsound, Sound(sounds[pick]));
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_checkshield, 1) {
  BDL_SCRIPT("bdl_Script_scr_checkshield", 1);
  bdl::Value hit(bdl::Arg(argc, argv, 0));
  if (bdl::Truth(My(self, V::guarding))) {
    if (!(My(self, V::guardHp) > 0.0)) return bdl::Return(result, 1.0);
    Postpone(self, V::guardRegenCoolDown, V::guardRegenCoolDownMax, hit);
    HitSound(self, other, kGuardHitSounds);
    return bdl::Return(result, 0.0);
  }
  BDL_LINE(2);
  if (!bdl::Truth(My(self, V::hasShield))) return bdl::Return(result, 1.0);
  hit = hit * 0.6;
  if (!(My(self, V::shieldhp) > 0.0)) return bdl::Return(result, 1.0);
  SetMy(self, V::shieldhp, My(self, V::shieldhp) - hit);
  Postpone(self, V::shieldRegenCoolDown, V::shieldRegenCoolDownMax, hit);
  if (My(self, V::shieldhp) < 0.0) {
    SetMy(self, V::shieldhp, 0.0);
    SetMy(self, V::shieldRegenCoolDown, My(self, V::shieldRegenCoolDownMax));
  }
  HitSound(self, other, kShieldHitSounds);
  return bdl::Return(result, 0.0);
}

GAME_BINDER(scr_checkshield)
