// scr_dash(): one step of a dash: `spd` x 8 pixels (Doz: 40) along the axis `direction` names,
// with the variant of the class of slot `forp`; a wall at the destination ends the dash with a
// spark, 2 pixels back from it. A diagonal `direction` moves nothing.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {

constexpr V kSlotClasses[] = {V::p1char, V::p2char, V::p3char, V::p4char};

// The class of the slot the dash runs for; undefined for a slot outside 1-4 (no variant).
bdl::Value SlotClass(const RValue& forp) {
  for (int slot = 1; slot <= 4; ++slot)
    if (bdl::Equal(forp, double(slot))) return GetGlobal(kSlotClasses[slot - 1]);
  return bdl::Value();
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_dash, 1) {
  BDL_SCRIPT("bdl_Script_scr_dash", 1);
  const bdl::Ctx c{self, other};
  bdl::Value dist = My(self, V::spd) * 8.0;
  BDL_LINE(2);
  const bdl::Value forp = My(self, V::forp);
  const bdl::Value cls = SlotClass(forp);
  const bool quickStep = cls == cls::kDodize || (cls == cls::kQuest && forp == 1.0);
  if (quickStep) {
    SetMy(self, V::dashtime, My(self, V::dashtime) - 1.0);
    SetOwn(self, V::image_speed, 0.0);
  } else if (cls == 7.0) {  // S. Ravu leaves a short-lived copy behind
    bdl::Value copy = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(obj::kTrail));
    SetMy(self, V::v, copy);
    Set(self, other, copy, V::sprite_index, Sprite(spr::kPlayerStart));
    SetOn(self, other, copy, V::life, 2.0);
  } else if (cls == cls::kDoz) {
    SetMy(self, V::dashtime, My(self, V::dashtime) - 5.0);
    SetOwn(self, V::sprite_index, Sprite(spr::kPlayerStart));
    SetOwn(self, V::image_speed, 0.0);
    dist = bdl::Value(40.0);
  }
  BDL_LINE(3);
  SetMy(self, V::dashdir, Own(self, V::direction));
  BDL_LINE(4);
  struct Axis {
    double dashdir, dx, dy;
  } constexpr kAxes[] = {{90, 0, -1}, {270, 0, 1}, {180, -1, 0}, {0, 1, 0}};
  const bdl::Value dashdir = My(self, V::dashdir);
  for (const Axis& a : kAxes) {
    if (dashdir != a.dashdir) continue;
    SetOwn(self, V::direction, a.dashdir);
    const V along = a.dx != 0 ? V::x : V::y;
    const double sign = a.dx != 0 ? a.dx : a.dy;
    const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
    const bdl::Value probeX = x + dist * a.dx, probeY = y + dist * a.dy;
    if (bdl::Truth(c.Call(F::place_meeting, probeX, probeY, Object(obj::kSolid)))) {
      SetMy(self, V::spd, 0.0);
      SetOwn(self, along, Own(self, along) - 2.0 * sign);
      const bdl::Value sparkX = Own(self, V::x) + 4.0 * a.dx;
      const bdl::Value sparkY = Own(self, V::y) + 4.0 * a.dy;
      c.Call(F::effect_create_above, bdl::Value(effect::kSpark), sparkX, sparkY, bdl::Value(effect::kMedium),
             bdl::Value(effect::kYellow));
      SetMy(self, V::dashtime, 0.0);
    } else {
      SetOwn(self, along, a.dx != 0 ? probeX : probeY);
    }
    break;
  }
  return result;
}

GAME_BINDER(scr_dash)
