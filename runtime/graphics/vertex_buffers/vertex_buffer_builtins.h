// The vertex-buffer builtins (vertex_create_buffer ... vertex_update_buffer_from_vertex).
#pragma once

#include "runtime/code/builtins.h"

void VertexBuffer_RegisterBuiltins();
// Release mode: the element writers, vertex_submit and vertex_freeze are swapped for versions
// that skip the per-element format checks (elements are stored one after another in the order
// written). They still refuse a bad or frozen buffer and a buffer not begun, and never write
// past the buffer's data. Off puts the checked versions back.
void VertexBuffer_SetReleaseMode(bool on);
// buffer_create_from_vertex_buffer, its _ext form and buffer_copy_from_vertex_buffer: places of
// the buffer family that this area fills (Buffer_RegisterBuiltins takes the table).
BuiltinTable VertexBuffer_BufferBuiltins();
