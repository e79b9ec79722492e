// How a player's counter turns an enemy shot back: the shot's heading swings round by 180
// degrees give or take up to 20 (two draws, the second taken off the first), and most shots are
// then replaced by a player shot flying the new way.
#pragma once
#include "game/scripts/enemy/enemy.h"

namespace game::enemy {

namespace turned_asset {
constexpr int32_t kPlayerBullet = 30, kPlayerCannonball = 40, kTurnedArrowSprite = 568;
}  // namespace turned_asset

// direction += 180 + random(20) - random(20).
inline void TurnAround(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value first = c.Call(F::random, bdl::Value(20.0));
  const bdl::Value turn = 180.0 + first - c.Call(F::random, bdl::Value(20.0));
  SetOwn(self, V::direction, Own(self, V::direction) + turn);
}

// The player bullet that takes a turned shot's place: the shot's new heading and speed, 180 steps
// of life and `damage`; the shot's own look unless `sprite` is given (then at scale 1). The shot
// is gone.
inline void BecomePlayerBullet(CInstance* self, CInstance* other, const RValue& damage, int32_t sprite = -1) {
  const bdl::Ctx c{self, other};
  const bdl::Value bullet = CreateHere(self, other, turned_asset::kPlayerBullet);
  Set(self, other, bullet, V::sprite_index, sprite < 0 ? Own(self, V::sprite_index) : Sprite(sprite));
  Set(self, other, bullet, V::direction, Own(self, V::direction));
  Set(self, other, bullet, V::speed, Own(self, V::speed));
  SetOn(self, other, bullet, V::life, 180.0);
  SetOn(self, other, bullet, V::damage, damage);
  Set(self, other, bullet, V::image_xscale, sprite < 0 ? Own(self, V::image_xscale) : bdl::Value(1.0));
  Set(self, other, bullet, V::image_yscale, sprite < 0 ? Own(self, V::image_yscale) : bdl::Value(1.0));
  c.Call(F::instance_destroy);
}

// An enemy bullet or beam segment on a counter: turned once (`f` marks it), it flies back as a
// player bullet of `damage`.
inline void TurnShotOnce(CInstance* self, CInstance* other, double damage) {
  if (bdl::Truth(My(self, V::f))) return;
  TurnAround(self, other);
  SetMy(self, V::f, true);
  BecomePlayerBullet(self, other, bdl::Value(damage));
}

}  // namespace game::enemy
