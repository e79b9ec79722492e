// The event builtins of instances (event_inherited, event_perform, event_perform_object,
// event_user, event_perform_async), registered from one table.
#pragma once

class CInstance;

// event_inherited as compiled event code calls it: the parent's handler of the running event on
// self, with other; nothing when the parent has none.
void Event_InheritedDirect(CInstance* self, CInstance* other);
void Event_RegisterBuiltins();
