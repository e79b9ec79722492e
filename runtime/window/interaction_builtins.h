// The interaction family of builtins: message boxes and dialogs, the high-score builtins, text
// and file queries, the keyboard and mouse checks, key maps and the input clears, registered in
// the family's order. The dialogs and queries are the window's own routines; the high scores are
// the world's (runtime/world/instances/high_score.h), the checks and key maps the input
// devices' (runtime/input/key_mouse_builtins.h) and the direct keyboard and the clears the
// window builtins' (window_builtins.h): the family's order names each of them once. The
// virtual-keyboard and gesture-setting builtins are registered only with the newer data-file
// behaviour. Main thread only.
#pragma once
#include <vector>

#include "runtime/code/builtins.h"

// Sets the dialogs' caption to the game's display name, then registers the family.
void Interaction_RegisterBuiltins();
// The entries the family registers for the given behaviour, in order.
std::vector<const BuiltinFunctionEntry*> Interaction_Builtins(bool newerBehaviour);
