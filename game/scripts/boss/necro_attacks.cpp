// The Necro Master's attacks. Three are warnings set up at the boss's position with a target point
// and a time: a lightning strike near the nearest player, a shadow ball on the boss's own spot and
// four fires at the boss's diagonal corners aimed at the nearest player. The fourth is the skull
// ring of a pause: phase + 2 skulls flying out 60 degrees apart.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

namespace {

// s = a new warning of the object at the boss's position.
bdl::Value NewWarning(CInstance* self, CInstance* other, int32_t object) {
  // Each call overwrites `s` on the boss, so the attacks keep the returned handle while they fill
  // in the warning.
  SetMy(self, V::s, enemy::CreateHere(self, other, object));
  return My(self, V::s);
}

void SetTime(CInstance* self, CInstance* other, const bdl::Value& warning, const bdl::Value& time) {
  SetOn(self, other, warning, V::queuetimemax, time);
  // Both fields must start equal: WarningDraw divides one by the other, and a ratio of 1 puts the
  // markers at their full spread.
  SetOn(self, other, warning, V::queuetime, GetOn(self, other, warning, V::queuetimemax));
}

bdl::Value Roll(CInstance* self, CInstance* other, double low, double high) {
  const bdl::Ctx c{self, other};
  // Both bounds can come up, and the result is a whole number: -20 to 20 has 41 outcomes.
  return c.Call(F::irandom_range, bdl::Value(low), bdl::Value(high));
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_necrolightning, 1) {
  BDL_SCRIPT("bdl_Script_scr_necrolightning", 1);
  const bdl::Value s = NewWarning(self, other, boss_asset::kQueueLightning);
  BDL_LINE(2);
  // The wait is 100 to 140 draws, rolled per warning, so the twelve strikes of a phase 1 volley do
  // not all land together.
  SetTime(self, other, s, Roll(self, other, -20, 20) + 120.0);
  BDL_LINE(3);
  // Without a player the target stays at the (0, 0) that WarningCreate gave it.
  if (enemy::Exists(self, other, obj::kParent)) {
    SetMy(self, V::i, enemy::Nearest(self, other, obj::kParent));
    const bdl::Value p = My(self, V::i);
    // Two separate rolls spread the target over a square reaching 120 px each way from the player.
    // The point is fixed now and does not follow later movement.
    SetOn(self, other, s, V::targetx, Get(self, other, p, V::x) + Roll(self, other, -120, 120));
    SetOn(self, other, s, V::targety, Get(self, other, p, V::y) + Roll(self, other, -120, 120));
  }
  BDL_LINE(4);
  SetMy(self, V::cause, 1.0);
  SetMy(self, V::cooldown, 180.0);
  return result;
}

// scr_necroball(maxlife, speedfactor, damage, cooldown, spin)
BDL_DIRECT_SCRIPT(bdl_Script_scr_necroball, 5) {
  BDL_SCRIPT("bdl_Script_scr_necroball", 1);
  const bdl::Value s = NewWarning(self, other, boss_asset::kQueueBall);
  BDL_LINE(2);
  SetTime(self, other, s, bdl::Value(180.0));
  // The boss's position is copied at the cast, so the ball's target stays put when the boss moves
  // on. No player is needed.
  SetOn(self, other, s, V::targetx, Own(self, V::x));
  SetOn(self, other, s, V::targety, Own(self, V::y));
  BDL_LINE(3);
  SetOn(self, other, s, V::spin, bdl::Arg(argc, argv, 4));
  SetOn(self, other, s, V::maxlife, bdl::Arg(argc, argv, 0));
  SetOn(self, other, s, V::speedfactor, bdl::Arg(argc, argv, 1));
  SetOn(self, other, s, V::damage, bdl::Arg(argc, argv, 2));
  BDL_LINE(4);
  SetMy(self, V::cause, 1.0);
  // Argument 3 goes to the boss, the other four to the warning. In a phase 4 volley this script
  // runs last, so its 280 replaces the 180 set by the lightning and the fire.
  SetMy(self, V::cooldown, bdl::Arg(argc, argv, 3));
  return result;
}

// scr_necrofire(cooldown)
BDL_DIRECT_SCRIPT(bdl_Script_scr_necrofire, 1) {
  BDL_SCRIPT("bdl_Script_scr_necrofire", 1);
  const bdl::Ctx c{self, other};
  static const double kCorner[4][2] = {{50, 50}, {50, -50}, {-50, 50}, {-50, -50}};
  for (int corner = 0; corner < 4; ++corner) {
    SetMy(self, V::i, double(corner));
    const bdl::Value s = NewWarning(self, other, boss_asset::kQueueFire);
    BDL_LINE(2);
    // All four warnings are created even without a player, but then they get neither a direction
    // nor a corner.
    if (enemy::Exists(self, other, obj::kParent)) {
      SetMy(self, V::a, enemy::Nearest(self, other, obj::kParent));
      const bdl::Value a = My(self, V::a);
      // The aim is taken from the boss's centre and not from the corner, so the four directions
      // are nearly parallel, each off by its own roll of up to 5 degrees.
      const bdl::Value aim =
          c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, a, V::x), Get(self, other, a, V::y));
      Set(self, other, s, V::direction, aim + Roll(self, other, -5, 5));
      SetOn(self, other, s, V::targetx, Own(self, V::x) + kCorner[corner][0]);
      SetOn(self, other, s, V::targety, Own(self, V::y) + kCorner[corner][1]);
    }
    BDL_LINE(3);
    // Each corner rolls its own wait of 25 to 35 draws.
    SetTime(self, other, s, Roll(self, other, -5, 5) + 30.0);
  }
  BDL_LINE(4);
  SetMy(self, V::cause, 1.0);
  SetMy(self, V::cooldown, bdl::Arg(argc, argv, 0));
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_shootnecroskull, 1) {
  BDL_SCRIPT("bdl_Script_scr_shootnecroskull", 1);
  const bdl::Ctx c{self, other};
  // One starting angle serves the whole ring; a roll per skull would break the even spacing.
  SetMy(self, V::randomstart, c.Call(F::irandom, bdl::Value(360.0)));
  c.Run(bdl_Script_scr_hurtsound, Sound(boss_asset::kSkullBurstSound));
  BDL_LINE(2);
  // The counter lives on the boss, so nothing called in the body may change `i`. Phase 2 runs i
  // from 0 to 3 for four skulls; phase 4 gives six, which close the circle.
  for (SetMy(self, V::i, 0.0); My(self, V::i) <= My(self, V::phase) + 1.0; AddMy(self, V::i, 1.0)) {
    SetMy(self, V::s, enemy::CreateHere(self, other, boss_asset::kNecroSkull));
    const bdl::Value s = My(self, V::s);
    Set(self, other, s, V::direction, My(self, V::randomstart) + My(self, V::i) * 60.0);
    SetOn(self, other, s, V::maxhp, My(self, V::phase) * 25.0);
    // maxhp must be set first, since hp copies it: 75 in phase 3.
    SetOn(self, other, s, V::hp, GetOn(self, other, s, V::maxhp));
    Set(self, other, s, V::speed, 2.0);
    SetOn(self, other, s, V::startuptimemax, 40.0);
    SetOn(self, other, s, V::startuptime, GetOn(self, other, s, V::startuptimemax));
  }
  BDL_LINE(3);
  SetMy(self, V::cause, 0.0);
  // scr_necromaster counts the cooldown down during a pause too, so a pause of 300 steps leaves
  // 500 before the next volley.
  SetMy(self, V::cooldown, 800.0);
  return result;
}

GAME_BINDER(scr_necrolightning)
GAME_BINDER(scr_necroball)
GAME_BINDER(scr_necrofire)
GAME_BINDER(scr_shootnecroskull)
