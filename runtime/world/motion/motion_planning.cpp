/*
 * Moves an instance toward a goal, or plans the way there as a path, by testing spots and taking
 * free ones. Each spot test goes through Motion_SpotFree, where a MotionFreeTest says what counts
 * as an obstacle. The path functions make their trial moves with the real instance, gather the
 * places in a PathWriter and rely on KeptPlace to put the instance back. The potential search
 * takes its limits from one shared settings object.
 */
#include "runtime/world/motion/motion_planning.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/core/game_resets.h"
#include "runtime/world/collision/collision_queries.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/paths/path.h"

namespace {

constexpr float kPi = 3.1415927f;

// The planner's path under construction: points gathered, written once.
struct PathWriter {
  CPath* path;
  std::vector<PathPoint> points;
  // Speed 100 is the neutral value: AdvancePath divides a point's speed by 100.
  void Add(float x, float y) { points.push_back({x, y, 100}); }
  // False, with the path as it was, without memory for its points.
  bool Write() { return path->SetStraightOpenPoints(points.data(), int32_t(points.size())); }
};

// The instance's position, put back (with its direction) when the scope ends.
struct KeptPlace {
  CInstance* inst;
  float x, y, direction;
  explicit KeptPlace(CInstance* in) : inst(in), x(in->x), y(in->y), direction(in->direction) {}
  // As a destructor this runs on each way out of a planner, after the return expression has
  // written the path.
  ~KeptPlace() {
    inst->SetPosition(x, y);
    inst->SetDirection(direction);
  }
};

float Distance(const CInstance* in, float x, float y) {
  return std::sqrt((x - in->x) * (x - in->x) + (y - in->y) * (y - in->y));
}

// Moves onto (x, y) facing it when that spot is free.
void MoveIfFree(CInstance* in, float x, float y, const MotionFreeTest& test) {
  if (!Motion_SpotFree(in, x, y, test)) return;
  // Worked out before the move; afterwards both points would be the same and the direction 0.
  in->SetDirection(Motion_PointDirection(in->x, in->y, x, y));
  in->SetPosition(x, y);
}

// Takes a step of s in direction a and returns true, or leaves the instance as it was and returns
// false.
bool TryDirection(CInstance* in, float a, float s, const MotionFreeTest& test) {
  const MotionPotentialSettings& p = Motion_PotentialSettings();
  float wanted = a, current = in->direction;
  // A direction restored from a save can be huge or infinite, where adding 360 changes nothing:
  // such a value is wrapped first (NaN and infinities become NaN, which the loops leave alone).
  for (float* v : {&wanted, &current})
    if (!(std::fabs(*v) < 1e6f)) *v = std::fmod(*v, 360.0f);
  while (wanted <= 0) wanted += 360;
  while (wanted >= 360) wanted -= 360;
  while (current < 0) current += 360;
  while (current >= 360) current -= 360;
  // The shorter way round: 350 and 10 are 340 apart, which becomes 20.
  float turn = std::fabs(wanted - current);
  if (turn > 180) turn = 360 - turn;
  if (turn > p.maxRotation) return false;
  const float r = a * kPi / 180;
  const float c = std::cos(r), sn = std::sin(r);
  // With s 4 and ahead 3 the spot 12 away must be free as well as the one 4 away, so the instance
  // turns off before it stands against an obstacle.
  if (!Motion_SpotFree(in, in->x + c * s * p.ahead, in->y - sn * s * p.ahead, test)) return false;
  const float nx = in->x + c * s, ny = in->y - sn * s;
  if (!Motion_SpotFree(in, nx, ny, test)) return false;
  in->SetDirection(a);
  in->SetPosition(nx, ny);
  return true;
}

// The direction search of a potential step (the goal is further than one step).
void SearchDirection(CInstance* in, float goalX, float goalY, float s, const MotionFreeTest& test) {
  const MotionPotentialSettings& p = Motion_PotentialSettings();
  const float g = Motion_PointDirection(in->x, in->y, goalX, goalY);
  // Fans out from the goal's direction: with a rotation step of 10 it tries g, g - 10, g + 10, g -
  // 20 and so on, and the first free one wins. The loop ends because the setter holds the step at
  // 1 or more.
  for (float m = 0; m < 180; m += p.rotationStep) {
    if (TryDirection(in, g - m, s, test) || TryDirection(in, g + m, s, test)) return;
  }
  // Turning on the spot brings other directions within maxRotation for the next search.
  if (p.onSpot) in->SetDirection(in->direction + p.maxRotation);
}

}  // namespace

