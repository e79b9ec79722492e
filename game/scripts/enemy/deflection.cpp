// The turn back, the guard shield's question and the conversion into a player shot.
#include "game/scripts/enemy/deflection.h"

namespace game::enemy {

// The draws are held in locals because C++ does not fix the order of two calls within one
// expression. Draws of 15 and 4 add 191, turning a direction of 30 into 221.
void ReflectionTurn(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value first = c.Call(F::random, bdl::Value(20.0));
  const bdl::Value second = c.Call(F::random, bdl::Value(20.0));
  SetOwn(self, V::direction, Own(self, V::direction) + (first + 180.0 - second));
}

bool NearestShieldDeflects(CInstance* self, CInstance* other) {
  SetMy(self, V::a, Nearest(self, other, deflect_asset::kPlayerShield));
  return bdl::Truth(GetOn(self, other, My(self, V::a), V::deflects));
}

// The order matters: the turn comes before the shot copies the direction, and the projectile is
// destroyed last, after its speed, damage and look have been read.
void SendBack(CInstance* self, CInstance* other, const ShotBack& how) {
  using Once = ShotBack::Once;
  using Look = ShotBack::Look;
  using Damage = ShotBack::Damage;
  const bdl::Ctx c{self, other};
  // A refused projectile is left untouched, neither turned nor destroyed.
  if (how.once != Once::kAlways && bdl::Truth(My(self, V::f))) return;
  ReflectionTurn(self, other);
  if (how.once == Once::kUntilReflected) SetMy(self, V::f, true);
  SetMy(self, V::i, CreateHere(self, other, how.shot));
  const bdl::Value shot = My(self, V::i);
  if (how.look == Look::kPlayerArrow) Set(self, other, shot, V::sprite_index, Sprite(deflect_asset::kPlayerArrow));
  if (how.look == Look::kProjectiles) Set(self, other, shot, V::sprite_index, Own(self, V::sprite_index));
  Set(self, other, shot, V::direction, Own(self, V::direction));
  Set(self, other, shot, V::speed, Own(self, V::speed));
  // Written after the shot's creation, so it replaces whatever life the bullet's Create gave it.
  if (how.shot == deflect_asset::kBullet) SetOn(self, other, shot, V::life, 180.0);
  if (how.damage == Damage::kFixed) SetOn(self, other, shot, V::damage, how.amount);
  if (how.damage == Damage::kProjectileTimes) SetOn(self, other, shot, V::damage, My(self, V::damage) * how.amount);
  // Scales the damage the shot already has from its Create: 10 with an amount of 1.5 becomes 15.
  // The case above ignores that value and scales the projectile's damage instead.
  if (how.damage == Damage::kShotTimes)
    SetOn(self, other, shot, V::damage, GetOn(self, other, shot, V::damage) * how.amount);
  if (how.look == Look::kPlayerArrow) {
    Set(self, other, shot, V::image_xscale, 1.0);
    Set(self, other, shot, V::image_yscale, 1.0);
  }
  if (how.look == Look::kProjectiles) {
    Set(self, other, shot, V::image_xscale, Own(self, V::image_xscale));
    Set(self, other, shot, V::image_yscale, Own(self, V::image_yscale));
  }
  c.Call(F::instance_destroy);
}

// A shield that only blocks destroys the projectile without a shot. With a deflecting one, a
// projectile that `f` excludes survives the call, since SendBack returns before destroying it.
void SendBackOrEnd(CInstance* self, CInstance* other, const ShotBack& how) {
  const bdl::Ctx c{self, other};
  if (NearestShieldDeflects(self, other))
    SendBack(self, other, how);
  else
    c.Call(F::instance_destroy);
}

}  // namespace game::enemy
