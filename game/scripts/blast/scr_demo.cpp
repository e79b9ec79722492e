// scr_demo_1 ... scr_demo_4(): Rez's step, one per player slot (they differ
// only in the movement and attack scripts they call). The timers fall and the
// base speed follows the speed upgrade; a requested special takes the whole
// step. A free Rez earns specials, regenerates, moves, picks a sprite and
// attacks (not while dashing, and only off cooldown), faces his motion and may
// die; a locked one holds the pose its cause names. Knockback runs only for a
// hit that still holds at least a whole step; in the shop the health is kept
// full.
#include "game/scripts/blast/blast.h"
#include "game/scripts/player/player_control.h"

using namespace game;
using namespace game::blast;

namespace {
constexpr int32_t kRezWalk = 387, kRezWalkUp = 388;

void RezPose(CInstance* self) {
  const bdl::Value cause = My(self, V::cause);
  if (cause == 1.0) {
    SetOwn(self, V::sprite_index, Sprite(Own(self, V::direction) == 90.0 ? kRezWalkUp : kRezWalk));
    return;
  }
  KitHeldPose(self, kRezWalk);
}

void RezStep(CInstance* self, CInstance* other, TScriptRoutine movement, TScriptRoutine attack) {
  const bdl::Ctx c{self, other};
  for (V timer : {V::delay, V::inv, V::cooldown}) SetMy(self, timer, My(self, timer) - 1.0);
  SetMy(self, V::dfspd, 1.75 * GetGlobal(V::playerspeed));
  if (My(self, V::loops) >= 1.0) {
    c.Run(bdl_Script_scr_demo_special);
    return;
  }
  if (My(self, V::delay) <= 0.0)
    KitInControl(self, other, movement, bdl_Script_scr_demo_sprite_control, attack);
  else
    RezPose(self);
  KitStepClose(self, other);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_demo_1, 1) {
  BDL_SCRIPT("bdl_Script_scr_demo_1", 1);
  RezStep(self, other, bdl_Script_scr_movement, bdl_Script_scr_demo_shoot);
  return result;
}

GAME_BINDER(scr_demo_1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_demo_2, 1) {
  BDL_SCRIPT("bdl_Script_scr_demo_2", 1);
  RezStep(self, other, bdl_Script_scr_movement2, bdl_Script_scr_demo_shoot2);
  return result;
}

GAME_BINDER(scr_demo_2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_demo_3, 1) {
  BDL_SCRIPT("bdl_Script_scr_demo_3", 1);
  RezStep(self, other, bdl_Script_scr_movement3, bdl_Script_scr_demo_shoot3);
  return result;
}

GAME_BINDER(scr_demo_3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_demo_4, 1) {
  BDL_SCRIPT("bdl_Script_scr_demo_4", 1);
  RezStep(self, other, bdl_Script_scr_movement4, bdl_Script_scr_demo_shoot4);
  return result;
}

GAME_BINDER(scr_demo_4)
