// scr_movement_forall(player): the movement step of the slot-independent player: the keyboard for
// player 1 while `p1keyboard` holds, else the stick of pad (player - 1); no guard; the class is the
// instance's own `character`; Dodize's dash needs and spends half the stamina.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_movement_forall, 1) {
  BDL_SCRIPT("bdl_Script_scr_movement_forall", 1);
  using M = MovementMember;
  static constexpr M kMember{M::Source::kSlotIndependent, M::Guard::kNone, 1, false, 0.5, 0.5, 120, true};
  MovementStep(self, other, kMember, bdl::Arg(argc, argv, 0));
  return result;
}

GAME_BINDER(scr_movement_forall)
