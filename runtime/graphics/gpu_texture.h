// GPU textures: the record of every image the engine samples from or renders into, with its
// optional CPU copy or the encoded image it was made from, and the device objects made from
// them lazily (the first bind, target set, prefetch or read-back; again after a flush or a
// device re-creation). Also: binding to the eight pixel-shader stages, the render-target stack,
// the built-in textures (DefaultWhiteTexture, ScreenTexture), the maximum size by feature level
// and CPU mipmaps.
//
// Threads: main thread only; GPUTexture_Upload takes pixels that workers decoded.
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"

namespace plat::gpu {
class Texture2D;
class ShaderResourceView;
class RenderTargetView;
class DepthStencilView;
}  // namespace plat::gpu

// GPUTexture::flags.
enum : uint32_t {
  TEXTURE_NO_CPU_COPY = 0x002,  // a render target; on an encoded image: not scalable
  TEXTURE_WANTS_MIPS = 0x010,   // mipmaps when the stage's mip mode is "marked only"
  TEXTURE_RESIDENT = 0x080,     // its device texture has been made
  TEXTURE_KEPT = 0x100,         // survives a flush that is not forced
  TEXTURE_HAS_DEPTH = 0x200,    // render target with its own depth buffer
};
// GPUTexture_Create creation flags.
enum : uint32_t {
  TEXCREATE_RENDER_TARGET = 0x2, TEXCREATE_DEPTH = 0x4, TEXCREATE_WANTS_MIPS = 0x20,
  TEXCREATE_KEPT = 0x40,
};
// GPUTextureObjects::flags.
enum : uint32_t {
  TEXOBJ_NEEDS_RESOLVE = 1, TEXOBJ_MULTISAMPLED = 2, TEXOBJ_MIPS_POSSIBLE = 4,
  TEXOBJ_MIPS_PRESENT = 8,
};

struct OpaqueRows;

struct GPUTextureObjects {
  SW_ENGINE_ALLOC
  uint32_t width, height, levels;  // as the texture was made
  int32_t dxgiFormat;
  plat::gpu::Texture2D* texture = nullptr;
  plat::gpu::ShaderResourceView* srv = nullptr;
  plat::gpu::Texture2D* msaaTexture = nullptr;
  plat::gpu::RenderTargetView* rtv = nullptr;
  plat::gpu::Texture2D* depthTexture = nullptr;
  plat::gpu::DepthStencilView* dsv = nullptr;
  uint32_t flags = 0;
  // The runs of texels of alpha 255 and of alpha above 0, row by row, of an RGBA8 image texture
  // as it was made; null when unknown (a render target, another format, texels written since).
  OpaqueRows* opaque = nullptr;
};

struct GPUTexture {
  SW_ENGINE_ALLOC
  int32_t format = 6;       // engine texture format number (6 = RGBA8)
  int32_t width = 0, height = 0;
  int32_t mipLevels = 0;    // extra mip levels the texture's data asks for (0 = none)
  int32_t textureId = -1;   // the owning texture page's id, -1 for none
  uint32_t flags = 0;
  GPUTextureObjects* gpu = nullptr;
  uint8_t* cpuPixels = nullptr;   // width x height x bytes per pixel, rows packed; owned
  const uint8_t* image = nullptr; // the encoded image the texture is made from, or null
  uint32_t imageLength = 0;
  bool ownsImage = false;         // freed with the texture (images inside the game data or
                                  // the built-in image table are not)
  GPUTexture* next = nullptr;     // the list of all textures, newest first
};

struct TextureInfo {
  int32_t width, height, bitsPerPixel, format;
};

// Format table: the device format (plat::gpu::Format) and the bytes per pixel of a CPU copy.
int32_t SurfaceFormat_ToDXGI(int32_t format);
int32_t Surface_FormatBytesPerPixel(int32_t format);

// ---- creation and release ----
// Each gives null, with nothing made (an image stays the caller's), without memory for the
// texture or its CPU copy.
GPUTexture* GPUTexture_Create(int32_t width, int32_t height, int32_t mipLevels,
                              uint32_t creationFlags, int32_t format);
GPUTexture* GPUTexture_CreateFromPixels(const void* pixels, uint32_t byteCount, int32_t width,
                                        int32_t height, TextureInfo* info, int32_t format);
// Keeps the image (not copied); `ownsImage` says whether the texture frees it. Null for an
// unknown format too.
GPUTexture* GPUTexture_CreateFromImage(const uint8_t* image, uint32_t length, TextureInfo* info,
                                       bool scalable, bool ownsImage);
void GPUTexture_Free(GPUTexture* texture);
void GPUTexture_Unload(GPUTexture* texture);
// The newest texture of the list of all textures (walk with ->next).
GPUTexture* GPUTexture_First();

