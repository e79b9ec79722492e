#include "runtime/graphics/textured_quads.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "runtime/core/convert.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/state_manager.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"

bool g_ShaderCornerId = false;

namespace {

int64_t g_unblendedDraws = 0;
int64_t g_cutDraws = 0;

// The white corner tables, recomputed only when the alpha moves by more than 0.0001.
double g_whiteAlpha = 1.0;
uint32_t g_white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
uint32_t g_whiteCorner[4];
bool g_whiteReady = false;

void CornerBits(uint32_t c, uint32_t out[4]) {
  out[0] = c & ~0x10001u;
  out[1] = out[0] | 1;
  out[2] = out[0] | 0x10000;
  out[3] = c | 0x10001;
}

// A script's alpha as a colour's alpha byte; NaN gives 0.
uint32_t AlphaTruncated(float alpha) {
  const int32_t a = Real_ClampInt32(alpha * 255.0f);
  return uint32_t(a < 0 ? 0 : a > 255 ? 255 : a);
}
uint32_t AlphaRounded(float alpha) {
  float a = alpha * 255.0f;
  a = !(a > 0) ? 0 : a > 255 ? 255 : a;
  return uint32_t(nearbyintf(a));
}

// Local corners (l, t, r, b) about the anchor (x, y), rotated by `angle` unless it is below
// the threshold; out holds top-left, top-right, bottom-right, bottom-left.
void Corners(float x, float y, float l, float t, float r, float b, float angle, float threshold,
             float ox[4], float oy[4]) {
  const float lx[4] = {l, r, r, l}, ly[4] = {t, t, b, b};
  if (fabsf(angle) < threshold) {
    for (int i = 0; i < 4; ++i) ox[i] = x + lx[i], oy[i] = y + ly[i];
    return;
  }
  const float c = cosf(angle), s = sinf(angle);
  for (int i = 0; i < 4; ++i) {
    ox[i] = x + c * lx[i] + s * ly[i];
    oy[i] = y - s * lx[i] + c * ly[i];
  }
}

// One axis of CutRectToView: the corners p0 and p1 (texture coordinates q0 and q1) brought
// within lo to hi, the coordinates following them.
void CutAxis(float* p0, float* p1, float* q0, float* q1, float lo, float hi) {
  const double slope = (double(*q1) - *q0) / (double(*p1) - *p0);
  const float n0 = std::clamp(*p0, lo, hi), n1 = std::clamp(*p1, lo, hi);
  const double from = *p0, at = *q0;
  if (n0 != *p0) *q0 = float(at + (double(n0) - from) * slope);
  if (n1 != *p1) *q1 = float(at + (double(n1) - from) * slope);
  *p0 = n0, *p1 = n1;
}

// The view a quad may be cut to (see CutRectToView): the plain 2-D view's area when nothing
// can move a quad's corners (no shader of the game's own) and its corners share one colour.
bool ViewToCutTo(const uint32_t c[4], VisibleArea* view) {
  if (c[0] != c[1] || c[0] != c[2] || c[0] != c[3] || !Graphics_PlainViewArea(view)) return false;
  return !(g_CurrentUserShader || Shader_Current() || Shader_Pending());
}

// An unrotated quad, corners x0, y0 (texture coordinates u0, v0) to x1, y1 (u1, v1), that
// reaches past the view is cut to it, where GL would clip it; false when none of it is in view
// (it may be left out). A software rasteriser fills a draw of rectangles that all lie inside
// the target by a much faster path than one where any reaches past its edge, and what is in
// view is drawn the same. A quad with nothing to cover, or not a number, is left as it is.
bool CutRectToView(const VisibleArea& a, float* x0, float* y0, float* x1, float* y1, float* u0, float* v0,
                   float* u1, float* v1) {
  const float l = std::min(*x0, *x1), r = std::max(*x0, *x1), t = std::min(*y0, *y1), b = std::max(*y0, *y1);
  if (!(l < r) || !(t < b)) return true;
  if (r <= a.left || l >= a.right || b <= a.top || t >= a.bottom) return false;
  if (l >= a.left && r <= a.right && t >= a.top && b <= a.bottom) return true;
  CutAxis(x0, x1, u0, u1, a.left, a.right);
  CutAxis(y0, y1, v0, v1, a.top, a.bottom);
  return true;
}

// Emit's cut: a quad of corners top-left, top-right, bottom-right, bottom-left.
bool CutToView(float x[4], float y[4], float* u0, float* v0, float* u1, float* v1, const uint32_t c[4]) {
  VisibleArea a;
  if (x[0] != x[3] || x[1] != x[2] || y[0] != y[1] || y[2] != y[3] || !ViewToCutTo(c, &a)) return true;
  if (!CutRectToView(a, &x[0], &y[0], &x[1], &y[2], u0, v0, u1, v1)) return false;
  x[3] = x[0], x[2] = x[1], y[1] = y[0], y[3] = y[2];
  return true;
}

bool SampledTexelsOpaque(GPUTexture* t, float u0, float v0, float u1, float v1);

// Six vertices: top-left, top-right, bottom-right, bottom-right, bottom-left, top-left. A quad
// of opaque corners over opaque texels is vouched for to the vertex builder (its batch may then
// draw unblended).
bool Emit(GPUTexture* tex, const float cornerX[4], const float cornerY[4], float u0, float v0, float u1,
          float v1, const uint32_t c[4]) {
  if (((c[0] | c[1] | c[2] | c[3]) >> 24) == 0 && Graphics_ZeroAlphaChangesNothing()) return true;
  float x[4] = {cornerX[0], cornerX[1], cornerX[2], cornerX[3]};
  float y[4] = {cornerY[0], cornerY[1], cornerY[2], cornerY[3]};
  if (!CutToView(x, y, &u0, &v0, &u1, &v1, c)) return true;
  auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, tex, 24, 6));
  if (!v) return false;
  const float z = g_GraphicsDepth;
  v[0] = {u0, v0, c[0], x[0], y[0], z};
  v[1] = {u1, v0, c[1], x[1], y[1], z};
  v[2] = {u1, v1, c[2], x[2], y[2], z};
  v[3] = v[2];
  v[4] = {u0, v1, c[3], x[3], y[3], z};
  v[5] = v[0];
  if (((c[0] & c[1] & c[2] & c[3]) >> 24) == 0xFF && SampledTexelsOpaque(tex, u0, v0, u1, v1)) VertexBuilder_MarkOpaque(6);
  return true;
}

