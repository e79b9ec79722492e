// The surface, screen-capture, texture and tileset builtins over the surface table and the
// texture pages, and the decoder that turns one pixel of any surface format into a value.
#include <cmath>
#include <cstring>

#include "runtime/code/arguments.h"
#include "runtime/core/array.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/drawing/array_routines.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/drawing/drawing_builtins.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/images/image_decode.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/surfaces/texture_readback.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/sprites/background.h"
#include "runtime/world/cameras/view_mapping.h"

namespace {

// r is the result slot, a the arguments and argc their count. The two instance parameters stay
// unnamed because no handler here uses them.
#define SURF_FN(name) void name(RValue& r, CInstance*, CInstance*, int argc, RValue* a)

constexpr const char* kNoSurface = "Trying to use non-existing surface.";

int32_t SurfaceArg(RValue* a, int i) { return Arg_GetRef(a, i, REFTYPE_SURFACE, true); }

// The old value of r is released first, while its payload is still there; writing the id first
// would lose whatever r owned.
void SetRefSurface(RValue& r, int32_t id) {
  RValue::FreeIfOwning(r);
  r.flags = 0;
  r.ConstructRefTyped(id, REFTYPE_SURFACE);
}

// A texture argument: a page entry's page, or the number as a texture id.
int32_t TextureIdOf(int64_t handle, const TexturePageEntry** entry) {
  // TPE_FromHandle tells the two kinds of argument apart: when it gives null, the number itself is
  // cut to int32 and used as a texture id.
  const TexturePageEntry* e = TPE_FromHandle(handle);
  if (entry) *entry = e;
  return e ? e->page : int32_t(handle);
}

// Fills left, top, right and bottom as page fractions, then the target offset unscaled, then the
// share of the frame that the source covers. With texelWidth 1/256, sourceX 64, sourceWidth 32 and
// frameWidth 40, v[0] is 0.25, v[2] is 0.375 and v[6] is 0.8.
void EntryUVs(RValue& r, const TexturePageEntry* e) {
  // These defaults describe a whole, untrimmed texture. The script gets them when there is no
  // entry, its frame is empty (which would also divide by zero below) or its page can't be
  // acquired.
  double v[8] = {0, 0, 1, 1, 0, 0, 1, 1};
  if (e && e->frameWidth > 0 && e->frameHeight > 0) {
    if (TexturePage* page = Texture_Acquire(e->page)) {
      v[0] = double(e->sourceX) * page->texelWidth;
      v[1] = double(e->sourceY) * page->texelHeight;
      v[2] = double(e->sourceX + e->sourceWidth) * page->texelWidth;
      v[3] = double(e->sourceY + e->sourceHeight) * page->texelHeight;
      v[4] = e->targetX;
      v[5] = e->targetY;
      v[6] = double(e->sourceWidth) / double(e->frameWidth);
      v[7] = double(e->sourceHeight) / double(e->frameHeight);
    }
  }
  Array_CreateReals(r, 8, v);
}

// ---- surfaces ----

// A surface's pixels and depth live in the graphics device, outside the memory manager: what
// they take (a colour pixel and a depth word each) is charged to the allocation meter before the
// surface is made or resized, and a refused one is not.
bool ChargeSurfaceStorage(int32_t w, int32_t h, int32_t format) {
  // The operands are widened before multiplying, so a large size can't wrap in 32 bits. Callers
  // have already refused sizes below 1, which would turn into huge unsigned values here. A 100 x
  // 50 surface at 4 bytes per pixel is charged 100 * 50 * (4 + 4) = 40000 bytes.
  return MemoryManager_ChargeMeter(uint64_t(w) * uint64_t(h) * uint64_t(Surface_FormatBytesPerPixel(format) + 4));
}

SURF_FN(F_SurfaceCreate) {
  // Each early return leaves this real -1 as the result; only a call that reaches Surface_Create
  // gets a surface reference instead.
  r.SetReal(-1);
  const int32_t w = TdGI32(a, 0), h = TdGI32(a, 1);
  if (w <= 0 || h <= 0) {
    Error_Report("Can't create a surface with either a width or height with a value less than or equal to zero");
    return;
  }
  int32_t format = SURFACE_RGBA8UNORM;
  if (argc > 2) {
    format = TdGI32(a, 2);
    // Validity is asked before platform support, so the second query only sees valid formats;
    // F_SurfaceFormatIsSupported keeps the same order.
    if (!Surface_IsValidFormat(format)) {
      Error_Report("Surface can't be created with format %d\n", format);
      return;
    }
    if (!Surface_IsFormatSupported(format)) {
      Error_Report("Platform doesn't support surface created with format %d\n", format);
      return;
    }
  }
  if (!ChargeSurfaceStorage(w, h, format)) return;
  const int32_t id = Surface_Create(w, h, -1, format);
  // A failed bounded run (a debugger's watch) takes back what it made, unless the game names it.
  if (id >= 0)
    Metered_NoteCreated([](int64_t made) { Surface_Free(int32_t(made), false); }, id, MeteredName::Ref(REFTYPE_SURFACE, id));
  if (id >= 0 && Debug_NotificationsEnabled()) Debug_QueueMessage(4, "Create %ix%i surface (id %i)", w, h, id);
  SetRefSurface(r, id);
}
SURF_FN(F_SurfaceCreateExt) {
  (void)argc;
  (void)a;
  r.SetReal(-1);
  Error_Report("surface_create_ext() not supported");
}
SURF_FN(F_SurfaceFree) {
  (void)r;
  (void)argc;
  const int32_t id = SurfaceArg(a, 0);
  if (id < 0) return;
  if (Surface_IsTarget(id)) {
    Error_Report("Surface in use via surface_set_target(). It can not be freed until it has been removed from the "
                 "surface stack.");
    return;
  }
  Surface_Free(id, false);
  if (Debug_NotificationsEnabled()) Debug_QueueMessage(4, "Free surface (id %i)", id);
}
SURF_FN(F_SurfaceExists) {
  (void)argc;
  r.SetReal(Surface_Exists(SurfaceArg(a, 0)) ? 1 : 0);
}
SURF_FN(F_SurfaceResize) {
  (void)argc;
  r.SetReal(0);
  const int32_t id = SurfaceArg(a, 0), w = TdGI32(a, 1), h = TdGI32(a, 2);
  // Checked ahead of the application surface branch, so a pending size is also within 1 to 8192.
  if (w < 1 || w > 8192 || h < 1 || h > 8192) {
    Error_Report("Invalid surface dimensions");
    return;
  }
  // The application surface is only asked for the size, also before the first frame has made it
  // (the id is then SURFACE_NONE, as application_surface gives it): the frame that makes it applies
  // the request.
  FrameDrawState& f = FrameDraw_State();
  if (id == f.appSurfaceId) {
    f.pendingWidth = w;
    f.pendingHeight = h;
    f.resizePending = true;
    // 1 means here that the request was noted, not that the size has changed. A second call before
    // it is applied overwrites the first.
    r.SetReal(1);
    return;
  }
  if (!Surface_Exists(id)) {
    Error_Report("Surface does not exist");
    return;
  }
  // The whole new size is charged, not the growth: going from 200 x 200 to 100 x 100 still charges
  // 10000 pixels. A refusal leaves the surface as it was and the result 0.
  if (!ChargeSurfaceStorage(w, h, Surface_GetFormat(id))) return;
  if (Debug_NotificationsEnabled()) Debug_QueueMessage(4, "Resize surface to %ix%i (id %i)", w, h, id);
  if (Surface_Resize(id, w, h)) r.SetReal(1);
}
SURF_FN(F_SurfaceGetWidth) {
  (void)argc;
  r.SetReal(Surface_GetWidth(SurfaceArg(a, 0)));
}
SURF_FN(F_SurfaceGetHeight) {
  (void)argc;
  r.SetReal(Surface_GetHeight(SurfaceArg(a, 0)));
}
SURF_FN(F_SurfaceGetFormat) {
  (void)argc;
  r.SetReal(Surface_GetFormat(SurfaceArg(a, 0)));
}
SURF_FN(F_SurfaceFormatIsSupported) {
  (void)argc;
  const int32_t format = TdGI32(a, 0);
  r.SetReal(Surface_IsValidFormat(format) && Surface_IsFormatSupported(format) ? 1 : 0);
}
SURF_FN(F_SurfaceGetTexture) {
  (void)argc;
  const int32_t t = Surface_GetTexture(SurfaceArg(a, 0));
  RValue::FreeIfOwning(r);
  r.flags = 0;
  r.ConstructFromInt64(t);
}
SURF_FN(F_SurfaceSetTarget) {
  (void)argc;
  // This form always sets slot 0; F_SurfaceSetTargetExt takes the slot from the script.
  r.SetReal(Surface_SetTarget(0, SurfaceArg(a, 0)) ? 1 : 0);
}
SURF_FN(F_SurfaceSetTargetExt) {
  (void)argc;
  const int32_t slot = TdGI32(a, 0);
  r.SetReal(Surface_SetTarget(slot, SurfaceArg(a, 1)) ? 1 : 0);
}
SURF_FN(F_SurfaceResetTarget) {
  (void)argc;
  (void)a;
  r.SetReal(Surface_ResetTarget() ? 1 : 0);
}
SURF_FN(F_SurfaceGetTarget) {
  (void)argc;
  (void)a;
  r.SetReal(Surface_GetTarget());
}
SURF_FN(F_SurfaceGetTargetExt) {
  (void)argc;
  r.SetReal(Surface_GetTargetExt(TdGI32(a, 0)));
}
SURF_FN(F_SurfaceDepthDisable) {
  (void)argc;
  (void)r;
  // The global holds whether depth buffers are on, the opposite of what the script passes, so it
  // is inverted here and again in F_SurfaceGetDepthDisable: disabling with true stores false and
  // reads back as 1.
  g_SurfaceDepthBuffers = !TdGB(a, 0);
}
SURF_FN(F_SurfaceGetDepthDisable) {
  (void)argc;
  (void)a;
  r.SetReal(g_SurfaceDepthBuffers ? 0 : 1);
}
// Both surfaces must exist; the whole source when no rectangle is given.
void Copy(RValue* a, bool part) {
  // The arguments run dest, x, y, src and, for the part form, source x, y, width and height.
  // surface_copy is registered with four arguments, so indices 4 to 7 may only be read when part
  // is true.
  const int32_t dest = SurfaceArg(a, 0), src = SurfaceArg(a, 3);
  if (!Surface_Exists(dest) || !Surface_Exists(src)) {
    Error_Report(kNoSurface);
    return;
  }
  if (part)
    Surface_CopyPart(dest, TdGI32(a, 1), TdGI32(a, 2), src, TdGI32(a, 4), TdGI32(a, 5), TdGI32(a, 6), TdGI32(a, 7));
  else
    Surface_CopyPart(dest, TdGI32(a, 1), TdGI32(a, 2), src, 0, 0, Surface_GetWidth(src), Surface_GetHeight(src));
}
SURF_FN(F_SurfaceCopy) {
  (void)argc;
  (void)r;
  Copy(a, false);
}
SURF_FN(F_SurfaceCopyPart) {
  (void)argc;
  (void)r;
  Copy(a, true);
}

// Reads the pixel; false (result 0) when it cannot be read.
bool GetPixel(RValue& r, RValue* a) {
  r.SetReal(0);
  const int32_t id = SurfaceArg(a, 0);
  if (!Surface_Exists(id)) {
    Error_Report(kNoSurface);
    return false;
  }
  GPUTexture* t = Texture_GetGPUTexture(Surface_GetTexture(id));
  if (!t) return false;
  uint8_t* px = GPUTexture_ReadPixelsEx(t, TdGI32(a, 1), TdGI32(a, 2), 1, 1);
  if (!px) return false;
  const int32_t format = t->format;
  const bool ok = Surface_DecodePixel(r, px, format) == 1;
  // The decoder has put the value in r by now, so the pixel buffer can go. Freeing it ahead of the
  // format check releases it on both outcomes.
  MM_FREE(px);
  if (!ok) {
    r.SetReal(0);
    Error_Report("F_SurfaceGetPixelExt trying to get pixel from surface with unsupported format %s",
                 Surface_FormatName(format));
  }
  return ok;
}
SURF_FN(F_SurfaceGetPixelExt) {
  (void)argc;
  GetPixel(r, a);
}
SURF_FN(F_SurfaceGetPixel) {
  (void)argc;
  if (!GetPixel(r, a)) return;
  // Float formats decode to an array of four reals, of which the first three are kept. They are
  // read into v first because Array_CreateReals replaces the value of r, and arr points at the old
  // one.
  if (r.Kind() == VALUE_ARRAY) {
    ArrayRecord* arr = r.pArray;
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = arr->items[i].AsReal();
    Array_CreateReals(r, 3, v);
  } else {
    // Drops the top byte, which is alpha in the packed colour formats: 0xFF0000FF becomes
    // 0x0000FF, 255. The one and two channel 8-bit formats are at most 65535 and pass unchanged.
    r.SetReal(double(uint32_t(r.AsReal()) & 0xFFFFFF));
  }
}

void SaveSurface(RValue* a, int32_t x, int32_t y, int32_t w, int32_t h, bool whole, const char* who) {
  const int32_t id = SurfaceArg(a, 0);
  if (!Surface_Exists(id)) {
    Error_Report(kNoSurface);
    return;
  }
  const int32_t format = Surface_GetFormat(id);
  // write_png_file is handed bare bytes with no format, so a surface of another layout has to be
  // refused before its pixels are read.
  if (format != SURFACE_RGBA8UNORM) {
    Error_Report("%s: surface format is %s but must be %s", who, Surface_FormatName(format),
                 Surface_FormatName(SURFACE_RGBA8UNORM));
    return;
  }
  // F_SurfaceSave passes zeros for the rectangle and the size comes from the surface itself; a
  // part save keeps the script's numbers.
  if (whole) {
    w = Surface_GetWidth(id);
    h = Surface_GetHeight(id);
  }
  if (w <= 0 || h <= 0) return;
  GPUTexture* t = Texture_GetGPUTexture(Surface_GetTexture(id));
  uint8_t* px = t ? GPUTexture_ReadPixelsEx(t, x, y, w, h) : nullptr;
  if (!px) return;
  write_png_file(TdGS(a, 1), px, w, h);
  MM_FREE(px);
}
SURF_FN(F_SurfaceSave) {
  (void)argc;
  (void)r;
  SaveSurface(a, 0, 0, 0, 0, true, "F_SurfaceSave");
}
SURF_FN(F_SurfaceSavePart) {
  (void)argc;
  (void)r;
  SaveSurface(a, TdGI32(a, 2), TdGI32(a, 3), TdGI32(a, 4), TdGI32(a, 5), false, "F_SurfaceSavePart");
}

// ---- screen capture ----

void SaveScreenRect(const char* file, int32_t x, int32_t y, int32_t w, int32_t h, const char* who) {
  int32_t format = 0;
  uint8_t* px = Graphics_ReadScreenTexturePixels(x, y, w, h, &format);
  if (!px) return;
  if (format != SURFACE_RGBA8UNORM) {
    MM_FREE(px);
    Error_Report("%s trying to save screen from surface with unsupported format %s", who, Surface_FormatName(format));
    return;
  }
  // Makes the picture opaque whatever drawing left in the alpha channel. Alpha is the fourth byte:
  // pixel 2 has it at 2 * 4 + 3 = 11. The size_t product keeps the count from overflowing int32.
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) px[i * 4 + 3] = 255;
  write_png_file(file, px, w, h);
  MM_FREE(px);
}
SURF_FN(F_ScreenSave) {
  (void)argc;
  (void)r;
  int32_t x0, y0, x1, y1;
  Window_GetAppSurfaceRect(&x0, &y0, &x1, &y1);
  if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
  SaveScreenRect(TdGS(a, 0), x0, y0, x1 - x0, y1 - y0, "screen_save()");
}
SURF_FN(F_ScreenSavePart) {
  (void)argc;
  (void)r;
  int32_t x, y, w, h;
  Screen_ClipPart(TdGI32(a, 1), TdGI32(a, 2), TdGI32(a, 3), TdGI32(a, 4), &x, &y, &w, &h);
  // Screen_ClipPart can hand back a zero or negative size for a rectangle off the screen; no file
  // is written then.
  if (w <= 0 || h <= 0) return;
  SaveScreenRect(TdGS(a, 0), x, y, w, h, "screen_save_part()");
}

