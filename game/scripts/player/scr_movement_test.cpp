// scr_movement_test(): a speed-based movement step (nothing calls it): player 1's input
// moves the player through its built-in motion, accelerating along one of eight directions.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_movement_test, 1) {
  BDL_SCRIPT("bdl_Script_scr_movement_test", 1);
  using M = MovementMember;
  static constexpr M kMember{M::Source::kSpeedBased, M::Guard::kNone, 1, false, 0.5, 0.5, 120, false};
  MovementStep(self, other, kMember, bdl::Arg(argc, argv, 0));
  return result;
}

GAME_BINDER(scr_movement_test)
