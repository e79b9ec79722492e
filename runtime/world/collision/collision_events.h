// The collision phase of a step: every pair of overlapping instances whose objects have a
// collision event with each other gets the event (type 4, subtype = the other's object index) on
// both sides, and solid instances are sent back where they came from.
//
// Who is searched: the collision tree's candidate list (instances whose box changed, the second
// instance of a pair dispatched last step, precise animated instances). Each candidate is searched
// against the tree once; a pair is gathered once per step whichever of its two instances comes
// first (the step stamp in CInstance::collisionStamp). The precise test runs at dispatch, so an
// event may destroy or deactivate an instance of a later pair, which is then not dispatched.
//
// The phase runs only in rooms without a physics world. Main thread only, inside the step.
#pragma once
#include <cstdint>

class CInstance;

// Marks the objects taking part (object flag 0x8 on both sides of every collision event) and,
// when the game needs it (feature bit 57, managed or physics objects), builds the object-pair set.
// Runs when the per-event lists are built (Object_BuildEventLists).
void CreateColPairs();
// Empties the object-pair set (the per-event lists were freed).
void Collision_FreePairs();
// The object pairs joined by a collision event in either direction, in insertion order, as
// (larger object index << 32) | smaller index.
int32_t Collision_PairCount();
int64_t Collision_PairKey(int32_t i);

// The collision phase of the step ("HandleCollision").
void Collision_HandleEvents();
// One gathered pair: the precise test, then the events and the solid push-back.
void Collision_DispatchPair(CInstance* first, CInstance* second);
// The step stamp (raised by one at the end of each collision phase).
int32_t Collision_StepStamp();
