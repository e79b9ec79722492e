/*
 * Turns shape calls into vertices in the vertex builder's memory. A shape asks Plain or Textured
 * for room for a primitive kind and writes its points at the current depth; when no room is given
 * it draws nothing. User primitives instead gather in g_prim between begin and end, and the end
 * copies out the vertices that form whole primitives. Colour, alpha, circle table and g_prim are
 * shared state that can be reset together, or kept and put back. The light functions read a light
 * from the state manager, change it and store it again.
 */
#include "runtime/graphics/primitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/code/error.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/gradient_rects.h"
#include "runtime/graphics/state_manager.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/graphics/vertex_builder.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr int kMaxPrimitiveVertices = 1001;
// Added to the positions of points, lines, arrows, triangles, ellipses and rounded rectangles
// and to the far corner of rectangles, so that a rectangle from (0, 0) to (10, 10) covers the
// pixels 0 to 10 inclusive.
constexpr float kOffX = 1.0f, kOffY = 1.0f;

// The top byte is kept equal to g_alpha by every function that writes either of them, so shapes
// without colour arguments can use it as it is.
uint32_t g_colour = 0xFF000000u;
int32_t g_alpha = 255;
int32_t g_precision = 24;
float g_cos[68], g_sin[68];
int32_t g_whitePage = -1;

struct UserPrimitive {
  int32_t kind = 0;
  int32_t texture = -1;
  const TexturePageEntry* entry = nullptr;
  float pageWidth = 1, pageHeight = 1;
  int32_t count = 0;
  Vertex24 vertices[kMaxPrimitiveVertices];
};
UserPrimitive g_prim;

// Entry n is the full turn, the same direction as entry 0, so loops can read i + 1 or close an
// outline without wrapping the index.
void BuildCircleTable(int32_t n) {
  g_precision = n;
  for (int32_t i = 0; i <= n; ++i) {
    float a = float(2 * i) * kPi / float(n);
    g_cos[i] = cosf(a);
    g_sin[i] = sinf(a);
  }
}

// The table is usable before the runner's pre-initialisation builds it again.
const bool g_tableBuilt = (BuildCircleTable(24), true);

uint32_t WithAlpha(uint32_t c) { return Colour_WithAlpha(c, g_alpha); }

Vertex16* Plain(int kind, int n) {
  return static_cast<Vertex16*>(VertexBuilder_Alloc(kind, Graphics_WhiteTexture(), 16, n));
}
Vertex24* Textured(int kind, int n) {
  return static_cast<Vertex24*>(VertexBuilder_Alloc(kind, Graphics_WhiteTexture(), 24, n));
}
void Put(Vertex16& v, float x, float y, uint32_t c) { v = {x, y, g_GraphicsDepth, c}; }
void Put(Vertex24& v, float x, float y, uint32_t c) { v = {0, 0, c, x, y, g_GraphicsDepth}; }

// x + 0.01 when x is a whole number (as a 32-bit integer), so the far edge's pixels are lit.
// A whole number (one a 32-bit integer holds) moves on by 0.01, so that the edge's own pixel
// column or row is filled; a coordinate past 32 bits stays as it is.
float Nudge(float v) {
  // The range is tested before the cast, because converting a float that int32_t cannot hold is
  // undefined; NaN fails the test and comes back as it is. 11 becomes 11.01 and 10.5 stays.
  return v >= -2147483648.0f && v < 2147483648.0f && float(int32_t(floorf(v))) == v ? v + 0.01f : v;
}

// Whole primitives only: the vertices that make complete primitives of the kind.
int WholeVertices(int kind, int n) {
  // Seven vertices of kind 4 give 6, and five of kind 2 give 4. Kind 0, which marks a primitive
  // that was not started, falls to the default and gives nothing.
  switch (kind) {
    case 1: return n;
    case 2: return n - n % 2;
    case 3: return n >= 2 ? n : 0;
    case 4: return n - n % 3;
    case 5: case 6: return n >= 3 ? n : 0;
    default: return 0;
  }
}

