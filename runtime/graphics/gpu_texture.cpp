#include "runtime/graphics/gpu_texture.h"

#include <cstring>
#include <vector>

#include "platform/gpu/gpu_api.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/state_manager.h"
#include "runtime/graphics/vertex_builder.h"

GPUTexture* ScreenTexture = nullptr;
GPUTexture* DefaultWhiteTexture = nullptr;

namespace {

std::vector<GPUTexture*> g_textures;  // every live texture, for device loss
int32_t g_maxSize = 16384;

struct Level {
  GPUTexture* colour[4];
  GPUTexture* depth;
};
Level g_levels[RT_MAX_LEVELS];
int g_level = 0;
int32_t g_lastViewport[4] = {-1, -1, -1, -1};
plat::gpu::ShaderResourceView* g_boundViews[8];

}  // namespace

GPUTexture* GPUTexture_Create(int32_t w, int32_t h, bool rt, bool depth, const uint8_t* rgba) {
  auto* t = new GPUTexture;
  t->width = w;
  t->height = h;
  t->renderTarget = rt;
  t->hasDepth = depth;
  t->initial = rgba;
  g_textures.push_back(t);
  return t;
}

void GPUTexture_ReleaseDeviceObjects(GPUTexture* t) {
  for (auto& v : g_boundViews)
    if (v && v == t->srv) v = nullptr;
  plat::gpu::SafeRelease(t->srv);
  plat::gpu::SafeRelease(t->rtv);
  plat::gpu::SafeRelease(t->dsv);
  plat::gpu::SafeRelease(t->texture);
  plat::gpu::SafeRelease(t->depthTexture);
}

void GPUTexture_Free(GPUTexture* t) {
  if (!t) return;
  RenderStateManager::ForgetTexture(t);
  for (int l = 0; l < RT_MAX_LEVELS; ++l) {
    for (auto& c : g_levels[l].colour)
      if (c == t) c = nullptr;
    if (g_levels[l].depth == t) g_levels[l].depth = nullptr;
  }
  GPUTexture_ReleaseDeviceObjects(t);
  for (size_t i = 0; i < g_textures.size(); ++i)
    if (g_textures[i] == t) {
      g_textures.erase(g_textures.begin() + long(i));
      break;
    }
  delete t;
}

bool GPUTexture_EnsureOnGPU(GPUTexture* t) {
  if (!t || !g_Display.device) return false;
  if (t->texture) return true;
  plat::gpu::Device* dev = g_Display.device;
  plat::gpu::Texture2DDesc d{uint32_t(t->width), uint32_t(t->height), 1, plat::gpu::kFormatR8G8B8A8Unorm, 1,
                       plat::gpu::kUsageDefault,
                       plat::gpu::kBindShaderResource | (t->renderTarget ? plat::gpu::kBindRenderTarget : 0u),
                       0};
  GR_CHECK(dev->CreateTexture2D(d, t->initial, uint32_t(t->width) * 4, &t->texture),
           "GR_D3D_Device->CreateTexture2D");
  if (!t->texture) return false;
  GR_CHECK(dev->CreateShaderResourceView(t->texture, &t->srv),
           "GR_D3D_Device->CreateShaderResourceView");
  if (t->renderTarget)
    GR_CHECK(dev->CreateRenderTargetView(t->texture, &t->rtv),
             "GR_D3D_Device->CreateRenderTargetView");
  if (t->hasDepth) {
    plat::gpu::Texture2DDesc dd{uint32_t(t->width), uint32_t(t->height), 1, plat::gpu::kFormatD24UnormS8Uint,
                          1, plat::gpu::kUsageDefault, plat::gpu::kBindDepthStencil, 0};
    GR_CHECK(dev->CreateTexture2D(dd, nullptr, 0, &t->depthTexture),
             "GR_D3D_Device->CreateTexture2D");
    if (t->depthTexture)
      GR_CHECK(dev->CreateDepthStencilView(t->depthTexture, &t->dsv),
               "GR_D3D_Device->CreateDepthStencilView");
  }
  return true;
}

void GPUTexture_CreateBuiltins() {
  static const uint8_t kWhite[4] = {255, 255, 255, 255};
  if (!ScreenTexture)
    ScreenTexture = GPUTexture_Create(g_Display.backBufferWidth, g_Display.backBufferHeight, true,
                                      true, nullptr);
  if (!DefaultWhiteTexture) DefaultWhiteTexture = GPUTexture_Create(1, 1, false, false, kWhite);
  GPUTexture_EnsureOnGPU(ScreenTexture);
  GPUTexture_EnsureOnGPU(DefaultWhiteTexture);
}

void GPUTexture_FreeBuiltins() {
  GPUTexture_Free(ScreenTexture);
  GPUTexture_Free(DefaultWhiteTexture);
  ScreenTexture = DefaultWhiteTexture = nullptr;
}

void GPUTexture_FreeAllDeviceObjects() {
  for (auto* t : g_textures) GPUTexture_ReleaseDeviceObjects(t);
  memset(g_boundViews, 0, sizeof g_boundViews);
}

