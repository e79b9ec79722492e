// scr_arrow_arked: one volley of the archer's bow, five arrows from the archer,
// each with its own spread; the charge level makes them faster and flatter.
// Straight up or down the arrows get a drawn launch speed and a wider heading
// instead of an arc. scr_arrow1: one straight fast arrow. Both leave the last
// arrow in `bullet` and its spread in `randoms`, and hold the archer in the
// shot pose.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kPlayerArrowObject = 49;

// A new arrow at the archer in `bullet`, with a fresh spread in `randoms`.
bdl::Value ArrowLoose(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  bdl::Value made = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kPlayerArrowObject));
  SetMy(self, V::bullet, made);
  const bdl::Value first = c.Call(F::random, bdl::Value(6.0));
  const bdl::Value second = c.Call(F::random, bdl::Value(6.0));
  SetMy(self, V::randoms, first - second);
  return My(self, V::bullet);
}

void ArrowShotPose(CInstance* self) {
  SetMy(self, V::cause, 1.0);
  SetMy(self, V::cooldown, 40.0 - GetGlobal(V::cooldown_bonus) * 3.0);
  SetMy(self, V::delay, 5.0);
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_arrow_arked, 1) {
  BDL_SCRIPT("bdl_Script_scr_arrow_arked", 1);
  const bdl::Ctx c{self, other};
  for (int n = 0; n < 5; ++n) {
    const bdl::Value arrow = ArrowLoose(self, other);
    const bdl::Value randoms = My(self, V::randoms), level = My(self, V::chargelvl);
    const bdl::Value direction = Own(self, V::direction);
    Set(self, other, arrow, V::direction, direction + randoms);
    SetOn(self, other, arrow, V::maxspeed, bdl::Add(6.0, bdl::Mul(level, 0.25)));
    SetOn(self, other, arrow, V::grav, bdl::Sub(4.0, bdl::Mul(level, 0.2)) + randoms * 0.25);
    Set(self, other, arrow, V::speed, GetOn(self, other, arrow, V::maxspeed));
    Set(self, other, arrow, V::image_angle, direction + randoms);
    SetOn(self, other, arrow, V::playerid, My(self, V::playerid));
    SetOn(self, other, arrow, V::dfdir, direction);
    if (direction == 90.0 || direction == 270.0) {
      const bdl::Value launch = c.Call(F::irandom_range, bdl::Value(5.0), bdl::Value(7.0));
      SetOn(self, other, arrow, V::maxspeed, launch + bdl::Mul(level, 0.25));
      Set(self, other, arrow, V::speed, GetOn(self, other, arrow, V::maxspeed));
      const bdl::Value turn = c.Call(F::irandom_range, bdl::Value(-10.0), bdl::Value(10.0));
      Set(self, other, arrow, V::direction, Get(self, other, arrow, V::direction) + turn);
    }
    ArrowShotPose(self);
  }
  return result;
}

GAME_BINDER(scr_arrow_arked)

BDL_DIRECT_SCRIPT(bdl_Script_scr_arrow1, 1) {
  BDL_SCRIPT("bdl_Script_scr_arrow1", 1);
  const bdl::Value arrow = ArrowLoose(self, other);
  const bdl::Value heading = Own(self, V::direction) + My(self, V::randoms);
  Set(self, other, arrow, V::direction, heading);
  Set(self, other, arrow, V::speed, 13.0);
  SetOn(self, other, arrow, V::damage, GetGlobal(V::gunlvl));
  Set(self, other, arrow, V::image_angle, heading);
  SetOn(self, other, arrow, V::playerid, My(self, V::playerid));
  ArrowShotPose(self);
  return result;
}

GAME_BINDER(scr_arrow1)
