// scr_sword1() ... scr_sword5(): one swing of the sword in hand (Wooden, Stone, Iron, Gold and
// Diamond), which differ only in the slash's damage and tint. The slash sound, then one slash hit
// area (sprite 580, standing still, two steps of life) facing the swinger and 32 px ahead of it
// along an axis direction (on the swinger for any other), and the swinger locked in its pose:
// `cause` 1 with `cooldown` and `delay` 30 - 3.5 x the faster-attack level, unbounded.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

namespace {

struct Sword {
  double damage, colour;
};
constexpr Sword kSwords[item::kSwords] = {
    {1, 4235519},   // orange
    {2, 8421504},   // grey
    {3, 12632256},  // silver
    {4, 65535},     // yellow
    {5, 8388736},   // purple
};

void Swing(CInstance* self, CInstance* other, const Sword& sword) {
  const bdl::Ctx c{self, other};
  c.Call(F::audio_play_sound, Sound(freeroam_asset::kSlashSound), bdl::Value(10.0), Bool(false));
  SetMy(self, V::i, CreateHere(self, other, freeroam_asset::kSwordHitbox));
  const bdl::Value slash = My(self, V::i);
  const bdl::Value facing = Own(self, V::direction);
  Set(self, other, slash, V::sprite_index, Sprite(freeroam_asset::kSlash));
  Set(self, other, slash, V::speed, 0.0);
  SetOn(self, other, slash, V::life, 2.0);
  SetOn(self, other, slash, V::damage, sword.damage);
  SetOn(self, other, slash, V::color, sword.colour);
  Set(self, other, slash, V::direction, facing);
  Set(self, other, slash, V::image_angle, facing);
  struct Ahead {
    double direction, dx, dy;
  } constexpr kAhead[] = {{0, 32, 0}, {180, -32, 0}, {90, 0, -32}, {270, 0, 32}};
  for (const Ahead& a : kAhead) {
    if (facing != a.direction) continue;
    if (a.dx != 0) Set(self, other, slash, V::x, Get(self, other, slash, V::x) + a.dx);
    if (a.dy != 0) Set(self, other, slash, V::y, Get(self, other, slash, V::y) + a.dy);
  }
  SetMy(self, V::cause, 1.0);
  const bdl::Value lock = 30.0 - 3.5 * GetGlobal(V::cooldown_bonus);
  SetMy(self, V::cooldown, lock);
  SetMy(self, V::delay, lock);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_sword1, 1) {
  BDL_SCRIPT("bdl_Script_scr_sword1", 1);
  Swing(self, other, kSwords[0]);
  return result;
}

GAME_BINDER(scr_sword1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sword2, 1) {
  BDL_SCRIPT("bdl_Script_scr_sword2", 1);
  Swing(self, other, kSwords[1]);
  return result;
}

GAME_BINDER(scr_sword2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sword3, 1) {
  BDL_SCRIPT("bdl_Script_scr_sword3", 1);
  Swing(self, other, kSwords[2]);
  return result;
}

GAME_BINDER(scr_sword3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sword4, 1) {
  BDL_SCRIPT("bdl_Script_scr_sword4", 1);
  Swing(self, other, kSwords[3]);
  return result;
}

GAME_BINDER(scr_sword4)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sword5, 1) {
  BDL_SCRIPT("bdl_Script_scr_sword5", 1);
  Swing(self, other, kSwords[4]);
  return result;
}

GAME_BINDER(scr_sword5)
