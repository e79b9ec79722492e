/*
 * Creates, fills, uploads and binds the runtime's textures, and keeps the stack of render targets.
 * A texture begins as CPU pixels, an encoded image or an empty target, and gets its device objects
 * from GPUTexture_EnsureOnGPU at its first use. Released objects are therefore rebuilt when the
 * texture is next bound. g_stage and g_targets hold plain pointers to what is bound, so both must
 * forget a texture before it goes. Uploading RGBA8 pixels also records opaque and drawn texel
 * runs, which answer region queries until the pixels change.
 */
#include "runtime/graphics/gpu_texture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/gpu/gpu_api.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/game_resets.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/graphics_state_keep.h"
#include "runtime/graphics/images/image_decode.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/state_manager.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"

GPUTexture* ScreenTexture = nullptr;
// Set when Graphics_SetViewportAndScissor has given both the same rectangle.
bool g_ScissorIsViewport = false;
// Bound to a stage whenever it has no usable texture, so shaders sample white there.
GPUTexture* DefaultWhiteTexture = nullptr;
int32_t g_TextureDebugLevel = 0;
namespace {
// texture_debug_messages' level.
const GameReset kNoTextureDebugMessages("texture debug messages", [] { g_TextureDebugLevel = 0; });
}  // namespace

// Row by row, runs [start, end) of texels, in order: `runs` those whose alpha is 255 and `drawn`
// those whose alpha is not 0 (each set empty with its flag off when it broke into too many).
struct RunRows {
  // The extra last index closes the final row, so row y is always the runs from rowFirst[y] up to
  // rowFirst[y + 1], with no special case at the end.
  std::vector<uint32_t> rowFirst;  // height + 1 indices into runs
  std::vector<std::pair<uint16_t, uint16_t>> runs;
};
// Belongs to one upload of one texture. GPUTexture_ForgetOpacity deletes it whole when the pixels
// change, which also drops the cached answers.
struct OpaqueRows {
  SW_ENGINE_ALLOC
  RunRows opaque, drawn;
  bool opaqueKnown = true, drawnKnown = true;
  // Drawn bounds and opaque regions already found, by the rectangle asked (x, y, w, h in 16
  // bits each).
  std::unordered_map<uint64_t, std::array<int32_t, 4>> bounds;
  std::unordered_map<uint64_t, bool> opaqueRegions;
};

