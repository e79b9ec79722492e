// scr_marks_1 .. scr_marks_4: the archer's step, one per player slot. Counts
// the timers down and keeps the walking speed; a running boomerang burst takes
// the whole step; otherwise the player either has control (special charge,
// regeneration, movement, the sprite and the bow unless dashing, the death
// check, the health cap and facing) or holds the pose of what set delay. A hit
// blinks and knocks back; in the shop room health is kept full.
// scr_marks_sprite_control picks the walking or standing sprite.
#include "game/common/access.h"
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kMarksStand = 391, kMarksShotDown = 392, kMarksStandUp = 393, kMarksShotUp = 394, kMarksWalk = 395,
                  kMarksShotSide = 396;

struct MarksSlot {
  TScriptRoutine movement, shoot;
};

void MarksPose(CInstance* self) {
  const bdl::Value cause = My(self, V::cause);
  if (cause == 1.0) {
    SetOwn(self, V::sprite_index, Sprite(kMarksShotSide));
    const bdl::Value direction = Own(self, V::direction);
    if (direction == 270.0) SetOwn(self, V::sprite_index, Sprite(kMarksShotDown));
    if (direction == 90.0) SetOwn(self, V::sprite_index, Sprite(kMarksShotUp));
    return;
  }
  KitHeldPose(self, kMarksWalk);
}

void MarksStep(CInstance* self, CInstance* other, const MarksSlot& slot) {
  const bdl::Ctx c{self, other};
  for (V timer : {V::delay, V::inv, V::cooldown}) SetMy(self, timer, My(self, timer) - 1.0);
  SetMy(self, V::dfspd, 2.0 * GetGlobal(V::playerspeed));
  if (My(self, V::loops) >= 1.0) {
    c.Run(bdl_Script_scr_marks_special);
    return;
  }
  if (My(self, V::delay) <= 0.0)
    KitInControl(self, other, slot.movement, bdl_Script_scr_marks_sprite_control, slot.shoot);
  else
    MarksPose(self);
  KitStepClose(self, other);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_marks_1, 1) {
  BDL_SCRIPT("bdl_Script_scr_marks_1", 1);
  MarksStep(self, other, {bdl_Script_scr_movement, bdl_Script_scr_marks_shoot});
  return result;
}

GAME_BINDER(scr_marks_1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_marks_2, 1) {
  BDL_SCRIPT("bdl_Script_scr_marks_2", 1);
  MarksStep(self, other, {bdl_Script_scr_movement2, bdl_Script_scr_marks_shoot2});
  return result;
}

GAME_BINDER(scr_marks_2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_marks_3, 1) {
  BDL_SCRIPT("bdl_Script_scr_marks_3", 1);
  MarksStep(self, other, {bdl_Script_scr_movement3, bdl_Script_scr_marks_shoot3});
  return result;
}

GAME_BINDER(scr_marks_3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_marks_4, 1) {
  BDL_SCRIPT("bdl_Script_scr_marks_4", 1);
  MarksStep(self, other, {bdl_Script_scr_movement4, bdl_Script_scr_marks_shoot4});
  return result;
}

GAME_BINDER(scr_marks_4)

BDL_DIRECT_SCRIPT(bdl_Script_scr_marks_sprite_control, 1) {
  BDL_SCRIPT("bdl_Script_scr_marks_sprite_control", 1);
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  const bool moved = x > Own(self, V::xprevious) || x < Own(self, V::xprevious) || y > Own(self, V::yprevious) ||
                     y < Own(self, V::yprevious);
  if (moved) {
    SetOwn(self, V::sprite_index, Sprite(kMarksWalk));
    SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
    return result;
  }
  SetOwn(self, V::sprite_index, Sprite(kMarksStand));
  const bdl::Value direction = Own(self, V::direction);
  if (direction == 270.0) SetOwn(self, V::sprite_index, Sprite(kMarksStand));
  if (direction == 90.0) SetOwn(self, V::sprite_index, Sprite(kMarksStandUp));
  SetOwn(self, V::image_speed, 0.0);
  return result;
}

GAME_BINDER(scr_marks_sprite_control)
