// Read-back, pixel writes and texture copies over the device's staging textures.
#include "runtime/graphics/surfaces/texture_readback.h"

#include <algorithm>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/graphics/vertex_builder.h"

namespace {

// The part of (x, y, w, h) inside a W x H texture; false when nothing is.
struct ReadbackClip {
  int32_t x0, y0, w, h;
};
// Clips each axis on its own. With x = 20, w = 50 and W = 64 the result is x0 = 20, w = 44. With x
// = -10, w = 50 and W = 32 it is x0 = 0, w = 32.
bool ReadbackClipTo(int32_t x, int32_t y, int32_t w, int32_t h, int32_t W, int32_t H, ReadbackClip* c) {
  c->x0 = std::max(x, 0);
  c->y0 = std::max(y, 0);
  // The right edge is summed in 64 bits so that a large x plus w cannot wrap. A rectangle wholly
  // outside gives a width of zero or less.
  c->w = int32_t(std::min<int64_t>(int64_t(x) + w, W) - c->x0);
  c->h = int32_t(std::min<int64_t>(int64_t(y) + h, H) - c->y0);
  return c->w > 0 && c->h > 0;
}

}  // namespace

// Copies the visible part into a staging texture, maps that, and repacks its rows into a fresh
// block. The failure paths after creation release the staging texture.
uint8_t* GPUTexture_ReadPixelsEx(GPUTexture* t, int32_t x, int32_t y, int32_t width,
                                 int32_t height) {
  if (!t || !g_Display.device || width <= 0 || height <= 0) return nullptr;
  // Draws still waiting in the vertex batch would otherwise be absent from the pixels read.
  VertexBuilder_Flush();
  ReadbackClip c;
  if (!ReadbackClipTo(x, y, width, height, t->width, t->height, &c)) return nullptr;
  GPUTexture_EnsureOnGPU(t, true, -1);
  // Loading can leave the texture without device objects, so this is tested after the call above.
  if (!t->gpu || !t->gpu->texture) return nullptr;
  const size_t b = size_t(Surface_FormatBytesPerPixel(t->format));

  // The staging texture has the full size asked and the source's own format, as a region copy does
  // not convert between formats.
  plat::gpu::Texture2DDesc d{uint32_t(width), uint32_t(height), 1,
                             plat::gpu::Format(t->gpu->dxgiFormat), 1, plat::gpu::kUsageStaging, 0,
                             plat::gpu::kCpuAccessRead};
  plat::gpu::Texture2D* staging = nullptr;
  plat::gpu::HRESULT hr = g_Display.device->CreateTexture2D(d, nullptr, 0, &staging);
  GR_CHECK(hr, "GR_D3D_Device->CreateTexture2D");
  if (plat::gpu::Failed(hr) || !staging) return nullptr;
  // Right and bottom are exclusive. The visible part lands at (0, 0) of the staging texture, and
  // its shift inside the block is applied later by dx and dy.
  plat::gpu::Box box{uint32_t(c.x0), uint32_t(c.y0), 0, uint32_t(c.x0 + c.w), uint32_t(c.y0 + c.h), 1};
  g_Display.context->CopySubresourceRegion(staging, 0, 0, t->gpu->texture, &box);
  plat::gpu::MappedSubresource m;
  hr = g_Display.context->Map(staging, plat::gpu::kMapRead, &m);
  GR_CHECK(hr, "GR_D3D_Context->Map");
  if (plat::gpu::Failed(hr)) {
    staging->Release();
    return nullptr;
  }
  const size_t rowBytes = size_t(width) * b;
  auto* block = static_cast<uint8_t*>(MM_ALLOC(rowBytes * size_t(height), true));
  if (!block) {
    g_Display.context->Unmap(staging);
    staging->Release();
    return nullptr;
  }
  // Pixels cut off at the left and top become an offset into the block. Reading x = -10, width 50
  // from a 32-wide texture fills columns 10 to 41 and leaves 0 to 9 and 42 to 49 zero.
  const int32_t dy = y < 0 ? -y : 0, dx = x < 0 ? -x : 0;
  // Copied row by row because the mapped rowPitch may be larger than the packed row.
  for (int32_t i = 0; i < c.h; ++i)
    memcpy(block + size_t(i + dy) * rowBytes + size_t(dx) * b,
           static_cast<const uint8_t*>(m.data) + size_t(i) * m.rowPitch, size_t(c.w) * b);
  g_Display.context->Unmap(staging);
  staging->Release();
  return block;
}

