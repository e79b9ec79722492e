// Straight-line and potential-field motion planning: stepping the calling instance towards a goal,
// or computing a path (written into an existing path, straight and open, speed 100) that the
// instance would follow, with the instance put back where it was. Directions are in degrees,
// 0 right and 90 up (room y grows downwards), in single precision. Main thread only.
#pragma once
#include <cstdint>

class CInstance;
class CPath;

// Which instances block a spot: solid ones, any instance, or those of one target (-3 any).
struct MotionFreeTest {
  enum Kind : int32_t { kSolid, kAll, kTarget } kind = kSolid;
  int32_t target = -3;
  static MotionFreeTest CheckAll(bool all) { return {all ? kAll : kSolid, -3}; }
  static MotionFreeTest Object(int32_t obj) { return obj == -3 ? MotionFreeTest{kAll, -3} : MotionFreeTest{kTarget, obj}; }
};
// Whether the instance placed at (x, y) meets nothing the test names.
bool Motion_SpotFree(CInstance* inst, float x, float y, const MotionFreeTest& test);

// The potential-field settings (one global record).
struct MotionPotentialSettings {
  float maxRotation = 30;  // largest turn of one step
  float rotationStep = 10;  // angle between the candidate directions
  float ahead = 3;          // the spot this many steps ahead must be free too
  bool onSpot = true;       // when nothing works, turn by maxRotation
};
MotionPotentialSettings& Motion_PotentialSettings();
// mp_potential_settings: each angle and the look-ahead at least 1.
void Motion_SetPotentialSettings(float maxRotation, float rotationStep, float ahead, bool onSpot);

// The direction from one point to another.
float Motion_PointDirection(float x1, float y1, float x2, float y2);

// One step of at most s towards the goal when that spot is free; true when the goal was within
// the step (also when its spot was blocked) or already reached.
bool Motion_LinearStep(CInstance* inst, float goalX, float goalY, float s, const MotionFreeTest& test);
// One step around obstacles: the candidate directions nearest the goal's first, each within the
// maximum turn of the current direction, with the look-ahead spot and the step spot free.
bool Motion_PotentialStep(CInstance* inst, float goalX, float goalY, float s, const MotionFreeTest& test);
// The paths of those steps from the instance's position to the goal. False at once (path
// untouched) for a null path, s <= 0 or (potential) factor < 1; false with the points so far
// when blocked, longer than the straight distance x factor, or stalled.
bool Motion_LinearPath(CInstance* inst, CPath* path, float goalX, float goalY, float s, const MotionFreeTest& test);
bool Motion_PotentialPath(CInstance* inst, CPath* path, float goalX, float goalY, float s, float factor,
                          const MotionFreeTest& test);
