// What the downed body's scripts share: the input they read from the keyboard and a slot's pad,
// and the free step and moving test, which the kits that move like a downed body use too.
#pragma once
#include "game/scripts/player/player_control.h"

namespace game::downed {

// Held keys and pad inputs, read through the builtins (each call asks the device anew).
struct DownedInput {
  const bdl::Ctx& c;
  bool Key(double key) const { return bdl::Truth(c.Call(F::keyboard_check, bdl::Value(key))); }
  bool Held(const RValue& pad, double button) const {
    return bdl::Truth(c.Call(F::gamepad_button_check, pad, bdl::Value(button)));
  }
  bool Pressed(const RValue& pad, double button) const {
    return bdl::Truth(c.Call(F::gamepad_button_check_pressed, pad, bdl::Value(button)));
  }
  bdl::Value Axis(const RValue& pad, double axis) const { return c.Call(F::gamepad_axis_value, pad, bdl::Value(axis)); }
};

// Engine gamepad codes the downed body reads.
namespace pad {
constexpr double kShoot = 32769, kRun = 32770, kRevive = 32778, kUp = 32781, kDown = 32782, kLeft = 32783,
                 kRight = 32784, kAxisX = 32785, kAxisY = 32786;
}  // namespace pad

// Whether the instance stands elsewhere than at the start of the step.
inline bool MovedThisStep(CInstance* self) {
  return Own(self, V::x) > Own(self, V::xprevious) || Own(self, V::x) < Own(self, V::xprevious) ||
         Own(self, V::y) > Own(self, V::yprevious) || Own(self, V::y) < Own(self, V::yprevious);
}

// One step by `spd` up, down, left and right in that order, each held way recording `direction`:
// no walls, no room edges, diagonals not scaled, opposite ways cancelling.
inline void StepFree(CInstance* self, bool up, bool down, bool left, bool right) {
  const bdl::Value spd = My(self, V::spd);
  if (up) {
    SetOwn(self, V::y, Own(self, V::y) - spd);
    SetOwn(self, V::direction, 90.0);
  }
  if (down) {
    SetOwn(self, V::y, Own(self, V::y) + spd);
    SetOwn(self, V::direction, 270.0);
  }
  if (left) {
    SetOwn(self, V::direction, 180.0);
    SetOwn(self, V::x, Own(self, V::x) - spd);
  }
  if (right) {
    SetOwn(self, V::direction, 0.0);
    SetOwn(self, V::x, Own(self, V::x) + spd);
  }
}

}  // namespace game::downed