TexturePage* UsablePage(int32_t id) {
  if (!Texture_EnsureLoaded(id)) return nullptr;
  TexturePage* p = Texture_Acquire(id);
  return p && p->texture ? p : nullptr;
}
TexturePage* EntryPage(const TexturePageEntry* e) {
  if (!e) return nullptr;
  TexturePage* p = Texture_Acquire(e->page);
  return p && p->texture ? p : nullptr;
}

// Clipping of a part given in frame pixels to the trimmed image (steps shared by the part and
// general entry routines). False when nothing remains.
struct Part {
  float left, top, width, height, x, y;
};
bool ClipPart(const TexturePageEntry* e, Part* p, float xscale, float yscale, float angle) {
  const float s = sinf(angle), c = cosf(angle);
  if (e->targetX > p->left) {
    const float d = e->targetX - p->left;
    p->left = 0;
    p->width -= d;
    p->x += d * c * xscale;
    p->y -= d * s * yscale;
  } else {
    p->left -= e->targetX;
  }
  if (e->targetY > p->top) {
    const float d = e->targetY - p->top;
    p->top = 0;
    p->height -= d;
    p->x += d * s * xscale;
    p->y += d * c * yscale;
  } else {
    p->top -= e->targetY;
  }
  if (p->left + p->width > e->targetWidth) p->width = e->targetWidth - p->left;
  if (p->top + p->height > e->targetHeight) p->height = e->targetHeight - p->top;
  return p->width > 0 && p->height > 0;
}
void PartUV(const TexturePageEntry* e, const TexturePage* pg, const Part& p, float uv[4]) {
  const float rx = float(e->sourceWidth) / float(e->targetWidth);
  const float ry = float(e->sourceHeight) / float(e->targetHeight);
  uv[0] = (e->sourceX + p.left * rx) * pg->texelWidth;
  uv[1] = (e->sourceY + p.top * ry) * pg->texelHeight;
  uv[2] = (e->sourceX + (p.left + p.width) * rx) * pg->texelWidth;
  uv[3] = (e->sourceY + (p.top + p.height) * ry) * pg->texelHeight;
}
void FullUV(const TexturePageEntry* e, const TexturePage* p, float uv[4]) {
  uv[0] = e->sourceX * p->texelWidth;
  uv[1] = e->sourceY * p->texelHeight;
  uv[2] = (e->sourceX + e->sourceWidth) * p->texelWidth;
  uv[3] = (e->sourceY + e->sourceHeight) * p->texelHeight;
}
void InsetTileUV(const TexturePage* p, float uv[4]) {
  const float k = Graphics_TileTexelInset();
  const float du = k * p->texelWidth, dv = k * p->texelHeight;
  uv[0] += uv[0] < uv[2] ? du : -du;
  uv[2] -= uv[0] < uv[2] ? du : -du;
  uv[1] += uv[1] < uv[3] ? dv : -dv;
  uv[3] -= uv[1] < uv[3] ? dv : -dv;
}

void FixTargetSize(TexturePageEntry* e) {
  if (e->targetWidth == 0) e->targetWidth = 1;
  if (e->targetHeight == 0) e->targetHeight = 1;
}

// First cell position along one axis of an area (the texture-id tiled routine): the cell
// through pos, moved by whole cells to the first whose far edge reaches the area's start. The
// area follows the view, which may lie anywhere a real reaches: the cells before it are
// counted at once rather than stepped over, in 64 bits.
int64_t FirstCell(float pos, int32_t tile, bool tiling, float areaStart) {
  int64_t p = Real_ClampInt32(std::rint(pos));
  if (!tiling) return p;
  p %= tile;
  if (p > 0) p -= tile;
  if (areaStart > float(p + tile)) {
    const double cells = std::ceil((double(areaStart) - double(p + tile)) / tile);
    p += int64_t(std::min(cells, 4294967296.0)) * tile;
  }
  return p;
}