void AddVertex(float x, float y, uint32_t colour, float u, float v) {
  // A vertex past the 1001st is dropped without a report. Colour and depth are fixed on adding, so
  // later changes to the draw state do not touch earlier vertices.
  if (g_prim.count >= kMaxPrimitiveVertices) return;
  g_prim.vertices[g_prim.count++] = {u, v, colour, x, y, g_GraphicsDepth};
}

void MapUV(float* u, float* v) {
  // Without an entry u and v stay as given. With one they are moved to its place on the page: u =
  // 0.5, targetWidth 32, sourceX 64 and pageWidth 256 give (16 + 64) / 256 = 0.3125.
  if (!g_prim.entry) return;
  const TexturePageEntry* e = g_prim.entry;
  *u = (float(e->targetWidth) * *u + float(e->sourceX)) / g_prim.pageWidth;
  *v = (float(e->targetHeight) * *v + float(e->sourceY)) / g_prim.pageHeight;
}

}  // namespace

// ---- colour routines ------------------------------------------------------------------------

uint32_t Colour_WithAlpha(uint32_t colour, int32_t alpha) {
  return (colour & 0xFFFFFF) | uint32_t(alpha) << 24;
}
int32_t Colour_AlphaToByte(double alpha) {
  if (!(alpha > 0)) return 0;  // NaN too
  if (alpha > 1) alpha = 1;
  // Truncates: 0.5 gives 127, and Graphics_GetAlpha then reports 127 / 255, about 0.498.
  return int32_t(alpha * 255.0);
}
// Red is the lowest byte: (255, 128, 0) packs to 0x0080FF. Each channel is masked, so 256 wraps to
// 0.
uint32_t Colour_PackRGB(int32_t r, int32_t g, int32_t b) {
  return uint32_t(r & 0xFF) | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF) << 16;
}

// ---- draw state -----------------------------------------------------------------------------

uint32_t Graphics_SetColour(uint32_t colour) { return g_colour = Colour_WithAlpha(colour, g_alpha); }
// The colour is rebuilt too, so colour and alpha can be set in either order.
void Graphics_SetAlpha(double alpha) {
  g_alpha = Colour_AlphaToByte(alpha);
  g_colour = Colour_WithAlpha(g_colour, g_alpha);
}
uint32_t Graphics_GetColour() { return g_colour; }
float Graphics_GetAlpha() { return float(g_alpha) / 255.0f; }

void Graphics_SetCirclePrecision(int32_t n) {
  // Gives a multiple of four from 4 to 64, as the rounded rectangle spends a quarter of the table
  // on each corner: 30 becomes 28.
  n = n < 4 ? 4 : n > 64 ? 64 : n - n % 4;
  BuildCircleTable(n);
}
int32_t Graphics_GetCirclePrecision() { return g_precision; }
void Graphics_InitCircleTable() { BuildCircleTable(24); }

void Graphics_ResetDrawState() {
  g_colour = 0xFF000000u;
  g_alpha = 255;
  Graphics_InitCircleTable();
  g_prim.kind = 0;
  g_prim.texture = -1;
  g_prim.entry = nullptr;
  g_prim.count = 0;
}

// Takes a snapshot and returns a function that puts it back. Copies of that function share the
// snapshot and only read it, so it can be run more than once. The entry is kept as a bare pointer
// and must still be live when the primitive is used again.
std::function<void()> Graphics_KeepDrawState() {
  struct Kept {
    uint32_t colour;
    int32_t alpha, precision;
    int32_t kind, texture;
    const TexturePageEntry* entry;
    float pageWidth, pageHeight;
    std::vector<Vertex24> vertices;  // the user primitive's, up to its count
  };
  auto kept = std::make_shared<Kept>(Kept{g_colour, g_alpha, g_precision, g_prim.kind, g_prim.texture, g_prim.entry,
                                          g_prim.pageWidth, g_prim.pageHeight,
                                          std::vector<Vertex24>(g_prim.vertices, g_prim.vertices + g_prim.count)});
  return [kept] {
    g_colour = kept->colour;
    g_alpha = kept->alpha;
    if (g_precision != kept->precision) BuildCircleTable(kept->precision);
    g_prim.kind = kept->kind, g_prim.texture = kept->texture, g_prim.entry = kept->entry;
    g_prim.pageWidth = kept->pageWidth, g_prim.pageHeight = kept->pageHeight;
    g_prim.count = int32_t(kept->vertices.size());
    std::copy(kept->vertices.begin(), kept->vertices.end(), g_prim.vertices);
  };
}