namespace {

// The runs of RGBA8 pixels, w x h packed rows, whose alpha passes `keep`; false when the image
// breaks into so many runs (dithered alpha) that keeping them would cost more than a megabyte.
template <class Keep>
bool FindRuns(const uint8_t* pixels, uint32_t w, uint32_t h, Keep keep, RunRows* out) {
  // A run takes four bytes, so 262,144 of them come to one megabyte.
  constexpr size_t kMostRuns = size_t(1) << 18;
  out->rowFirst.reserve(size_t(h) + 1);
  for (uint32_t y = 0; y < h; ++y) {
    out->rowFirst.push_back(uint32_t(out->runs.size()));
    const uint8_t* row = pixels + size_t(y) * w * 4;
    uint32_t x = 0;
    // Each turn skips the texels that fail and then takes those that pass. Alphas 0, 255, 255, 0,
    // 255 under the opaque test give the runs [1, 3) and [4, 5).
    while (x < w) {
      while (x < w && !keep(row[size_t(x) * 4 + 3])) ++x;
      const uint32_t start = x;
      while (x < w && keep(row[size_t(x) * 4 + 3])) ++x;
      // When a row ends in failing texels, start is already w and there is no run to add.
      if (x > start) out->runs.emplace_back(uint16_t(start), uint16_t(x));
    }
    // Tested once a row, so the list may pass the limit by the runs of a single row before it is
    // dropped.
    if (out->runs.size() > kMostRuns) {
      *out = RunRows{};
      return false;
    }
  }
  out->rowFirst.push_back(uint32_t(out->runs.size()));
  return true;
}

// The opaque and drawn runs of RGBA8 pixels; null when a width does not fit the runs or neither
// set could be kept.
OpaqueRows* FindOpaqueRuns(const uint8_t* pixels, uint32_t w, uint32_t h) {
  // A run's exclusive end can equal the width, so the width itself must fit in 16 bits.
  if (w > 0xFFFFu) return nullptr;
  auto* o = new OpaqueRows;
  if (!o) return nullptr;  // the quad path then vouches for no texel
  o->opaqueKnown = FindRuns(pixels, w, h, [](uint8_t a) { return a == 255; }, &o->opaque);
  o->drawnKnown = FindRuns(pixels, w, h, [](uint8_t a) { return a != 0; }, &o->drawn);
  // One set is enough to keep the object: a sprite with dithered soft edges may lose its drawn
  // runs and still answer for opaque regions, or the other way round.
  if (!o->opaqueKnown && !o->drawnKnown) {
    delete o;
    return nullptr;
  }
  return o;
}

constexpr int32_t kLargestTexture = 16384;

GPUTexture* g_first = nullptr;  // the list of all textures, newest first
// The side limit for textures with CPU pixels; it holds this low value until
// GPUTexture_UpdateMaxSize has seen the device's feature level.
int32_t g_maxSize = 2048;

// Entry g_top is the current one. An entry with no targets stands for the back buffer, which is
// how RenderTargetStack_Apply treats it.
RenderTargetEntry g_targets[RT_STACK_ENTRIES];
int g_top = 0;

GPUTexture* g_stage[8];  // what the back end bound to each pixel-shader stage
int64_t g_binds = 0;
int32_t g_lastViewport[4] = {-1, -1, -1, -1};

void Link(GPUTexture* t) {
  t->next = g_first;
  g_first = t;
}
void Unlink(GPUTexture* t) {
  // Walks the links and not the nodes, so removing the first texture needs no separate case. A
  // texture that is not in the list changes nothing.
  for (GPUTexture** p = &g_first; *p; p = &(*p)->next)
    if (*p == t) {
      *p = t->next;
      return;
    }
}

int32_t UploadBytesPerPixel(int32_t dxgi) {
  switch (dxgi) {
    case plat::gpu::kFormatR32G32B32A32Float: return 16;
    case plat::gpu::kFormatR16G16B16A16Float: return 8;
    case plat::gpu::kFormatR8G8B8A8Unorm: case plat::gpu::kFormatR32Float: return 4;
    case plat::gpu::kFormatR8G8Unorm: case plat::gpu::kFormatR16Float: case plat::gpu::kFormatB4G4R4A4Unorm: return 2;
    default: return 1;
  }
}

// Drops the device side only; the CPU pixels or encoded image stay for a rebuild. It doesn't clear
// g_stage or g_targets, so callers see to those.
void ReleaseObjects(GPUTexture* t) {
  if (!t->gpu) return;
  // The flag pairs this report with the one in SetupD3DTexture, so a texture is reported flushed
  // once for each time it was reported unpacked.
  if (t->flags & TEXTURE_RESIDENT) {
    t->flags &= ~TEXTURE_RESIDENT;
    Texture_ReportFlushed(t);
    Texture_RefreshGroupStatus(t->textureId);
  }
  GPUTextureObjects* o = t->gpu;
  plat::gpu::SafeRelease(o->rtv);
  plat::gpu::SafeRelease(o->srv);
  plat::gpu::SafeRelease(o->texture);
  plat::gpu::SafeRelease(o->dsv);
  plat::gpu::SafeRelease(o->depthTexture);
  plat::gpu::SafeRelease(o->msaaTexture);
  delete o->opaque;
  delete o;
  t->gpu = nullptr;
}

// The stage slots and render-target entries forget the texture.
void ForgetInTargets(GPUTexture* t) {
  // Entries above g_top need no clearing, since a push overwrites them with a copy of the entry
  // below.
  for (int e = 0; e <= g_top; ++e) {
    for (auto& c : g_targets[e].colour)
      if (c == t) c = nullptr;
    if (g_targets[e].depth == t) g_targets[e].depth = nullptr;
  }
}

// Decoded source pixels of a texture made from an encoded image, given back after the upload.
struct Source {
  const uint8_t* pixels = nullptr;
  int32_t width = 0, height = 0;
  uint8_t* decoded = nullptr;  // owned, from one of the readers
  ~Source() { MM_FREE(decoded); }
};

// Chooses where an upload takes its pixels. Without an encoded image only the CPU copy counts, and
// pixels given by the caller are ignored; with one, given pixels save decoding it again. A render
// target finds nothing, and pixels stays null.
void FindSource(GPUTexture* t, const uint8_t* given, int32_t gw, int32_t gh, Source* s) {
  if (!t->image) {
    if (t->cpuPixels) s->pixels = t->cpuPixels, s->width = t->width, s->height = t->height;
    return;
  }
  if (given) {
    s->pixels = given, s->width = gw, s->height = gh;
    return;
  }
  int w = 0, h = 0;
  switch (Image_Identify(t->image, t->imageLength)) {
    case ImageKind::Raw: {
      uint32_t head[4];
      if (t->imageLength < 16) return;
      memcpy(head, t->image, 16);
      uint64_t need = 16 + uint64_t(head[1]) * head[2] * (head[3] == 1 ? 2 : 4);
      if (head[1] == 0 || head[2] == 0 || need > t->imageLength) return;
      // Raw pixels are used in place inside the image block, so decoded stays null and nothing is
      // freed.
      s->pixels = t->image + 16, s->width = int32_t(head[1]), s->height = int32_t(head[2]);
      return;
    }
    case ImageKind::Png:
      s->decoded = ReadPNG(t->image, t->imageLength, &w, &h, !(t->flags & TEXTURE_NO_CPU_COPY));
      break;
    case ImageKind::Qoi: s->decoded = ReadQOI(t->image, t->imageLength, &w, &h); break;
    case ImageKind::Gif: s->decoded = ReadGIF(t->image, t->imageLength, &w, &h, true); break;
    case ImageKind::Jpeg: s->decoded = ReadJPEG(t->image, t->imageLength, &w, &h); break;
    default: return;
  }
  // The decoded size replaces the source's size; a failed decode leaves pixels null and nothing is
  // uploaded.
  if (s->decoded) s->pixels = s->decoded, s->width = w, s->height = h;
}

// Box-averages one mip level into the next (32-bit pixels); a source one texel wide or high
// averages pairs along its one row or column.
void HalveLevel(const uint8_t* src, uint32_t sw, uint32_t sh, uint8_t* dst, uint32_t dw,
                uint32_t dh) {
  for (uint32_t y = 0; y < dh; ++y) {
    for (uint32_t x = 0; x < dw; ++x) {
      uint8_t* o = dst + (size_t(y) * dw + x) * 4;
      // In a single row or column there is no second direction to average. Halving a 1 x 8 image
      // pairs rows 0 and 1, 2 and 3, and so on, into a 1 x 4 one.
      if (sw == 1 || sh == 1) {
        const uint8_t* a = src + (sw == 1 ? size_t(2 * y) * sw : size_t(2 * x)) * 4;
        const uint8_t* b = src + (sw == 1 ? size_t(2 * y + 1 < sh ? 2 * y + 1 : 2 * y) * sw
                                          : size_t(2 * x + 1 < sw ? 2 * x + 1 : 2 * x)) * 4;
        // The shift rounds down: 10 and 13 give 11.
        for (int c = 0; c < 4; ++c) o[c] = uint8_t((a[c] + b[c]) >> 1);
      } else {
        // Four neighbours make one texel. With an odd size the last row or column is left out:
        // five columns become two, made from columns 0 to 3.
        const uint8_t* r0 = src + (size_t(2 * y) * sw + 2 * x) * 4;
        const uint8_t* r1 = r0 + size_t(sw) * 4;
        for (int c = 0; c < 4; ++c) o[c] = uint8_t((r0[c] + r0[4 + c] + r1[c] + r1[4 + c]) >> 2);
      }
    }
  }
}

void UploadMips(plat::gpu::Texture2D* tex, const uint8_t* level0, uint32_t w, uint32_t h,
                uint32_t levels) {
  // Half the size rounded up is enough for level 1, and each later level is smaller, so both
  // scratch blocks serve the whole chain.
  uint32_t hw = w > 1 ? (w + 1) / 2 : 1, hh = h > 1 ? (h + 1) / 2 : 1;
  size_t scratch = size_t(hw) * hh * 4;
  auto* a = static_cast<uint8_t*>(MM_ALLOC(scratch, false));
  auto* b = static_cast<uint8_t*>(MM_ALLOC(scratch, false));
  if (!a || !b) {
    MM_FREE(a);
    MM_FREE(b);
    return;
  }
  const uint8_t* src = level0;
  uint8_t* dst = a;
  // Each level is made from the one before it. A base of 8 x 2 goes to 4 x 1, 2 x 1 and 1 x 1,
  // with a side that has reached 1 staying there.
  for (uint32_t level = 1; level < levels && (w > 1 || h > 1); ++level) {
    uint32_t nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
    HalveLevel(src, w, h, dst, nw, nh);
    g_Display.context->UpdateSubresource(tex, level, nullptr, dst, nw * 4);
    // The level just written becomes the next source and the other block the next target. The
    // caller's level 0 is only read.
    src = dst;
    dst = dst == a ? b : a;
    w = nw, h = nh;
  }
  MM_FREE(a);
  MM_FREE(b);
}

}  // namespace

// ---- formats --------------------------------------------------------------------------------

int32_t SurfaceFormat_ToDXGI(int32_t format) {
  // An unknown result keeps a texture off the GPU: SetupD3DTexture returns before it makes
  // anything.
  switch (format) {
    case 6: return plat::gpu::kFormatR8G8B8A8Unorm;
    case 9: return plat::gpu::kFormatR16Float;
    case 10: return plat::gpu::kFormatR32Float;
    case 11: return plat::gpu::kFormatB4G4R4A4Unorm;
    case 12: return plat::gpu::kFormatR8Unorm;
    case 13: return plat::gpu::kFormatR8G8Unorm;
    case 14: return plat::gpu::kFormatR16G16B16A16Float;
    case 15: return plat::gpu::kFormatR32G32B32A32Float;
    default: return plat::gpu::kFormatUnknown;  // the block formats 1-5 have no device format here
  }
}

