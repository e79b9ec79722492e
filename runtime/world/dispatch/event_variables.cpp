// The builtin variables of the event being performed.
#include "runtime/code/variable_conventions.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance_variables.h"

namespace {
using namespace bv;

// Getters read Event_Context() at the moment of access, so the result follows whichever event is
// being performed then. The relative flag is turned into the number 1 or 0.
bool GV_ArgumentRelative(CInstance*, int32_t, RValue* out) { return Real(out, Event_Context().relative ? 1 : 0); }
bool GV_EventType(CInstance*, int32_t, RValue* out) { return Real(out, Event_Context().eventType); }
bool GV_EventNumber(CInstance*, int32_t, RValue* out) { return Real(out, Event_Context().eventNumber); }
bool GV_EventObject(CInstance*, int32_t, RValue* out) { return Real(out, Event_Context().eventObject); }
// Reports 0 whatever event is running; the context is not consulted.
bool GV_EventAction(CInstance*, int32_t, RValue* out) { return Real(out, 0); }

// Pairs a script name with its getter; the third slot is null in all five rows.
const BuiltinVariableDef kEventVariables[] = {
    {"argument_relative", GV_ArgumentRelative, nullptr},
    {"event_type", GV_EventType, nullptr},
    {"event_number", GV_EventNumber, nullptr},
    {"event_object", GV_EventObject, nullptr},
    {"event_action", GV_EventAction, nullptr},
};

}  // namespace

BuiltinVariableTable Event_BuiltinVariables() { return BuiltinVariable_Table(kEventVariables); }
