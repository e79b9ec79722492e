#include "runtime/net/rollback_services.h"

RollbackState& Rollback_State() {
  static RollbackState s;
  return s;
}