void Graphics_CreateWhitePage() {
  static const uint8_t kWhite[4] = {255, 255, 255, 255};
  Graphics_FreeWhitePage();
  g_whitePage = Texture_CreateFromPixels(1, 1, kWhite, 4, 6);
}
void Graphics_FreeWhitePage() {
  if (g_whitePage >= 0) Texture_Free(g_whitePage);
  g_whitePage = -1;
}
int32_t Graphics_WhitePage() { return g_whitePage; }
// Looked up by index at each use, so no texture pointer is held here between draws.
GPUTexture* Graphics_WhiteTexture() {
  TexturePage* p = Texture_Find(g_whitePage);
  return p ? p->texture : nullptr;
}

// ---- shapes ---------------------------------------------------------------------------------

void Graphics_Clear(uint32_t colour) {
  // Shapes drawn before the clear may still be waiting in the builder; sent later, they would
  // appear on top of it.
  VertexBuilder_Flush();
  Graphics_ClearTargets(colour, 1.0f, 0, 7);
}
void Graphics_ClearAlpha(uint32_t colour, double alpha) {
  Graphics_Clear((colour & 0xFFFFFF) | uint32_t(Colour_AlphaToByte(alpha)) << 24);
}

void Graphics_DrawPoint(float x, float y) {
  if (Vertex16* v = Plain(1, 1)) Put(v[0], x + kOffX, y + kOffY, g_colour);
}
void Graphics_DrawPointColour(float x, float y, uint32_t colour) {
  if (Vertex16* v = Plain(1, 1)) Put(v[0], x + kOffX, y + kOffY, WithAlpha(colour));
}

void Graphics_DrawLine(float x1, float y1, float x2, float y2) {
  if (Vertex16* v = Plain(2, 2)) {
    Put(v[0], x1 + kOffX, y1 + kOffY, g_colour);
    Put(v[1], x2 + kOffX, y2 + kOffY, g_colour);
  }
}
void Graphics_DrawLineColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2) {
  if (Vertex16* v = Plain(2, 2)) {
    Put(v[0], x1 + kOffX, y1 + kOffY, WithAlpha(c1));
    Put(v[1], x2 + kOffX, y2 + kOffY, WithAlpha(c2));
  }
}

// Builds the line as two triangles. (a, b) is its direction scaled to half the width, and (-b, a)
// is at right angles to that. From (0, 0) to (10, 0) with width 4, a = 2 and b = 0, so the corners
// lie at y = 3 and y = -1 after the offset of 1.
void Graphics_DrawLineWidthColour(float x1, float y1, float x2, float y2, float width,
                                  uint32_t c1, uint32_t c2) {
  const float dx = x2 - x1, dy = y2 - y1, len = sqrtf(dx * dx + dy * dy);
  // A line with no length has no direction, and the divisions below would be by zero.
  if (len == 0) return;
  c1 = WithAlpha(c1), c2 = WithAlpha(c2);
  const float h = width / 2, a = dx * h / len, b = dy * h / len;
  const float p1x = x1 + kOffX, p1y = y1 + kOffY, p2x = x2 + kOffX, p2y = y2 + kOffY;
  Vertex16* v = Plain(4, 6);
  if (!v) return;
  Put(v[0], p1x - b, p1y + a, c1);
  Put(v[1], p2x - b, p2y + a, c2);
  Put(v[2], p2x + b, p2y - a, c2);
  Put(v[3], p2x + b, p2y - a, c2);
  Put(v[4], p1x + b, p1y - a, c1);
  Put(v[5], p1x - b, p1y + a, c1);
}
void Graphics_DrawLineWidth(float x1, float y1, float x2, float y2, float width) {
  Graphics_DrawLineWidthColour(x1, y1, x2, y2, width, g_colour, g_colour);
}

