// Dodize's class steps, one per player slot and one for the slot-independent
// player: scr_sharp_1 .. scr_sharp_4 and scr_sharp_forall. Each counts the
// timers down, keeps the gunman's speed and a running barrage going, then
// either gives control (special charge, regeneration, movement, the sprite and
// the slot's shooting script unless dashing, the death check, facing) or holds
// the pose of the action that set delay. A hurt player is slowed and knocked
// back; in the room after class choice its health is kept full. The members
// differ only as GunmanMember says.
#include "game/common/access.h"
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr double kGunmanRefillRoom = 31;

// Which pose tests a member makes while delay holds the player.
enum class GunmanPoses {
  kFull,        // shot, throw, pose 5, then the hurt blink or the angle and alpha
                // reset
  kShotOrRest,  // shot; otherwise throw, then the hurt blink or the reset (no
                // pose 5)
  kShotOrThrow  // shot; otherwise throw (no pose 5, no blink, no reset)
};

struct GunmanMember {
  int32_t shotSide, shotDown, shotUp, throwPose, pose5;
  TScriptRoutine shoot, movement;
  bool slotArgument;   // shoot and movement take the player's slot (`player`)
  bool countsStartup;  // startup is counted down with the other timers
  bool specialRegen;   // essence turns into special charges while in control
  bool parryAndGuard;  // the parry window and the guard stage
  GunmanPoses poses;
};

const GunmanMember kSlotOne = {367,
                               369,
                               371,
                               367,
                               368,
                               bdl_Script_scr_shoot,
                               bdl_Script_scr_movement,
                               false,
                               true,
                               true,
                               false,
                               GunmanPoses::kFull};
const GunmanMember kSlotTwo = {373,
                               370,
                               372,
                               374,
                               0,
                               bdl_Script_scr_shoot2,
                               bdl_Script_scr_movement2,
                               false,
                               false,
                               true,
                               false,
                               GunmanPoses::kShotOrRest};
const GunmanMember kSlotThree = {373,
                                 370,
                                 372,
                                 374,
                                 0,
                                 bdl_Script_scr_shoot3,
                                 bdl_Script_scr_movement3,
                                 false,
                                 false,
                                 true,
                                 false,
                                 GunmanPoses::kShotOrThrow};
const GunmanMember kSlotFour = {373,
                                370,
                                372,
                                374,
                                0,
                                bdl_Script_scr_shoot4,
                                bdl_Script_scr_movement4,
                                false,
                                false,
                                true,
                                false,
                                GunmanPoses::kShotOrThrow};
const GunmanMember kForall = {359,
                              360,
                              357,
                              356,
                              368,
                              bdl_Script_scr_dodize_shoot,
                              bdl_Script_scr_movement_forall,
                              true,
                              true,
                              false,
                              true,
                              GunmanPoses::kFull};

// The member's shooting or movement script, with the slot where the member
// passes it.
void GunmanRunSlot(const GunmanMember& m, TScriptRoutine routine, CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (m.slotArgument)
    c.Run(routine, My(self, V::player));
  else
    c.Run(routine);
}
void GunmanCountDown(CInstance* self, V v) { SetMy(self, v, My(self, v) - 1.0); }

void GunmanControl(const GunmanMember& m, CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (m.specialRegen) c.Run(bdl_Script_scr_specialRegen);
  c.Run(bdl_Script_scr_regen, GetGlobal(V::regenlvl));
  GunmanRunSlot(m, m.movement, self, other);
  if (My(self, V::dashtime) <= 0.0) {
    c.Run(bdl_Script_scr_sprite_control);
    if (My(self, V::cooldown) <= 0.0) GunmanRunSlot(m, m.shoot, self, other);
  }
  KitStepEnd(self, other);
}

void GunmanShotPose(const GunmanMember& m, CInstance* self, CInstance* other) {
  SetOwn(self, V::sprite_index, Sprite(m.shotSide));
  const bdl::Value direction = Own(self, V::direction);
  if (direction == 270.0) SetOwn(self, V::sprite_index, Sprite(m.shotDown));
  if (direction == 90.0) SetOwn(self, V::sprite_index, Sprite(m.shotUp));
}

void GunmanThrowPose(const GunmanMember& m, CInstance* self, CInstance* other) {
  SetOwn(self, V::sprite_index, Sprite(m.throwPose));
  SetOwn(self, V::image_speed, bdl::Value(0.1));
}

