// The "3D.." builtin family: matrices and the flushes always; with the data file's newer
// behaviour also the matrix stack, the GPU state builtins and the lights.
#pragma once
#include "runtime/code/builtins.h"

// Registers the family in its order. With the newer behaviour it also makes the draw colour
// opaque white and sets the matrix stack's base to the identity.
void Graphics3D_RegisterBuiltins(bool newerBehaviour);

// The family's tables, in registration order.
BuiltinTable Graphics3D_MatrixBuiltins();       // matrix_get .. matrix_transform_vertex
BuiltinTable Graphics3D_FlushBuiltins();        // draw_texture_flush, draw_flush
BuiltinTable Graphics3D_MatrixStackBuiltins();  // newer behaviour only, as the three below
BuiltinTable Graphics3D_GpuStateBuiltins();     // setters, getters, push, pop, get and set state
BuiltinTable Graphics3D_LightBuiltins();
