// buffer_get_surface and buffer_set_surface: two places of the buffer family that the graphics
// area fills (Buffer_RegisterBuiltins takes this table).
#pragma once

#include "runtime/code/builtins.h"

BuiltinTable Surface_BufferBuiltins();