void Graphics_DrawArrow(float x1, float y1, float x2, float y2, float size) {
  const float dx = x2 - x1, dy = y2 - y1, len = sqrtf(dx * dx + dy * dy);
  if (len == 0) return;
  // The head is never longer than the line, and its base is two thirds of its length wide: from
  // (0, 0) to (30, 0) with size 9 the base is at x = 21, reaching 3 to each side, before the
  // offset.
  const float s = len < size ? len : size, hx = dx * s / len, hy = dy * s / len;
  Graphics_DrawLine(x1, y1, x2, y2);
  Vertex24* v = Textured(4, 3);
  if (!v) return;
  Put(v[0], x2 - hx - hy / 3 + kOffX, y2 - hy + hx / 3 + kOffY, g_colour);
  Put(v[1], x2 + kOffX, y2 + kOffY, g_colour);
  Put(v[2], x2 - hx + hy / 3 + kOffX, y2 - hy - hx / 3 + kOffY, g_colour);
}

void Graphics_DrawRectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2,
                                  uint32_t c3, uint32_t c4, bool outline) {
  // The offset moves the corner given second, and the corners are ordered after it: given
  // top-left first, the box reaches one pixel past the far corner; given reversed, it starts one
  // pixel in from the corner given second and ends at the first.
  x2 += kOffX, y2 += kOffY;
  // From here the colours belong to positions, clockwise from top left, whichever corner was given
  // first.
  const float left = fminf(x1, x2), top = fminf(y1, y2);
  const float right = Nudge(fmaxf(x1, x2)), bottom = Nudge(fmaxf(y1, y2));
  c1 = WithAlpha(c1), c2 = WithAlpha(c2), c3 = WithAlpha(c3), c4 = WithAlpha(c4);
  if (((c1 | c2 | c3 | c4) >> 24) == 0 && Graphics_ZeroAlphaChangesNothing()) return;
  // A filled rectangle of several colours is offered to GradientRect_Draw first. If that declines,
  // the two triangles below are used, which blend three corners each and meet along the diagonal
  // from top left to bottom right.
  if (!outline && !(c1 == c2 && c2 == c3 && c3 == c4) && GradientRect_Draw(left, top, right, bottom, c1, c2, c3, c4))
    return;
  if (!outline) {
    Vertex24* v = Textured(4, 6);
    if (!v) return;
    Put(v[0], left, top, c1);
    Put(v[1], right, top, c2);
    Put(v[2], right, bottom, c3);
    Put(v[3], right, bottom, c3);
    Put(v[4], left, bottom, c4);
    Put(v[5], left, top, c1);
    return;
  }
  const float xs[5] = {left, right, right, left, left}, ys[5] = {top, top, bottom, bottom, top};
  const uint32_t cs[5] = {c1, c2, c3, c4, c1};
  if (Vertex24* v = Textured(3, 5))
    for (int i = 0; i < 5; ++i) Put(v[i], xs[i], ys[i], cs[i]);
  // The corners again as points, so that every corner pixel is lit.
  if (Vertex24* v = Textured(1, 4))
    for (int i = 0; i < 4; ++i) Put(v[i], xs[i], ys[i], cs[i]);
}
void Graphics_DrawRectangle(float x1, float y1, float x2, float y2, bool outline) {
  // The colours pass with their alpha replaced by the draw alpha, which they already carry.
  Graphics_DrawRectangleColour(x1, y1, x2, y2, g_colour, g_colour, g_colour, g_colour, outline);
}

