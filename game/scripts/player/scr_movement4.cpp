// scr_movement4(): player 4's movement step on pad `p4controller`, as player 3's.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_movement4, 1) {
  BDL_SCRIPT("bdl_Script_scr_movement4", 1);
  using M = MovementMember;
  static constexpr M kMember{M::Source::kPadWithDpad, M::Guard::kPadOrKey, 4, false, 0.5, 0, 30, false};
  MovementStep(self, other, kMember, bdl::Arg(argc, argv, 0));
  return result;
}

GAME_BINDER(scr_movement4)
