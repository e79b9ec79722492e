// S. Ravu's sword attacks. scr_swordfighter_stab() ...
// scr_swordfighter_stab4(): the attack script of each slot. The counter
// (pressed, with stamina left) starts a spin, the attack (held) swings, the
// special (with a stored special) starts the sword storm; each runs on its own,
// in that order, and the last decides the pose and the lock. Slot one on the
// keyboard: Space held, Ctrl held, Z pressed; on a gamepad face 1 held, face 4
// and face 3 pressed, with the keys still counting; slots two to four read only
// their gamepad. scr_swordfighter_shot(): the swing, a slash 32 pixels ahead on
// the four main facings. scr_swordcounter(): the spin with its hitbox.
// scr_sword_sprites(): a sword object's picture by attack level.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kStabSlash = 88, kStabCounter = 68, kStabHitboxSprite = 580, kStabSwingPose = 439,
                  kStabSpecialPose = 435, kStabSound = 28;
constexpr double kStabSpace = 32, kStabCtrl = 17, kStabZ = 90, kStabFace1 = 32769, kStabFace3 = 32771,
                 kStabFace4 = 32772;

struct StabInputs {
  bool attack, special, counter;
};

bool StabKeyHeld(CInstance* self, CInstance* other, double key) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::keyboard_check, bdl::Value(key)));
}
bool StabKeyPressed(CInstance* self, CInstance* other, double key) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(key)));
}
StabInputs StabPad(CInstance* self, CInstance* other, V controller) {
  const bdl::Ctx c{self, other};
  const bdl::Value pad = GetGlobal(controller);
  return {bdl::Truth(c.Call(F::gamepad_button_check, pad, bdl::Value(kStabFace1))),
          bdl::Truth(c.Call(F::gamepad_button_check_pressed, pad, bdl::Value(kStabFace4))),
          bdl::Truth(c.Call(F::gamepad_button_check_pressed, pad, bdl::Value(kStabFace3)))};
}

bdl::Value StabCreate(CInstance* self, CInstance* other, int32_t object) {
  const bdl::Ctx c{self, other};
  bdl::Value made = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(object));
  SetMy(self, V::i, made);
  return My(self, V::i);
}

void StabAttack(CInstance* self, CInstance* other, const StabInputs& in) {
  const bdl::Ctx c{self, other};
  if (in.counter && My(self, V::stam) > 0.0) c.Run(bdl_Script_scr_swordcounter);
  if (in.attack) c.Run(bdl_Script_scr_swordfighter_shot);
  if (in.special && My(self, V::grenades) >= 1.0) {
    // the special is spent near its end, not here
    SetMy(self, V::spcountdown, 120.0);
    SetMy(self, V::cause, 2.0);
    SetOwn(self, V::image_speed, 0.0);
    SetOwn(self, V::sprite_index, Sprite(kStabSpecialPose));
    SetOwn(self, V::image_index, 2.0);
    SetMy(self, V::delay, My(self, V::spcountdown));
    SetMy(self, V::cooldown, My(self, V::spcountdown));
  }
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_swordfighter_stab, 1) {
  BDL_SCRIPT("bdl_Script_scr_swordfighter_stab", 1);
  StabInputs in;
  if (GetGlobal(V::p1keyboard) == 1.0) {
    in = {StabKeyHeld(self, other, kStabSpace), StabKeyHeld(self, other, kStabCtrl),
          StabKeyPressed(self, other, kStabZ)};
  } else {
    in = StabPad(self, other, V::p1controller);
    in.attack = in.attack || StabKeyHeld(self, other, kStabSpace);
    in.special = in.special || StabKeyHeld(self, other, kStabCtrl);
    in.counter = in.counter || StabKeyPressed(self, other, kStabZ);
  }
  StabAttack(self, other, in);
  return result;
}

GAME_BINDER(scr_swordfighter_stab)

BDL_DIRECT_SCRIPT(bdl_Script_scr_swordfighter_stab2, 1) {
  BDL_SCRIPT("bdl_Script_scr_swordfighter_stab2", 1);
  StabAttack(self, other, StabPad(self, other, V::p2controller));
  return result;
}

