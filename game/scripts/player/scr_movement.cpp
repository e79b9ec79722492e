// scr_movement(): player 1's movement step, on the keyboard while `p1keyboard` holds, else on the
// left stick of pad `p1controller` (the guard also on key 88); Quest, Doz and Dodize dash.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_movement, 1) {
  BDL_SCRIPT("bdl_Script_scr_movement", 1);
  using M = MovementMember;
  static constexpr M kMember{M::Source::kPlayerOne, M::Guard::kPadOrKey, 1, true, 0, 0, 30, true};
  MovementStep(self, other, kMember, bdl::Arg(argc, argv, 0));
  return result;
}

GAME_BINDER(scr_movement)