// Uses the colours as given, alpha included; Graphics_DrawRoundRectColour puts the draw alpha in.
// The outline is four quarter arcs about inset centres, joined by the straight sides, and the fill
// is a ring of triangles sharing the middle point.
void Graphics_DrawRoundRectGradient(float x1, float y1, float x2, float y2, float rx, float ry,
                                    uint32_t centre, uint32_t edge, bool outline) {
  x1 += kOffX, y1 += kOffY, x2 += kOffX, y2 += kOffY;
  const float w = fabsf(x2 - x1), h = fabsf(y2 - y1);
  const float rw = fminf(w, rx), rh = fminf(h, ry);
  const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  // The radii passed in act as corner diameters, cut to the size of the box. With w = 100 and rx =
  // 20, hx is 40 and the arc's radius 10, so the side is reached at 50 from the centre.
  const float hx = w / 2 - rw / 2, hy = h / 2 - rh / 2;
  const int n = g_precision, q = n / 4;
  float px[64 + 6], py[64 + 6];
  int k = 0;
  const float centreX[4] = {cx + hx, cx - hx, cx - hx, cx + hx};
  const float centreY[4] = {cy + hy, cy + hy, cy - hy, cy - hy};
  for (int quarter = 0; quarter < 4; ++quarter) {
    // Both ends of each quarter are included, so an angle shared by two quarters is written once
    // for each centre, and the step between those two points is the straight side. For n = 24 this
    // makes 28 points, and the closing one 29.
    const int last = quarter == 3 ? n : (quarter + 1) * q;
    for (int i = quarter * q; i <= last; ++i) {
      px[k] = centreX[quarter] + rw / 2 * g_cos[i];
      py[k] = centreY[quarter] + rh / 2 * g_sin[i];
      ++k;
    }
  }
  px[k] = px[0], py[k] = py[0], ++k;  // n + 5 points
  if (outline) {
    if (Vertex24* v = Textured(3, k))
      for (int i = 0; i < k; ++i) Put(v[i], px[i], py[i], edge);
    return;
  }
  Vertex24* v = Textured(4, 3 * (k - 1));
  if (!v) return;
  for (int i = 0; i + 1 < k; ++i) {
    Put(v[3 * i], cx, cy, centre);
    Put(v[3 * i + 1], px[i], py[i], edge);
    Put(v[3 * i + 2], px[i + 1], py[i + 1], edge);
  }
}
void Graphics_DrawRoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry,
                                  uint32_t c1, uint32_t c2, bool outline) {
  Graphics_DrawRoundRectGradient(fminf(x1, x2), fminf(y1, y2), Nudge(fmaxf(x1, x2)),
                                 Nudge(fmaxf(y1, y2)), rx, ry, WithAlpha(c1), WithAlpha(c2), outline);
}
void Graphics_DrawRoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline) {
  Graphics_DrawRoundRectColour(x1, y1, x2, y2, rx, ry, g_colour, g_colour, outline);
}

// The box may be given by any two opposite corners, since the radii are absolute values. Colours
// are used as given, alpha included, so callers put the draw alpha in first.
void Graphics_DrawEllipseGradient(float x1, float y1, float x2, float y2, uint32_t centre,
                                  uint32_t edge, bool outline) {
  x1 += kOffX, y1 += kOffY, x2 += kOffX, y2 += kOffY;
  const float rx = fabsf(x1 - x2) / 2, ry = fabsf(y1 - y2) / 2;
  const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const int n = g_precision;
  if (outline) {
    if (Vertex16* v = Plain(3, n + 1))
      for (int i = 0; i <= n; ++i) Put(v[i], cx + rx * g_cos[i], cy + ry * g_sin[i], edge);
    return;
  }
  Vertex16* v = Plain(4, 3 * n);
  if (!v) return;
  for (int i = 0; i < n; ++i) {
    Put(v[3 * i], cx, cy, centre);
    Put(v[3 * i + 1], cx + rx * g_cos[i], cy + ry * g_sin[i], edge);
    Put(v[3 * i + 2], cx + rx * g_cos[i + 1], cy + ry * g_sin[i + 1], edge);
  }
}
void Graphics_DrawEllipse(float x1, float y1, float x2, float y2, bool outline) {
  Graphics_DrawEllipseGradient(x1, y1, x2, y2, g_colour, g_colour, outline);
}
void Graphics_DrawEllipseColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2,
                                bool outline) {
  Graphics_DrawEllipseGradient(x1, y1, x2, y2, WithAlpha(c1), WithAlpha(c2), outline);
}
void Graphics_DrawCircle(float x, float y, float r, bool outline) {
  Graphics_DrawEllipseGradient(x - r, y - r, x + r, y + r, g_colour, g_colour, outline);
}
void Graphics_DrawCircleColour(float x, float y, float r, uint32_t c1, uint32_t c2, bool outline) {
  Graphics_DrawEllipseGradient(x - r, y - r, x + r, y + r, WithAlpha(c1), WithAlpha(c2), outline);
}

