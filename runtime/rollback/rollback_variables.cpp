// The read-only rollback builtin variables over the rollback game's state.
#include <string>

#include "runtime/code/variable_conventions.h"
#include "runtime/rollback/rollback_builtins.h"
#include "runtime/rollback/rollback_runtime.h"

namespace {
using namespace bv;

// Whatever value out still owns is released before it is overwritten, and flags is cleared so that
// nothing of the earlier value's flags remains.
bool Int64(RValue* out, int64_t v) {
  RValue::FreeIfOwning(*out);
  out->ConstructFromInt64(v);
  out->flags = 0;
  return true;
}

bool GV_CurrentFrame(CInstance*, int32_t, RValue* out) { return Int64(out, Rollback_Runtime().currentFrame); }
bool GV_ConfirmedFrame(CInstance*, int32_t, RValue* out) {
  const RollbackRuntime& rt = Rollback_Runtime();
  // Without a session the answer is -1, the same as from a session that has no back end yet.
  return Int64(out, rt.session ? rt.session->ConfirmedFrame() : -1);
}
bool GV_EventId(CInstance*, int32_t, RValue* out) { return Int64(out, Rollback_Runtime().eventId); }
bool GV_EventParam(CInstance*, int32_t, RValue* out) {
  Rollback_GetEventParam(out);
  return true;
}
bool GV_GameRunning(CInstance*, int32_t, RValue* out) {
  RValue::FreeIfOwning(*out);
  out->ConstructFromBool(Rollback_Runtime().running);
  out->flags = 0;
  return true;
}
bool GV_ApiServer(CInstance*, int32_t, RValue* out) {
  const std::string env = Rollback_CommandLineValue("api_env");
  // A command-line api_env takes the place of the apiServer option; an argument with nothing after
  // its '=' comes back empty and so leaves the option in force. The scheme is put in front of
  // either one.
  return Text(out, ("https://" + (env.empty() ? Rollback_Runtime().apiServer : env)).c_str());
}

const BuiltinVariableDef kRollbackVariables[] = {
    {"rollback_current_frame", GV_CurrentFrame, nullptr},
    {"rollback_confirmed_frame", GV_ConfirmedFrame, nullptr},
    {"rollback_event_id", GV_EventId, nullptr},
    {"rollback_event_param", GV_EventParam, nullptr},
    {"rollback_game_running", GV_GameRunning, nullptr},
    {"rollback_api_server", GV_ApiServer, nullptr},
};
}  // namespace

BuiltinVariableTable Rollback_BuiltinVariables() { return BuiltinVariable_Table(kRollbackVariables); }
