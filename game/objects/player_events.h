// What the player objects' events share: the player's own builtins, the partner looked up by
// position, the guard and shield filter, the hit feedback (splash and hurt sound), the immediate
// death test and the slot of a player object.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

namespace game::player {

namespace asset {
constexpr int32_t kBlood = 151, kExpDisplay = 234, kDamageDisplay = 442, kHealDisplay = 5, kDeathTimer = 224,
                  kPlayer2 = 105, kPlayer3 = 106, kPlayer4 = 107, kPlayerBounds = 366, kSolid = 26, kRevivewave = 122,
                  kPlayerDummy = 109, kDisp = 118, kCrit = 441, kBoomerangShield = 54, kPlayerShield = 55;
constexpr int32_t kHurtSound = 13;
constexpr int32_t kStartSprite = 123, kSpecialIcon = 559;
// Dodize's gun in hand, which the slot-independent player draws (appended to the sprites).
constexpr int32_t kDodizeGunInHand = 911;
// The edit-mode start markers of slots 2 to 4 (slot one's is kPlayerDummy).
constexpr int32_t kPlayerDummy2 = 369, kPlayerDummy3 = 370, kPlayerDummy4 = 371;
constexpr int32_t kControlsRoom = 4;
}  // namespace asset

inline bool Exists(CInstance* self, CInstance* other, int32_t object) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::instance_exists, Object(object)));
}
// The instance of the object nearest to the player's own position (noone when there is none).
inline bdl::Value Nearest(CInstance* self, CInstance* other, int32_t object) {
  const bdl::Ctx c{self, other};
  return c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(object));
}
// An instance of the object created at the player's position; the new instance.
inline bdl::Value CreateHere(CInstance* self, CInstance* other, int32_t object) {
  const bdl::Ctx c{self, other};
  return c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(object));
}
// The guard and shield filter: true when the amount is to be taken off hp.
inline bool PassesShield(CInstance* self, CInstance* other, const RValue& amount) {
  const bdl::Ctx c{self, other};
  bdl::Value passes = c.Run(bdl_Script_scr_checkshield, amount);
  return bdl::Truth(passes);
}
inline bool PassesShield(CInstance* self, CInstance* other, double amount) {
  return PassesShield(self, other, bdl::Value(amount));
}
inline void Splash(CInstance* self, CInstance* other) { CreateHere(self, other, asset::kBlood); }
// The hurt sound restarted (scr_hurtsound) or started beside any copy already playing.
inline void HurtSound(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_hurtsound, Sound(asset::kHurtSound));
}
inline void HurtSoundCopy(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Call(F::audio_play_sound, Sound(asset::kHurtSound), bdl::Value(1.0), Bool(false));
}
// The immediate death of the events that test it: at hp <= 0 the player is destroyed at once.
inline void DeathTest(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
}
// The slot of a player object: 1 to 4 for the slot objects, 0 for any other.
inline int Slot(CInstance* self) {
  const bdl::Value object = Own(self, V::object_index);
  const int32_t kSlots[4] = {obj::kPlayer, asset::kPlayer2, asset::kPlayer3, asset::kPlayer4};
  for (int slot = 0; slot < 4; ++slot)
    if (object == double(kSlots[slot])) return slot + 1;
  return 0;
}
// The thrown-out routine of the slot (none for slot 0).
inline void ThrowBack(CInstance* self, CInstance* other, int slot) {
  const bdl::Ctx c{self, other};
  static const TScriptRoutine kThrow[4] = {bdl_Script_scr_hitplayer, bdl_Script_scr_hitplayer2,
                                           bdl_Script_scr_hitplayer3, bdl_Script_scr_hitplayer4};
  if (slot < 1 || slot > 4) return;
  c.Run(kThrow[slot - 1]);
}
// A traffic car touched: regeneration held off; unless invulnerable, twice the car's damage (once
// on guard or shield, with s = false and delay 15), a quarter of that from a slowed car, which
// does not throw; a full-speed car throws the player of `slot`.
void CarHit(CInstance* self, CInstance* other, int slot);
// Leaving the play area: a quarter of the health, s = true, thrown back by the slot's routine.
void BoundsHit(CInstance* self, CInstance* other, int slot);
// Push away from a point: ynb = (y - py) / k, then xnb = (x - px) / k.
inline void PushFrom(CInstance* self, const RValue& px, const RValue& py, double k) {
  SetMy(self, V::ynb, (Own(self, V::y) - py) / k);
  SetMy(self, V::xnb, (Own(self, V::x) - px) / k);
}

// The ghost's drain: g = the nearest ghost; the weaker it is, the larger the share of its damage
// taken off hp directly, with a spark of the band's colour at a random offset (x drawn first).
// False, with nothing done, for a ghost above three quarters of its health.
inline bool GhostDrain(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::g, Nearest(self, other, obj::kGhost));
  const bdl::Value g = My(self, V::g);
  struct Band {
    double atMost, share, colour;
  };
  static const Band kBands[] = {{0.1, 0.5, 0}, {0.25, 0.3, 12632256}, {0.5, 0.2, 32896}, {0.75, 0.1, 255}};
  const bdl::Value fraction = GetOn(self, other, g, V::hp) / GetOn(self, other, g, V::maxhp);
  for (const Band& band : kBands) {
    if (!(fraction <= band.atMost)) continue;
    SubMy(self, V::hp, GetOn(self, other, g, V::damage) * band.share);
    const bdl::Value dx = c.Call(F::irandom_range, bdl::Value(-10.0), bdl::Value(10.0));
    const bdl::Value dy = c.Call(F::irandom_range, bdl::Value(-10.0), bdl::Value(10.0));
    c.Call(F::effect_create_above, bdl::Value(7.0), Own(self, V::x) + dx, Own(self, V::y) + dy, bdl::Value(1.0),
           bdl::Value(band.colour));
    return true;
  }
  return false;
}

}  // namespace game::player
