/*
 * Gives an instance its starting damage counters; hpTimerMax is set first because hpTimer copies
 * it, starting at 30.
 */
#include "game/scripts/player/player_control.h"

namespace game {

void StartDamageNumbers(CInstance* self) {
  SetMy(self, V::hpTimerMax, 30.0);
  SetMy(self, V::hpTimer, My(self, V::hpTimerMax));
  SetMy(self, V::totalDamage, 0.0);
  SetMy(self, V::frameDamage, 0.0);
  SetMy(self, V::invulnTimeMax, 30.0);
  SetMy(self, V::invulnTime, 0.0);
}

}  // namespace game
