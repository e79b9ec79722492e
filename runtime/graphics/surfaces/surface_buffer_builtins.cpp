// buffer_get_surface (buffer, surface, offset) and buffer_set_surface (buffer, surface, offset).
#include "runtime/graphics/surfaces/surface_buffer_builtins.h"

#include "runtime/code/arguments.h"
#include "runtime/code/error.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/buffers/buffer_builtins.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/surfaces/surface_buffer.h"

namespace {

// The buffer and the surface of a call; false after the report of a bad one.
bool BufferAndSurface(RValue* args, IBuffer** buffer, int32_t* surface) {
  *buffer = Buffer_ArgBuffer(args, 0);
  // Nothing is stored in *surface on this path, so callers must return before using it.
  if (!*buffer) return false;
  *surface = Arg_GetAssetIndexChecked(args, 1, REFTYPE_SURFACE, nullptr, false);
  // Checked here so that a script gets an error, because the copy routines just return for a
  // missing surface.
  if (!Surface_Exists(*surface)) {
    Error_Report("surface does not exist %d", *surface);
    return false;
  }
  return true;
}

void F_BufferGetSurface(RValue&, CInstance*, CInstance*, int, RValue* args) {
  IBuffer* buffer;
  int32_t surface;
  if (!BufferAndSurface(args, &buffer, &surface)) return;
  // Surface_ReadIntoBuffer has no offset parameter and writes at the current position, so the
  // buffer is moved there first. The position stays changed after the call.
  buffer->Seek(0, TdGI32(args, 2));
  Surface_ReadIntoBuffer(surface, buffer);
}

void F_BufferSetSurface(RValue&, CInstance*, CInstance*, int, RValue* args) {
  IBuffer* buffer;
  int32_t surface;
  if (!BufferAndSurface(args, &buffer, &surface)) return;
  // Here the offset is passed on as an argument, with no Seek. A negative one is turned away by
  // Surface_WriteFromBuffer.
  Surface_WriteFromBuffer(surface, buffer, TdGI32(args, 2));
}

// The 3 is the argument count: the functions read args[0] to args[2] without checking how many
// were given.
const BuiltinFunctionEntry kSurfaceBufferBuiltins[] = {
    {"buffer_get_surface", F_BufferGetSurface, 3},
    {"buffer_set_surface", F_BufferSetSurface, 3},
};

}  // namespace

BuiltinTable Surface_BufferBuiltins() { return BuiltinTable_Of(kSurfaceBufferBuiltins); }