void Graphics_DrawTriangleColour(float x1, float y1, float x2, float y2, float x3, float y3,
                                 uint32_t c1, uint32_t c2, uint32_t c3, bool outline) {
  const float xs[4] = {x1 + kOffX, x2 + kOffX, x3 + kOffX, x1 + kOffX};
  const float ys[4] = {y1 + kOffY, y2 + kOffY, y3 + kOffY, y1 + kOffY};
  const uint32_t cs[4] = {WithAlpha(c1), WithAlpha(c2), WithAlpha(c3), WithAlpha(c1)};
  const int n = outline ? 4 : 3;
  if (Vertex24* v = Textured(outline ? 3 : 4, n))
    for (int i = 0; i < n; ++i) Put(v[i], xs[i], ys[i], cs[i]);
}
void Graphics_DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
  Graphics_DrawTriangleColour(x1, y1, x2, y2, x3, y3, g_colour, g_colour, g_colour, outline);
}

void Graphics_DrawButton(float x1, float y1, float x2, float y2, bool up) {
  const uint32_t light = 0xFFFFFF, shade = 0x808080;
  const uint32_t topLeft = up ? light : shade, bottomRight = up ? shade : light;
  // Two triangles split the box from bottom left to top right, one light and one dark. The face is
  // drawn over them last in the draw colour, so that they show only as a rim.
  Graphics_DrawTriangleColour(x1, y1, x2, y1, x1, y2, topLeft, topLeft, topLeft, false);
  Graphics_DrawTriangleColour(x1, y2, x2, y1, x2, y2, bottomRight, bottomRight, bottomRight, false);
  Graphics_DrawRectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2, false);
}

void Graphics_DrawHealthBar(float x1, float y1, float x2, float y2, float amount, uint32_t back,
                            uint32_t low, uint32_t middle, uint32_t high, int32_t direction,
                            bool showBack, bool showBorder) {
  if (showBack) {
    Graphics_DrawRectangleColour(x1, y1, x2, y2, back, back, back, back, false);
    if (showBorder) Graphics_DrawRectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
  }
  const float r = amount < 0 ? 0 : amount > 100 ? 100 : amount;
  if (r == 0) return;
  const float f = r / 100;
  // The bar shrinks towards one side: direction 1 keeps the right edge, 2 the top, 3 the bottom,
  // anything else the left. At amount 25 a default bar from 0 to 200 ends at 50.
  switch (direction) {
    case 1: x1 = x2 - (x2 - x1) * f; break;
    case 2: y2 = y1 + (y2 - y1) * f; break;
    case 3: y1 = y2 - (y2 - y1) * f; break;
    default: x2 = x1 + (x2 - x1) * f; break;
  }
  // Two blends meet at the middle colour: 75 is taken halfway from middle to high, and 25 halfway
  // from low to middle.
  const uint32_t c = r > 50 ? Colour_Merge(middle, high, (r - 50) / 50) : Colour_Merge(low, middle, r / 50);
  Graphics_DrawRectangleColour(x1, y1, x2, y2, c, c, c, c, false);
  if (showBorder) Graphics_DrawRectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
}

// ---- user primitives ------------------------------------------------------------------------

void Graphics_PrimitiveBegin(int32_t kind, double texture) {
  g_prim.kind = kind;
  g_prim.count = 0;
  g_prim.entry = nullptr;
  g_prim.texture = -1;
  // A number in the page table's range is tried as a page index first, its fraction dropped. One
  // that cannot be loaded, like NaN, goes on to the tests below.
  if (texture >= 0 && texture < double(Texture_TableCapacity()) &&
      Texture_EnsureLoaded(int32_t(texture))) {
    g_prim.texture = int32_t(texture);
    return;
  }
  // No texture was asked for; the kind stays set, so the vertices are still drawn.
  if (texture == -1) return;
  // Otherwise the value names a texture-page entry; only entries that live are taken.
  const TexturePageEntry* e =
      (texture > 16384 && texture < 9.2e18) ? TPE_FromHandle(int64_t(texture)) : nullptr;
  if (!e) {
    g_prim.kind = 0;  // nothing started: vertices and the end that follow draw nothing
    Error_Report("Illegal texture supplied.");
    return;
  }
  g_prim.entry = e;
  g_prim.texture = e->page;
  TexturePage* p = Texture_Find(e->page);
  // A missing page or a zero size gives 1, so MapUV does not divide by zero.
  g_prim.pageWidth = p && p->width ? float(p->width) : 1.0f;
  g_prim.pageHeight = p && p->height ? float(p->height) : 1.0f;
}

