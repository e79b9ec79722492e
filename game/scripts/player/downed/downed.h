// What the downed body's scripts share: the input they read from the keyboard and a slot's pad.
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

}  // namespace game::downed
