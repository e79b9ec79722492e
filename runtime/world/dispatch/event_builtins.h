// The event and alarm builtins of instances: alarm_get and alarm_set on the calling instance, and
// the builtins that perform object events by hand (event_inherited, event_perform,
// event_perform_object, event_user, event_perform_async), from one table.
#pragma once
#include "runtime/code/builtins.h"

class CInstance;

// event_inherited as compiled event code calls it: the parent's handler of the running event on
// self, with other; nothing when the parent has none.
void Event_InheritedDirect(CInstance* self, CInstance* other);

BuiltinTable Event_Builtins();
void Event_RegisterBuiltins();