int32_t Surface_FormatBytesPerPixel(int32_t format) {
  // Must agree with UploadBytesPerPixel for each format that has a device format: this sizes the
  // CPU pixels, the other gives the row pitch they are uploaded with. A new format has to be added
  // to both.
  switch (format) {
    case 6: case 10: return 4;
    case 9: case 11: case 13: return 2;
    case 14: return 8;
    case 15: return 16;
    default: return 1;
  }
}

// ---- creation and release -------------------------------------------------------------------

GPUTexture* GPUTexture_Create(int32_t width, int32_t height, int32_t mipLevels,
                              uint32_t creationFlags, int32_t format) {
  auto* t = new GPUTexture;
  if (!t) return nullptr;
  t->format = format;
  // An empty size still gives a texture, linked and freeable but without pixels or creation flags,
  // so null means only that memory ran out.
  if (width <= 0 || height <= 0) {
    Link(t);
    return t;
  }
  t->mipLevels = mipLevels;
  // A target gets no CPU pixels. The NO_CPU_COPY flag together with the lack of an image is what
  // SetupD3DTexture later recognises as a render target.
  if (creationFlags & TEXCREATE_RENDER_TARGET) {
    t->mipLevels = 0;
    t->flags |= TEXTURE_NO_CPU_COPY;
    if (creationFlags & TEXCREATE_DEPTH) t->flags |= TEXTURE_HAS_DEPTH;
  } else {
    // Sides are cut to the device limit, so the texture may be smaller than asked: 3000 becomes
    // 2048 under a limit of 2048. Callers that need the true size must read it from the texture.
    if (width > g_maxSize) width = g_maxSize;
    if (height > g_maxSize) height = g_maxSize;
    // Cleared: callers upload parts of it (a font page, a smaller image) and the rest is drawn.
    t->cpuPixels = static_cast<uint8_t*>(
        MM_ALLOC(size_t(width) * size_t(height) * size_t(Surface_FormatBytesPerPixel(format)), true));
    // Nothing has been linked yet, so a failure can delete the texture directly.
    if (!t->cpuPixels) {
      delete t;
      return nullptr;
    }
  }
  Link(t);
  t->width = width;
  t->height = height;
  if (creationFlags & TEXCREATE_WANTS_MIPS) t->flags |= TEXTURE_WANTS_MIPS;
  if (creationFlags & TEXCREATE_KEPT) t->flags |= TEXTURE_KEPT;
  return t;
}

GPUTexture* GPUTexture_CreateFromPixels(const void* pixels, uint32_t byteCount, int32_t width,
                                        int32_t height, TextureInfo* info, int32_t format) {
  if (info) {
    // Reports the size the texture will really have after the same cut in GPUTexture_Create.
    info->width = width < g_maxSize ? width : g_maxSize;
    info->height = height < g_maxSize ? height : g_maxSize;
    info->bitsPerPixel = 8 * Surface_FormatBytesPerPixel(format);
    info->format = format;
  }
  GPUTexture* t = GPUTexture_Create(width, height, 0, 0, format);
  // The uncut size is passed on purpose of pitch: CopySurface needs the source's own width to find
  // its rows and does the clipping itself.
  Graphics::CopySurface(t, width, height, pixels, byteCount, format);
  return t;
}

GPUTexture* GPUTexture_CreateFromImage(const uint8_t* image, uint32_t length, TextureInfo* info,
                                       bool scalable, bool ownsImage) {
  ImageKind kind = Image_Identify(image, length);
  // On this return the image has not been taken over, even if ownsImage was set, and stays with
  // the caller.
  if (kind == ImageKind::Unknown) return nullptr;
  auto* t = new GPUTexture;
  if (!t) return nullptr;
  Link(t);
  // One by one stands in until the header has been read, and remains if it can't be.
  t->width = t->height = 1;
  t->image = image;
  t->imageLength = length;
  t->ownsImage = ownsImage;
  bool ok = false;
  int w = 0, h = 0;
  if (kind == ImageKind::Raw) {
    // {magic, width, height, kind, pixels}: kind 1 is 16-bit pixels, every other 32-bit. A
    // block too short for its pixels counts as an unreadable header.
    uint32_t head[4] = {0, 0, 0, 0};
    if (length >= 16) memcpy(head, image, 16);
    uint64_t need = 16 + uint64_t(head[1]) * head[2] * (head[3] == 1 ? 2 : 4);
    // Sides are kept in signed 32-bit fields, hence the upper limit.
    ok = length >= 16 && head[1] > 0 && head[2] > 0 && head[1] <= 0x7FFFFFFF &&
         head[2] <= 0x7FFFFFFF && need <= length;
    w = int(head[1]), h = int(head[2]);
    t->format = head[3] == 1 ? 11 : 6;
  } else {
    switch (kind) {
      case ImageKind::Gif: ok = ReadGIF_Info(image, length, &w, &h); break;
      case ImageKind::Png: ok = ReadPNG_Info(image, length, &w, &h); break;
      case ImageKind::Qoi: ok = ReadQOI_Info(image, length, &w, &h); break;
      default: ok = ReadJPEG_Info(image, length, &w, &h); break;
    }
    t->format = 6;
    // SetupD3DTexture also asks for the absence of an image, so this flag does not turn an encoded
    // texture into a render target.
    if (!scalable) t->flags |= TEXTURE_NO_CPU_COPY;
  }
  if (ok) {
    t->width = w;
    t->height = h;
  } else {
    OutputConsole().Output("an error occured");
    // Format 0 has no device format, so stages that name this texture show white. The texture is
    // still returned, 1 x 1 in size.
    t->format = 0;
  }
  if (info) {
    info->width = t->width;
    info->height = t->height;
    info->bitsPerPixel = t->format == 6 ? 32 : 16;
    info->format = t->format;
  }
  return t;
}

