// What the held and the walking bomb share: a 300-step fuse on a slowly animated bomb, and the
// long-growing enemy blast it ends in (45 steps of growth instead of 10), which hurts players,
// their drones and walls but no enemy.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

namespace game::fuse {

constexpr int32_t kEnemyBlast = 24;

// The bomb as it is placed: a frame every 20 steps, three quarters of its size, 300 steps to go.
inline void FuseStart(CInstance* self) {
  SetOwn(self, V::image_speed, 0.05);
  SetOwn(self, V::image_xscale, 0.75);
  SetOwn(self, V::image_yscale, 0.75);
  SetMy(self, V::cooldown, 300.0);
}

// One step of the fuse; once it is out, the blast at the bomb's place (`scale` on both axes when
// above 0, else its own size) and the bomb destroyed. The rest of the step still runs.
inline void FuseBurn(CInstance* self, CInstance* other, double scale) {
  const bdl::Ctx c{self, other};
  SubMy(self, V::cooldown, 1.0);
  if (!(My(self, V::cooldown) <= 0.0)) return;
  SetMy(self, V::i, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kEnemyBlast)));
  const bdl::Value blast = My(self, V::i);
  if (scale > 0) {
    Set(self, other, blast, V::image_yscale, scale);
    Set(self, other, blast, V::image_xscale, scale);
  }
  SetOn(self, other, blast, V::life, 45.0);
  c.Call(F::instance_destroy);
}

}  // namespace game::fuse