// Hurt: the player flickers every step; any other pose is drawn upright and
// opaque.
void GunmanBlinkOrReset(const bdl::Value& cause, CInstance* self, CInstance* other) {
  if (cause == 4.0) {
    SetOwn(self, V::image_alpha, bdl::Value(Own(self, V::image_alpha) == 1.0 ? 0.0 : 1.0));
  } else {
    SetOwn(self, V::image_angle, bdl::Value(0.0));
    SetOwn(self, V::image_alpha, bdl::Value(1.0));
  }
}

void GunmanPose(const GunmanMember& m, CInstance* self, CInstance* other) {
  const bdl::Value cause = My(self, V::cause);
  if (m.poses != GunmanPoses::kFull) {
    if (cause == 1.0) {
      GunmanShotPose(m, self, other);
      return;
    }
    if (cause == 2.0) GunmanThrowPose(m, self, other);
    if (m.poses == GunmanPoses::kShotOrRest) GunmanBlinkOrReset(cause, self, other);
    return;
  }
  if (cause == 1.0) GunmanShotPose(m, self, other);
  if (cause == 2.0) GunmanThrowPose(m, self, other);
  if (cause == 5.0) {
    SetOwn(self, V::sprite_index, Sprite(m.pose5));
    SetOwn(self, V::image_speed, bdl::Value(0.0));
  }
  GunmanBlinkOrReset(cause, self, other);
}

// The slot-independent player's parry window and guard. True when the guard
// took the step.
bool GunmanGuard(const GunmanMember& m, CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  GunmanCountDown(self, V::parrytime);
  SetMy(self, V::canparry, !(My(self, V::parrytime) <= 0.0));
  if (!bdl::Truth(My(self, V::guarding))) return false;
  GunmanRunSlot(m, m.shoot, self, other);  // it lowers guarding again
  c.Run(bdl_Script_scr_sprite_control);
  return true;
}

void GunmanStep(const GunmanMember& m, CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  for (V timer : {V::delay, V::cooldown, V::inv}) GunmanCountDown(self, timer);
  if (m.countsStartup) GunmanCountDown(self, V::startup);
  SetMy(self, V::dfspd, 1.85 * GetGlobal(V::playerspeed));
  SetMy(self, V::mdf, 2.5);
  if (m.parryAndGuard && GunmanGuard(m, self, other)) return;
  if (My(self, V::loops) >= 1.0) c.Run(bdl_Script_scr_sharpspecial0);
  if (My(self, V::delay) <= 0.0)
    GunmanControl(m, self, other);
  else
    GunmanPose(m, self, other);
  if (My(self, V::delay) >= 1.0 && My(self, V::cause) == 4.0) {
    SetMy(self, V::dfspd, My(self, V::dfspd) / My(self, V::mdf));
    GunmanRunSlot(m, m.movement, self, other);
    c.Run(bdl_Script_scr_knockback);
  } else {
    SetOwn(self, V::image_alpha, bdl::Value(1.0));
    SetMy(self, V::xnb, 0.0);
    SetMy(self, V::ynb, 0.0);
  }
  if (Own(self, V::room) == kGunmanRefillRoom) SetMy(self, V::hp, My(self, V::player_maxhp));
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_sharp_1, 1) {
  BDL_SCRIPT("bdl_Script_scr_sharp_1", 1);
  GunmanStep(kSlotOne, self, other);
  return result;
}

GAME_BINDER(scr_sharp_1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sharp_2, 1) {
  BDL_SCRIPT("bdl_Script_scr_sharp_2", 1);
  GunmanStep(kSlotTwo, self, other);
  return result;
}

GAME_BINDER(scr_sharp_2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sharp_3, 1) {
  BDL_SCRIPT("bdl_Script_scr_sharp_3", 1);
  GunmanStep(kSlotThree, self, other);
  return result;
}

GAME_BINDER(scr_sharp_3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sharp_4, 1) {
  BDL_SCRIPT("bdl_Script_scr_sharp_4", 1);
  GunmanStep(kSlotFour, self, other);
  return result;
}

GAME_BINDER(scr_sharp_4)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sharp_forall, 1) {
  BDL_SCRIPT("bdl_Script_scr_sharp_forall", 1);
  GunmanStep(kForall, self, other);
  return result;
}

GAME_BINDER(scr_sharp_forall)
