// What the remains scripts share: the gib and corpse objects they throw and the
// throw itself.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

namespace game::gibs {

namespace gib {
constexpr int32_t kPlayerArm = 125, kPlayerHead = 126, kPlayerTorso = 127, kPlayerLeg = 128, kScraps = 167,
                  kZuvudoArm = 171, kZuvudoHead = 172, kZuvudoTorso = 173, kZuvudoLeg = 174, kZuvudoBody = 175,
                  kBomberArm = 176, kBomberHead = 177, kBomberTorso = 178, kBomberLeg = 179, kBomberBag = 180,
                  kArcherArm = 181, kArcherHead = 182, kArcherTorso = 183, kArcherLeg = 184, kChargePart = 445;
}  // namespace gib

// f = instance_create(x, y, object) on the caller; the new piece.
inline bdl::Value CreateIntoF(CInstance* self, CInstance* other, int32_t object) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::f, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(object)));
  return My(self, V::f);
}

// One gib: f flies in a random direction (irandom(360)), at irandom_range(7,
// 12), spinning by irandom_range(4, 7), for a life of 180. A sprite other than
// undefined is set after the spin; `still` stops the piece's animation between
// direction and speed.
inline void ThrowPiece(CInstance* self, CInstance* other, int32_t object, const RValue* sprite = nullptr,
                       bool still = false) {
  const bdl::Ctx c{self, other};
  const bdl::Value f = CreateIntoF(self, other, object);
  Set(self, other, f, V::direction, c.Call(F::irandom, bdl::Value(360.0)));
  if (still) Set(self, other, f, V::image_speed, 0.0);
  Set(self, other, f, V::speed, c.Call(F::irandom_range, bdl::Value(7.0), bdl::Value(12.0)));
  SetOn(self, other, f, V::spin, c.Call(F::irandom_range, bdl::Value(4.0), bdl::Value(7.0)));
  if (sprite != nullptr) Set(self, other, f, V::sprite_index, *sprite);
  SetOn(self, other, f, V::life, 180.0);
}

// The whole-body corpse thrown into f: direction, speed 3-6, spin 10-12 and the
// given life.
inline bdl::Value ThrowCorpse(CInstance* self, CInstance* other, double life) {
  const bdl::Ctx c{self, other};
  const bdl::Value f = CreateIntoF(self, other, gib::kZuvudoBody);
  Set(self, other, f, V::direction, c.Call(F::irandom, bdl::Value(360.0)));
  Set(self, other, f, V::speed, c.Call(F::irandom_range, bdl::Value(3.0), bdl::Value(6.0)));
  SetOn(self, other, f, V::spin, c.Call(F::irandom_range, bdl::Value(10.0), bdl::Value(12.0)));
  SetOn(self, other, f, V::life, life);
  return f;
}

// The corpse looks like the dead unit: its scales copied, its animation
// stopped.
inline void CopyScale(CInstance* self, CInstance* other, const RValue& f) {
  Set(self, other, f, V::image_xscale, Own(self, V::image_xscale));
  Set(self, other, f, V::image_yscale, Own(self, V::image_yscale));
  Set(self, other, f, V::image_speed, 0.0);
}

}  // namespace game::gibs