void Graphics_PrimitiveVertex(float x, float y) { AddVertex(x, y, g_colour, 0, 0); }
void Graphics_PrimitiveVertexColour(float x, float y, uint32_t colour, double alpha) {
  AddVertex(x, y, (colour & 0xFFFFFF) | uint32_t(Colour_AlphaToByte(alpha)) << 24, 0, 0);
}
void Graphics_PrimitiveVertexTexture(float x, float y, float u, float v) {
  // The mapping uses the entry chosen by Graphics_PrimitiveBegin, so that call must come first.
  MapUV(&u, &v);
  AddVertex(x, y, g_colour, u, v);
}
void Graphics_PrimitiveVertexTextureColour(float x, float y, float u, float v, uint32_t colour,
                                           double alpha) {
  MapUV(&u, &v);
  AddVertex(x, y, (colour & 0xFFFFFF) | uint32_t(Colour_AlphaToByte(alpha)) << 24, u, v);
}

void Graphics_PrimitiveEnd() {
  // Vertices left over after the last whole primitive are not drawn. The count is not cleared, so
  // a second end without a new begin draws the same vertices again.
  const int n = WholeVertices(g_prim.kind, g_prim.count);
  if (n <= 0) return;
  TexturePage* p = g_prim.texture >= 0 ? Texture_Acquire(g_prim.texture) : nullptr;
  void* out = VertexBuilder_Alloc(g_prim.kind, p ? p->texture : nullptr, 24, n);
  if (out) memcpy(out, g_prim.vertices, sizeof(Vertex24) * size_t(n));
}

int32_t Graphics_PrimitiveVertexCount() { return g_prim.count; }

// ---- lights ---------------------------------------------------------------------------------

// The lights live in the state manager (they fill its lighting buffer); these set them.
namespace {
// The top byte is ignored and alpha is 1: 0x0080FF gives about (1, 0.502, 0, 1).
void ColourToFloats(uint32_t c, float out[4]) {
  out[0] = float(c & 0xFF) / 255.0f;
  out[1] = float((c >> 8) & 0xFF) / 255.0f;
  out[2] = float((c >> 16) & 0xFF) / 255.0f;
  out[3] = 1.0f;
}
void Define(int32_t index, int32_t kind, float x, float y, float z, float range, uint32_t colour) {
  // The cast turns a negative index into a large number, so one comparison refuses both ends.
  if (uint32_t(index) > 7) return;
  // Starts from the stored light so that its enabled flag survives a new definition.
  GraphicsLight l = StateManager_GetLight(index);
  l.kind = kind;
  ColourToFloats(colour, l.colour);
  l.vec[0] = x, l.vec[1] = y, l.vec[2] = z;
  if (kind == 1) l.range = range;
  StateManager_SetLight(index, l);
}
}  // namespace

void Light_DefineDirection(int32_t index, float x, float y, float z, uint32_t colour) {
  Define(index, 0, x, y, z, 0, colour);
}
void Light_DefinePoint(int32_t index, float x, float y, float z, float range, uint32_t colour) {
  Define(index, 1, x, y, z, range, colour);
}
void Light_Enable(int32_t index, bool enable) {
  if (uint32_t(index) > 7) return;
  GraphicsLight l = StateManager_GetLight(index);
  l.enabled = enable;
  StateManager_SetLight(index, l);
}
void Light_SetAmbient(uint32_t colour) {
  float c[4];
  ColourToFloats(colour, c);
  StateManager_SetAmbient(c);
}
