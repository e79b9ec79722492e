// What the effect objects share: their sprites by pinned index and the corpse's
// rules.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

namespace game::effects {

namespace spr {
constexpr int32_t kZuvudoArm1 = 841, kZuvudoArm2 = 842, kZuvudoLeg1 = 843, kZuvudoLeg2 = 844, kBomberArm1 = 847,
                  kBomberArm2 = 848, kBomberLeg1 = 849, kBomberLeg2 = 850, kArcherArm1 = 854, kArcherArm2 = 855,
                  kArcherLeg1 = 856, kArcherLeg2 = 857, kArcherHead = 858, kTireMarks = 864;
}  // namespace spr
namespace snd {
constexpr int32_t kTrack1 = 80;
}  // namespace snd
constexpr int32_t kWallWood = 75, kPlayerParent = 97, kShopParent = 267;

// direction += 180, then the piece faces where it flies.
inline void TurnBack(CInstance* self) {
  SetOwn(self, V::direction, Own(self, V::direction) + 180.0);
  SetOwn(self, V::image_angle, Own(self, V::direction));
}

// A corpse turns back off the first wall it meets, moving or not, and never
// again.
inline void CorpseBounce(CInstance* self) {
  if (!bdl::Truth(My(self, V::dd))) return;
  SetMy(self, V::dd, false);
  TurnBack(self);
}

// The corpse drawn tinted by `color`, frame 0; while `smoke` is on, a puff of
// rising smoke of its colour when the drawn-frame timer runs out, then the next
// in 180 to 300 frames.
inline void DrawCorpse(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), bdl::Value(0.0), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle), My(self, V::color),
         Own(self, V::image_alpha));
  SubMy(self, V::smoketimer, 1.0);
  if (bdl::Truth(My(self, V::smoke)) && My(self, V::smoketimer) <= 0.0) {
    c.Call(F::effect_create_above, bdl::Value(5.0), Own(self, V::x), Own(self, V::y), Own(self, V::image_xscale) / 4.0,
           My(self, V::color));
    SetMy(self, V::smoketimer, c.Call(F::irandom_range, bdl::Value(180.0), bdl::Value(300.0)));
  }
}

// The gib's Create defaults: spin 5, life 180.
inline void GibDefaults(CInstance* self) {
  SetMy(self, V::spin, 5.0);
  SetMy(self, V::life, 180.0);
}

// A corpse's (and a player part's) further defaults: unbounced, white, not
// smoking, 60 frames.
inline void CorpseDefaults(CInstance* self) {
  GibDefaults(self);
  SetMy(self, V::dd, true);
  SetMy(self, V::color, double(0xFFFFFF));
  SetMy(self, V::smoke, false);
  SetMy(self, V::smoketimer, 60.0);
}

// One of two sprites, equal chance (irandom_range(0, 1): 0 the first).
inline void EitherSprite(CInstance* self, CInstance* other, int32_t first, int32_t second) {
  const bdl::Ctx c{self, other};
  const bool one = c.Call(F::irandom_range, bdl::Value(0.0), bdl::Value(1.0)) == 0.0;
  SetOwn(self, V::sprite_index, Sprite(one ? first : second));
}

}  // namespace game::effects
