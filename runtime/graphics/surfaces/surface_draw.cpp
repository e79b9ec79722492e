// Drawing a surface: its texture page through the textured-quad routines.
#include "runtime/core/error_report.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/textured_quads.h"

namespace {
// Pi / 180. Callers give angles in degrees and the quad routines get radians, so 90 becomes about
// 1.5708.
constexpr float kSurfaceDegToRad = 0.017453292f;
}

// A missing surface draws nothing and reports nothing, unlike in Surface_DrawPart.
void Surface_Draw(int32_t id, float x, float y) {
  if (CSurface* s = Surface_Find(id)) Graphics_TextureDrawSimple(s->textureId, x, y);
}

void Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha) {
  // Scale factors pass through unchanged. Only the angle is converted.
  if (CSurface* s = Surface_Find(id))
    Graphics_TextureDraw(s->textureId, 0, 0, x, y, xscale, yscale, angle * kSurfaceDegToRad, colour, alpha);
}

void Surface_DrawStretched(int32_t id, float x, float y, float width, float height,
                           uint32_t colour, float alpha) {
  CSurface* s = Surface_Find(id);
  // The surface's own size is a divisor below, so zero must be refused. Zero or negative target
  // sizes draw nothing, which means this call cannot mirror a surface.
  if (!s || width <= 0 || height <= 0 || s->width <= 0 || s->height <= 0) return;
  // The wanted size becomes a scale: a 160-pixel-wide surface drawn 320 wide gets an x scale of 2.
  Graphics_TextureDraw(s->textureId, 0, 0, x, y, width / float(s->width),
                       height / float(s->height), 0, colour, alpha);
}

// The one draw call here that reports a missing surface and returns a result. False also comes
// back when the quad routine itself returns false.
bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x,
                      float y, float xscale, float yscale, uint32_t colour, float alpha) {
  CSurface* s = Surface_Find(id);
  if (!s) {
    Error_Report("Trying to use non-existing surface.");
    return false;
  }
  return Graphics_TextureDrawPart(s->textureId, left, top, width, height, x, y, xscale, yscale,
                                  0, colour, alpha);
}

// Combines a part of the surface with rotation and four separate colours, which are handed on in
// the order c1 to c4. The angle is in degrees, as in Surface_DrawExt.
void Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x,
                         float y, float xscale, float yscale, float angle, uint32_t c1,
                         uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  if (CSurface* s = Surface_Find(id))
    Graphics_TextureDrawGeneral(s->textureId, left, top, width, height, x, y, xscale, yscale,
                                angle * kSurfaceDegToRad, c1, c2, c3, c4, alpha);
}

// Tiling is chosen per axis by tileH and tileV, and the area rectangle goes to the tiling routine
// as given.
void Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool tileH,
                       bool tileV, float areaLeft, float areaTop, float areaWidth,
                       float areaHeight, uint32_t colour, float alpha) {
  if (CSurface* s = Surface_Find(id))
    Graphics_TextureDrawTiled(s->textureId, 0, 0, x, y, xscale, yscale, tileH, tileV, areaLeft,
                              areaTop, areaWidth, areaHeight, colour, alpha);
}
