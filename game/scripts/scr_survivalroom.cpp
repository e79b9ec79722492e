// scr_survivalroom(): goes to the arena of the current base. Base 7 has no arena of its own yet
// and plays in the base-6 arena (a room change to an unset name would end the game).
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_survivalroom, 1) {
  BDL_SCRIPT("bdl_Script_scr_survivalroom", 1);
  const bdl::Ctx c{self, other};
  static const int32_t kArenas[7] = {room::kSurvival,  room::kSurvival2, room::kSurvival3, room::kSurvival4,
                                     room::kSurvival5, room::kSurvival6, room::kSurvival6};
  const bdl::Value base = GetGlobal(V::base);
  for (int b = 1; b <= 7; ++b) {
    BDL_LINE(1 + b);
    if (base == double(b)) c.Call(F::room_goto, RoomRef(kArenas[b - 1]));
  }
  return result;
}

GAME_BINDER(scr_survivalroom)