void GPUTexture_Free(GPUTexture* t) {
  if (!t) return;
  // A texture that is a colour target anywhere on the stack, or in a kept state, is not freed; the
  // call reports an error and the texture stays valid. The screen texture is exempt, because it is
  // replaced whenever ScreenTexture_Recreate runs.
  if (t != ScreenTexture) {
    bool target = GraphicsStateKeep_HoldsTarget(t);
    for (int e = 0; e <= g_top && !target; ++e)
      for (GPUTexture* c : g_targets[e].colour) target = target || c == t;
    if (target) {
      Error_Report("Cannot free this surface - call surface_reset_target before calling surface_free\n");
      return;
    }
  }
  // Every holder of the pointer lets go before the memory does; a new place that remembers
  // textures needs its own call here.
  RenderStateManager::ForgetTexture(t);
  GraphicsStateKeep_ForgetTexture(t);
  VertexBuilder_ForgetTexture(t);
  ForgetInTargets(t);
  for (int s = 0; s < 8; ++s) {
    if (g_stage[s] != t) continue;
    // The recorded state and the device binding are both cleared while the view still exists.
    RenderStateManager::SetStageTexture(s, nullptr);
    Graphics_BindTextureStage(s, nullptr, false);
    // Without a device the bind returns before it touches the slot, so the slot is cleared here
    // too.
    g_stage[s] = nullptr;
  }
  ReleaseObjects(t);
  if (t->ownsImage) MM_FREE(const_cast<uint8_t*>(t->image));
  MM_FREE(t->cpuPixels);
  Unlink(t);
  // The globals are cleared so that the built-ins are not freed a second time through them.
  if (t == ScreenTexture) ScreenTexture = nullptr;
  if (t == DefaultWhiteTexture) DefaultWhiteTexture = nullptr;
  delete t;
}

// Gives back device memory but keeps the texture usable: the next use uploads it again from its
// CPU pixels or image. A render target has neither, so its contents are lost.
void GPUTexture_Unload(GPUTexture* t) {
  if (!t) return;
  VertexBuilder_ForgetTexture(t);
  ForgetInTargets(t);
  // A stage still naming the texture would keep a released view; it binds again on next use.
  for (auto& s : g_stage)
    if (s == t) s = nullptr;
  ReleaseObjects(t);
}

GPUTexture* GPUTexture_First() { return g_first; }

// ---- pixels ---------------------------------------------------------------------------------

bool Graphics::CopySurface(GPUTexture* t, int32_t width, int32_t height, const void* pixels,
                           uint32_t byteCount, int32_t format) {
  // Having nothing to copy, or no texture to copy to, counts as success.
  if (!t || width <= 0 || height <= 0) return true;
  if (format != t->format) {
    DebugConsole().Output("Graphics::CopySurface - source buffer does not match format of destination texture\n");
    return false;
  }
  const size_t b = size_t(Surface_FormatBytesPerPixel(format));
  const int32_t W = t->width, H = t->height;
  // Copies the overlap only. A 100 x 50 source into a 64 x 64 texture copies 50 rows of 64 texels,
  // yet must supply full source rows, 100 * 50 * 4 = 20,000 bytes in a four-byte format.
  const int32_t rows = H < height ? H : height, cols = W < width ? W : width;
  if (!pixels || uint64_t(byteCount) < uint64_t(b) * uint64_t(rows) * uint64_t(width)) {
    DebugConsole().Output("Graphics::CopySurface - source buffer does not have enough data for specified width/height\n");
    return false;
  }
  // Render targets and textures made from an encoded image have no CPU pixels to write into.
  if (!t->cpuPixels) return false;
  const auto* src = static_cast<const uint8_t*>(pixels);
  uint8_t* dst = t->cpuPixels;
  const size_t srcPitch = size_t(width) * b, dstPitch = size_t(W) * b;
  for (int32_t y = 0; y < rows; ++y) {
    memcpy(dst + size_t(y) * dstPitch, src + size_t(y) * srcPitch, size_t(cols) * b);
    // A source narrower than the texture repeats its last column once, for filtering.
    if (width < W) memcpy(dst + size_t(y) * dstPitch + size_t(width) * b,
                          src + size_t(y) * srcPitch + size_t(width - 1) * b, b);
  }
  // The last source row is likewise repeated once beneath the image, corner included, so that
  // filtering at the lower edge does not blend with the cleared texels.
  if (height < H) {
    uint8_t* below = dst + size_t(height) * dstPitch;
    memcpy(below, src + size_t(height - 1) * srcPitch, size_t(cols) * b);
    if (width < W) memcpy(below + size_t(width) * b, src + size_t(height - 1) * srcPitch + size_t(width - 1) * b, b);
  }
  // The recorded runs describe the old pixels. With them gone, region queries answer false until
  // the device objects are made anew.
  GPUTexture_ForgetOpacity(t);
  // A texture not yet on the GPU needs nothing more, because its first upload takes these CPU
  // pixels. Only level 0 is updated here.
  if (t->gpu && t->gpu->texture && g_Display.device)
    g_Display.context->UpdateSubresource(t->gpu->texture, 0, nullptr, t->cpuPixels,
                                         uint32_t(dstPitch));
  return true;
}

// Sends a rectangle of the CPU pixels, already changed by the caller, to level 0 of the device
// texture.
bool GPUTexture_UpdateRegion(GPUTexture* t, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!t || !t->cpuPixels) return false;
  // With no device copy the change will travel with the first full upload, so this is a success.
  if (!t->gpu || !t->gpu->texture || !g_Display.device) return true;
  GPUTexture_ForgetOpacity(t);
  int32_t x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  // The far edges are computed in 64 bits and then cut to the texture. x = -4 with w = 10 leaves
  // columns 0 to 5.
  int64_t x1 = int64_t(x) + w, y1 = int64_t(y) + h;
  if (x1 > t->width) x1 = t->width;
  if (y1 > t->height) y1 = t->height;
  if (x1 <= x0 || y1 <= y0) return true;
  const size_t b = size_t(Surface_FormatBytesPerPixel(t->format));
  const size_t rowBytes = size_t(x1 - x0) * b;
  // The rows are packed into a block of their own, so the pitch given to the device is the
  // rectangle's and not the texture's.
  auto* block = static_cast<uint8_t*>(MM_ALLOC(rowBytes * size_t(y1 - y0), false));
  if (!block) return false;
  for (int64_t r = y0; r < y1; ++r)
    memcpy(block + size_t(r - y0) * rowBytes, t->cpuPixels + (size_t(r) * size_t(t->width) + size_t(x0)) * b,
           rowBytes);
  plat::gpu::Box box{uint32_t(x0), uint32_t(y0), 0, uint32_t(x1), uint32_t(y1), 1};
  g_Display.context->UpdateSubresource(t->gpu->texture, 0, &box, block, uint32_t(rowBytes));
  MM_FREE(block);
  return true;
}

void GPUTexture_Upload(GPUTexture* t, const uint8_t* pixels, int32_t width, int32_t height) {
  if (!t || !pixels) return;
  // The given pixels are used only if this call has to make the device objects, and then only for
  // a texture that has an encoded image.
  GPUTexture_EnsureOnGPU(t, true, RenderStateManager::GetSamplerState(0, SS_MIPENABLE), pixels,
                         width, height);
}

