// The camera's easing helpers. uc_fixed_lerp(value, goal, amount) covers the share of the way that
// `amount` per sixtieth of a second gives over the Camera's time_factor, so easing runs the same
// at any frame rate. uc_wrap(value, low, high) brings a value into [low, high) by whole turns.
#include <cmath>

#include "game/scripts/camera_interface.h"

using namespace game;

// Without a Camera there is no step length to read: the step counts as one sixtieth of a second.
BDL_DIRECT_SCRIPT(bdl_Script_uc_fixed_lerp, 3) {
  BDL_SCRIPT("bdl_Script_uc_fixed_lerp", 1);
  const double value = bdl::Arg(argc, argv, 0).AsReal(), goal = bdl::Arg(argc, argv, 1).AsReal();
  const double amount = bdl::Arg(argc, argv, 2).AsReal();
  const double factor = cam::Exists(self, other) ? cam::Read(self, other, V::time_factor).AsReal() : 1.0;
  const double share = 1.0 - std::pow(1.0 - amount, factor);
  return bdl::Return(result, value + (goal - value) * share);
}
GAME_BINDER(uc_fixed_lerp)

// Bounds that leave no range (the lower not below the upper) would never bring a value into it:
// the value comes back unchanged.
BDL_DIRECT_SCRIPT(bdl_Script_uc_wrap, 3) {
  BDL_SCRIPT("bdl_Script_uc_wrap", 1);
  (void)self, (void)other;
  bdl::Value value = bdl::Arg(argc, argv, 0);
  const bdl::Value low = bdl::Arg(argc, argv, 1), high = bdl::Arg(argc, argv, 2);
  if (!(low < high)) return bdl::Return(result, value);
  const bdl::Value range = high - low;
  // Whole turns in one go first, so a far value costs no long loop; the loops then settle the
  // last turn with the runtime's comparisons.
  if (value.kind == VALUE_REAL && range.kind == VALUE_REAL && std::isfinite(value.val)) {
    const double turns = std::floor((value.val - low.AsReal()) / range.val);
    if (std::fabs(turns) > 1) value = value.val - (turns - std::copysign(1.0, turns)) * range.val;
  }
  while (value >= high) value = value - range;
  while (value < low) value = value + range;
  return bdl::Return(result, value);
}
GAME_BINDER(uc_wrap)
