// Numbers the skeleton code shares: the angle constants of the kit and of the states' turns, and
// the wrap of frame positions into an animation's length.
#pragma once
#include <cmath>

namespace skel {
constexpr float kDegRad = 3.14159265358979f / 180.0f;
}  // namespace skel

// Bounds, bone states and drawing turn by the instance's angle with pi at this precision.
constexpr double kSkeletonPi = 3.1415927410125732;

// wrap(a, b): a when b <= 0 or 0 <= a < b, else the non-negative remainder of a by b.
inline double Skeleton_Wrap(double a, double b) {
  if (b <= 0 || (a >= 0 && a < b)) return a;
  double r = std::fmod(a, b);
  if (r < 0) r += b;
  return r;
}