GAME_BINDER(scr_swordfighter_stab2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_swordfighter_stab3, 1) {
  BDL_SCRIPT("bdl_Script_scr_swordfighter_stab3", 1);
  StabAttack(self, other, StabPad(self, other, V::p3controller));
  return result;
}

GAME_BINDER(scr_swordfighter_stab3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_swordfighter_stab4, 1) {
  BDL_SCRIPT("bdl_Script_scr_swordfighter_stab4", 1);
  StabAttack(self, other, StabPad(self, other, V::p4controller));
  return result;
}

GAME_BINDER(scr_swordfighter_stab4)

BDL_DIRECT_SCRIPT(bdl_Script_scr_swordfighter_shot, 1) {
  BDL_SCRIPT("bdl_Script_scr_swordfighter_shot", 1);
  const bdl::Value slash = StabCreate(self, other, kStabSlash);
  Set(self, other, slash, V::sprite_index, Sprite(kStabHitboxSprite));
  Set(self, other, slash, V::speed, 0.0);
  SetOn(self, other, slash, V::life, 1.0);
  SetOn(self, other, slash, V::playerid, My(self, V::playerid));
  const bdl::Value facing = Own(self, V::direction);
  Set(self, other, slash, V::direction, facing);
  Set(self, other, slash, V::image_angle, facing);
  BDL_LINE(3);  // 32 pixels ahead on the four main facings only
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  if (facing == 0.0) Set(self, other, slash, V::x, x + 32.0);
  if (facing == 180.0) Set(self, other, slash, V::x, x - 32.0);
  if (facing == 90.0) Set(self, other, slash, V::y, bdl::Sub(y, 32.0));
  if (facing == 270.0) Set(self, other, slash, V::y, bdl::Add(y, 32.0));
  SetMy(self, V::cause, 1.0);
  const bdl::Value lock = 25.0 - 2.0 * GetGlobal(V::cooldown_bonus);
  SetMy(self, V::cooldown, lock);
  SetMy(self, V::delay, lock);
  SetMy(self, V::maxswingtime, My(self, V::delay) / 2.0);
  SetMy(self, V::swingtime, My(self, V::delay) / 2.0);
  return result;
}

GAME_BINDER(scr_swordfighter_shot)

BDL_DIRECT_SCRIPT(bdl_Script_scr_swordcounter, 1) {
  BDL_SCRIPT("bdl_Script_scr_swordcounter", 1);
  const bdl::Ctx c{self, other};
  c.Call(F::audio_play_sound, Sound(kStabSound), bdl::Value(10.0), Bool(false));
  const bdl::Value hitbox = StabCreate(self, other, kStabCounter);
  Set(self, other, hitbox, V::sprite_index, Sprite(kStabHitboxSprite));
  SetOn(self, other, hitbox, V::playerid, My(self, V::playerid));
  Set(self, other, hitbox, V::speed, 0.0);
  SetOn(self, other, hitbox, V::life, 120.0 - 3.5 * GetGlobal(V::cooldown_bonus));
  Set(self, other, hitbox, V::image_xscale, 1.65);
  Set(self, other, hitbox, V::image_yscale, 1.65);
  const bdl::Value facing = Own(self, V::direction);
  Set(self, other, hitbox, V::direction, facing);
  Set(self, other, hitbox, V::image_angle, facing);
  SetOwn(self, V::sprite_index, Sprite(kStabSwingPose));
  SetMy(self, V::cause, 3.0);
  SetMy(self, V::change, My(self, V::changespeed));
  SetMy(self, V::cooldown, 60.0);
  SetMy(self, V::delay, 60.0);
  return result;
}

GAME_BINDER(scr_swordcounter)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sword_sprites, 1) {
  BDL_SCRIPT("bdl_Script_scr_sword_sprites", 1);
  struct Band {
    double level;
    int32_t sprite;
  };
  static const Band kBands[] = {{1, 451}, {2, 451}, {3, 451}, {4, 452}, {5, 452},
                                {6, 453}, {7, 453}, {8, 454}, {9, 454}, {10, 455}};
  for (const Band& band : kBands)
    if (GetGlobal(V::gunlvl) == band.level) SetOwn(self, V::sprite_index, Sprite(band.sprite));
  return result;
}

GAME_BINDER(scr_sword_sprites)