uint8_t* Graphics_ReadScreenTexturePixels(int32_t x, int32_t y, int32_t width, int32_t height,
                                          int32_t* format) {
  VertexBuilder_Flush();
  // The format is stored even when the read then fails, and it is 0 when there is no screen
  // texture.
  if (format) *format = ScreenTexture ? ScreenTexture->format : 0;
  return GPUTexture_ReadPixelsEx(ScreenTexture, x, y, width, height);
}

// `pixels` must hold the full width x height block even when part of it falls outside, because
// source offsets are worked out from the unclipped rectangle.
void GPUTexture_WritePixels(const uint8_t* pixels, GPUTexture* t, int32_t x, int32_t y,
                            int32_t width, int32_t height) {
  if (!t || !pixels || !g_Display.device || width <= 0 || height <= 0) return;
  // Batched draws that sample this texture must run before its contents change.
  VertexBuilder_Flush();
  ReadbackClip c;
  if (!ReadbackClipTo(x, y, width, height, t->width, t->height, &c)) return;
  GPUTexture_EnsureOnGPU(t, true, -1);
  if (!t->gpu || !t->gpu->texture) return;
  // Anything remembered about the old pixels' opacity no longer holds after the write.
  GPUTexture_ForgetOpacity(t);
  const uint32_t b = uint32_t(Surface_FormatBytesPerPixel(t->format));
  // With nothing clipped, the block goes up in one call whose source pitch is the packed row.
  if (x >= 0 && y >= 0 && c.w == width && c.h == height) {
    plat::gpu::Box box{uint32_t(x), uint32_t(y), 0, uint32_t(x + width), uint32_t(y + height), 1};
    g_Display.context->UpdateSubresource(t->gpu->texture, 0, &box, pixels, uint32_t(width) * b);
    return;
  }
  for (int32_t r = c.y0; r < c.y0 + c.h; ++r) {
    plat::gpu::Box box{uint32_t(c.x0), uint32_t(r), 0, uint32_t(c.x0 + c.w), uint32_t(r + 1), 1};
    // Finds the first visible pixel of row r in the source. For x = -2, y = -1, width 8 and 4
    // bytes per pixel, row 0 starts at (1 * 8 + 2) * 4 = 40 bytes.
    const uint8_t* row = pixels + (size_t(r - y) * size_t(width) + size_t(c.x0 - x)) * b;
    g_Display.context->UpdateSubresource(t->gpu->texture, 0, &box, row, uint32_t(c.w) * b);
  }
}

void GPUTexture_CopyRegion(GPUTexture* destination, int32_t x, int32_t y, GPUTexture* source,
                           int32_t sourceX, int32_t sourceY, int32_t width, int32_t height) {
  if (!destination || !source || source->width <= 0 || source->height <= 0) return;
  // The batch is drawn with the matrices it was built for, before they are replaced.
  VertexBuilder_Flush();
  Matrix44 view, projection, world;
  Graphics_GetMatrix(MATRIX_VIEW, &view);
  Graphics_GetMatrix(MATRIX_PROJECTION, &projection);
  Graphics_GetMatrix(MATRIX_WORLD, &world);
  // The view rectangle and visible area are globals kept beside the matrices, so they are saved
  // separately and written back below.
  const ViewRect rect = g_ViewRect;
  const VisibleArea area = g_VisibleArea;
  // One unit now equals one pixel of the destination, so x and y can be used directly as quad
  // corners.
  Graphics_Set2DView(0, 0, float(destination->width), float(destination->height), 0);

  const float sw = float(source->width), sh = float(source->height);
  const float x1 = float(x), y1 = float(y), x2 = float(x + width), y2 = float(y + height);
  const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  // Source pixels become texture coordinates: sourceX 32 in a 128-wide texture gives 0.25. The
  // white corner colours leave the texels untinted.
  Texture_DrawQuad(source, x1, y1, x2, y1, x2, y2, x1, y2, float(sourceX) / sw,
                   float(sourceY) / sh, float(sourceX + width) / sw, float(sourceY + height) / sh,
                   white);
  // The quad is only batched until now and must be drawn before the matrices go back.
  VertexBuilder_Flush();

  Graphics_SetMatrices(&world, &view, &projection);
  g_ViewRect = rect;
  g_VisibleArea = area;
  int32_t vp[4];
  Graphics_GetLastViewport(vp);
  Graphics_SetViewportAndScissor(vp[0], vp[1], vp[2], vp[3]);
}

