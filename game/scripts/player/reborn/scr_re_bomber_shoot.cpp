// scr_re_bomber_shoot(): the bomber's throw input: Space, or on a pad its first face button (Space
// still counts there); a throw is Rez's, with its pose, lock and cooldown.
#include "game/scripts/player/reborn/reborn.h"

using namespace game;
using namespace game::reborn;

BDL_DIRECT_SCRIPT(bdl_Script_scr_re_bomber_shoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_re_bomber_shoot", 1);
  const bdl::Ctx c{self, other};
  const downed::DownedInput in{c};
  constexpr double kSpace = 32;
  bool throws;
  if (GetGlobal(V::p1keyboard) == 1.0)
    throws = in.Key(kSpace);
  else
    throws = in.Held(GetGlobal(V::p1controller), downed::pad::kShoot) || in.Key(kSpace);
  BDL_LINE(2);
  if (throws) c.Run(bdl_Script_scr_demothrow);
  return result;
}

GAME_BINDER(scr_re_bomber_shoot)