// The cells the texture-id tiled routine lays along an axis from `first`, `step` apart: one, and
// another while `end` lies past the far edge of the last (compared as floats, as it is drawn).
// A count past the limit is only estimated, held below what 64 bits can step through.
int64_t CellsTo(int64_t first, int32_t step, bool tiling, float end, int64_t limit) {
  if (!tiling) return 1;
  const double estimate = std::ceil((double(end) - double(first)) / step);
  if (estimate != estimate) return 1;
  if (estimate > double(limit) + 2) return int64_t(std::min(estimate, 4611686018427387904.0));
  int64_t n = 1;
  while (n <= limit + 2 && end > float(double(first) + double(n) * step)) ++n;
  return n;
}

// A part of a whole texture (texel units of the texture) with its top-left at (x, y).
bool TexturePart(int32_t id, float left, float top, float w, float h, float x, float y, float xs,
                 float ys, float angle, float threshold, const uint32_t cs[4]) {
  TexturePage* p = UsablePage(id);
  if (!p) return false;
  float cx[4], cy[4];
  Corners(x, y, 0, 0, w * xs, h * ys, angle, threshold, cx, cy);
  Emit(p->texture, cx, cy, left * p->texelWidth, top * p->texelHeight, (left + w) * p->texelWidth,
       (top + h) * p->texelHeight, cs);
  return true;
}

// True when every texel that a draw of the texture between the two corners (texture
// coordinates) can sample has alpha 255: the texels it covers, and with filtering one more all
// round (a border past the texture's edge counts as unknown).
bool SampledTexelsOpaque(GPUTexture* t, float u0, float v0, float u1, float v1) {
  if (!t || !t->gpu) return false;
  const float W = float(t->gpu->width), H = float(t->gpu->height);
  if (u1 < u0) std::swap(u0, u1);
  if (v1 < v0) std::swap(v0, v1);
  // A part's coordinates come from a script and may lie anywhere: held to the int32 range and
  // widened in 64 bits, so that a region off the texture is refused rather than wrapped.
  int64_t x0 = Real_ClampInt32(floorf(u0 * W + 0.001f)), x1 = Real_ClampInt32(ceilf(u1 * W - 0.001f));
  int64_t y0 = Real_ClampInt32(floorf(v0 * H + 0.001f)), y1 = Real_ClampInt32(ceilf(v1 * H - 0.001f));
  using R = RenderStateManager;
  const int stage = g_BaseTextureStage;
  // Point sampling reads the texel under each fragment's centre and linear filtering one
  // further; anisotropic filtering (mip filter 2) may reach further still, so it is not taken.
  // Mip levels are refused by the region test.
  if (R::GetSamplerState(stage, SS_MIPFILTER) == 2) return false;
  if (R::GetSamplerState(stage, SS_MAGFILTER) != 0 || R::GetSamplerState(stage, SS_MINFILTER) != 0)
    --x0, --y0, ++x1, ++y1;
  if (x0 < 0 || y0 < 0 || x1 > W || y1 > H) return false;
  return GPUTexture_RegionOpaque(t, int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0));
}

// Runs `emit` (which reserves and writes the quads of one draw) with blending off when that
// changes no pixel: every corner's alpha is 1, every texel sampled is opaque and the blend
// takes an opaque source whole (Graphics_OpaqueSourceIgnoresBlend). A software rasteriser
// writes an unblended fragment at about half the cost of a blended one.
template <class Emit>
void DrawMaybeUnblended(GPUTexture* t, float u0, float v0, float u1, float v1, const uint32_t c[4], Emit&& emit) {
  const bool opaque = ((c[0] & c[1] & c[2] & c[3]) >> 24) == 0xFF && Graphics_OpaqueSourceIgnoresBlend() &&
                      SampledTexelsOpaque(t, u0, v0, u1, v1);
  if (!opaque) {
    emit();
    return;
  }
  VertexBuilder_Flush();
  ++g_unblendedDraws;
  StateBlock_SetRenderState(RS_BLENDENABLE, 0);
  emit();
  VertexBuilder_Flush();
  StateBlock_SetRenderState(RS_BLENDENABLE, 1);
}

// True when a quad's edge at v lies within a rasteriser's snapping (1/256 pixel) of a pixel
// centre, where the pixel may be drawn with texture coordinates just outside the quad's texels.
bool NearHalfPixel(float v) { return fabsf(v - floorf(v) - 0.5f) < 0.004f; }

