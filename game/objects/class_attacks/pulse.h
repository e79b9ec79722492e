// The pulse that the smoke ring and the mage shock share: ten steps growing by 0.05 a step, ten
// shrinking back, and over again. `cooldown` counts the steps left in the phase, `phase` is 1
// while growing and 2 while shrinking.
#pragma once
#include "game/common/access.h"

namespace game::pulse {

// The start: half size, growing, ten steps to go.
inline void PulseStart(CInstance* self) {
  SetOwn(self, V::image_xscale, 0.5);
  SetOwn(self, V::image_yscale, 0.5);
  SetMy(self, V::cooldown, 10.0);
  SetMy(self, V::phase, 1.0);
}

// One step of the phase: the count falls by 1 and the size moves by 0.05 in the phase's sense.
inline void PulseSize(CInstance* self) {
  SubMy(self, V::cooldown, 1.0);
  double change = 0;
  if (My(self, V::phase) == 1.0) change = 0.05;
  if (My(self, V::phase) == 2.0) change = -0.05;
  if (change == 0) return;
  SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + change);
  SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + change);
}

// Once the count is out the other phase begins, with ten steps again.
inline void PulseTurn(CInstance* self) {
  if (!(My(self, V::cooldown) <= 0.0)) return;
  SetMy(self, V::phase, My(self, V::phase) + 1.0);
  SetMy(self, V::cooldown, 10.0);
  if (My(self, V::phase) > 2.0) SetMy(self, V::phase, 1.0);
}

}  // namespace game::pulse