// True is a promise that all texels of the rectangle have alpha 255; false may also mean that it
// is not known. Mipmapped and multisampled textures always give false, as do rectangles that are
// empty or reach outside.
bool GPUTexture_RegionOpaque(const GPUTexture* t, int32_t x, int32_t y, int32_t w, int32_t h) {
  const GPUTextureObjects* o = t ? t->gpu : nullptr;
  if (!o || !o->opaque || !o->opaque->opaqueKnown || o->levels != 1 || o->msaaTexture || w <= 0 || h <= 0 ||
      x < 0 || y < 0 || int64_t(x) + w > int64_t(o->width) || int64_t(y) + h > int64_t(o->height))
    return false;
  const bool cached = w <= 0xFFFF && h <= 0xFFFF;
  // SetupD3DTexture accepts no side above 16384, so each of the four numbers fits its 16 bits and
  // two rectangles can't share a key.
  const uint64_t key = uint64_t(x) << 48 | uint64_t(y) << 32 | uint64_t(w) << 16 | uint64_t(h);
  auto& cache = o->opaque->opaqueRegions;
  if (cached)
    if (auto found = cache.find(key); found != cache.end()) return found->second;
  const RunRows& r = o->opaque->opaque;
  const uint32_t x1 = uint32_t(x + w);
  bool opaque = true;
  for (int32_t row = y; row < y + h && opaque; ++row) {
    const auto first = r.runs.begin() + r.rowFirst[size_t(row)], last = r.runs.begin() + r.rowFirst[size_t(row) + 1];
    // The last run starting at or before x must reach x1.
    auto it = std::upper_bound(first, last, uint32_t(x),
                               [](uint32_t v, const std::pair<uint16_t, uint16_t>& run) { return v < run.first; });
    // Runs are as long as they can be, so an opaque span must lie in a single one. With runs [0,
    // 10) and [20, 64), columns 24 to 31 pass because 64 >= 32, while columns 8 to 15 fail because
    // the run found ends at 10.
    opaque = it != first && uint32_t((it - 1)->second) >= x1;
  }
  // A full cache is not emptied; further rectangles are simply worked out each time.
  if (cached && cache.size() < 4096) cache.emplace(key, opaque);
  return opaque;
}

// Gives the smallest box around the texels with non-zero alpha, as x, y, width and height in
// texture coordinates. True with a 0 x 0 box means nothing is drawn there; false means unknown,
// and out is left untouched.
bool GPUTexture_DrawnBounds(const GPUTexture* t, int32_t x, int32_t y, int32_t w, int32_t h, int32_t out[4]) {
  const GPUTextureObjects* o = t ? t->gpu : nullptr;
  if (!o || !o->opaque || !o->opaque->drawnKnown || o->levels != 1 || o->msaaTexture || w <= 0 || h <= 0 ||
      x < 0 || y < 0 || w > 0xFFFF || h > 0xFFFF || int64_t(x) + w > int64_t(o->width) ||
      int64_t(y) + h > int64_t(o->height))
    return false;
  const uint64_t key = uint64_t(x) << 48 | uint64_t(y) << 32 | uint64_t(w) << 16 | uint64_t(h);
  auto& cache = o->opaque->bounds;
  if (auto found = cache.find(key); found != cache.end()) {
    std::copy(found->second.begin(), found->second.end(), out);
    return true;
  }
  const RunRows& r = o->opaque->drawn;
  const uint32_t x1 = uint32_t(x + w);
  // The bounds start inside out, so the first row with a run sets them and a rectangle without any
  // leaves right <= left.
  int32_t left = x + w, right = x, top = y + h, bottom = y;
  for (int32_t row = y; row < y + h; ++row) {
    const auto first = r.runs.begin() + r.rowFirst[size_t(row)], last = r.runs.begin() + r.rowFirst[size_t(row) + 1];
    // The first run ending after x and the last starting before x1, cut to the rectangle.
    auto a = std::upper_bound(first, last, uint32_t(x),
                              [](uint32_t v, const std::pair<uint16_t, uint16_t>& run) { return v < run.second; });
    auto b = std::lower_bound(first, last, x1,
                              [](const std::pair<uint16_t, uint16_t>& run, uint32_t v) { return run.first < v; });
    // No run touches this row within the rectangle.
    if (a >= b) continue;
    // Runs are cut to the rectangle: for columns 4 to 11 with runs [2, 6) and [9, 20) the row
    // gives left 4 and right 12.
    left = std::min(left, std::max(x, int32_t(a->first)));
    right = std::max(right, std::min(int32_t(x1), int32_t((b - 1)->second)));
    top = std::min(top, row);
    bottom = row + 1;
  }
  std::array<int32_t, 4> box{x, y, 0, 0};
  if (right > left && bottom > top) box = {left, top, right - left, bottom - top};
  if (cache.size() < 4096) cache.emplace(key, box);
  std::copy(box.begin(), box.end(), out);
  return true;
}

// Must be called whenever the device pixels change without a rebuild, or draws could treat texels
// as opaque that no longer are. Only SetupD3DTexture records the runs again.
void GPUTexture_ForgetOpacity(GPUTexture* t) {
  if (!t || !t->gpu || !t->gpu->opaque) return;
  delete t->gpu->opaque;
  t->gpu->opaque = nullptr;
}

void GPUTexture_Prefetch(GPUTexture* t) {
  if (!t) return;
  GPUTexture_EnsureOnGPU(t, true, RenderStateManager::GetSamplerState(0, SS_MIPENABLE));
}

void GPUTexture_EnsureOnGPU(GPUTexture* t, bool resolve, int32_t mipMode, const uint8_t* pixels,
                            int32_t width, int32_t height) {
  // The one gate to the device objects: it makes them when missing, remakes them when the mip
  // setting no longer fits, and resolves a multisampled target before it is read.
  if (!t || !g_Display.device) return;
  if (!t->gpu) {
    SetupD3DTexture(t, mipMode, pixels, width, height);
  } else if (mipMode >= 0) {
    const uint32_t f = t->gpu->flags;
    const bool possible = f & TEXOBJ_MIPS_POSSIBLE, present = f & TEXOBJ_MIPS_PRESENT;
    const bool marked = t->flags & TEXTURE_WANTS_MIPS;
    // Mode 1 wants mips wherever they are possible, mode 0 wants none, and mode 2 wants them only
    // on textures flagged for them. A negative mode accepts the objects as they are, which target
    // binding relies on to keep a target's contents.
    bool remake = (mipMode == 1 && possible && !present) || (mipMode == 0 && present) ||
                  (mipMode == 2 && ((present && !marked) || (!present && marked && possible)));
    if (remake) {
      ReleaseObjects(t);
      SetupD3DTexture(t, mipMode, pixels, width, height);
    }
  }
  // Read again, because the steps above may have replaced the objects or failed to make any.
  GPUTextureObjects* o = t->gpu;
  // Shaders read the single-sample texture, so samples drawn since the last resolve have to be
  // merged into it first. Callers about to draw pass resolve as false.
  if (resolve && o && (o->flags & TEXOBJ_MULTISAMPLED) && (o->flags & TEXOBJ_NEEDS_RESOLVE)) {
    g_Display.context->ResolveSubresource(o->texture, o->msaaTexture);
    o->flags &= ~TEXOBJ_NEEDS_RESOLVE;
  }
}

