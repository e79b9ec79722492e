// Calls into the code-execution layer that the language builtins make and that its contract
// headers do not declare yet. Until that layer is merged, lang_services.cpp gives weak
// definitions that behave as the runtime does while no method values exist: nothing is
// callable.
#pragma once
#include "runtime/core/value.h"

// A method value for argument i (the argument itself, or a temporary unbound method over a
// function index), or null after "%s :: argument %d is neither a method or a function".
RValue* Arg_GetCallable(RValue* args, int i, CInstance* self, CInstance* other);
// Calls a method value with the given self and other; returns 1 without calling when the value
// is not callable.
int Code_CallValue(CInstance* self, CInstance* other, RValue& result, RValue* method, int argc,
                   RValue* args);