// Cuts an entry's quad, local corners (l, t) to (r, b) about its anchor and texture corners uv,
// to the texels of alpha above 0 that it shows, when leaving the rest out changes no pixel: a
// source of alpha 0 changes nothing (Graphics_ZeroAlphaChangesNothing), the corners share one
// colour, and the quad is unrotated at a scale of one, not at a half pixel (where a pixel centre
// would fall on a texel edge), under point sampling. The cut keeps one texel more all round, so
// that no pixel it leaves out could sample a drawn texel. (Under filtering a software rasteriser
// that fills rectangles by its fast path weighs the texels from the quad's own corners, so a cut
// quad could blend its texels a step apart from the whole one: it is left whole.) False when
// nothing of the quad shows.
bool CutToDrawnTexels(GPUTexture* tex, float x, float y, float xs, float ys, float angle, const uint32_t c[4],
                      float* l, float* t, float* r, float* b, float uv[4]) {
  if (!tex || !tex->gpu || fabsf(angle) >= 0.001f || fabsf(fabsf(xs) - 1) > 1e-6f || fabsf(fabsf(ys) - 1) > 1e-6f)
    return true;
  if (c[0] != c[1] || c[0] != c[2] || c[0] != c[3] || !Graphics_ZeroAlphaChangesNothing()) return true;
  if (NearHalfPixel(x + *l) || NearHalfPixel(y + *t)) return true;
  using R = RenderStateManager;
  const int stage = g_BaseTextureStage;
  if (R::GetSamplerState(stage, SS_MIPFILTER) == 2 || R::GetSamplerState(stage, SS_MAGFILTER) != 0 ||
      R::GetSamplerState(stage, SS_MINFILTER) != 0)
    return true;
  const float W = float(tex->gpu->width), H = float(tex->gpu->height);
  const float fx0 = uv[0] * W, fy0 = uv[1] * H, fx1 = uv[2] * W, fy1 = uv[3] * H;
  const int32_t x0 = int32_t(lrintf(fx0)), y0 = int32_t(lrintf(fy0)), x1 = int32_t(lrintf(fx1)), y1 = int32_t(lrintf(fy1));
  // Whole texels, one to a unit of the quad (an entry stored at another size than it is drawn is
  // left whole).
  if (x1 <= x0 || y1 <= y0 || fabsf(fx0 - float(x0)) > 1e-3f || fabsf(fy0 - float(y0)) > 1e-3f ||
      fabsf(fx1 - float(x1)) > 1e-3f || fabsf(fy1 - float(y1)) > 1e-3f ||
      fabsf(fabsf(*r - *l) - float(x1 - x0)) > 1e-3f || fabsf(fabsf(*b - *t) - float(y1 - y0)) > 1e-3f)
    return true;
  int32_t box[4];
  if (!GPUTexture_DrawnBounds(tex, x0, y0, x1 - x0, y1 - y0, box)) return true;
  if (box[2] == 0) {
    ++g_cutDraws;
    return false;
  }
  const int32_t bx0 = std::max(x0, box[0] - 1), by0 = std::max(y0, box[1] - 1);
  const int32_t bx1 = std::min(x1, box[0] + box[2] + 1), by1 = std::min(y1, box[1] + box[3] + 1);
  if (bx0 == x0 && by0 == y0 && bx1 == x1 && by1 == y1) return true;
  const float dx = (*r - *l) / float(x1 - x0), dy = (*b - *t) / float(y1 - y0);
  const float l0 = *l, t0 = *t;
  *l = l0 + float(bx0 - x0) * dx, *r = l0 + float(bx1 - x0) * dx;
  *t = t0 + float(by0 - y0) * dy, *b = t0 + float(by1 - y0) * dy;
  uv[0] = float(bx0) / W, uv[1] = float(by0) / H, uv[2] = float(bx1) / W, uv[3] = float(by1) / H;
  ++g_cutDraws;
  return true;
}

}  // namespace

PixelCentres TargetPixelCentres(bool vertical) {
  const GraphicsViewport& vp = g_CurrentViewport;
  VisibleArea a;
  int64_t across = vertical ? vp.h : vp.w;
  const bool plain = Graphics_PlainViewArea(&a);
  if (!plain) a = g_VisibleArea, across = int64_t(vp.w) + vp.h;
  if (across <= 0 || vp.w <= 0 || vp.h <= 0) return {0, 0, 0, plain, 0};
  const double lo = vertical ? a.top : a.left, hi = vertical ? a.bottom : a.right;
  const double spacing = (hi - lo) / double(across);
  return {lo + spacing / 2, spacing, std::min<int64_t>(across, 32768), plain,
          std::min(double(vp.w), 32768.0) * std::min(double(vp.h), 32768.0)};
}

TileCells::TileCells(int64_t cells, int64_t otherCells, double start, double step, double span,
                     const PixelCentres& px)
    : cells_(cells) {
  if (px.plain ? cells <= 2 * px.count + 4 : double(cells) * double(otherCells) <= 4 * px.pixels + 16) return;
  picked_ = true;
  const double lo = std::min(0.0, span), hi = std::max(0.0, span);
  // A quad far longer than its step (a damaged frame) is taken by the few cells nearest.
  const double reach = std::min((hi - lo) / step, 4.0);
  int64_t next = 0;
  for (int64_t i = 0; i < px.count && next < cells; ++i) {
    const double at = (px.first + double(i) * px.spacing - start - lo) / step;
    if (!std::isfinite(at)) continue;
    const double from = std::max(std::floor(at - reach), double(next));
    const double to = std::min(std::floor(at), double(cells - 1));
    if (from > to) continue;
    for (int64_t k = int64_t(from); k <= int64_t(to); ++k) list_.push_back(k);
    next = int64_t(to) + 1;
  }
}

