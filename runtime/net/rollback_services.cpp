#include "runtime/net/rollback_services.h"

bool g_RollbackActive = false;

RollbackState& Rollback_State() {
  static RollbackState s;
  return s;
}
