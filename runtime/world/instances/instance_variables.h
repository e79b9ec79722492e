// The instance and event builtin variables of the world (handed to the registry by the shell's start-up).
#pragma once

#include "runtime/code/builtin_variable_table.h"

// Fields of the instance given as self: position, motion, flags, identity, alarms, sprite and
// image, bounding box, path and timeline, the event's maps, sequence state.
BuiltinVariableTable Instance_BuiltinVariables();
// The event being performed: argument_relative, event_type, event_number, event_object,
// event_action.
BuiltinVariableTable Event_BuiltinVariables();