int64_t TileCells::Limit(const PixelCentres& px) {
  return px.plain ? 2 * px.count + 4 : int64_t(std::min(4 * px.pixels + 16, 4194304.0));
}

int64_t Graphics_UnblendedTileDraws() { return g_unblendedDraws; }
int64_t Graphics_CutSpriteDraws() { return g_cutDraws; }

bool Graphics_OpaqueSourceIgnoresBlend() {
  using R = RenderStateManager;
  if (g_CurrentUserShader || Shader_Current() || Shader_Pending()) return false;
  if (!R::GetRenderState(RS_BLENDENABLE) || R::GetRenderState(RS_LIGHTING)) return false;
  // Eight-bit targets only: in a float target an infinite pixel times a factor of zero is not
  // zero, so the blend would not give the source there.
  for (int i = 0; i < 4; ++i)
    if (const GPUTexture* t = RenderTargetStack_GetTarget(i); t && t->format != 6) return false;
  // With a source alpha of 1: source factors of the source alpha or one, target factors of one
  // minus the source alpha or zero.
  const int32_t src = R::GetRenderState(RS_SRCBLEND), dst = R::GetRenderState(RS_DESTBLEND);
  if ((src != 5 && src != 2) || (dst != 6 && dst != 1)) return false;
  if (R::GetRenderState(RS_SEPALPHAENABLE)) {
    const int32_t srcAlpha = R::GetRenderState(RS_SRCBLENDALPHA), dstAlpha = R::GetRenderState(RS_DESTBLENDALPHA);
    if ((srcAlpha != 5 && srcAlpha != 2) || (dstAlpha != 6 && dstAlpha != 1)) return false;
  }
  return true;
}

bool Graphics_ZeroAlphaChangesNothing() {
  using R = RenderStateManager;
  if (g_CurrentUserShader || Shader_Current() || Shader_Pending()) return false;
  if (!R::GetRenderState(RS_BLENDENABLE) || R::GetRenderState(RS_LIGHTING) || R::GetRenderState(RS_STENCILENABLE))
    return false;
  if (R::GetRenderState(RS_ZTESTENABLE) && R::GetRenderState(RS_ZWRITEENABLE)) return false;
  // Colour: the source weighted by its alpha (or by nothing), the target by one minus the source
  // alpha or by one.
  const int32_t src = R::GetRenderState(RS_SRCBLEND), dst = R::GetRenderState(RS_DESTBLEND);
  if ((src != 5 && src != 1) || (dst != 6 && dst != 2)) return false;
  // Alpha: any factor of a source alpha of 0 is 0; the target's must be kept whole.
  if (R::GetRenderState(RS_SEPALPHAENABLE)) {
    const int32_t dstAlpha = R::GetRenderState(RS_DESTBLENDALPHA);
    if (dstAlpha != 6 && dstAlpha != 4 && dstAlpha != 2) return false;
  }
  return true;
}

bool Graphics_OpaqueFillIsClear() {
  using R = RenderStateManager;
  if (g_CurrentUserShader || Shader_Current() || Shader_Pending()) return false;
  if (R::GetRenderState(RS_LIGHTING) || R::GetRenderState(RS_FOGENABLE) || R::GetRenderState(RS_ALPHATESTENABLE) ||
      R::GetRenderState(RS_STENCILENABLE) || R::GetRenderState(RS_ZTESTENABLE) ||
      (R::GetRenderState(RS_COLORWRITEENABLE) & 15) != 15)
    return false;
  if (!g_ScissorIsViewport || RenderTargetStack_GetTarget(1) || RenderTargetStack_GetTarget(2) ||
      RenderTargetStack_GetTarget(3))
    return false;
  if (!R::GetRenderState(RS_BLENDENABLE)) return true;
  // With a source alpha of 1: source factors of 1 and target factors of 0.
  const int32_t src = R::GetRenderState(RS_SRCBLEND), dst = R::GetRenderState(RS_DESTBLEND);
  if ((src != 5 && src != 2) || (dst != 6 && dst != 1)) return false;
  if (R::GetRenderState(RS_SEPALPHAENABLE)) {
    const int32_t srcAlpha = R::GetRenderState(RS_SRCBLENDALPHA), dstAlpha = R::GetRenderState(RS_DESTBLENDALPHA);
    if ((srcAlpha != 5 && srcAlpha != 3 && srcAlpha != 2) || (dstAlpha != 6 && dstAlpha != 4 && dstAlpha != 1))
      return false;
  }
  return true;
}

void Colour_QuadCorners(uint32_t colour, double alpha, uint32_t out[4]) {
  if ((colour & 0xFFFFFF) == 0xFFFFFF) {
    if (!g_whiteReady || fabs(alpha - g_whiteAlpha) > 0.0001) {
      g_whiteAlpha = alpha;
      uint32_t c = 0xFFFFFF | AlphaTruncated(float(alpha)) << 24;
      for (auto& w : g_white) w = c;
      CornerBits(c, g_whiteCorner);
      g_whiteReady = true;
    }
    for (int i = 0; i < 4; ++i) out[i] = g_ShaderCornerId ? g_whiteCorner[i] : g_white[i];
    return;
  }
  uint32_t c = (colour & 0xFFFFFF) | AlphaTruncated(float(alpha)) << 24;
  if (g_ShaderCornerId)
    CornerBits(c, out);
  else
    out[0] = out[1] = out[2] = out[3] = c;
}

