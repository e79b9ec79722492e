// What Rodez's and Rez's kits and the objects they throw share: builtin access
// on self, creation at a point, the random draws, the slot's controls, and the
// ring of shrapnel a blast throws out.
#pragma once
#include "game/common/access.h"
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

namespace game::blast {

namespace blast_asset {
constexpr int32_t kPlayerExplosion = 25, kEnemyExplosion = 24, kFirePatch = 46, kDrone = 61, kLandMine = 67,
                  kRocket = 79, kDemoBomb = 80, kShrapnel = 171, kDeadBody = 224;
constexpr int32_t kShrapnelSprite = 588, kMineSprite = 584;
constexpr int32_t kDetonationSound = 20, kExplosionSound = 27, kMineBeep = 29;
}  // namespace blast_asset

// Key codes and gamepad buttons of the kits.
namespace blast_control {
constexpr double kCtrl = 17, kSpace = 32, kZ = 90;
constexpr double kFace1 = 32769, kFace3 = 32771, kFace4 = 32772;
}  // namespace blast_control

// An instance of the object made at (x, y) through instance_create; its Create
// event has run.
inline bdl::Value BlCreateAt(CInstance* self, CInstance* other, const RValue& x, const RValue& y, int32_t object) {
  const bdl::Ctx c{self, other};
  return c.Run(bdl_Script_instance_create, x, y, Object(object));
}
inline bdl::Value BlCreateHere(CInstance* self, CInstance* other, int32_t object) {
  return BlCreateAt(self, other, Own(self, V::x), Own(self, V::y), object);
}

inline bdl::Value BlIrandom(CInstance* self, CInstance* other, double n) {
  const bdl::Ctx c{self, other};
  return c.Call(F::irandom, bdl::Value(n));
}
inline bdl::Value BlIrandomRange(CInstance* self, CInstance* other, double a, double b) {
  const bdl::Ctx c{self, other};
  return c.Call(F::irandom_range, bdl::Value(a), bdl::Value(b));
}
inline bdl::Value BlIrandomRange(CInstance* self, CInstance* other, const RValue& a, const RValue& b) {
  const bdl::Ctx c{self, other};
  return c.Call(F::irandom_range, a, b);
}

inline void BlHurtSound(CInstance* self, CInstance* other, int32_t sound) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_hurtsound, Sound(sound));
}
inline void BlShake(CInstance* self, CInstance* other, double intensity) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_uc_shake, bdl::Value(intensity));
}

// The controls: a key held, a gamepad button held or pressed on the pad in
// global `pad`.
inline bool BlKeyHeld(CInstance* self, CInstance* other, double key) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::keyboard_check, bdl::Value(key)));
}
inline bool BlPadHeld(CInstance* self, CInstance* other, V pad, double button) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::gamepad_button_check, GetGlobal(pad), bdl::Value(button)));
}
inline bool BlPadPressed(CInstance* self, CInstance* other, V pad, double button) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::gamepad_button_check_pressed, GetGlobal(pad), bdl::Value(button)));
}
// The gamepad of a slot (1 to 4).
inline V BlSlotPad(int slot) {
  static const V kPads[4] = {V::p1controller, V::p2controller, V::p3controller, V::p4controller};
  return kPads[slot - 1];
}

// The ring of shrapnel of a blast at self's position: 4 to 8 pieces evenly
// spaced from a random start direction (spacing is not wrapped), each with its
// own speed, frame and life. Draws, in order: the count, the start, then per
// piece its speed, frame and life.
inline void BlShrapnelRing(CInstance* self, CInstance* other) {
  SetMy(self, V::pieces, BlIrandomRange(self, other, 4.0, 8.0));
  SetMy(self, V::spacingMax, 360.0 / My(self, V::pieces));
  SetMy(self, V::spacing, BlIrandom(self, other, 360.0));
  const int32_t count = My(self, V::pieces).AsInt32();
  for (int32_t n = 0; n < count; ++n) {
    SetMy(self, V::f, BlCreateHere(self, other, blast_asset::kShrapnel));
    const bdl::Value f = My(self, V::f);
    Set(self, other, f, V::direction, My(self, V::spacing));
    Set(self, other, f, V::speed, BlIrandomRange(self, other, 5.0, 11.0));
    Set(self, other, f, V::sprite_index, Sprite(blast_asset::kShrapnelSprite));
    Set(self, other, f, V::image_index, BlIrandom(self, other, 5.0));
    Set(self, other, f, V::image_speed, 0.0);
    SetOn(self, other, f, V::spin, Get(self, other, f, V::speed) * 2.0);
    SetOn(self, other, f, V::life, BlIrandomRange(self, other, 25.0, 50.0));
    SetMy(self, V::spacing, My(self, V::spacing) + My(self, V::spacingMax));
  }
}

}  // namespace game::blast
