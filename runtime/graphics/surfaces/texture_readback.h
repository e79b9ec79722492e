// Reading textures back to the CPU, writing pixels into them and copying one texture into the
// current target: the back ends of surface_getpixel, surface_save, buffer_get_surface,
// buffer_set_surface, surface_copy, screen_save and sprites made from surfaces.
//
// Rectangles are clipped to the texture: read-back blocks are the size asked, zero where the
// rectangle lies outside; writes touch only the inside. Every read makes and releases its own
// staging texture and waits for the GPU (Map for reading). Main thread only.
#pragma once
#include <cstdint>

struct GPUTexture;
class TBitmap;

// A new block of width x height pixels (rows packed, the texture format's bytes per pixel) of
// the rectangle at (x, y); the caller frees it with MM_FREE. Null when nothing of the rectangle
// is inside the texture or the texture has no device objects.
uint8_t* GPUTexture_ReadPixelsEx(GPUTexture* texture, int32_t x, int32_t y, int32_t width,
                                 int32_t height);
inline uint8_t* GPUTexture_ReadPixels(GPUTexture* texture, int32_t x, int32_t y, int32_t width,
                                      int32_t height) {
  return GPUTexture_ReadPixelsEx(texture, x, y, width, height);
}
// ScreenTexture's rectangle (the frame being drawn), with its format when asked.
uint8_t* Graphics_ReadScreenTexturePixels(int32_t x, int32_t y, int32_t width, int32_t height,
                                          int32_t* format);
// Writes a packed width x height block into the texture's GPU copy at (x, y), clipped; the CPU
// copy of the texture is left as it was.
void GPUTexture_WritePixels(const uint8_t* pixels, GPUTexture* texture, int32_t x, int32_t y,
                            int32_t width, int32_t height);
// Draws the width x height rectangle of `source` at (sourceX, sourceY) to (x, y) of the current
// target, in the coordinates of `destination`; matrices, viewport and scissor are restored.
void GPUTexture_CopyRegion(GPUTexture* destination, int32_t x, int32_t y, GPUTexture* source,
                           int32_t sourceX, int32_t sourceY, int32_t width, int32_t height);
// The rectangle of a format-6 surface as a 32-bit bitmap, B, G, R, A as every platform bitmap
// (the caller deletes it). A rectangle partly outside is read clipped (a console line says so);
// another format gives null.
TBitmap* GR_Surface_Screenshot_Part(int32_t surface, int32_t x, int32_t y, int32_t width,
                                    int32_t height);
// surface_copy_part: the source surface's rectangle drawn into the destination surface at
// (x, y) with blending and depth testing off. False when either surface is missing.
bool Surface_CopyPart(int32_t destination, int32_t x, int32_t y, int32_t source, int32_t sourceX,
                      int32_t sourceY, int32_t width, int32_t height);
// Sets only the scissor rectangle.
void Graphics_SetScissor(int32_t x, int32_t y, int32_t width, int32_t height);