bool Texture_DrawQuad(GPUTexture* tex, float x1, float y1, float x2, float y2, float x3, float y3,
                      float x4, float y4, float uLeft, float vTop, float uRight, float vBottom,
                      const uint32_t c[4]) {
  const float x[4] = {x1, x2, x3, x4}, y[4] = {y1, y2, y3, y4};
  Emit(tex, x, y, uLeft, vTop, uRight, vBottom, c);
  return true;
}

bool Graphics_TextureDraw(int32_t id, float ox, float oy, float x, float y, float xs, float ys,
                          float angle, uint32_t colour, float alpha) {
  TexturePage* p = UsablePage(id);
  if (!p) return false;
  const uint32_t c = (colour & 0xFFFFFF) | AlphaTruncated(alpha) << 24;
  if (p->width == 0 || p->height == 0) {
    p->width = p->height = 8;
    p->texelWidth = p->texelHeight = 0.125f;
    p->textureWidth = p->textureHeight = 8;
  }
  float cx[4], cy[4];
  Corners(x, y, -ox * xs, -oy * ys, (p->width - ox) * xs, (p->height - oy) * ys, angle, 0.001f, cx, cy);
  const uint32_t cs[4] = {c, c, c, c};
  Emit(p->texture, cx, cy, 0, 0, p->width * p->texelWidth, p->height * p->texelHeight, cs);
  return true;
}

bool Graphics_TPEDraw(TexturePageEntry* e, float ox, float oy, float x, float y, float xs, float ys,
                      float angle, uint32_t colour, float alpha) {
  TexturePage* p = EntryPage(e);
  if (!p) return false;
  uint32_t c[4];
  Colour_QuadCorners(colour, alpha, c);
  FixTargetSize(e);
  float l = (e->targetX - ox) * xs, t = (e->targetY - oy) * ys;
  float r = l + e->targetWidth * xs, b = t + e->targetHeight * ys;
  float cx[4], cy[4], uv[4];
  FullUV(e, p, uv);
  if (!CutToDrawnTexels(p->texture, x, y, xs, ys, angle, c, &l, &t, &r, &b, uv)) return true;
  Corners(x, y, l, t, r, b, angle, 0.001f, cx, cy);
  Emit(p->texture, cx, cy, uv[0], uv[1], uv[2], uv[3], c);
  return true;
}

bool Graphics_TextureDrawPart(int32_t id, float left, float top, float w, float h, float x, float y,
                              float xs, float ys, float angle, uint32_t colour, float alpha) {
  const uint32_t c = (colour & 0xFFFFFF) | AlphaTruncated(alpha) << 24;
  const uint32_t cs[4] = {c, c, c, c};
  return TexturePart(id, left, top, w, h, x, y, xs, ys, angle, 0.001f, cs);
}

bool Graphics_TPEDrawPart(TexturePageEntry* e, float left, float top, float w, float h, float x,
                          float y, float xs, float ys, float angle, uint32_t colour, float alpha) {
  TexturePage* pg = EntryPage(e);
  if (!pg) return false;
  uint32_t c[4];
  Colour_QuadCorners(colour, alpha, c);
  Part p{left, top, w, h, x, y};
  if (!ClipPart(e, &p, xs, ys, angle)) return true;
  float cx[4], cy[4], uv[4];
  Corners(p.x, p.y, 0, 0, p.width * xs, p.height * ys, angle, 0.001f, cx, cy);
  PartUV(e, pg, p, uv);
  // The diagonal runs from top-right to bottom-left.
  auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, pg->texture, 24, 6));
  if (!v) return true;
  const float z = g_GraphicsDepth;
  const Vertex24 tl{uv[0], uv[1], c[0], cx[0], cy[0], z}, tr{uv[2], uv[1], c[1], cx[1], cy[1], z};
  const Vertex24 br{uv[2], uv[3], c[2], cx[2], cy[2], z}, bl{uv[0], uv[3], c[3], cx[3], cy[3], z};
  v[0] = tl, v[1] = tr, v[2] = bl, v[3] = tr, v[4] = br, v[5] = bl;
  return true;
}

bool Graphics_TextureDrawGeneral(int32_t id, float left, float top, float w, float h, float x,
                                 float y, float xs, float ys, float angle, uint32_t c1, uint32_t c2,
                                 uint32_t c3, uint32_t c4, float alpha) {
  const uint32_t a = AlphaTruncated(alpha) << 24;
  const uint32_t cs[4] = {(c1 & 0xFFFFFF) | a, (c2 & 0xFFFFFF) | a, (c3 & 0xFFFFFF) | a,
                          (c4 & 0xFFFFFF) | a};
  return TexturePart(id, left, top, w, h, x, y, xs, ys, angle, 0.0001f, cs);
}

