// scr_movement2(): player 2's movement step on pad `p2controller`, stick or d-pad; the guard
// only on the pad's right trigger; Doz and Dodize dash.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_movement2, 1) {
  BDL_SCRIPT("bdl_Script_scr_movement2", 1);
  using M = MovementMember;
  static constexpr M kMember{M::Source::kPadWithDpad, M::Guard::kPadOnly, 2, false, 0, 0, 30, false};
  MovementStep(self, other, kMember, bdl::Arg(argc, argv, 0));
  return result;
}

GAME_BINDER(scr_movement2)