void GPUTexture_UpdateMaxSize() {
  switch (g_Display.featureLevel) {
    case plat::gpu::kLevel9_1: case plat::gpu::kLevel9_2: g_maxSize = 2048; break;
    case plat::gpu::kLevel9_3: g_maxSize = 4096; break;
    case plat::gpu::kLevel10_0: case plat::gpu::kLevel10_1: g_maxSize = 8192; break;
    default: g_maxSize = 16384; break;
  }
}
int32_t GPUTexture_MaxSize() { return g_maxSize; }

void ScreenTexture_Recreate() {
  if (ScreenTexture) {
    GPUTexture_ReleaseDeviceObjects(ScreenTexture);
    ScreenTexture->width = g_Display.backBufferWidth;
    ScreenTexture->height = g_Display.backBufferHeight;
    GPUTexture_EnsureOnGPU(ScreenTexture);
  }
}

void Graphics_SetTexture(int stage, GPUTexture* t) {
  if (stage < 0 || stage > 7 || !g_Display.device) return;
  RenderStateManager::SetStageTexture(stage, t);
  if (t) GPUTexture_EnsureOnGPU(t);
  plat::gpu::ShaderResourceView* view = t ? t->srv : nullptr;
  StateManager_SetStageHasTexture(stage, view != nullptr);
  if (view == g_boundViews[stage]) return;
  g_boundViews[stage] = view;
  g_Display.context->PSSetShaderResources(uint32_t(stage), 1, &view);
}

void Graphics_ResetTextureStages() {
  for (int s = 0; s < 8; ++s) Graphics_SetTexture(s, nullptr);
}

void RenderTargetStack_Bind() {
  if (!g_Display.device) return;
  const Level& l = g_levels[g_level];
  plat::gpu::RenderTargetView* views[4] = {};
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) {
    if (l.colour[i] && GPUTexture_EnsureOnGPU(l.colour[i])) {
      views[i] = l.colour[i]->rtv;
      n = uint32_t(i) + 1;
    }
  }
  if (n == 0) {
    plat::gpu::RenderTargetView* bb = g_Display.backBufferView;
    g_Display.context->OMSetRenderTargets(1, &bb, nullptr);
    return;
  }
  plat::gpu::DepthStencilView* dsv = nullptr;
  if (l.depth && GPUTexture_EnsureOnGPU(l.depth)) dsv = l.depth->dsv;
  g_Display.context->OMSetRenderTargets(n, views, dsv);
}

void RenderTargetStack_SetTarget(int slot, GPUTexture* t) {
  if (slot < 0 || slot > 3) return;
  VertexBuilder_Flush();
  Level& l = g_levels[g_level];
  l.colour[slot] = t;
  if (slot == 0) l.depth = (t && t->hasDepth) ? t : nullptr;
  RenderTargetStack_Bind();
}
GPUTexture* RenderTargetStack_GetTarget(int slot) {
  return (slot >= 0 && slot < 4) ? g_levels[g_level].colour[slot] : nullptr;
}
GPUTexture* RenderTargetStack_GetDepth() { return g_levels[g_level].depth; }

bool RenderTargetStack_Push() {
  if (g_level + 1 >= RT_MAX_LEVELS) return false;
  VertexBuilder_Flush();
  ++g_level;
  g_levels[g_level] = g_levels[g_level - 1];
  return true;
}
bool RenderTargetStack_Pop() {
  if (g_level == 0) return false;
  VertexBuilder_Flush();
  --g_level;
  RenderTargetStack_Bind();
  return true;
}
void RenderTargetStack_Reset() {
  memset(g_levels, 0, sizeof g_levels);
  g_level = 0;
}

void Graphics_SetViewportAndScissor(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!g_Display.device) return;
  plat::gpu::Viewport vp{float(x), float(y), float(w), float(h), 0.0f, 1.0f};
  plat::gpu::Rect r{x, y, x + w, y + h};
  g_Display.context->RSSetViewports(1, &vp);
  g_Display.context->RSSetScissorRects(1, &r);
  g_lastViewport[0] = x, g_lastViewport[1] = y, g_lastViewport[2] = w, g_lastViewport[3] = h;
}
void Graphics_GetLastViewport(int32_t out[4]) { memcpy(out, g_lastViewport, sizeof g_lastViewport); }

bool Graphics_ReadBackBufferPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* rgba) {
  if (!g_Display.device || !g_Display.backBuffer || w <= 0 || h <= 0 || x < 0 || y < 0 ||
      x + w > g_Display.backBufferWidth || y + h > g_Display.backBufferHeight)
    return false;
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
      const uint8_t* src = static_cast<const uint8_t*>(m.data) + size_t(row) * m.rowPitch;
      uint8_t* dst = rgba + size_t(row) * size_t(w) * 4;
      for (int32_t i = 0; i < w; ++i) {
        dst[i * 4 + 0] = src[i * 4 + (bgra ? 2 : 0)];
        dst[i * 4 + 1] = src[i * 4 + 1];
        dst[i * 4 + 2] = src[i * 4 + (bgra ? 0 : 2)];
        dst[i * 4 + 3] = src[i * 4 + 3];
      }
    }
    g_Display.context->Unmap(staging);
  }
  staging->Release();
  return ok;
}
