// The least of a rollback game that the world reads, kept below it: the current rollback frame
// (destroy frames of managed instances), the guards on creating and destroying managed
// instances, the restriction on changing managed objects, and whether a session runs. The game
// itself is runtime/rollback's.
#pragma once
#include <cstdint>

struct RollbackState {
  int32_t currentFrame = 0;
  // Raised while managed instances may not be destroyed (draw and destroy events before the
  // rollback start event).
  int32_t destroyGuard = 0;
  // Managed instances whose destruction waits for the rollback frame to be confirmed.
  int32_t pendingDestroyCount = 0;
};
RollbackState& Rollback_State();

// A rollback session runs (set by the rollback code): managed instances are then read-only to
// scripts and stay out of the collision tree.
extern bool g_RollbackActive;

// The rollback restriction: non-zero while the rollback layer forbids changes to managed objects
// (writes to their variables, instance_change), with the reason the messages give ("No error"
// while nothing forbids them). Raised and lowered by the rollback code around such spans.
extern int32_t g_ManagedReadOnlyDepth;
extern const char* g_ManagedReadOnlyReason;
