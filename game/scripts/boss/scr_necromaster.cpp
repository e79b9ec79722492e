// The Necro Master's step script and its chase. Each call counts the cooldown and the pause down
// and sets the chase limits from the phase; outside a pause it runs the blink cycle carried by
// `percent` (a blink beside the nearest player at 0, a glide along the blink curve while below 1,
// a chase while above 1, back to 0 at 2) and, once the cooldown is spent, the volley of the phase.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

namespace {

bdl::Value Curve(CInstance* self, CInstance* other, V channel) {
  const bdl::Ctx c{self, other};
  return c.Call(F::animcurve_channel_evaluate, My(self, channel), My(self, V::percent));
}

// The blink: to a point up to 128 px from the nearest player on each axis (two angles of their
// own), facing the player.
void Blink(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value p = enemy::Nearest(self, other, obj::kParent);
  const bdl::Value px = Get(self, other, p, V::x), py = Get(self, other, p, V::y);
  SetOwn(self, V::image_alpha, 0.0);
  const bdl::Value a = c.Call(F::degtorad, c.Call(F::irandom_range, bdl::Value(1.0), bdl::Value(360.0)));
  SetOwn(self, V::x, px + c.Call(F::cos, a) * 128.0);
  const bdl::Value b = c.Call(F::degtorad, c.Call(F::irandom_range, bdl::Value(1.0), bdl::Value(360.0)));
  SetOwn(self, V::y, py + c.Call(F::sin, b) * 128.0);
  SetOwn(self, V::direction, c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), px, py));
  SetMy(self, V::startX, px);
  SetMy(self, V::startY, py);
}

void BlinkCycle(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (My(self, V::percent) > 1.0) c.Run(bdl_Script_scr_necromove);
  if (enemy::Exists(self, other, obj::kParent) && My(self, V::percent) == 0.0) Blink(self, other);
  const bdl::Value phase = My(self, V::phase);
  if (My(self, V::hp) <= My(self, V::maxhp) / 200.0)
    AddMy(self, V::percent, 1.0 / 240.0 + phase / 4.0);
  else
    AddMy(self, V::percent, 1.0 / (240.0 - phase / 4.0));
  if (My(self, V::percent) >= 2.0) {
    SetMy(self, V::percent, 0.0);
    SetMy(self, V::startX, Own(self, V::x));
    SetMy(self, V::startY, Own(self, V::y));
  }
  if (!bdl::Truth(My(self, V::phasing))) return;
  const bool gliding = My(self, V::percent) < 1.0;
  SetMy(self, V::position, Curve(self, other, V::curveAlpha));
  if (gliding) SetOwn(self, V::image_alpha, My(self, V::startAlpha) + My(self, V::position));
  SetMy(self, V::position, Curve(self, other, V::curveSpeed));
  if (gliding) SetOwn(self, V::speed, My(self, V::startSpeed) + My(self, V::position));
  SetMy(self, V::position, Curve(self, other, V::curveX));
  SetMy(self, V::position, Curve(self, other, V::curveY));
}

void Volley(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value phase = My(self, V::phase);
  if (phase == 1.0)
    for (int n = 0; n < 12; ++n) c.Run(bdl_Script_scr_necrolightning);
  if (phase == 2.0)
    c.Run(bdl_Script_scr_necroball, bdl::Value(720.0), bdl::Value(3.0), bdl::Value(10.0), bdl::Value(360.0),
          bdl::Value(20.0));
  if (phase == 3.0) c.Run(bdl_Script_scr_necrofire, bdl::Value(180.0));
  if (phase == 4.0) {
    for (int n = 0; n < 6; ++n) c.Run(bdl_Script_scr_necrolightning);
    c.Run(bdl_Script_scr_necrofire, bdl::Value(180.0));
    c.Run(bdl_Script_scr_necroball, bdl::Value(1500.0), bdl::Value(0.05), bdl::Value(10.0), bdl::Value(280.0),
          bdl::Value(8.0));
  }
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_necromaster, 1) {
  BDL_SCRIPT("bdl_Script_scr_necromaster", 1);
  SubMy(self, V::cooldown, 1.0);
  SubMy(self, V::invtime, 1.0);
  BDL_LINE(2);
  SetMy(self, V::topspeed, 1.0 + My(self, V::phase) * 0.5);
  SetMy(self, V::acceleration, My(self, V::topspeed) / 60.0);
  SetMy(self, V::followdist, 60.0);
  SetMy(self, V::damage, 1.0 + My(self, V::phase) * GetGlobal(V::difficulty) / 3.0);
  BDL_LINE(3);
  if (My(self, V::invtime) > 0.0) return result;
  BDL_LINE(4);
  SubMy(self, V::mcd, 1.0);
  if (My(self, V::mcd) <= 0.0) BlinkCycle(self, other);
  BDL_LINE(5);
  const bdl::Value phase = My(self, V::phase);
  if (phase == 1.0 || phase == 2.0 || phase == 3.0 || phase == 4.0) {
    SetMy(self, V::sprite, Sprite(boss_asset::kNecroActive));
    SetMy(self, V::active, true);
  }
  BDL_LINE(6);
  if (My(self, V::cooldown) <= 0.0) Volley(self, other);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_necromove, 1) {
  BDL_SCRIPT("bdl_Script_scr_necromove", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value acceleration = My(self, V::acceleration);
  auto brake = [&] {
    SetOwn(self, V::speed, Own(self, V::speed) - acceleration);
    if (Own(self, V::speed) <= 0.0) SetOwn(self, V::speed, 0.0);
  };
  if (!enemy::Exists(self, other, obj::kParent)) {
    brake();
    return result;
  }
  BDL_LINE(2);
  SetMy(self, V::target, enemy::Nearest(self, other, obj::kParent));
  const bdl::Value target = My(self, V::target);
  if (c.Call(F::distance_to_object, target) >= My(self, V::followdist)) {
    SetOwn(self, V::speed, Own(self, V::speed) + acceleration);
    if (Own(self, V::speed) >= My(self, V::topspeed)) SetOwn(self, V::speed, My(self, V::topspeed));
  } else {
    brake();
  }
  BDL_LINE(3);
  SetOwn(self, V::direction,
         c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x),
                Get(self, other, target, V::y)));
  return result;
}

// While the boss is in a pause, its health is held at the threshold of its phase.
BDL_DIRECT_SCRIPT(bdl_Script_scr_spherehealth, 1) {
  BDL_SCRIPT("bdl_Script_scr_spherehealth", 1);
  if (!(My(self, V::invtime) > 0.0)) return result;
  const bdl::Value phase = My(self, V::phase), maxhp = My(self, V::maxhp);
  if (phase == 0.0 || phase == 1.0) SetMy(self, V::hp, maxhp);
  if (phase == 2.0) SetMy(self, V::hp, maxhp - maxhp / 4.0);
  if (phase == 3.0) SetMy(self, V::hp, maxhp - maxhp / 2.0);
  if (phase == 4.0) SetMy(self, V::hp, maxhp / 4.0);
  return result;
}

GAME_BINDER(scr_necromaster)
GAME_BINDER(scr_necromove)
GAME_BINDER(scr_spherehealth)
