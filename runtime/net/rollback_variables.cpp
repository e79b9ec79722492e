// The read-only rollback builtin variables over the rollback session state.
#include "runtime/code/variable_conventions.h"
#include "runtime/net/rollback_services.h"

namespace {
using namespace bv;
// The instance and index go unused here and in the getters below: the values belong to the one
// session, whichever instance asks.
bool GV_CurrentFrame(CInstance*, int32_t, RValue* out) { return Real(out, Rollback_State().currentFrame); }
bool GV_ConfirmedFrame(CInstance*, int32_t, RValue* out) { return Real(out, Rollback_State().confirmedFrame); }
bool GV_EventId(CInstance*, int32_t, RValue* out) { return Real(out, Rollback_State().eventId); }
bool GV_EventParam(CInstance*, int32_t, RValue* out) { return Real(out, Rollback_State().eventParam); }
// Reads the state's own field, not g_RollbackActive, and gives scripts the number 1 or 0.
bool GV_GameRunning(CInstance*, int32_t, RValue* out) { return Real(out, Rollback_State().gameRunning ? 1 : 0); }
bool GV_ApiServer(CInstance*, int32_t, RValue* out) { return Text(out, Rollback_State().apiServer); }

// The null in each row stands where a setter would go, which keeps these names read-only.
const BuiltinVariableDef kRollbackVariables[] = {
    {"rollback_current_frame", GV_CurrentFrame, nullptr},
    {"rollback_confirmed_frame", GV_ConfirmedFrame, nullptr},
    {"rollback_event_id", GV_EventId, nullptr},
    {"rollback_event_param", GV_EventParam, nullptr},
    {"rollback_game_running", GV_GameRunning, nullptr},
    {"rollback_api_server", GV_ApiServer, nullptr},
};
}  // namespace

// The array has static storage, so it stays valid for the whole run.
BuiltinVariableTable Rollback_BuiltinVariables() { return BuiltinVariable_Table(kRollbackVariables); }
