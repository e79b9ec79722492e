// Vavu & Ridudor's heaviest attacks.
// scr_cannonball(): the cannon, fired when its long wind-up runs out: one rolling cannonball from
// the pair's position, up to 2 degrees either side of the facing, homing, stronger with the attack
// level; the pair freeze for 15 steps.
// scr_sparrow_special(): the special, a rain of cannonballs dropped from 370 to 420 pixels above
// the pair onto a band 160 pixels wide around them, each falling at its own rate with a sideways
// drift; the bullet-pierce upgrade adds 15 balls a level to the 30. The pair keep moving.
// scr_sparrow_specialOLD(object, count): the older special, a fan of `count` shots of the object
// ahead, each with its own spread; nothing calls it.
#include <cmath>

#include "game/scripts/attacks/vavu_ridudor.h"

using namespace game;
using namespace game::pirate;

namespace {
// The count of a repeat: the whole part of a number, none for anything else (a missing argument).
double PirateCount(const RValue& count) {
  const bool number =
      count.kind == VALUE_REAL || count.kind == VALUE_INT32 || count.kind == VALUE_INT64 || count.kind == VALUE_BOOL;
  return number ? std::trunc(count.AsReal()) : 0.0;
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_cannonball, 1) {
  BDL_SCRIPT("bdl_Script_scr_cannonball", 1);
  const bdl::Value ball = PirateMake(self, other, Object(pirate_asset::kBigBullet));
  Set(self, other, ball, V::speed, 18.0);
  SetOn(self, other, ball, V::life, 60.0);
  SetOn(self, other, ball, V::damage, 5.0 + 0.75 * GetGlobal(V::gunlvl));
  SetOn(self, other, ball, V::home, Bool(true));
  const bdl::Value facing = Own(self, V::direction);
  Set(self, other, ball, V::direction, facing + PirateRange(self, other, -2, 2));
  Set(self, other, ball, V::image_angle, facing);
  SetOn(self, other, ball, V::grows, Bool(true));
  SetMy(self, V::cause, 1.0);
  SetMy(self, V::delay, 15.0);
  SetMy(self, V::cooldown, 30.0 - 1.5 * GetGlobal(V::cooldown_bonus));
  return result;
}

GAME_BINDER(scr_cannonball)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sparrow_special, 1) {
  BDL_SCRIPT("bdl_Script_scr_sparrow_special", 1);
  const double count = PirateCount(30.0 + 15.0 * GetGlobal(V::penlvl));
  // The draws of each ball in turn: x offset, height, fall rate, drift.
  for (double n = 0; n < count; ++n) {
    const bdl::Value ball = PirateMake(self, other, Object(pirate_asset::kCannonRain));
    Set(self, other, ball, V::x, Own(self, V::x) + PirateRange(self, other, -80, 80));
    Set(self, other, ball, V::y, Own(self, V::y) - 360.0 + PirateRange(self, other, -60, -10));
    SetOn(self, other, ball, V::maxlife, 600.0);
    SetOn(self, other, ball, V::life, GetOn(self, other, ball, V::maxlife));
    SetOn(self, other, ball, V::damage, 3.0 + 1.5 * GetGlobal(V::gunlvl));
    SetOn(self, other, ball, V::fallRate, bdl::Add(8.0, PirateRange(self, other, -2, 4)));
    SetOn(self, other, ball, V::sideRate, PirateRange(self, other, -3, 3));
  }
  SetMy(self, V::cooldown, 120.0);
  return result;
}

GAME_BINDER(scr_sparrow_special)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sparrow_specialOLD, 2) {
  BDL_SCRIPT("bdl_Script_scr_sparrow_specialOLD", 1);
  const RValue& object = bdl::Arg(argc, argv, 0);
  const double count = PirateCount(bdl::Arg(argc, argv, 1));
  for (double n = 0; n < count; ++n) {
    const bdl::Value shot = PirateMake(self, other, object);
    Set(self, other, shot, V::speed, 14.0);
    SetOn(self, other, shot, V::life, 60.0);
    SetOn(self, other, shot, V::damage, 1.0 + 0.25 * GetGlobal(V::gunlvl));
    SetOn(self, other, shot, V::home, Bool(true));
    SetOn(self, other, shot, V::collisiontimer, 30.0);
    const bdl::Value facing = Own(self, V::direction);
    Set(self, other, shot, V::direction, facing + PirateRange(self, other, -5, 5));
    Set(self, other, shot, V::image_angle, facing);
    SetMy(self, V::cause, 1.0);
    SetMy(self, V::delay, 20.0);
    SetMy(self, V::cooldown, 80.0 - 2.5 * GetGlobal(V::cooldown_bonus));
  }
  return result;
}

GAME_BINDER(scr_sparrow_specialOLD)
