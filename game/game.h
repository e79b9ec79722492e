// The game's face to the runner, the packer and the tests: the table of every game routine by
// name (the packer gives each its code index, its position in this table) and the resolution of
// the names the routines use.
#pragma once
#include <cstdint>

namespace game {

struct Routine {
  const char* name;
  void* routine;  // a script routine (TScriptRoutine) for bdl_Script_*/bdl_GlobalScript_*, else (self, other)
};

// Every routine of game/, sorted by name (the table is generated from the sources at build time).
const Routine* Routines(int32_t* count);

// Resolves every variable and builtin name the routines use against the loaded game. Variables
// always resolve (a new name gets a new id). Builtins the runtime does not register stay
// unresolved: `missing` (when given) receives their names, comma-separated, and a routine that
// calls one raises "<name>: no such builtin in this runtime". True when every builtin resolved.
bool ResolveNames(const char** missing);

}  // namespace game