// ---- textures and tilesets ----

SURF_FN(F_TextureGetWidth) {
  (void)argc;
  r.SetReal(Texture_GetUVWidth(double(Arg_GetNumberOrPointer(a, 0))));
}
SURF_FN(F_TextureGetHeight) {
  (void)argc;
  r.SetReal(Texture_GetUVHeight(double(Arg_GetNumberOrPointer(a, 0))));
}
SURF_FN(F_TextureGetUVs) {
  (void)argc;
  EntryUVs(r, TPE_FromHandle(Arg_GetNumberOrPointer(a, 0)));
}
SURF_FN(F_TexturePreload) {
  (void)argc;
  (void)r;
  Texture_Prefetch(TextureIdOf(Arg_GetNumberOrPointer(a, 0), nullptr));
}
SURF_FN(F_TextureSetPriority) {
  (void)argc;
  (void)r;
  Texture_Touch(TextureIdOf(Arg_GetNumberOrPointer(a, 0), nullptr));
}
SURF_FN(F_TextureGlobalScale) {
  (void)argc;
  (void)r;
  const int32_t scale = TdGI32(a, 0);
  // A power of two has a single bit set, so the mask gives 0: 8 & 7 is 0, but 6 & 5 is 4. Zero has
  // to be refused separately, since 0 & -1 is 0 too.
  if (scale <= 0 || (scale & (scale - 1)) != 0) {
    Error_Report("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
    return;
  }
  Image_SetTextureGlobalScale(scale);
}
const CBackground* TilesetArg(RValue* a) {
  const CBackground* b = Background_Get(Arg_GetRef(a, 0, REFTYPE_BACKGROUND, true));
  // Both callers take the null that follows this report as a reason to leave r untouched.
  if (!b) Error_Report("Trying to get texture from non-existing background.");
  return b;
}
SURF_FN(F_TilesetGetUVs) {
  (void)argc;
  const CBackground* b = TilesetArg(a);
  if (!b) return;
  EntryUVs(r, b->GetTexture().entry);
}
SURF_FN(F_TilesetGetTexture) {
  (void)argc;
  const CBackground* b = TilesetArg(a);
  if (!b) return;
  const CBackground::BackgroundTexture t = b->GetTexture();
  RValue::FreeIfOwning(r);
  // A page entry handle when the tileset has an entry, a plain texture id otherwise. TextureIdOf
  // accepts either, so the result can go straight to texture_preload.
  r.v64 = t.entry ? TPE_Handle(t.entry) : t.textureId;
  r.flags = 0;
  r.kind = VALUE_PTR;
}

// Script name, handler and argument count; -1 marks surface_create, whose format is optional.
// Handlers that ignore argc index a directly and stay below their count, so reading a further
// argument means raising the count too.
const BuiltinFunctionEntry kSurfaces[] = {
    {"surface_create", F_SurfaceCreate, -1},
    {"surface_create_ext", F_SurfaceCreateExt, 3},
    {"surface_free", F_SurfaceFree, 1},
    {"surface_exists", F_SurfaceExists, 1},
    {"surface_resize", F_SurfaceResize, 3},
    {"surface_get_width", F_SurfaceGetWidth, 1},
    {"surface_get_height", F_SurfaceGetHeight, 1},
    {"surface_get_format", F_SurfaceGetFormat, 1},
    {"surface_format_is_supported", F_SurfaceFormatIsSupported, 1},
    {"surface_get_texture", F_SurfaceGetTexture, 1},
    {"surface_set_target", F_SurfaceSetTarget, 1},
    {"surface_set_target_ext", F_SurfaceSetTargetExt, 2},
    {"surface_reset_target", F_SurfaceResetTarget, 0},
    {"surface_get_target", F_SurfaceGetTarget, 0},
    {"surface_get_target_ext", F_SurfaceGetTargetExt, 1},
    {"surface_depth_disable", F_SurfaceDepthDisable, 1},
    {"surface_get_depth_disable", F_SurfaceGetDepthDisable, 0},
    {"surface_copy", F_SurfaceCopy, 4},
    {"surface_copy_part", F_SurfaceCopyPart, 8},
    {"surface_getpixel", F_SurfaceGetPixel, 3},
    {"surface_getpixel_ext", F_SurfaceGetPixelExt, 3},
    {"surface_save", F_SurfaceSave, 2},
    {"surface_save_part", F_SurfaceSavePart, 6},
    {"screen_save", F_ScreenSave, 1},
    {"screen_save_part", F_ScreenSavePart, 5},
    {"texture_get_width", F_TextureGetWidth, 1},
    {"texture_get_height", F_TextureGetHeight, 1},
    {"texture_get_uvs", F_TextureGetUVs, 1},
    {"texture_preload", F_TexturePreload, 1},
    {"texture_set_priority", F_TextureSetPriority, 2},
    {"texture_global_scale", F_TextureGlobalScale, 1},
    {"tileset_get_uvs", F_TilesetGetUVs, 1},
    {"tileset_get_texture", F_TilesetGetTexture, 1},
};

}  // namespace

