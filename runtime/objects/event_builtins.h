// The event and alarm builtins of instances: alarm_get and alarm_set on the calling instance.
#pragma once
#include "runtime/code/builtins.h"

BuiltinTable Event_Builtins();
void Event_RegisterBuiltins();
