// The Sphere Boss's step script and its steering. Each call counts the attack timer, the pause,
// the laser's charge and its shots down and sets the steering limits and the contact damage from
// the phase. In a pause the boss stands stunned at full size; otherwise it steers (when its
// steering pause is over), rebounds from solids and fires the attack of its phase: an aimed bullet
// every 180 steps, a spike volley every 60, a charged 30-shot laser, or in phase 4 the cycle of
// bullet and orb, spikes and orb, laser, orb. scr_spheremove closes on the nearest player up to
// the phase's distance, brakes inside it, and backs off a solid it is about to touch.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

namespace {

constexpr double kChargeSteps = 40, kRecharge = 240, kPause = 50, kBounceRest = 10, kBounceReach = 2;

// One step of the laser, as phases 3 and 4 run it: the burst starts on the step the charge ends,
// fires a segment a step while shots are left, and ends (`onEnd`) on the step after its last
// shot; an attack timer run out charges again.
void LaserStep(CInstance* self, CInstance* other, bool phase4) {
  const bdl::Ctx c{self, other};
  if (My(self, V::windup) == 0.0) SetMy(self, V::loops, My(self, V::maxloops));
  if (My(self, V::loops) > 0.0) c.Run(bdl_Script_scr_sphere_lazer_shoot);
  if (My(self, V::loops) == 0.0) {
    if (phase4)
      AddMy(self, V::cycle, 1.0);
    else
      SetMy(self, V::delay, kPause);
  }
  if (My(self, V::cooldown) <= 0.0) {
    c.Run(bdl_Script_scr_charge_part);
    SetMy(self, V::windup, kChargeSteps);
    if (!phase4) SetMy(self, V::delay, kPause);
    SetMy(self, V::cooldown, kRecharge);
  }
}

// Phase 4's cycle: 1 bullet and orb, 2 spikes and orb, 3 the laser, 4 an orb and a longer wait.
void CycleStep(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (My(self, V::cooldown) <= 0.0) {
    const bdl::Value cycle = My(self, V::cycle);
    if (cycle == 1.0 || cycle == 2.0) {
      c.Run(cycle == 1.0 ? bdl_Script_scr_enemybullet : bdl_Script_scr_spike);
      AddMy(self, V::cycle, 1.0);
      c.Run(bdl_Script_scr_sphere_proj);
      return;
    }
    if (cycle == 4.0) {
      c.Run(bdl_Script_scr_sphere_proj);
      SetMy(self, V::cycle, 1.0);
      SetMy(self, V::cooldown, kRecharge);
      return;
    }
  }
  if (My(self, V::cycle) == 3.0) LaserStep(self, other, true);
}

void Brake(CInstance* self) {
  SetOwn(self, V::speed, Own(self, V::speed) - My(self, V::acceleration));
  if (Own(self, V::speed) <= 0.0) SetOwn(self, V::speed, 0.0);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_sphereboss, 1) {
  BDL_SCRIPT("bdl_Script_scr_sphereboss", 1);
  const bdl::Ctx c{self, other};
  for (V counter : {V::cooldown, V::invtime, V::windup, V::loops}) SubMy(self, counter, 1.0);
  BDL_LINE(2);
  const bdl::Value phase = My(self, V::phase);
  SetMy(self, V::topspeed, 1.0 + phase * 0.15);
  SetMy(self, V::acceleration, My(self, V::topspeed) / 60.0);
  SetMy(self, V::followdist, 125.0 - phase * 25.0);
  SetMy(self, V::damage, 10.0 + phase * GetGlobal(V::difficulty));
  if (phase == 1.0 || phase == 4.0) SetMy(self, V::followdist, 25.0);
  BDL_LINE(3);
  if (My(self, V::invtime) > 0.0) {
    SetOwn(self, V::image_xscale, 1.0);
    SetOwn(self, V::image_yscale, 1.0);
    SetMy(self, V::sprite, Sprite(boss_asset::kSphereStunned));
    SetOwn(self, V::speed, 0.0);
    return result;
  }
  BDL_LINE(4);
  SubMy(self, V::mcd, 1.0);
  if (My(self, V::mcd) <= 0.0) c.Run(bdl_Script_scr_spheremove);
  c.Call(F::move_bounce_solid, Bool(true));
  if (phase == 1.0 || phase == 2.0 || phase == 3.0 || phase == 4.0) {
    SetMy(self, V::sprite, Sprite(boss_asset::kSphereActive));
    SetMy(self, V::active, true);
  }
  BDL_LINE(5);
  if (phase == 1.0 && My(self, V::cooldown) <= 0.0) c.Run(bdl_Script_scr_enemybullet);
  if (phase == 2.0 && My(self, V::cooldown) <= 0.0) c.Run(bdl_Script_scr_spike);
  if (phase == 3.0) LaserStep(self, other, false);
  if (phase == 4.0) CycleStep(self, other);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_spheremove, 1) {
  BDL_SCRIPT("bdl_Script_scr_spheremove", 1);
  const bdl::Ctx c{self, other};
  if (enemy::Exists(self, other, obj::kParent)) {
    SetMy(self, V::target, enemy::Nearest(self, other, obj::kParent));
    const bdl::Value target = My(self, V::target);
    if (c.Call(F::distance_to_object, target) >= My(self, V::followdist)) {
      SetOwn(self, V::speed, Own(self, V::speed) + My(self, V::acceleration));
      if (Own(self, V::speed) >= My(self, V::topspeed)) SetOwn(self, V::speed, My(self, V::topspeed));
    } else {
      Brake(self);
    }
    SetOwn(self, V::direction, c.Call(F::point_direction, Own(self, V::x), Own(self, V::y),
                                      Get(self, other, target, V::x), Get(self, other, target, V::y)));
  } else {
    Brake(self);
  }
  BDL_LINE(2);
  if (!enemy::Exists(self, other, boss_asset::kSolid)) return result;
  SetMy(self, V::s, enemy::Nearest(self, other, boss_asset::kSolid));
  if (c.Call(F::distance_to_object, My(self, V::s)) <= kBounceReach) {
    SetMy(self, V::mcd, kBounceRest);
    SetOwn(self, V::speed, Own(self, V::speed) * -1.0);
    SetOwn(self, V::direction, Own(self, V::direction) + c.Call(F::irandom_range, bdl::Value(-15.0), bdl::Value(15.0)));
  }
  return result;
}

GAME_BINDER(scr_sphereboss)
GAME_BINDER(scr_spheremove)