void SetupD3DTexture(GPUTexture* t, int32_t mipMode, const uint8_t* pixels, int32_t width,
                     int32_t height) {
  if (!t || !g_Display.device) return;
  plat::gpu::Device* dev = g_Display.device;
  Source src;
  FindSource(t, pixels, width, height, &src);
  // An encoded image may carry the same flag, so the absence of an image decides.
  const bool renderTarget = (t->flags & TEXTURE_NO_CPU_COPY) && !t->image;
  // The size of the pixels found wins over the texture's own, as the upload reads rows of that
  // length.
  uint32_t w = uint32_t(src.pixels ? src.width : t->width);
  uint32_t h = uint32_t(src.pixels ? src.height : t->height);
  if (int64_t(w) > kLargestTexture || int64_t(h) > kLargestTexture) {
    char text[256];
    snprintf(text, sizeof text,
             "Attempting to create a texture of size %d x %d in SetupD3DTexture, this is bigger than the maximum allowable dimension (%d)\n",
             t->width, t->height, kLargestTexture);
    Error_MessageBox(text);
    // Leaves gpu null, so each later use tries again and meets the same limit.
    return;
  }
  if (w == 0 || h == 0) return;
  // A format without a device format (an image whose header could not be read) stays off the
  // GPU; stages bind the white texture instead.
  if (SurfaceFormat_ToDXGI(t->format) == plat::gpu::kFormatUnknown) return;
  // Without memory for the device objects the texture stays off the GPU until a later use (its
  // stages bind the white texture meanwhile).
  auto* o = new GPUTextureObjects;
  if (!o) return;
  o->dxgiFormat = SurfaceFormat_ToDXGI(t->format);
  const uint32_t upload = uint32_t(UploadBytesPerPixel(o->dxgiFormat));
  // UploadMips averages four 8-bit channels, so only format 6 can have mips, and a target has no
  // source pixels to make them from.
  if (t->format == 6 && !renderTarget) o->flags |= TEXOBJ_MIPS_POSSIBLE;
  uint32_t levels = 1;
  if ((o->flags & TEXOBJ_MIPS_POSSIBLE) &&
      (mipMode == 1 || (mipMode == 2 && (t->flags & TEXTURE_WANTS_MIPS)))) {
    // Counts the full chain down to one texel: a longer side of 256 gives 9 levels. A mipLevels of
    // 3 then cuts it to 4, the base and three more.
    for (uint32_t s = w > h ? w : h; s > 1; s >>= 1) ++levels;
    if (t->mipLevels >= 1 && levels > uint32_t(t->mipLevels) + 1) levels = uint32_t(t->mipLevels) + 1;
  }
  plat::gpu::Texture2DDesc d{w, h, levels, plat::gpu::Format(o->dxgiFormat), 1, plat::gpu::kUsageDefault,
                       plat::gpu::kBindShaderResource, 0};
  if (renderTarget) {
    uint32_t samples = uint32_t(g_Display.multisampleLevel > 0 ? g_Display.multisampleLevel : 0);
    uint32_t quality = 0;
    if (samples > 0)
      GR_CHECK(dev->CheckMultisampleQualityLevels(d.format, samples, &quality),
               "GR_D3D_Device->CheckMultisampleQualityLevels");
    // A quality of 0 means the device can't do this sample count for the format, and the target is
    // made without multisampling.
    if (quality > 0) {
      plat::gpu::Texture2DDesc md = d;
      md.sampleCount = samples;
      // Drawing goes to the multisampled texture, while the plain one made below receives the
      // resolve and is what shaders read.
      md.bindFlags = plat::gpu::kBindRenderTarget;
      GR_CHECK(dev->CreateTexture2D(md, nullptr, 0, &o->msaaTexture), "GR_D3D_Device->CreateTexture2D");
      if (o->msaaTexture) o->flags |= TEXOBJ_MULTISAMPLED;
    }
    // Without a multisampled texture, whether unsupported or not created, the plain one is both
    // drawn to and read.
    if (!(o->flags & TEXOBJ_MULTISAMPLED)) d.bindFlags |= plat::gpu::kBindRenderTarget;
  }
  GR_CHECK(dev->CreateTexture2D(d, nullptr, 0, &o->texture), "GR_D3D_Device->CreateTexture2D");
  o->width = w, o->height = h, o->levels = levels;
  if (o->texture && src.pixels) {
    g_Display.context->UpdateSubresource(o->texture, 0, nullptr, src.pixels, w * upload);
    // The runs are taken from the very pixels uploaded, and only for RGBA8, where every fourth
    // byte is alpha. Targets are left out because drawing changes them.
    if (o->dxgiFormat == plat::gpu::kFormatR8G8B8A8Unorm && upload == 4 && !renderTarget)
      o->opaque = FindOpaqueRuns(src.pixels, w, h);
    if (levels > 1) {
      UploadMips(o->texture, src.pixels, w, h, levels);
      o->flags |= TEXOBJ_MIPS_PRESENT;
    }
  }
  if (o->texture)
    GR_CHECK(dev->CreateShaderResourceView(o->texture, &o->srv), "GR_D3D_Device->CreateShaderResourceView");
  if (renderTarget) {
    plat::gpu::Texture2D* colour = (o->flags & TEXOBJ_MULTISAMPLED) ? o->msaaTexture : o->texture;
    if (colour)
      GR_CHECK(dev->CreateRenderTargetView(colour, &o->rtv), "GR_D3D_Device->CreateRenderTargetView");
    if (t->flags & TEXTURE_HAS_DEPTH) {
      plat::gpu::Texture2DDesc dd{w, h, 1, plat::gpu::kFormatD24UnormS8Uint, 1, plat::gpu::kUsageDefault,
                            plat::gpu::kBindDepthStencil, 0};
      if (o->flags & TEXOBJ_MULTISAMPLED) {
        uint32_t quality = 0;
        GR_CHECK(dev->CheckMultisampleQualityLevels(dd.format, uint32_t(g_Display.multisampleLevel), &quality),
                 "GR_D3D_Device->CheckMultisampleQualityLevels");
        // Direct3D requires colour and depth views bound together to have the same sample count.
        dd.sampleCount = uint32_t(g_Display.multisampleLevel);
      }
      GR_CHECK(dev->CreateTexture2D(dd, nullptr, 0, &o->depthTexture), "GR_D3D_Device->CreateTexture2D");
      if (o->depthTexture)
        GR_CHECK(dev->CreateDepthStencilView(o->depthTexture, &o->dsv),
                 "GR_D3D_Device->CreateDepthStencilView");
    }
  }
  // The objects are attached even if some creation failed, so users must test the view they need
  // and not just gpu.
  t->gpu = o;
  if (!(t->flags & TEXTURE_RESIDENT)) {
    t->flags |= TEXTURE_RESIDENT;
    Texture_ReportUnpacked(t);
    Texture_RefreshGroupStatus(t->textureId);
  }
}

plat::gpu::RenderTargetView* GPUTexture_TargetView(GPUTexture* t) {
  // No resolve and no change of mips: the texture is about to be drawn to, and a rebuild would
  // discard what it holds.
  GPUTexture_EnsureOnGPU(t, false, -1);
  return t && t->gpu ? t->gpu->rtv : nullptr;
}
plat::gpu::DepthStencilView* GPUTexture_DepthView(GPUTexture* t) {
  GPUTexture_EnsureOnGPU(t, false, -1);
  return t && t->gpu ? t->gpu->dsv : nullptr;
}