bool Graphics_TPEDrawGeneral(TexturePageEntry* e, float left, float top, float w, float h, float x,
                             float y, float xs, float ys, float angle, uint32_t c1, uint32_t c2,
                             uint32_t c3, uint32_t c4, float alpha) {
  TexturePage* pg = EntryPage(e);
  if (!pg) return false;
  const uint32_t a = AlphaRounded(alpha) << 24;
  uint32_t cs[4] = {(c1 & 0xFFFFFF) | a, (c2 & 0xFFFFFF) | a, (c3 & 0xFFFFFF) | a, (c4 & 0xFFFFFF) | a};
  if (g_ShaderCornerId) {
    cs[0] &= ~0x10001u;
    cs[1] = (cs[1] & ~0x10000u) | 1;
    cs[2] = (cs[2] & ~1u) | 0x10000;
    cs[3] |= 0x10001;
  }
  Part p{left, top, w, h, x, y};
  if (!ClipPart(e, &p, xs, ys, angle)) return true;
  float cx[4], cy[4], uv[4];
  Corners(p.x, p.y, 0, 0, p.width * xs, p.height * ys, angle, 0.0001f, cx, cy);
  PartUV(e, pg, p, uv);
  return Texture_DrawQuad(pg->texture, cx[0], cy[0], cx[1], cy[1], cx[2], cy[2], cx[3], cy[3], uv[0],
                          uv[1], uv[2], uv[3], cs);
}

bool Graphics_TPEDrawPos(TexturePageEntry* e, float x1, float y1, float x2, float y2, float x3,
                         float y3, float x4, float y4, uint32_t colour, float alpha) {
  TexturePage* p = EntryPage(e);
  if (!p) return false;
  uint32_t c[4];
  Colour_QuadCorners(colour, alpha, c);
  float uv[4];
  FullUV(e, p, uv);
  return Texture_DrawQuad(p->texture, x1, y1, x2, y2, x3, y3, x4, y4, uv[0], uv[1], uv[2], uv[3], c);
}

bool Graphics_TextureDrawSimple(int32_t id, float x, float y) {
  TexturePage* p = UsablePage(id);
  if (!p) return false;
  uint32_t c[4];
  Colour_QuadCorners(0xFFFFFF, Graphics_GetAlpha(), c);
  const float cx[4] = {x, x + p->width, x + p->width, x}, cy[4] = {y, y, y + p->height, y + p->height};
  Emit(p->texture, cx, cy, 0, 0, p->width * p->texelWidth, p->height * p->texelHeight, c);
  return true;
}

bool Graphics_TPEDrawSimple(TexturePageEntry* e, float x, float y) {
  TexturePage* p = EntryPage(e);
  if (!p) return false;
  uint32_t c[4];
  Colour_QuadCorners(0xFFFFFF, Graphics_GetAlpha(), c);
  FixTargetSize(e);
  const float l = x + e->targetX, t = y + e->targetY, r = l + e->targetWidth, b = t + e->targetHeight;
  const float cx[4] = {l, r, r, l}, cy[4] = {t, t, b, b};
  float uv[4];
  FullUV(e, p, uv);
  Emit(p->texture, cx, cy, uv[0], uv[1], uv[2], uv[3], c);
  return true;
}

// A tiling lays copies of a frame edge to edge, so its seams fall on pixel centres wherever the
// view puts them; a rasteriser snaps the corners to its sub-pixel grid (1/256 pixel) and then
// gives the pixel on a seam a texture coordinate up to half a step past the frame's edge, which
// under point sampling reads the texel of the page beside the frame: a line of another sprite's
// colour (or clear) the whole height of the view. Drawn in by 1/64 of a texel, the copies stay
// inside past a 1/512-pixel slip at any scale down to 1/8, and no texel's boundary moves by a
// visible amount. Filtered sampling blends the texel beside the frame in at every seam whatever
// the coordinates, and is left as it is.
float Graphics_TileTexelInset() {
  using R = RenderStateManager;
  const int stage = g_BaseTextureStage;
  return R::GetSamplerState(stage, SS_MAGFILTER) == 0 && R::GetSamplerState(stage, SS_MINFILTER) == 0 ? 1.0f / 64.0f
                                                                                                      : 0.0f;
}

