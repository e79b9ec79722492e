// The instance searches behind instance_nearest, instance_furthest and instance_number, and the
// random placement of move_random. The movement commands themselves are CInstance members
// (instance.h). Main thread only.
#pragma once
#include <cstdint>

class CInstance;

// The active instance of the target (-3 every instance of the room, an object index with its
// descendants) whose position is nearest to / furthest from (x, y), by squared distance in
// single precision; ties keep the first in list order. Null without a room and for any other
// target. Instances waiting for an object change or for activation are not considered.
CInstance* Instance_NearestTo(float x, float y, int32_t target);
CInstance* Instance_FurthestFrom(float x, float y, int32_t target);
// The active instances of a target: -3 the room's; an instance id 1 or 0; an object index its
// instances and its descendants', counting those that changed into it or wait for activation in
// this step. 0 without a room.
int32_t Instance_Count(int32_t target);
// Whether the target designates at least one active instance (Instance_Count(target) != 0).
bool Instance_AnyOf(int32_t target);
// Up to 100 random tries (snapped to the grid when hsnap / vsnap > 0) to find a place in the room
// where no solid instance is; the instance moves to the first one found. A range that is empty
// (a box as wide or as tall as the room) leaves the instance where it is.
void Instance_MoveRandom(CInstance* inst, int32_t hsnap, int32_t vsnap);
