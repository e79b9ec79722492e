// Textured quads: a whole texture by texture id, a texture-page entry with its crop offsets, a
// part of either, the general form with four corner colours, an entry on four free corners, the
// unscaled simple forms and tiling. Each routine writes six 24-byte vertices (or a fan of four
// per tile) into one reservation of the vertex builder; batching and drawing are the builder's.
// Angles are radians, counter-clockwise on screen. A false result means nothing could be drawn
// (no entry, no usable texture); the caller reports it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct GPUTexture;
struct TexturePageEntry;

// True when a quad whose every corner has alpha 0 leaves every pixel as it is, so that it need
// not be drawn: the built-in shaders (no game shader, no lighting), a blend that weights the
// source by its alpha and keeps the target by one minus it (or whole), no depth write under a
// depth test and no stencil. The quads below are then left out.
bool Graphics_ZeroAlphaChangesNothing();
// True when a source of alpha 1 passes the blend unchanged, so that a draw whose every output
// alpha is 1 gives the same pixels with blending off: the built-in shaders without lighting,
// blending on with source factors of the source alpha or one and target factors of one minus
// the source alpha or zero (colour and alpha alike), and only eight-bit RGBA targets.
// The tiled routines below then draw tiles of opaque texels with blending off.
bool Graphics_OpaqueSourceIgnoresBlend();
// Tiled draws made with blending off since the program started.
int64_t Graphics_UnblendedTileDraws();
// Sprite draws cut to the texels of alpha above 0 they show, since the program started.
int64_t Graphics_CutSpriteDraws();
// True when an opaque colour drawn over the whole viewport gives the same pixels as a clear of
// the target to that colour: the built-in shaders with no fog, lighting or alpha test, every
// channel written, no depth or stencil test, one target, the scissor the viewport, and no blend
// or one that takes an opaque source whole. (Graphics_ClearTargets clears the viewport, by a
// quad where it is not the whole target.)
bool Graphics_OpaqueFillIsClear();
// shader_enable_corner_id: corner colours carry corner bits (red bit 0, blue bit 0).
extern bool g_ShaderCornerId;

// Corner colours c0 top-left, c1 top-right, c2 bottom-right, c3 bottom-left of one colour and
// an alpha 0..1 (white is cached per alpha).
void Colour_QuadCorners(uint32_t colour, double alpha, uint32_t out[4]);

bool Texture_DrawQuad(GPUTexture* texture, float x1, float y1, float x2, float y2, float x3,
                      float y3, float x4, float y4, float uLeft, float vTop, float uRight,
                      float vBottom, const uint32_t colours[4]);
bool Graphics_TextureDraw(int32_t id, float originX, float originY, float x, float y, float xscale,
                          float yscale, float angle, uint32_t colour, float alpha);
bool Graphics_TPEDraw(TexturePageEntry* entry, float originX, float originY, float x, float y,
                      float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool Graphics_TextureDrawPart(int32_t id, float left, float top, float width, float height, float x,
                              float y, float xscale, float yscale, float angle, uint32_t colour,
                              float alpha);
bool Graphics_TPEDrawPart(TexturePageEntry* entry, float left, float top, float width, float height,
                          float x, float y, float xscale, float yscale, float angle,
                          uint32_t colour, float alpha);
bool Graphics_TextureDrawGeneral(int32_t id, float left, float top, float width, float height,
                                 float x, float y, float xscale, float yscale, float angle,
                                 uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
bool Graphics_TPEDrawGeneral(TexturePageEntry* entry, float left, float top, float width,
                             float height, float x, float y, float xscale, float yscale,
                             float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                             float alpha);
bool Graphics_TPEDrawPos(TexturePageEntry* entry, float x1, float y1, float x2, float y2, float x3,
                         float y3, float x4, float y4, uint32_t colour, float alpha);
bool Graphics_TextureDrawSimple(int32_t id, float x, float y);
bool Graphics_TPEDrawSimple(TexturePageEntry* entry, float x, float y);
// How far in, in texels, copies of one frame laid edge to edge (a tiled background, the cells of
// a tilemap) sample their frame on each side: 1/64 under point sampling, where a seam on a pixel
// centre would otherwise read the texel of the page beside the frame; 0 under filtering.
float Graphics_TileTexelInset();
// Where the target's pixel centres fall along one axis, in the coordinates drawn in: `count`
// centres from `first`, `spacing` apart. A plain 2-D view maps its area onto the viewport; any
// other (rotated, or in depth) is taken by the visible area around it, with as many centres as
// the viewport's width and height together. A viewport past any target's size (a port from a
// damaged file) is counted to 32768 pixels from its start.
struct PixelCentres {
  double first, spacing;
  int64_t count;
  bool plain;
  double pixels;  // the viewport's, width x height
};
PixelCentres TargetPixelCentres(bool vertical);

// The copies of one axis of a tiling that are drawn, in order. Copy k spans start + k * step +
// (0 to span). While there are no more than about two to a pixel across a plain view (or, in any
// other, no more copies in all than four to a pixel of the viewport) every copy is drawn; past
// that only those that hold a pixel centre (or lie within a step of one), since in a plain view
// no other can give a fragment. The work of a tiling is so bounded by the target's pixels
// however large its area (a view as wide as a real reaches, or infinite).
class TileCells {
 public:
  TileCells(int64_t cells, int64_t otherCells, double start, double step, double span, const PixelCentres& px);
  // The most copies that may be drawn whole along an axis (a bound for counting them one by one).
  static int64_t Limit(const PixelCentres& px);
  int64_t Count() const { return picked_ ? int64_t(list_.size()) : cells_; }
  int64_t operator[](int64_t i) const { return picked_ ? list_[size_t(i)] : i; }

 private:
  int64_t cells_;
  bool picked_ = false;
  std::vector<int64_t> list_;
};
bool Graphics_TextureDrawTiled(int32_t id, float originX, float originY, float x, float y,
                               float xscale, float yscale, bool tileH, bool tileV, float areaLeft,
                               float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                               float alpha);
bool Graphics_TPEDrawTiled(TexturePageEntry* entry, float originX, float originY, float x, float y,
                           float xscale, float yscale, bool tileH, bool tileV, float areaLeft,
                           float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                           float alpha);
