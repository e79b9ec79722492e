/*
 * Holds the rollback globals and the one shared state, built on first use.
 */
#include "runtime/net/rollback_services.h"

bool g_RollbackActive = false;
int32_t g_ManagedReadOnlyDepth = 0;
const char* g_ManagedReadOnlyReason = "No error";

RollbackState& Rollback_State() {
  static RollbackState s;
  return s;
}
