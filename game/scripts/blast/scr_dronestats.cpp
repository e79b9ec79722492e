// scr_dronestats1 ... scr_dronestats3(): a drone's statistics by type, loaded
// on its first step: health from the players' health upgrade, how close it
// keeps, how fast it flies and thrusts, how often and how far it fires, and how
// long it swells and dies.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

namespace {

struct DroneStats {
  double hpFactor, followdist, contimemax, maxspeed, maxcooldown, range, startuptime;
};
constexpr DroneStats kDroneTypes[3] = {
    {10, 140, 4, 7, 100, 300, 10},
    {5, 120, 3, 3, 120, 600, 20},
    {7.5, 60, 4, 10, 30, 100, 10},
};

void LoadDroneStats(CInstance* self, CInstance* other, const DroneStats& s) {
  SetMy(self, V::maxhp, GetGlobal(V::global_maxhp) * s.hpFactor);
  SetMy(self, V::hp, My(self, V::maxhp));
  SetMy(self, V::maxlife, 1200.0);
  SetMy(self, V::life, My(self, V::maxlife));
  SetMy(self, V::followdist, s.followdist);
  SetMy(self, V::offsetx, BlIrandomRange(self, other, -5.0, 5.0));
  SetMy(self, V::offsety, BlIrandomRange(self, other, -5.0, 5.0));
  SetMy(self, V::damage, 1.0);
  SetMy(self, V::contimemax, s.contimemax);
  SetMy(self, V::contime, 0.0);
  SetMy(self, V::maxspeed, s.maxspeed);
  SetMy(self, V::maxcooldown, s.maxcooldown);
  SetMy(self, V::cooldown, My(self, V::maxcooldown));
  SetMy(self, V::range, s.range);
  SetMy(self, V::startuptime, s.startuptime);
  SetMy(self, V::dietime, 60.0);
  SetMy(self, V::forcetime, 0.0);
  SetOwn(self, V::image_speed, 0.25);
  SetOwn(self, V::image_xscale, 1.0);
  SetOwn(self, V::image_yscale, 1.0);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_dronestats1, 1) {
  BDL_SCRIPT("bdl_Script_scr_dronestats1", 1);
  LoadDroneStats(self, other, kDroneTypes[0]);
  return result;
}

GAME_BINDER(scr_dronestats1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_dronestats2, 1) {
  BDL_SCRIPT("bdl_Script_scr_dronestats2", 1);
  LoadDroneStats(self, other, kDroneTypes[1]);
  return result;
}

GAME_BINDER(scr_dronestats2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_dronestats3, 1) {
  BDL_SCRIPT("bdl_Script_scr_dronestats3", 1);
  LoadDroneStats(self, other, kDroneTypes[2]);
  return result;
}

GAME_BINDER(scr_dronestats3)
