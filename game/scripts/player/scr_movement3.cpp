// scr_movement3(): player 3's movement step on pad `p3controller`, stick or d-pad, the guard on
// the right trigger or key 88; Dodize's dash spends half the stamina.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_movement3, 1) {
  BDL_SCRIPT("bdl_Script_scr_movement3", 1);
  using M = MovementMember;
  static constexpr M kMember{M::Source::kPadWithDpad, M::Guard::kPadOrKey, 3, false, 0.5, 0, 30, false};
  MovementStep(self, other, kMember, bdl::Arg(argc, argv, 0));
  return result;
}

GAME_BINDER(scr_movement3)
