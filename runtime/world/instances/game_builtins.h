// The game family of builtins, from one table in its registration order: movement commands and
// motion, paths, motion planning, collision queries, instance searches, creation, destruction and
// activation, room changes and game control, and the geometry tests. The routines live beside
// the engine code they bind (game_builtin_routines.h).
//
// The direct entries below are the same builtins for compiled game code, which calls them with
// typed arguments (no builtin table, no argument readers). Main thread only.
#pragma once
#include <cstdint>

#include "runtime/code/builtins.h"

BuiltinTable Game_Builtins();
void Game_RegisterBuiltins();

// game_end: the exit code (converted to a whole number) when given.
void Game_End(int argc, RValue* args);
void Game_Restart();
// instance_activate_object: -1 self, -2 other, -3 every deactivated instance, an instance id, or
// an object with its descendants.
void Game_InstanceActivateObject(CInstance* self, CInstance* other, int32_t target);
// instance_destroy: [target = self], [run the Destroy event = true].
void Game_InstanceDestroy(CInstance* self, CInstance* other, int argc, RValue* args);
// -1 / -2: 1 when self / other exists and is active; otherwise the count of the target's
// active instances (non-zero: one exists).
int32_t Game_InstanceExists(CInstance* self, CInstance* other, int32_t target);
void Game_MotionSet(CInstance* inst, float direction, float speed);
void Game_MoveSnap(CInstance* inst, float hsnap, float vsnap);
void Game_RoomGotoNext();
