// The read-only rollback builtin variables over the rollback session state.
#include "runtime/net/rollback_services.h"

#include "runtime/code/variable_conventions.h"
#include "runtime/core/builtin_variables.h"

namespace {
using namespace bv;
bool GV_CurrentFrame(CInstance*, int32_t, RValue* out) { return Real(out, Rollback_State().currentFrame); }
bool GV_ConfirmedFrame(CInstance*, int32_t, RValue* out) { return Real(out, Rollback_State().confirmedFrame); }
bool GV_EventId(CInstance*, int32_t, RValue* out) { return Real(out, Rollback_State().eventId); }
bool GV_EventParam(CInstance*, int32_t, RValue* out) { return Real(out, Rollback_State().eventParam); }
bool GV_GameRunning(CInstance*, int32_t, RValue* out) { return Real(out, Rollback_State().gameRunning ? 1 : 0); }
bool GV_ApiServer(CInstance*, int32_t, RValue* out) { return Text(out, Rollback_State().apiServer); }
}  // namespace

RollbackState& Rollback_State() {
  static RollbackState s;
  return s;
}

void RollbackVariables_Register() {
  BuiltinVariable_Register("rollback_current_frame", GV_CurrentFrame, nullptr);
  BuiltinVariable_Register("rollback_confirmed_frame", GV_ConfirmedFrame, nullptr);
  BuiltinVariable_Register("rollback_event_id", GV_EventId, nullptr);
  BuiltinVariable_Register("rollback_event_param", GV_EventParam, nullptr);
  BuiltinVariable_Register("rollback_game_running", GV_GameRunning, nullptr);
  BuiltinVariable_Register("rollback_api_server", GV_ApiServer, nullptr);
}
