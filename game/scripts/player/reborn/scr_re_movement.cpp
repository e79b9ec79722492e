// scr_re_movement(): the bomber's walk. Standing in water costs a quarter of its maximum health
// and throws a body of player one towards the room's centre, on every step of contact. Player
// one's arrows (or the stick of its pad when it does not play on the keyboard) then walk it by
// `dfspd` up, down, left and right in that order, each way only where neither a solid nor water
// lies; each held way turns it that way unless its pose holds the facing (cause 3). It walks only
// while not dashing, and every walk stands it upright.
#include "game/scripts/player/reborn/reborn.h"

using namespace game;
using namespace game::reborn;

namespace {

// One way of the walk: the offset it moves by and the direction it turns to.
struct BomberWay {
  double dx, dy, direction;
};
constexpr BomberWay kBomberWays[4] = {{0, -1, 90}, {0, 1, 270}, {-1, 0, 180}, {1, 0, 0}};

bool BomberBlocked(CInstance* self, CInstance* other, const bdl::Value& x, const bdl::Value& y) {
  const bdl::Ctx c{self, other};
  for (int32_t object : {reborn_asset::kSolid, reborn_asset::kWater})
    if (bdl::Truth(c.Call(F::place_meeting, x, y, Object(object)))) return true;
  return false;
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_re_movement, 1) {
  BDL_SCRIPT("bdl_Script_scr_re_movement", 1);
  const bdl::Ctx c{self, other};
  if (bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), Object(reborn_asset::kWater)))) {
    SubMy(self, V::hp, My(self, V::player_maxhp) / 4.0);
    SetMy(self, V::s, true);
    c.Run(bdl_Script_scr_hitplayer);
  }
  BDL_LINE(2);
  const downed::DownedInput in{c};
  bool held[4];  // up, down, left, right
  if (GetGlobal(V::p1keyboard) == 1.0) {
    held[0] = in.Key(38);
    held[1] = in.Key(40);
    held[2] = in.Key(37);
    held[3] = in.Key(39);
  } else {
    const bdl::Value padId = GetGlobal(V::p1controller);
    held[0] = in.Axis(padId, downed::pad::kAxisY) < 0.0;
    held[1] = in.Axis(padId, downed::pad::kAxisY) > 0.0;
    held[2] = in.Axis(padId, downed::pad::kAxisX) < 0.0;
    held[3] = in.Axis(padId, downed::pad::kAxisX) > 0.0;
  }
  BDL_LINE(3);
  SetMy(self, V::spd, My(self, V::dfspd));
  SubMy(self, V::dashtime, 1.0);
  SubMy(self, V::dashcooldown, 1.0);
  BDL_LINE(4);
  if (!(My(self, V::dashtime) <= 0.0)) return result;
  SetOwn(self, V::image_angle, 0.0);
  for (int way = 0; way < 4; ++way) {
    if (!held[way]) continue;
    const BomberWay& w = kBomberWays[way];
    if (My(self, V::cause) != 3.0) SetOwn(self, V::direction, w.direction);
    const bdl::Value spd = My(self, V::spd);
    const bdl::Value x = Own(self, V::x) + spd * w.dx, y = Own(self, V::y) + spd * w.dy;
    if (BomberBlocked(self, other, x, y)) continue;
    SetOwn(self, V::x, x);
    SetOwn(self, V::y, y);
  }
  return result;
}

GAME_BINDER(scr_re_movement)