// ---- binding --------------------------------------------------------------------------------

void Graphics_SetTexture(int stage, GPUTexture* t) {
  // The state manager is told as well, so its record and the device binding stay in step.
  RenderStateManager::SetStageTexture(stage, t);
  Graphics_BindTextureStage(stage, t, false);
}

// Binds a texture, or white for null. Without force it skips a texture already in the slot and
// refuses one that is a target of the current pushed entry, leaving the old binding in place;
// force bypasses both tests.
void Graphics_BindTextureStage(int stage, GPUTexture* t, bool force) {
  if (stage < 0 || stage > 7) return;
  if (!force) {
    if (g_stage[stage] == t) return;
    if (t && g_top > 0) {
      if (g_targets[g_top].depth == t) {
        DebugConsole().Output("Trying to set texture that is also bound as depth buffer - bailing...\n");
        return;
      }
      for (GPUTexture* c : g_targets[g_top].colour)
        if (c == t) {
          DebugConsole().Output("Trying to set texture that is also bound as surface - bailing...\n");
          return;
        }
    }
  }
  if (!g_Display.device) return;
  plat::gpu::ShaderResourceView* view = nullptr;
  if (t) {
    g_stage[stage] = t;
    StateManager_SetStageHasTexture(stage, true);
    GPUTexture_EnsureOnGPU(t, true, RenderStateManager::GetAppliedSamplerState(stage, SS_MIPENABLE));
    if (t->gpu && t->gpu->srv) {
      view = t->gpu->srv;
    } else {
      // With no view to offer, the texture is treated as null and the white path below takes over.
      // The cleared slot also lets the next bind try again.
      g_stage[stage] = nullptr;
      t = nullptr;
    }
  }
  if (!t) {
    g_stage[stage] = nullptr;
    // Recorded apart from the binding, because the device still has a view bound, the white one.
    StateManager_SetStageHasTexture(stage, false);
    if (DefaultWhiteTexture) {
      GPUTexture_EnsureOnGPU(DefaultWhiteTexture, true, -1);
      if (DefaultWhiteTexture->gpu) view = DefaultWhiteTexture->gpu->srv;
    }
  }
  g_Display.context->PSSetShaderResources(uint32_t(stage), 1, &view);
  ++g_binds;
}

void Graphics_ResetTextureStages() {
  if (!g_Display.device) return;
  for (int s = 0; s < 8; ++s) {
    RenderStateManager::SetStageTexture(s, nullptr);
    // Forced, so the device is told even where g_stage already holds null.
    Graphics_BindTextureStage(s, nullptr, true);
  }
}

int64_t& Graphics_TextureBindCount() { return g_binds; }

// ---- render targets -------------------------------------------------------------------------

bool RenderTargetStack_Push() {
  // False when the stack is full; nothing has changed then, and the caller must not pop for it.
  if (g_top >= RT_STACK_ENTRIES - 1) return false;
  VertexBuilder_Flush();
  ++g_top;
  // The new entry starts as a copy, so drawing goes on to the same targets until SetTarget changes
  // one, and no Apply is needed.
  g_targets[g_top] = g_targets[g_top - 1];
  return true;
}

bool RenderTargetStack_Pop() {
  VertexBuilder_Flush();
  // At the base entry a pop only applies that entry again.
  if (g_top > 0) --g_top;
  RenderTargetStack_Apply();
  return true;
}

bool RenderTargetStack_SetTarget(int slot, GPUTexture* t) {
  // Queued vertices belong to the old target, so they are drawn before it changes.
  VertexBuilder_Flush();
  if (slot < 0 || slot > 3) return false;
  g_targets[g_top].colour[slot] = t;
  // Depth follows slot 0: its texture supplies the depth buffer too, and clearing slot 0 drops the
  // depth.
  if (slot == 0) g_targets[g_top].depth = t;
  RenderTargetStack_Apply();
  return true;
}

// Makes the device match the current entry. Nothing else here binds targets, so a change to
// g_targets takes effect only through this call.
void RenderTargetStack_Apply() {
  if (!g_Display.device) return;
  const RenderTargetEntry& e = g_targets[g_top];
  plat::gpu::RenderTargetView* views[4] = {};
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    GPUTexture* t = e.colour[i];
    if (!t) continue;
    GPUTexture_EnsureOnGPU(t, false, -1);
    if (!t->gpu) continue;
    // Marked when bound, since the draws that follow are not seen here; the resolve happens when
    // the texture is next read.
    if (t->gpu->flags & TEXOBJ_MULTISAMPLED) t->gpu->flags |= TEXOBJ_NEEDS_RESOLVE;
    views[i] = t->gpu->rtv;
    any = any || views[i];
    // A texture can't be read and drawn to at once, so any stage still reading it is switched to
    // white.
    for (int s = 0; s < 8; ++s)
      if (g_stage[s] == t) Graphics_BindTextureStage(s, nullptr, true);
  }
  plat::gpu::DepthStencilView* dsv = e.depth ? GPUTexture_DepthView(e.depth) : nullptr;
  // The back buffer is used only if no colour view and no depth view came out, which also covers
  // targets that could not be created.
  if (!any && !dsv) views[0] = g_Display.backBufferView;
  // All four slots are passed, nulls included, so targets of the previous entry don't stay bound.
  g_Display.context->OMSetRenderTargets(4, views, dsv);
}

GPUTexture* RenderTargetStack_GetTarget(int slot) {
  return (slot >= 0 && slot < 4) ? g_targets[g_top].colour[slot] : nullptr;
}
GPUTexture* RenderTargetStack_GetDepth() { return g_targets[g_top].depth; }
int RenderTargetStack_Top() { return g_top; }
// Looks at colour targets only, in the entries in use.
bool RenderTargetStackState::Holds(const GPUTexture* texture) const {
  for (int e = 0; e <= top && e < RT_STACK_ENTRIES; ++e)
    for (const GPUTexture* c : entries[e].colour)
      if (c == texture) return true;
  return false;
}

// Copies pointers without taking ownership, so the textures in the copy must still exist when it
// is restored.
void RenderTargetStack_Save(RenderTargetStackState* out) {
  memcpy(out->entries, g_targets, sizeof g_targets);
  out->top = g_top;
}

void RenderTargetStack_Restore(const RenderTargetStackState& saved) {
  // The flush comes before the copy, so pending vertices still go to the targets they were meant
  // for.
  VertexBuilder_Flush();
  memcpy(g_targets, saved.entries, sizeof g_targets);
  g_top = saved.top;
  RenderTargetStack_Apply();
}

// Clears the record only; the device keeps its targets until the next Apply.
void RenderTargetStack_Reset() {
  memset(g_targets, 0, sizeof g_targets);
  g_top = 0;
}

// ---- built-in textures and device life ------------------------------------------------------