// ---- pixels ----
namespace Graphics {
bool CopySurface(GPUTexture* texture, int32_t width, int32_t height, const void* pixels,
                 uint32_t byteCount, int32_t format);
}
bool GPUTexture_UpdateRegion(GPUTexture* texture, int32_t x, int32_t y, int32_t w, int32_t h);
void GPUTexture_Upload(GPUTexture* texture, const uint8_t* pixels, int32_t width, int32_t height);
void GPUTexture_Prefetch(GPUTexture* texture);
// True when every texel of the rectangle (texels of the device texture, right and bottom
// exclusive) has alpha 255 and nothing can sample other texels for it (one mip level); false
// when that is not known. Only textures made from image pixels know; any write forgets it.
bool GPUTexture_RegionOpaque(const GPUTexture* texture, int32_t x, int32_t y, int32_t w, int32_t h);
// The bounds (x, y, w, h in out) of the texels of alpha above 0 inside the rectangle, w and h 0
// when there are none; false when that is not known (as for the test above).
bool GPUTexture_DrawnBounds(const GPUTexture* texture, int32_t x, int32_t y, int32_t w, int32_t h, int32_t out[4]);
// Called wherever a texture's texels may change after it was made.
void GPUTexture_ForgetOpacity(GPUTexture* texture);
// mipMode: 0 off, 1 on, 2 only for textures marked for mipmaps, -1 not considered.
void GPUTexture_EnsureOnGPU(GPUTexture* texture, bool resolve, int32_t mipMode,
                            const uint8_t* pixels = nullptr, int32_t width = 0,
                            int32_t height = 0);
void SetupD3DTexture(GPUTexture* texture, int32_t mipMode, const uint8_t* pixels, int32_t width,
                     int32_t height);
// Views of a texture made current on the GPU (null when it has none).
plat::gpu::RenderTargetView* GPUTexture_TargetView(GPUTexture* texture);
plat::gpu::DepthStencilView* GPUTexture_DepthView(GPUTexture* texture);

// ---- binding ----
void Graphics_SetTexture(int stage, GPUTexture* texture);
void Graphics_BindTextureStage(int stage, GPUTexture* texture, bool force);
void Graphics_ResetTextureStages();
// Texture binds since the counter was last reset (frame drawing resets it).
int64_t& Graphics_TextureBindCount();

// ---- render-target stack: 9 entries of four colour targets and a depth target ----
enum { RT_STACK_ENTRIES = 9 };
struct RenderTargetEntry {
  GPUTexture* colour[4];
  GPUTexture* depth;
};
// The stack as one value, for a caller that must leave it as it found it
// (runtime/graphics/graphics_state_keep.h, which keeps what it names from being freed).
struct RenderTargetStackState {
  RenderTargetEntry entries[RT_STACK_ENTRIES];
  int top;
  // Whether the texture is a colour target of an entry up to the top.
  bool Holds(const GPUTexture* texture) const;
};
void RenderTargetStack_Save(RenderTargetStackState* out);
// Puts the saved stack back and binds its top's targets (what was drawn before is drawn first).
void RenderTargetStack_Restore(const RenderTargetStackState& saved);
bool RenderTargetStack_Push();
bool RenderTargetStack_Pop();
bool RenderTargetStack_SetTarget(int slot, GPUTexture* texture);
void RenderTargetStack_Apply();
GPUTexture* RenderTargetStack_GetTarget(int slot);
GPUTexture* RenderTargetStack_GetDepth();
int RenderTargetStack_Top();
void RenderTargetStack_Reset();

// ---- built-in textures and device life ----
void GPUTexture_CreateBuiltins();
void GPUTexture_FreeBuiltins();
void ScreenTexture_Recreate();
// Releases every texture's device objects (device loss and shutdown).
void GPUTexture_FreeAllDeviceObjects();
void GPUTexture_UpdateMaxSize();
int32_t GPUTexture_MaxSize();
extern GPUTexture* ScreenTexture;
extern GPUTexture* DefaultWhiteTexture;

// The texture debug level (texture_debug_messages): 0 silent, 1 group textures, 2 all.
extern int32_t g_TextureDebugLevel;

// Device viewport and scissor with the copy of the last rectangle set.
void Graphics_SetViewportAndScissor(int32_t x, int32_t y, int32_t w, int32_t h);
void Graphics_GetLastViewport(int32_t out[4]);
// Copies the whole of src into dst on the device: false (nothing done) unless both exist on the
// device with the same size and format and neither draws multisampled.
bool GPUTexture_CopyWhole(GPUTexture* dst, GPUTexture* src);
// True while the scissor rectangle is the viewport's (Graphics_SetScissor makes it false).
extern bool g_ScissorIsViewport;
// Reads a rectangle of the current back buffer as 8-bit RGBA, rows top to bottom.
bool Graphics_ReadBackBufferPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* rgba);
