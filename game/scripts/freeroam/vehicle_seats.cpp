// Getting into the free-roam vehicles.
//
// scr_car_check(): with left Alt held, or gamepad 0's face button 3 pressed this frame (whatever
// pad the player uses), the nearest car within 10 pixels (box to box) is taken: it is driven from
// then on. A player whose nearest car is driven is held busy for good (`delay` 11111111111), so it
// no longer moves or acts. With no car in the room nothing happens.
//
// The plane seat (TakeOrLeavePlaneSeat): on foot, the nearest plane with a seat free takes the
// player and starts its engine; seated, the player leaves the nearest plane (which stops its
// engine and frees a seat) and is on foot again, with or without a plane in the room.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;
namespace fa = game::freeroam::freeroam_asset;

BDL_DIRECT_SCRIPT(bdl_Script_scr_car_check, 1) {
  BDL_SCRIPT("bdl_Script_scr_car_check", 1);
  const bdl::Ctx c{self, other};
  const bool enter =
      bdl::Truth(c.Call(F::keyboard_check, bdl::Value(key::kLeftAlt))) ||
      bdl::Truth(c.Call(F::gamepad_button_check_pressed, bdl::Value(0.0), bdl::Value(gp::kFace3)));
  if (!Exists(self, other, fa::kCar)) return result;
  BDL_LINE(2);
  SetMy(self, V::target, Nearest(self, other, fa::kCar));
  const bdl::Value car = My(self, V::target);
  BDL_LINE(3);
  if (c.Call(F::distance_to_object, car) <= 10.0 && enter) SetOn(self, other, car, V::driving, Bool(true));
  BDL_LINE(4);
  if (bdl::Truth(GetOn(self, other, car, V::driving))) {
    bdl::Value forGood;
    forGood.ConstructFromInt64(11111111111LL);
    SetMy(self, V::delay, forGood);
  }
  return result;
}

GAME_BINDER(scr_car_check)

namespace game::freeroam {

void TakeOrLeavePlaneSeat(CInstance* self, CInstance* other) {
  const bool planes = Exists(self, other, fa::kPlane);
  if (!bdl::Truth(My(self, V::invehicle))) {
    if (!planes) return;
    SetMy(self, V::i, Nearest(self, other, fa::kPlane));
    const bdl::Value plane = My(self, V::i);
    if (!(GetOn(self, other, plane, V::occu) < GetOn(self, other, plane, V::maxoccu))) return;
    SetOn(self, other, plane, V::occu, GetOn(self, other, plane, V::occu) + 1.0);
    SetOn(self, other, plane, V::enginerunning, Bool(true));
    SetMy(self, V::invehicle, true);
    return;
  }
  if (planes) {
    SetMy(self, V::i, Nearest(self, other, fa::kPlane));
    const bdl::Value plane = My(self, V::i);
    SetOn(self, other, plane, V::occu, GetOn(self, other, plane, V::occu) - 1.0);
    SetOn(self, other, plane, V::enginerunning, Bool(false));
  }
  SetMy(self, V::invehicle, false);
}

}  // namespace game::freeroam