bool Motion_SpotFree(CInstance* inst, float x, float y, const MotionFreeTest& test) {
  switch (test.kind) {
    case MotionFreeTest::kTarget: return !Collision_PlaceMeeting(inst, test.target, x, y);
    case MotionFreeTest::kAll: return Collision_PlaceEmpty(inst, x, y, TARGET_ALL);
    case MotionFreeTest::kSolid: break;
  }
  return Collision_PlaceFree(inst, x, y);
}

MotionPotentialSettings& Motion_PotentialSettings() {
  static MotionPotentialSettings settings;
  return settings;
}

namespace {
const GameReset kDefaultPotentialSteps("potential step settings",
                                       [] { Motion_PotentialSettings() = MotionPotentialSettings{}; });
}  // namespace

void Motion_SetPotentialSettings(float maxRotation, float rotationStep, float ahead, bool onSpot) {
  MotionPotentialSettings& p = Motion_PotentialSettings();
  // With 1.0f as first argument a NaN becomes 1 as well, since std::max returns the first when the
  // comparison fails.
  p.maxRotation = std::max(1.0f, maxRotation);
  p.rotationStep = std::max(1.0f, rotationStep);
  p.ahead = std::max(1.0f, ahead);
  p.onSpot = onSpot;
}

float Motion_PointDirection(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  if (dx == 0) return dy > 0 ? 270.0f : (dy < 0 ? 90.0f : 0.0f);
  // Flips the angle because y grows downward: from (0, 0) to (10, 10) atan2 gives 45 and the
  // result is 315.
  const float a = std::atan2(dy, dx) * 180.0f / kPi;
  return a <= 0 ? -a : 360.0f - a;
}

bool Motion_LinearStep(CInstance* in, float goalX, float goalY, float s, const MotionFreeTest& test) {
  if (in->x == goalX && in->y == goalY) return true;
  const float d = Distance(in, goalX, goalY);
  if (d <= s) {
    MoveIfFree(in, goalX, goalY, test);
    return true;
  }
  // From (0, 0) to (30, 40) with s 5, d is 50 and the step is (3, 4).
  MoveIfFree(in, in->x + (goalX - in->x) * s / d, in->y + (goalY - in->y) * s / d, test);
  return false;
}

bool Motion_PotentialStep(CInstance* in, float goalX, float goalY, float s, const MotionFreeTest& test) {
  if (in->x == goalX && in->y == goalY) return true;
  if (Distance(in, goalX, goalY) <= s) {
    MoveIfFree(in, goalX, goalY, test);
    return true;
  }
  SearchDirection(in, goalX, goalY, s, test);
  return false;
}

bool Motion_LinearPath(CInstance* in, CPath* path, float goalX, float goalY, float s, const MotionFreeTest& test) {
  if (!path || s <= 0) return false;
  KeptPlace kept(in);
  PathWriter out{path, {}};
  out.Add(in->x, in->y);
  bool reached = false;
  for (;;) {
    if (in->x == goalX && in->y == goalY) {
      reached = true;
      break;
    }
    // A blocked step would fail the same way each time, so an unmoved instance has to end the
    // loop.
    const float beforeX = in->x, beforeY = in->y;
    if (Motion_LinearStep(in, goalX, goalY, s, test)) {
      reached = true;
      break;
    }
    if (in->x == beforeX && in->y == beforeY) break;  // blocked
    out.Add(in->x, in->y);
  }
  if (reached) out.Add(goalX, goalY);
  // Write is called first, so the part of the way found is stored even when the goal was not
  // reached.
  return out.Write() && reached;
}

bool Motion_PotentialPath(CInstance* in, CPath* path, float goalX, float goalY, float s, float factor,
                          const MotionFreeTest& test) {
  if (!path || factor < 1 || s <= 0) return false;
  // Measured before the first move: a goal 100 away with factor 3 allows a length of 300.
  const float longest = Distance(in, goalX, goalY) * factor;
  KeptPlace kept(in);
  PathWriter out{path, {}};
  out.Add(in->x, in->y);
  int32_t stalled = 0;
  float previous = 0, length = 0;
  bool reached = false;
  for (;;) {
    if (in->x == goalX && in->y == goalY) {
      reached = true;
      break;
    }
    if (Distance(in, goalX, goalY) <= s) {
      MoveIfFree(in, goalX, goalY, test);
      reached = true;
      break;
    }
    SearchDirection(in, goalX, goalY, s, test);
    // Refers into the vector, so it must be used before Add, which may reallocate the points.
    const PathPoint& last = out.points.back();
    length += std::sqrt((in->x - last.x) * (in->x - last.x) + (in->y - last.y) * (in->y - last.y));
    out.Add(in->x, in->y);
    if (length > longest) break;
    if (length != previous) {
      stalled = 0;
    } else if (++stalled > 100) {
      break;
    }
    previous = length;
  }
  if (reached) out.Add(goalX, goalY);
  return out.Write() && reached;
}
