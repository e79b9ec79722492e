// The game family of builtins that scripts use on instances: collision queries (collision_*,
// instance_place, instance_position, place_*, position_*), the movement commands (move_*), the
// instance searches (instance_nearest, instance_furthest, instance_number) and the geometry and
// distance builtins (point_in_*, rectangle_in_*, distance_to_*, place_snapped) and game_end, from
// one table.
#pragma once
#include "runtime/code/builtins.h"

BuiltinTable Game_Builtins();
void Game_RegisterBuiltins();
