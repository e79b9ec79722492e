// What the caster's bubble and its stationary look-alike share: the life bar
// below them with the shield icon beside it.
#pragma once
#include "game/common/access.h"

namespace game::bubble {

// A 40 x 10 bar below the bubble, black behind a teal fill anchored at the left, `percent` full,
// and the shield icon left of it.
inline void BubbleBar(CInstance* self, CInstance* other, const RValue& percent) {
  const bdl::Ctx c{self, other};
  constexpr int32_t kShieldIcon = 169;
  constexpr double kTeal = 8421376;
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  c.Call(F::draw_healthbar, x - 20.0, y + 20.0, x + 20.0, y + 30.0, percent, bdl::Value(colour::kBlack),
         bdl::Value(kTeal), bdl::Value(kTeal), bdl::Value(0.0), Bool(true), Bool(true));
  c.Call(F::draw_sprite, Sprite(kShieldIcon), bdl::Value(0.0), x - 38.0, y + 25.0);
}

}  // namespace game::bubble
