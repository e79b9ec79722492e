// Binding of the GIF recording builtins to runtime/graphics/gif/gif_recording.h.
#include "runtime/graphics/gif/gif_builtins.h"

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/core/error_report.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/graphics/gif/gif_recording.h"
#include "runtime/graphics/surfaces/surface.h"

namespace {
using Args = RValue*;

// (width, height [, background colour])
void F_GifOpen(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  // The failure value is stored before any argument is read, so each early return below already
  // answers -1.
  result.SetReal(-1);
  if (argc < 2) {
    Error_Report("gif_open: must specify dimensions for gif");
    return;
  }
  const int32_t width = TdGI32(args, 0), height = TdGI32(args, 1);
  // An omitted colour is told apart from colour 0 by this flag, because Gif_Open uses palette
  // index 0 without a colour but looks up the nearest band when one is given.
  const bool background = argc > 2;
  const uint32_t colour = background ? uint32_t(TdGI32(args, 2)) : 0;
  result.SetReal(Gif_Open(width, height, background, colour));
}

bool SurfaceExists(int32_t id) { return Surface_Exists(id); }

// (gif, surface, delay [, x, y [, quantisation]])
void F_GifAddSurface(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  result.SetReal(-1);
  const int32_t gif = TdGI32(args, 0);
  const int32_t surface = Arg_GetAssetIndexChecked(args, 1, REFTYPE_SURFACE, SurfaceExists, true);
  const int32_t delay = TdGI32(args, 2);
  // The position counts only as a pair: with four arguments the lone x is ignored and the region
  // starts at (0, 0).
  const int32_t x = argc >= 5 ? TdGI32(args, 3) : 0, y = argc >= 5 ? TdGI32(args, 4) : 0;
  // The default 2 is neither 0, 1 nor 3, so Gif_AddSurface samples one pixel in ten.
  const int32_t quantisation = argc >= 6 ? TdGI32(args, 5) : 2;
  result.SetReal(Gif_AddSurface(gif, surface, delay, x, y, quantisation));
}

void F_GifSave(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(-1);
  const int32_t gif = TdGI32(args, 0);
  result.SetReal(Gif_Save(gif, TdGS(args, 1)));
}

void F_GifSaveBuffer(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(-1);
  const int32_t buffer = Gif_SaveBuffer(TdGI32(args, 0));
  // For an unknown recording the -1 stored above stays as a plain number.
  if (buffer < 0) return;
  // The result is released before it is overwritten, and it then holds a typed buffer reference
  // instead of a real.
  RValue::FreeIfOwning(result);
  result.ConstructRefTyped(buffer, kBufferRefType);
  result.flags = 0;
}

const BuiltinFunctionEntry kGifBuiltins[] = {
    {"gif_add_surface", F_GifAddSurface, 3},
    {"gif_save", F_GifSave, 2},
    {"gif_save_buffer", F_GifSaveBuffer, 1},
    {"gif_open", F_GifOpen, -1},
};
}  // namespace

void Gif_RegisterBuiltins() { BuiltinFunction_RegisterTable(BuiltinTable_Of(kGifBuiltins)); }