bool Graphics_TextureDrawTiled(int32_t id, float ox, float oy, float x, float y, float xs, float ys,
                               bool tileH, bool tileV, float areaLeft, float areaTop, float areaW,
                               float areaH, uint32_t colour, float alpha) {
  TexturePage* p = UsablePage(id);
  if (!p) return false;
  const int32_t tw = Real_ClampInt32(p->width * xs), th = Real_ClampInt32(p->height * ys);
  if (tw <= 0 || th <= 0) return false;
  const uint32_t c = (colour & 0xFFFFFF) | AlphaRounded(alpha) << 24;
  const float L = -ox * xs, R = (p->width - ox) * xs, T = -oy * ys, B = (p->height - oy) * ys;
  float tuv[4] = {0, 0, p->width * p->texelWidth, p->height * p->texelHeight};
  InsetTileUV(p, tuv);
  const float uL = tuv[0], vT = tuv[1], uR = tuv[2], vB = tuv[3];
  const int64_t x0 = FirstCell(x, tw, tileH, areaLeft), y0 = FirstCell(y, th, tileV, areaTop);
  const float right = areaLeft + areaW, bottom = areaTop + areaH;
  if (right <= float(x0)) return true;
  const PixelCentres px = TargetPixelCentres(false), py = TargetPixelCentres(true);
  // (A cell's position is worked in doubles, exact as the int64 sum it stands for wherever a
  // float can place a vertex apart from its neighbour.)
  const int64_t nx = CellsTo(x0, tw, tileH, right, TileCells::Limit(px));
  const int64_t ny = CellsTo(y0, th, tileV, bottom, TileCells::Limit(py));
  const TileCells cols(nx, ny, double(x0) + L, tw, R - L, px), rows(ny, nx, double(y0) + T, th, B - T, py);
  const float z = g_GraphicsDepth;
  const uint32_t cs[4] = {c, c, c, c};
  DrawMaybeUnblended(p->texture, uL, vT, uR, vB, cs, [&] {
    for (int64_t i = 0; i < cols.Count(); ++i) {
      const double X = double(x0) + double(cols[i]) * tw;
      for (int64_t j = 0; j < rows.Count(); ++j) {
        const double Y = double(y0) + double(rows[j]) * th;
        auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLEFAN, p->texture, 24, 4));
        if (v) {
          v[0] = {uL, vT, c, float(X) + L, float(Y) + T, z};
          v[1] = {uR, vT, c, float(X) + R, float(Y) + T, z};
          v[2] = {uR, vB, c, float(X) + R, float(Y) + B, z};
          v[3] = {uL, vB, c, float(X) + L, float(Y) + B, z};
        }
      }
    }
  });
  return true;
}

bool Graphics_TPEDrawTiled(TexturePageEntry* e, float ox, float oy, float x, float y, float xs,
                           float ys, bool tileH, bool tileV, float, float, float, float,
                           uint32_t colour, float alpha) {
  if (!e || fabsf(xs) < 0.0001f || fabsf(ys) < 0.0001f) return false;
  TexturePage* p = EntryPage(e);
  if (!p) return false;
  if (!tileH && !tileV) {
    Graphics_TPEDraw(e, ox, oy, x, y, xs, ys, 0, colour, alpha);
    return true;
  }
  const VisibleArea& va = g_VisibleArea;
  const float W = e->frameWidth * fabsf(xs), H = e->frameHeight * fabsf(ys);
  int32_t cols = 1, rows = 1;
  if (tileH) {
    cols = Real_ClampInt32(((va.right - va.left) + W - 1) / W + 2);
    x = fmodf(x - va.left, W) + va.left - W;
  }
  if (tileV) {
    rows = Real_ClampInt32(((va.bottom - va.top) + H - 1) / H + 2);
    y = fmodf(y - va.top, H) + va.top - H;
  }
  uint32_t c[4];
  Colour_QuadCorners(colour, alpha, c);
  float uv[4];
  FullUV(e, p, uv);
  InsetTileUV(p, uv);
  const float z = g_GraphicsDepth;
  VisibleArea view;
  const bool cut = ViewToCutTo(c, &view);
  const float colX = x + e->targetX * fabsf(xs), rowY = y + e->targetY * fabsf(ys);
  const TileCells colCells(cols, rows, colX, W, e->targetWidth * xs, TargetPixelCentres(false));
  const TileCells rowCells(rows, cols, rowY, H, e->targetHeight * ys, TargetPixelCentres(true));
  DrawMaybeUnblended(p->texture, uv[0], uv[1], uv[2], uv[3], c, [&] {
    // The vertices still to come, which only size the batches: held below the int64 end for an
    // area as large as 32-bit counts reach.
    const int64_t cells = rowCells.Count() * colCells.Count();
    int64_t left = cells > INT64_MAX / 6 ? INT64_MAX : cells * 6;
    Vertex24* v = nullptr;
    int64_t room = 0;
    for (int64_t i = 0; i < rowCells.Count(); ++i) {
      const int32_t r = int32_t(rowCells[i]);
      for (int64_t j = 0; j < colCells.Count(); ++j) {
        const int32_t k = int32_t(colCells[j]);
        float L = colX + k * W, T = rowY + r * H;
        float R = L + e->targetWidth * xs, B = T + e->targetHeight * ys;
        float u0 = uv[0], v0 = uv[1], u1 = uv[2], v1 = uv[3];
        if (cut && !CutRectToView(view, &L, &T, &R, &B, &u0, &v0, &u1, &v1)) {
          left -= 6;
          continue;
        }
        if (room == 0) {
          int64_t n = left < VertexBuilder_MaxBatchVertices() ? left : VertexBuilder_MaxBatchVertices();
          if (n > 6) n -= n % 6;
          v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, p->texture, 24, int(n)));
          if (!v) return;
          room = n;
        }
        const Vertex24 bl{u0, v1, c[3], L, B, z}, tl{u0, v0, c[0], L, T, z};
        const Vertex24 tr{u1, v0, c[1], R, T, z}, br{u1, v1, c[2], R, B, z};
        v[0] = bl, v[1] = tl, v[2] = tr, v[3] = tr, v[4] = br, v[5] = bl;
        v += 6;
        room -= 6;
        left -= 6;
      }
    }
    if (room > 0) VertexBuilder_Unreserve(int(room));
  });
  return true;
}
