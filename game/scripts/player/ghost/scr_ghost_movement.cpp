// scr_ghost_movement(): the ghost's walk, from the keyboard only. Shift with stamina left keeps it
// immune to contact for 10 steps and doubles its speed (4 instead of 2); the arrows move it as a
// downed body moves, through walls and off the room. Stamina falls by one a step of sprinting
// with a way held, and grows by one a step once it has rested 60 steps, with no bound either way.
// Every call also sets the axis dead zone of pad 0 to 0.7, for whoever plays on it.
#include "game/scripts/player/ghost/ghost.h"

using namespace game;
using namespace game::ghost;

BDL_DIRECT_SCRIPT(bdl_Script_scr_ghost_movement, 1) {
  BDL_SCRIPT("bdl_Script_scr_ghost_movement", 1);
  const bdl::Ctx c{self, other};
  c.Call(F::gamepad_set_axis_deadzone, bdl::Value(0.0), bdl::Value(0.7));
  BDL_LINE(2);
  const downed::DownedInput in{c};
  const bool right = in.Key(ghost_key::kRight), left = in.Key(ghost_key::kLeft), up = in.Key(ghost_key::kUp),
             down = in.Key(ghost_key::kDown), run = in.Key(ghost_key::kRun);
  BDL_LINE(3);
  if (run && My(self, V::stam) >= 1.0) {
    SetMy(self, V::inv, 10.0);
    SetMy(self, V::spd, 4.0);
  } else {
    SetMy(self, V::spd, 2.0);
  }
  BDL_LINE(4);
  downed::StepFree(self, up, down, left, right);
  BDL_LINE(5);
  if (run && (up || down || left || right)) {
    SubMy(self, V::stam, 1.0);
    SetMy(self, V::cd, 60.0);
  } else {
    SubMy(self, V::cd, 1.0);
  }
  if (My(self, V::cd) <= 0.0) AddMy(self, V::stam, 1.0);
  return result;
}

GAME_BINDER(scr_ghost_movement)
