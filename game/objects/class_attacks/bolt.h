// What the caster's two bolts share (obj_lightning, which drifts, and
// obj_lightningHitbox, which stands where it is made): their start, their
// ageing, the Draw that gates their collision shape and rises their depth, and
// their burst.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

namespace game::bolt {

constexpr int32_t kBoltSprite = 577, kStrikeMask = 117, kStrikeSprite = 587;
constexpr double kCyan = 16776960;

// Life 50 bright steps, a start speed of 2 (which also sets the slowing), cyan, and a size of
// `base` + 0.2 per attack level.
inline void BoltStart(CInstance* self, double base) {
  SetMy(self, V::maxlife, 50.0);
  SetMy(self, V::life, My(self, V::maxlife));
  SetMy(self, V::maxspeed, 2.0);
  SetMy(self, V::color, kCyan);
  const bdl::Value scale = base + 0.2 * GetGlobal(V::gunlvl);
  SetOwn(self, V::image_xscale, scale);
  SetOwn(self, V::image_yscale, scale);
}

// The animation plays at half speed and holds on frame 10.
inline void BoltAnimate(CInstance* self) {
  if (Own(self, V::image_index) >= 10.0) {
    SetOwn(self, V::image_index, 10.0);
    SetOwn(self, V::image_speed, 0.0);
  } else {
    SetOwn(self, V::image_speed, 0.5);
  }
}

// One step of life: after the bright steps it fades by 0.05 a step and goes once it is clear;
// its picture turns to its heading.
inline void BoltAge(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.05);
  if (Own(self, V::image_alpha) <= 0.0) c.Call(F::instance_destroy);
  SetOwn(self, V::image_angle, Own(self, V::direction));
}

// The collision shape is `mask` only in a frame whose life is a multiple of 10 (none otherwise),
// so the next step's contacts strike in ticks; the picture is drawn whatever the gate. The depth
// comes from the instance nearest to the bolt, which is the bolt itself unless another stands
// exactly on it earlier in the instance order: a bolt rises in front of more the longer it lives.
inline void BoltDraw(CInstance* self, CInstance* other, int32_t mask, int32_t picture) {
  const bdl::Ctx c{self, other};
  const bool open = bdl::Mod(My(self, V::life), bdl::Value(10.0)) == 0.0;
  SetOwn(self, V::sprite_index, open ? Sprite(mask) : bdl::Value(-1.0));
  c.Call(F::draw_sprite_ext, Sprite(picture), Own(self, V::image_index), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle), My(self, V::color),
         Own(self, V::image_alpha));
  constexpr double kAllInstances = -3;
  SetMy(self, V::f, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), bdl::Value(kAllInstances)));
  SetOwn(self, V::depth, Get(self, other, My(self, V::f), V::depth) - 1.0);
}

// Four fragments showing the bolt sprite, a quarter turn apart.
inline void BoltBurst(CInstance* self, CInstance* other) {
  SetOwn(self, V::sprite_index, Sprite(kBoltSprite));
  bdl::Ctx{self, other}.Run(bdl_Script_scr_proj_disperse);
}

}  // namespace game::bolt
