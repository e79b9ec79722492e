// The least of the rollback area that the builtin variables read: the session state behind the
// read-only rollback builtin variables. The managed-object guard lives with variable access
// (g_RollbackActive, g_ManagedReadOnlyDepth, g_ManagedReadOnlyReason).
#pragma once
#include <cstdint>

#include "runtime/code/builtin_variable_table.h"

struct RollbackState {
  int32_t currentFrame = 0;
  int32_t confirmedFrame = 0;
  int32_t eventId = -1;
  int32_t eventParam = -1;
  bool gameRunning = false;
  const char* apiServer = "";
};
RollbackState& Rollback_State();

// rollback_current_frame, rollback_confirmed_frame, rollback_event_id, rollback_event_param,
// rollback_game_running and rollback_api_server (read-only globals).
BuiltinVariableTable Rollback_BuiltinVariables();