void GPUTexture_CreateBuiltins() {
  GPUTexture_FreeBuiltins();
  DefaultWhiteTexture = GPUTexture_Create(16, 16, 1, 0, 6);
  uint8_t white[16 * 16 * 4];
  memset(white, 0xFF, sizeof white);
  // Fills the CPU pixels; the device texture follows when a stage first falls back to white.
  Graphics::CopySurface(DefaultWhiteTexture, 16, 16, white, sizeof white, 6);
  ScreenTexture_Recreate();
}

void GPUTexture_FreeBuiltins() {
  if (ScreenTexture) GPUTexture_Free(ScreenTexture);
  if (DefaultWhiteTexture) GPUTexture_Free(DefaultWhiteTexture);
  ScreenTexture = DefaultWhiteTexture = nullptr;
}

void ScreenTexture_Recreate() {
  if (ScreenTexture) GPUTexture_Free(ScreenTexture);
  // At least one texel each way, because GPUTexture_Create gives an empty size no flags and no use
  // as a target.
  int32_t w = g_Display.backBufferWidth > 0 ? g_Display.backBufferWidth : 1;
  int32_t h = g_Display.backBufferHeight > 0 ? g_Display.backBufferHeight : 1;
  ScreenTexture = GPUTexture_Create(w, h, 1, TEXCREATE_RENDER_TARGET | TEXCREATE_DEPTH | TEXCREATE_KEPT, 6);
  // Made at once and not on first use, with mode -1 since a target has no mips.
  SetupD3DTexture(ScreenTexture, -1, nullptr, 0, 0);
}

// The textures themselves survive and are rebuilt as they are used again; targets come back
// without their contents.
void GPUTexture_FreeAllDeviceObjects() {
  for (GPUTexture* t = g_first; t; t = t->next) ReleaseObjects(t);
  // Left set, these slots would make the next bind of the same texture return early with its view
  // gone.
  memset(g_stage, 0, sizeof g_stage);
}

void GPUTexture_UpdateMaxSize() {
  // Affects textures made from now on; existing ones keep their size.
  switch (g_Display.featureLevel) {
    case plat::gpu::kLevel9_3: g_maxSize = 4096; break;
    case plat::gpu::kLevel10_0: case plat::gpu::kLevel10_1: g_maxSize = 8192; break;
    case plat::gpu::kLevel11_0: case plat::gpu::kLevel11_1: g_maxSize = 16384; break;
    default: g_maxSize = 2048; break;
  }
}
int32_t GPUTexture_MaxSize() { return g_maxSize; }

// ---- viewport and read-back -----------------------------------------------------------------

void Graphics_SetViewportAndScissor(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!g_Display.device) return;
  plat::gpu::Viewport vp{float(x), float(y), float(w), float(h), 0.0f, 1.0f};
  // The far edges of a port from a file or a script may lie past 32 bits: held at the range's end.
  auto edge = [](int32_t at, int32_t size) {
    // A start of 2147483000 with a size of 1000 would end at 2147484000, and is held at
    // 2147483647.
    return int32_t(std::clamp<int64_t>(int64_t(at) + size, INT32_MIN, INT32_MAX));
  };
  plat::gpu::Rect r{x, y, edge(x, w), edge(y, h)};
  g_Display.context->RSSetViewports(1, &vp);
  g_Display.context->RSSetScissorRects(1, &r);
  g_lastViewport[0] = x, g_lastViewport[1] = y, g_lastViewport[2] = w, g_lastViewport[3] = h;
  g_ScissorIsViewport = true;
}
void Graphics_GetLastViewport(int32_t out[4]) { memcpy(out, g_lastViewport, sizeof g_lastViewport); }

// Copies on the device alone. Both textures must already have their objects and match in size and
// format without multisampling; otherwise it returns false and the caller needs another way. The
// destination's CPU pixels are not changed.
bool GPUTexture_CopyWhole(GPUTexture* dst, GPUTexture* src) {
  if (!g_Display.device || !dst || !src || dst == src) return false;
  const GPUTextureObjects *d = dst->gpu, *s = src->gpu;
  if (!d || !s || !d->texture || !s->texture || d->msaaTexture || s->msaaTexture) return false;
  const plat::gpu::Texture2DDesc &to = d->texture->desc, &from = s->texture->desc;
  if (to.width != from.width || to.height != from.height || to.format != from.format) return false;
  // The destination's runs describe the pixels about to be replaced.
  GPUTexture_ForgetOpacity(dst);
  g_Display.context->CopySubresourceRegion(d->texture, 0, 0, s->texture, nullptr);
  return true;
}

// Writes tightly packed RGBA rows, so rgba must have room for w * h * 4 bytes. The rectangle has
// to lie wholly inside the back buffer; it is refused, not cut.
bool Graphics_ReadBackBufferPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* rgba) {
  // x and y are at least 0, so the room left past them cannot overflow as x + w could.
  if (!g_Display.device || !g_Display.backBuffer || w <= 0 || h <= 0 || x < 0 || y < 0 ||
      w > g_Display.backBufferWidth - x || h > g_Display.backBufferHeight - y)
    return false;
  // The CPU can't map the back buffer itself, so the rectangle is first copied into a staging
  // texture of the same format.
  plat::gpu::Texture2DDesc d{uint32_t(w), uint32_t(h), 1, g_Display.backBuffer->desc.format, 1,
                       plat::gpu::kUsageStaging, 0, plat::gpu::kCpuAccessRead};
  plat::gpu::Texture2D* staging = nullptr;
  if (plat::gpu::Failed(g_Display.device->CreateTexture2D(d, nullptr, 0, &staging))) return false;
  plat::gpu::Box box{uint32_t(x), uint32_t(y), 0, uint32_t(x + w), uint32_t(y + h), 1};
  g_Display.context->CopySubresourceRegion(staging, 0, 0, g_Display.backBuffer, &box);
  plat::gpu::MappedSubresource m;
  bool ok = !plat::gpu::Failed(g_Display.context->Map(staging, plat::gpu::kMapRead, &m));
  if (ok) {
    bool bgra = d.format == plat::gpu::kFormatB8G8R8A8Unorm;
    for (int32_t row = 0; row < h; ++row) {
      // Mapped rows may be padded, so the source moves by the device's pitch and the output by w *
      // 4.
      const uint8_t* src = static_cast<const uint8_t*>(m.data) + size_t(row) * m.rowPitch;
      uint8_t* dst = rgba + size_t(row) * size_t(w) * 4;
      for (int32_t i = 0; i < w; ++i) {
        // A BGRA back buffer has red and blue exchanged on the way out, so callers get RGBA in
        // either case.
        dst[i * 4 + 0] = src[i * 4 + (bgra ? 2 : 0)];
        dst[i * 4 + 1] = src[i * 4 + 1];
        dst[i * 4 + 2] = src[i * 4 + (bgra ? 0 : 2)];
        dst[i * 4 + 3] = src[i * 4 + 3];
      }
    }
    g_Display.context->Unmap(staging);
  }
  // Released whether or not the map worked.
  staging->Release();
  return ok;
}
