// scr_droneai, scr_droneai2, scr_droneai3(): a drone's step by type (they
// differ only in the fire script and the cooldown left after a shot). A drone
// swells once, halfway through dying; alive (its owner exists and it has
// health) it follows its owner while no enemy is in the room, else hunts the
// nearest enemy and fires when ready and in range, and is pulled home on its
// leash; without owner or health it smokes, shrinks and spins, then destroys
// itself. Every step it faces its flight, brakes once its thrust has run out,
// and trembles by a pixel.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

namespace {

bdl::Value DroneDistance(CInstance* self, CInstance* other, const RValue& to) {
  const bdl::Ctx c{self, other};
  return c.Call(F::distance_to_object, to);
}
// direction = from the drone's station point to the instance
void DroneSteer(CInstance* self, CInstance* other, const RValue& to) {
  const bdl::Ctx c{self, other};
  const bdl::Value sx = Own(self, V::x) + My(self, V::offsetx);
  const bdl::Value sy = Own(self, V::y) + My(self, V::offsety);
  SetOwn(self, V::direction,
         c.Call(F::point_direction, sx, sy, Get(self, other, to, V::x), Get(self, other, to, V::y)));
}
void DroneAccelerate(CInstance* self) {
  SetOwn(self, V::speed, Own(self, V::speed) + 0.5);
  if (Own(self, V::speed) >= My(self, V::maxspeed)) SetOwn(self, V::speed, My(self, V::maxspeed));
  SetMy(self, V::contime, My(self, V::contimemax));
}
void DroneDepthBelow(CInstance* self, CInstance* other, const RValue& of) {
  SetOwn(self, V::depth, Get(self, other, of, V::depth) - 100.0);
}

void DroneAlive(CInstance* self, CInstance* other, TScriptRoutine fire, double cooldownFactor) {
  const bdl::Ctx c{self, other};
  const bdl::Value target = My(self, V::target);
  const bdl::Value enemyObject = Object(obj::kEnemy);
  const bool enemies = bdl::Truth(c.Call(F::instance_exists, enemyObject));
  if (DroneDistance(self, other, target) >= My(self, V::followdist) && !enemies) {
    DroneSteer(self, other, target);
    DroneAccelerate(self);
    DroneDepthBelow(self, other, target);
  } else if (enemies) {
    const bdl::Value sx = Own(self, V::x) + My(self, V::offsetx);
    const bdl::Value sy = Own(self, V::y) + My(self, V::offsety);
    SetMy(self, V::enemy, c.Call(F::instance_nearest, sx, sy, enemyObject));
    const bdl::Value enemy = My(self, V::enemy);
    DroneSteer(self, other, enemy);
    DroneDepthBelow(self, other, enemy);
    if (DroneDistance(self, other, enemy) >= My(self, V::followdist)) DroneAccelerate(self);
    AddMy(self, V::cooldown, 1.0);
    if (My(self, V::cooldown) >= My(self, V::maxcooldown) && DroneDistance(self, other, enemy) <= My(self, V::range)) {
      c.Run(fire);
      SetMy(self, V::cooldown, cooldownFactor * GetGlobal(V::cooldown_bonus));
    }
  }
  // the leash
  if (DroneDistance(self, other, target) >= 4.0 * My(self, V::followdist))
    SetMy(self, V::forcetime, 120.0);
  else
    AddMy(self, V::forcetime, -1.0);
  if (My(self, V::forcetime) > 0.0) {
    DroneSteer(self, other, target);
    DroneAccelerate(self);
    DroneDepthBelow(self, other, target);
    if (bdl::LessEq(DroneDistance(self, other, target), 30.0)) SetOwn(self, V::speed, 0.0);
  }
}

void DroneDying(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (!(My(self, V::dietime) > 1.0)) {
    c.Call(F::instance_destroy);
    return;
  }
  const bdl::Value px = Own(self, V::x) + BlIrandomRange(self, other, -15.0, 15.0);
  const bdl::Value py = Own(self, V::y) + BlIrandomRange(self, other, -15.0, 15.0);
  c.Call(F::effect_create_above, bdl::Value(4.0), px, py, bdl::Value(0.1), bdl::Value(0.0));
  SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + (-0.005));
  SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + (-0.005));
  SetOwn(self, V::image_speed, Own(self, V::image_speed) + (-0.05));
  SetOwn(self, V::direction, BlIrandom(self, other, 360.0));
  AddMy(self, V::dietime, -1.0);
}

void DroneStep(CInstance* self, CInstance* other, TScriptRoutine fire, double cooldownFactor) {
  const bdl::Ctx c{self, other};
  if (My(self, V::startuptime) > 1.0 && My(self, V::dietime) == 30.0) {
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + 0.05);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + 0.05);
    SetOwn(self, V::image_speed, Own(self, V::image_speed) + 0.075);
    AddMy(self, V::startuptime, -1.0);
  } else if (bdl::Truth(c.Call(F::instance_exists, My(self, V::target))) && My(self, V::hp) > 0.0) {
    DroneAlive(self, other, fire, cooldownFactor);
  } else {
    DroneDying(self, other);
  }
  // every step
  SetOwn(self, V::image_angle, Own(self, V::direction) - 90.0);
  AddMy(self, V::contime, -1.0);
  if (My(self, V::contime) < 1.0) {
    SetOwn(self, V::speed, Own(self, V::speed) + (-0.5));
    if (Own(self, V::speed) <= 0.0) SetOwn(self, V::speed, 0.0);
  }
  if (My(self, V::hp) > My(self, V::maxhp)) SetMy(self, V::hp, My(self, V::maxhp));
  AddMy(self, V::inv, -1.0);
  const bdl::Value jx = BlIrandomRange(self, other, -1.0, 1.0);
  SetOwn(self, V::x, Own(self, V::x) + jx);
  const bdl::Value jy = BlIrandomRange(self, other, -1.0, 1.0);
  SetOwn(self, V::y, Own(self, V::y) + jy);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_droneai, 1) {
  BDL_SCRIPT("bdl_Script_scr_droneai", 1);
  DroneStep(self, other, bdl_Script_scr_gun10, 5.0);
  return result;
}

GAME_BINDER(scr_droneai)

BDL_DIRECT_SCRIPT(bdl_Script_scr_droneai2, 1) {
  BDL_SCRIPT("bdl_Script_scr_droneai2", 1);
  DroneStep(self, other, bdl_Script_scr_rocket8, 5.0);
  return result;
}

GAME_BINDER(scr_droneai2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_droneai3, 1) {
  BDL_SCRIPT("bdl_Script_scr_droneai3", 1);
  DroneStep(self, other, bdl_Script_scr_gun3, 2.5);
  return result;
}

GAME_BINDER(scr_droneai3)
