/*
 * Copies a surface's pixels to and from a binary buffer through the GPU texture read and write
 * routines. Both directions first resolve the surface with ImageOf and give up before touching any
 * pixels when it has no usable texture. Reading takes the whole image as one temporary block and
 * hands it on row by row at the buffer's own position, while writing checks the size and then
 * uploads straight from the buffer's memory.
 */
#include "runtime/graphics/surfaces/surface_buffer.h"

#include "runtime/core/memory/memory.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/surfaces/texture_readback.h"
#include "runtime/graphics/texture_page.h"

namespace {

// The surface's texture with its size and bytes per pixel; false when there is none.
struct SurfaceImage {
  GPUTexture* texture;
  int32_t width, height, bytesPerPixel;
};
bool ImageOf(int32_t surface, SurfaceImage* out) {
  if (!Surface_Exists(surface)) return false;
  out->texture = Texture_GetGPUTexture(Surface_GetTexture(surface));
  if (!out->texture) return false;
  out->width = Surface_GetWidth(surface);
  out->height = Surface_GetHeight(surface);
  out->bytesPerPixel = Surface_FormatBytesPerPixel(out->texture->format);
  return out->width > 0 && out->height > 0 && out->bytesPerPixel > 0;
}

}  // namespace

void Surface_ReadIntoBuffer(int32_t surface, IBuffer* buffer) {
  SurfaceImage image;
  if (!buffer || !ImageOf(surface, &image)) return;
  uint8_t* pixels = GPUTexture_ReadPixelsEx(image.texture, 0, 0, image.width, image.height);
  if (!pixels) return;
  // Computed in 64 bits because WriteRaw takes a 32-bit count. A longer row writes nothing, but
  // the block is still freed below.
  const int64_t row = int64_t(image.width) * image.bytesPerPixel;
  if (row <= INT32_MAX)
    for (int32_t y = 0; y < image.height; ++y)
      buffer->WriteRaw(1, pixels + y * row, int32_t(row));
  MM_FREE(pixels);
}

void Surface_WriteFromBuffer(int32_t surface, IBuffer* buffer, int32_t offset) {
  SurfaceImage image;
  if (!buffer || offset < 0 || !buffer->Data() || !ImageOf(surface, &image)) return;
  const int64_t bytes = int64_t(image.width) * image.height * image.bytesPerPixel;
  // The subtraction-free 64-bit form cannot overflow. A 64 x 64 image of 4 bytes per pixel needs
  // 16384 bytes, so a 20000-byte buffer accepts offsets up to 3616.
  if (int64_t(buffer->Size()) < int64_t(offset) + bytes) return;
  GPUTexture_WritePixels(buffer->Data() + offset, image.texture, 0, 0, image.width, image.height);
}
