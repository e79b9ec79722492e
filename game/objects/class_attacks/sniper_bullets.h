// What the sniper-bullet objects share: the pierce they start with (grown by the
// pierce and attack levels), the shot sound they start with, the contact that
// spends pierce, and the attack level's band that picks their look.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

namespace game::sniper_bullet {

constexpr int32_t kShotSound = 12;

// pierce = 15 + 4 per pierce level + 6 per attack level.
inline void SniperPierce(CInstance* self) {
  SetMy(self, V::pierce, 15.0 + 4.0 * GetGlobal(V::penlvl) + 6.0 * GetGlobal(V::gunlvl));
}
// The shot sound, cutting off a voice of it still playing.
inline void SniperShotSound(CInstance* self, CInstance* other) {
  bdl::Ctx{self, other}.Run(bdl_Script_scr_hurtsound, Sound(kShotSound));
}
// The start of the rifle's and the burst's bullets: a life of 60, the pierce, 40 px a step, seven
// times the sprite's size in front of most of the scene, the shot sound, no owner, and the rifle's
// damage for the attack level.
inline void SniperStart(CInstance* self, CInstance* other) {
  SetMy(self, V::life, 60.0);
  SniperPierce(self);
  SetOwn(self, V::speed, 40.0);
  SetOwn(self, V::image_xscale, 7.0);
  SetOwn(self, V::image_yscale, 7.0);
  SetOwn(self, V::depth, -50.0);
  SniperShotSound(self, other);
  SetMy(self, V::playerid, 0.0);
  bdl::Ctx{self, other}.Run(bdl_Script_scr_sniper_damage);
}
// One pierce per enemy per step of contact; gone without an effect when none is left.
inline void SniperContact(CInstance* self, CInstance* other) {
  SubMy(self, V::pierce, 1.0);
  if (My(self, V::pierce) <= 0.0) bdl::Ctx{self, other}.Call(F::instance_destroy);
}
// The band of the attack level, 0 for levels 1 to 3, 1 for 4 to 6, 2 for 7 to 9 and 3 for 10,
// each level tested for equality; -1 for a level in no band.
inline int SniperBand() {
  const bdl::Value level = GetGlobal(V::gunlvl);
  for (int n = 1; n <= 10; ++n)
    if (level == double(n)) return n == 10 ? 3 : (n - 1) / 3;
  return -1;
}
// Life lowered by `age`; gone once it is spent (the event goes on); the picture turned to the
// heading.
inline void SniperAge(CInstance* self, CInstance* other, double age) {
  SubMy(self, V::life, age);
  if (My(self, V::life) <= 0.0) bdl::Ctx{self, other}.Call(F::instance_destroy);
  SetOwn(self, V::image_angle, Own(self, V::direction));
}

}  // namespace game::sniper_bullet
