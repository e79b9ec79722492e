// The least of the texture layer that the device, the vertex builder and the frame copy need:
// the GPU texture record with its device objects made on demand, the built-in textures
// (ScreenTexture and the default white texture), texture binding per stage and the
// render-target stack. The full texture area (formats, mipmaps, surfaces) builds on this.
#pragma once
#include <cstdint>

#include "runtime/core/memory.h"

namespace plat::gpu {
class Texture2D;
class ShaderResourceView;
class RenderTargetView;
class DepthStencilView;
}  // namespace plat::gpu

struct GPUTexture {
  SW_ENGINE_ALLOC
  int32_t width = 0, height = 0;
  int32_t format = 6;           // texture format number: 6 rgba8unorm
  bool renderTarget = false;
  bool hasDepth = false;        // a render target with its own depth buffer
  const uint8_t* initial = nullptr;  // RGBA bytes kept by the owner, uploaded when made
  plat::gpu::Texture2D* texture = nullptr;
  plat::gpu::ShaderResourceView* srv = nullptr;
  plat::gpu::RenderTargetView* rtv = nullptr;
  plat::gpu::Texture2D* depthTexture = nullptr;
  plat::gpu::DepthStencilView* dsv = nullptr;
};

GPUTexture* GPUTexture_Create(int32_t width, int32_t height, bool renderTarget, bool hasDepth,
                              const uint8_t* rgba);
void GPUTexture_Free(GPUTexture* t);
bool GPUTexture_EnsureOnGPU(GPUTexture* t);
void GPUTexture_ReleaseDeviceObjects(GPUTexture* t);
void GPUTexture_CreateBuiltins();
void GPUTexture_FreeBuiltins();
void GPUTexture_FreeAllDeviceObjects();  // every texture's device objects (device loss)
void GPUTexture_UpdateMaxSize();
int32_t GPUTexture_MaxSize();
void ScreenTexture_Recreate();
extern GPUTexture* ScreenTexture;
extern GPUTexture* DefaultWhiteTexture;

void Graphics_SetTexture(int stage, GPUTexture* texture);
void Graphics_ResetTextureStages();

// Render-target stack: each level holds up to four colour targets and a depth target. A level
// with no colour target draws to the swap chain's back buffer.
enum { RT_MAX_LEVELS = 64 };
void RenderTargetStack_SetTarget(int slot, GPUTexture* texture);
GPUTexture* RenderTargetStack_GetTarget(int slot);
GPUTexture* RenderTargetStack_GetDepth();
bool RenderTargetStack_Push();
bool RenderTargetStack_Pop();
void RenderTargetStack_Reset();
void RenderTargetStack_Bind();

// Device viewport and scissor with the copy of the last rectangle set.
void Graphics_SetViewportAndScissor(int32_t x, int32_t y, int32_t w, int32_t h);
void Graphics_GetLastViewport(int32_t out[4]);
// Reads a rectangle of the current back buffer as 8-bit RGBA, rows top to bottom.
bool Graphics_ReadBackBufferPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* rgba);