TBitmap* GR_Surface_Screenshot_Part(int32_t surface, int32_t x, int32_t y, int32_t width,
                                    int32_t height) {
  if (!g_Display.device) return nullptr;
  VertexBuilder_Flush();
  CSurface* s = Surface_Find(surface);
  GPUTexture* t = s ? Texture_GetGPUTexture(s->textureId) : nullptr;
  if (!t || width <= 0 || height <= 0) return nullptr;
  // The loop below assumes four bytes per pixel in R, G, B, A order.
  if (t->format != SURFACE_RGBA8UNORM) {
    DebugConsole().Output("GR_Surface_Screenshot_Part - can't add surface with format %s, must be %s\n",
                          Surface_FormatName(t->format), Surface_FormatName(SURFACE_RGBA8UNORM));
    return nullptr;
  }
  // Only a console message: the call carries on and the outside part stays zero.
  if (x < 0 || y < 0 || int64_t(x) + width > t->width || int64_t(y) + height > t->height)
    DebugConsole().Output("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n",
                          x, y, width, height);
  // The read already places the visible part at its offset in a cleared block of the size asked.
  uint8_t* block = GPUTexture_ReadPixelsEx(t, x, y, width, height);
  // A rectangle with nothing inside the texture still gives a bitmap, with zero in each byte.
  if (!block) block = static_cast<uint8_t*>(MM_ALLOC(size_t(width) * size_t(height) * 4, true));
  TBitmap* bitmap = block ? TBitmap_Create() : nullptr;
  if (!bitmap) {
    MM_FREE(block);
    return nullptr;
  }
  bitmap->SetFormat(7);
  bitmap->SetWidth(width);
  bitmap->SetHeight(height);
  // The texture holds R, G, B, A; a platform bitmap B, G, R, A, which the sprite made from it
  // turns back into the texture's order: the surface's bytes reach the sprite's texture as they
  // are.
  for (int32_t row = 0; row < height; ++row) {
    uint8_t* rowPointer = nullptr;
    int32_t pitch = 0;
    uint8_t* bits = bitmap->Lock(row, &rowPointer, &pitch);
    if (!bits) {
      MM_FREE(block);
      delete bitmap;
      return nullptr;
    }
    // Without a row pointer the row is skipped, but the lock is still given back below.
    if (rowPointer) {
      const uint8_t* from = block + size_t(row) * size_t(width) * 4;
      for (int32_t x = 0; x < width; ++x, from += 4, rowPointer += 4) {
        // Swaps the first and third bytes: 10 20 30 FF becomes 30 20 10 FF.
        rowPointer[0] = from[2], rowPointer[1] = from[1], rowPointer[2] = from[0], rowPointer[3] = from[3];
      }
    }
    bitmap->Unlock(bits);
  }
  MM_FREE(block);
  return bitmap;
}

bool Surface_CopyPart(int32_t destination, int32_t x, int32_t y, int32_t source, int32_t sourceX,
                      int32_t sourceY, int32_t width, int32_t height) {
  CSurface* d = Surface_Find(destination);
  CSurface* s = Surface_Find(source);
  if (!d || !s) return false;
  GPUTexture* dt = Texture_GetGPUTexture(d->textureId);
  GPUTexture* st = Texture_GetGPUTexture(s->textureId);
  // The target is set last of the checks, so a failure here has no target or render state to undo.
  if (!dt || !st || !Surface_SetTarget(0, destination)) return false;
  RenderStateManager::PushState();
  // Without blending, source pixels replace what is there, alpha included, instead of being mixed
  // with it.
  RenderStateManager::SetRenderState(RS_BLENDENABLE, 0);
  RenderStateManager::SetRenderState(RS_ZTESTENABLE, 0);
  GPUTexture_CopyRegion(dt, x, y, st, sourceX, sourceY, width, height);
  // Undone in reverse order: the render state first, then the target. CopyRegion has already
  // flushed its quad, so it was drawn with these settings.
  RenderStateManager::PopState(true);
  Surface_ResetTarget();
  return true;
}

void Graphics_SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!g_Display.device) return;
  // The rectangle takes edges, not sizes: x = 10 with width 100 gives a right edge of 110.
  plat::gpu::Rect r{x, y, x + width, y + height};
  g_Display.context->RSSetScissorRects(1, &r);
  // Records that the scissor was set on its own and no longer follows the viewport.
  g_ScissorIsViewport = false;
}