// Returns 1 with r set, or -1 with r untouched for a format it doesn't know. Integer formats give
// one real; float formats give an array of four, with missing channels 0. px must hold a full
// pixel: 16 bytes for SURFACE_RGBA32FLOAT.
int32_t Surface_DecodePixel(RValue& r, const uint8_t* px, int32_t format) {
  // Assembled byte by byte, low byte first, so px needs no alignment: bytes 0x34, 0x12 give
  // 0x1234.
  auto u16 = [&](int i) { return uint16_t(px[i * 2] | px[i * 2 + 1] << 8); };
  auto f32 = [&](int i) {
    float f;
    memcpy(&f, px + i * 4, 4);
    return double(f);
  };
  double v[4] = {0, 0, 0, 0};
  switch (format) {
    case SURFACE_RGBA8UNORM: {
      uint32_t p;
      memcpy(&p, px, 4);
      r.SetReal(double(p));
      return 1;
    }
    case SURFACE_R16FLOAT:
      v[0] = Buffer_HalfToFloat(u16(0));
      break;
    case SURFACE_R32FLOAT:
      v[0] = f32(0);
      break;
    case SURFACE_RGBA4UNORM: {
      const uint16_t p = u16(0);
      auto ch = [](uint32_t c) { return std::min<uint32_t>(255, uint32_t(double(c) / 15.0 * 255.0)); };
      // The nibbles from the top are alpha, red, green and blue, but the result is packed with
      // alpha highest and red lowest. 0xFF00 has alpha and red at 15, which ch stretches to 255,
      // and becomes 0xFF0000FF.
      const uint32_t a = ch(p >> 12 & 0xF), red = ch(p >> 8 & 0xF), g = ch(p >> 4 & 0xF), b = ch(p & 0xF);
      r.SetReal(double(a << 24 | b << 16 | g << 8 | red));
      return 1;
    }
    case SURFACE_R8UNORM:
      r.SetReal(px[0]);
      return 1;
    case SURFACE_RG8UNORM:
      // The first channel is the low byte: bytes 10 and 2 give 10 + 2 * 256 = 522.
      r.SetReal(u16(0));
      return 1;
    case SURFACE_RGBA16FLOAT:
      for (int i = 0; i < 4; ++i) v[i] = Buffer_HalfToFloat(u16(i));
      break;
    case SURFACE_RGBA32FLOAT:
      for (int i = 0; i < 4; ++i) v[i] = f32(i);
      break;
    default: return -1;
  }
  Array_CreateReals(r, 4, v);
  return 1;
}

void Screen_ClipPart(int32_t x, int32_t y, int32_t w, int32_t h, int32_t* ox, int32_t* oy, int32_t* ow,
                     int32_t* oh) {
  // A rectangle that starts left of the screen loses the part outside: x -10 with w 50 becomes x 0
  // with w 40. This has to come before the far edges are clipped, which needs the corrected x and
  // y.
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
  }
  // The frame being drawn has the window's client size (and a size without a window).
  w = std::min(w, g_Display.backBufferWidth - x);
  // A start beyond the edge gives a negative size (y 130 with a height of 120 gives at most -10),
  // and the caller has to test for that.
  h = std::min(h, g_Display.backBufferHeight - y);
  *ox = x;
  *oy = y;
  *ow = w;
  *oh = h;
}

BuiltinTable Drawing_SurfaceBuiltins() { return BuiltinTable_Of(kSurfaces); }
