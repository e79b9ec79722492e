// The least of the rollback area that the builtin variables and the collision tree read: the
// session state behind the read-only rollback builtin variables, and whether a session runs.
// The rest of the managed-object guard lives with variable access (g_ManagedReadOnlyDepth,
// g_ManagedReadOnlyReason).
#pragma once
#include <cstdint>


struct RollbackState {
  int32_t currentFrame = 0;
  int32_t confirmedFrame = -1;
  int32_t eventId = -1;
  int32_t eventParam = -1;
  bool gameRunning = false;
  const char* apiServer = "";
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
