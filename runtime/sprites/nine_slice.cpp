// CNineSliceData: the struct, its script properties and the nine-slice drawing (direct stretch
// path and the cached tiled path).
#include "runtime/sprites/nine_slice.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/sprites/sprite.h"

namespace {

// ---- properties ----------------------------------------------------------------------------------

CNineSliceData* Self(CInstance* self) { return reinterpret_cast<CNineSliceData*>(self); }
// A missing index argument becomes kNoIndex, which the accessors read as "the property as a
// whole".
int32_t IndexArg(RValue* arg) { return arg ? int32_t(RValue_ToInt64(arg)) : kNoIndex; }

// Whatever the result still owns is released before the number is written over it.
void SetReal(RValue& result, double v) {
  RValue::FreeIfOwning(result);
  result.ConstructFromDouble(v);
}

// For the properties that hold a single value: an index is reported as an error, and the accessor
// then returns with the result and the struct untouched.
bool RefuseIndex(int32_t index) {
  if (index == kNoIndex) return false;
  Error_Report("trying to index a property which is not an array");
  return true;
}

// The field is a template argument, so each inset gets a plain function of its own that fits the
// accessor table. A getter finds the index in args[0].
template <int32_t CNineSliceData::*Field>
RValue& GetInset(CInstance* self, CInstance*, RValue& result, int argc, RValue** args) {
  if (RefuseIndex(IndexArg(argc > 0 ? args[0] : nullptr))) return result;
  SetReal(result, double(Self(self)->*Field));
  return result;
}

// A setter has the value in args[0] and the index in args[1]. The insets decide where both axes
// are cut, so the cached geometry has to be marked stale here.
template <int32_t CNineSliceData::*Field>
RValue& SetInset(CInstance* self, CInstance*, RValue& result, int argc, RValue** args) {
  if (RefuseIndex(IndexArg(argc > 0 ? args[1] : nullptr))) return result;
  CNineSliceData* n = Self(self);
  n->*Field = RValue_ToInt32(args[0]);
  n->MarkDirty();
  return result;
}

RValue& GetEnabled(CInstance* self, CInstance*, RValue& result, int argc, RValue** args) {
  if (RefuseIndex(IndexArg(argc > 0 ? args[0] : nullptr))) return result;
  SetReal(result, Self(self)->enabled ? 1.0 : 0.0);
  return result;
}

RValue& SetEnabled(CInstance* self, CInstance*, RValue& result, int argc, RValue** args) {
  if (RefuseIndex(IndexArg(argc > 0 ? args[1] : nullptr))) return result;
  Self(self)->enabled = RValue_ToBool(args[0]);  // drawing state only: the cache stays valid
  return result;
}

bool TileIndexOk(int32_t index) {
  if (index >= 0 && index < 5) return true;
  Error_Report("trying to access index %d from an array with %d elements", index, 5);
  return false;
}

RValue& GetTileMode(CInstance* self, CInstance*, RValue& result, int argc, RValue** args) {
  CNineSliceData* n = Self(self);
  int32_t index = IndexArg(argc > 0 ? args[0] : nullptr);
  if (index != kNoIndex) {
    if (TileIndexOk(index)) SetReal(result, double(n->tileMode[index]));
    return result;
  }
  // A read without an index builds a new array of five numbers, so later changes to that array do
  // not reach tileMode.
  ArrayRecord* rec = Array_CreateValue(result);
  if (!rec) return result;
  rec->cowScope = g_ArrayScope;
  if (!Array_Grow(rec, 5)) {
    Error_Report("no memory for an array of 5 elements");
    return result;
  }
  for (int k = 0; k < 5; ++k) rec->items[k].ConstructFromDouble(double(n->tileMode[k]));
  return result;
}

RValue& SetTileMode(CInstance* self, CInstance*, RValue& result, int argc, RValue** args) {
  CNineSliceData* n = Self(self);
  const RValue* v = args[0];
  int32_t index = IndexArg(argc > 0 ? args[1] : nullptr);
  if (index != kNoIndex) {
    if (!TileIndexOk(index)) return result;
    // A value outside the mode range makes AllStretch false, and BuildTiledGeometry then draws
    // that slice as one copy at natural size.
    n->tileMode[index] = RValue_ToInt32(v);  // unchecked, as scripts may rely on it
    n->MarkDirty();
    return result;
  }
  // A value that is not an array is ignored without a message when no index is given.
  if (v->Kind() != VALUE_ARRAY || !v->pArray) return result;
  const ArrayRecord* rec = v->pArray;
  if (rec->length > 0 && !rec->items) {
    Error_Report("Invalid array passed to tilemode property");
    return result;
  }
  // Longer arrays are accepted, but only their first five elements are read.
  if (rec->length < 5) {
    Error_Report("Array passed to tilemode property is too small - should have %d elements", 5);
    return result;
  }
  // The five values are converted first and handed over together; unlike the indexed write,
  // SetTileModes range-checks them.
  int32_t modes[5];
  for (int k = 0; k < 5; ++k) modes[k] = RValue_ToInt32(&rec->items[k]);
  n->SetTileModes(modes);
  return result;
}

const AccessorTableEntry kNineSliceProperties[] = {
    {"left", GetInset<&CNineSliceData::left>, SetInset<&CNineSliceData::left>},
    {"top", GetInset<&CNineSliceData::top>, SetInset<&CNineSliceData::top>},
    {"right", GetInset<&CNineSliceData::right>, SetInset<&CNineSliceData::right>},
    {"bottom", GetInset<&CNineSliceData::bottom>, SetInset<&CNineSliceData::bottom>},
    {"enabled", GetEnabled, SetEnabled},
    {"tilemode", GetTileMode, SetTileMode},
};

// The shared prototype. It lives in the global object container; when that container was made
// anew (a new object world) the old prototype is gone and a new one is made. The class name's
// address tells it from another object that took the same place.
const char kPrototypeName[] = "NineSlicePrototype";
TdObjectBase* g_prototype = nullptr;
TdObjectBase** PrototypeHolder() {
  GCObjectContainer* c = GC_GlobalContainer();
  // Contains has to come before the className test: the pointer may refer to an object that is
  // gone, and it may be read only once the container is known to hold something at that address.
  if (g_prototype && (!c || !c->Contains(g_prototype) || g_prototype->className != kPrototypeName))
    g_prototype = nullptr;
  return &g_prototype;
}

// ---- geometry ------------------------------------------------------------------------------------

// Where the frame's content lies: trimmed content (tx, ty, tw, th) in sprite pixels, its source
// rectangle on the page (px, py, pw, ph), the page's size and texture.
struct FrameGeom {
  // kx and ky are sprite pixels per page pixel: content 64 wide kept in 32 page pixels has kx = 2.
  // PW and PH are the page's size.
  float tx, ty, tw, th, px, py, kx, ky, PW, PH;
  GPUTexture* texture;
};

// Fills g from the frame's page entry or, failing that, from a texture of its own. Returns false
// when there is nothing to draw, and g may then be partly filled.
bool FrameGeometry(const CSprite* s, int32_t frame, FrameGeom* g) {
  const SpriteFrame f = s->GetFrameTPE(frame);
  int32_t page;
  float pw, ph;
  if (f.entry) {
    const TexturePageEntry* e = f.entry;
    g->tx = e->targetX, g->ty = e->targetY, g->tw = e->targetWidth, g->th = e->targetHeight;
    g->px = e->sourceX, g->py = e->sourceY, pw = e->sourceWidth, ph = e->sourceHeight;
    page = e->page;
  } else if (f.texture >= 0) {
    // A frame with its own texture has no trimmed margins, and its content is taken as the full
    // sprite size, so kx and ky come out as 1.
    g->tx = g->ty = g->px = g->py = 0;
    g->tw = pw = float(s->width);
    g->th = ph = float(s->height);
    page = f.texture;
  } else {
    return false;
  }
  // Written as a negated "greater than zero" so that NaN sizes are refused too; the divisions
  // below and in the texture coordinates rely on it.
  if (!(g->tw > 0 && g->th > 0 && pw > 0 && ph > 0)) return false;
  g->kx = g->tw / pw;
  g->ky = g->th / ph;
  TexturePage* p = Texture_Acquire(page);
  if (!p || !p->texture || p->width <= 0 || p->height <= 0) return false;
  g->PW = p->width;
  g->PH = p->height;
  g->texture = p->texture;
  return true;
}

// One axis cut into three: source boundaries in sprite pixels, target boundaries in target
// pixels, the centre's scale, and whether the centre has no source to show.
struct Axis {
  // Piece i runs from src[i] to src[i + 1] and lands on tgt[i] to tgt[i + 1]. The outer pieces
  // have equal source and target lengths; only the centre is scaled.
  float src[4], tgt[4];
  float scale;
  bool emptyCentre;
};

// With lo = hi = 10 and size 40, an extent of 100 gives targets 0, 10, 90, 100 and scale 80 / 20 =
// 4. An extent of 15 cannot hold both borders: the near one stays whole, the centre vanishes and
// the far one keeps its first 5 pixels (source 30 to 35). An extent of 6 leaves only the first 6
// pixels of the near border.
Axis Cut(float lo, float hi, float size, float extent) {
  Axis a{};
  const float centre = size - lo - hi;
  if (lo > extent) {
    a = {{0, extent, extent + centre, extent + centre}, {0, extent, extent, extent}, 0, false};
  } else if (extent < lo + hi) {
    a = {{0, lo, size - hi, size - hi + (extent - lo)}, {0, lo, lo, extent}, 0, false};
  } else {
    // When the insets use up the whole sprite the centre has no source: the scale stays 0, which
    // avoids a division by zero, and emptyCentre tells the direct path to leave the gap open.
    a = {{0, lo, size - hi, size}, {0, lo, extent - hi, extent}, 0, centre <= 0};
    if (centre > 0) a.scale = (extent - lo - hi) / centre;
  }
  return a;
}

// The placement of cached or grid points: a translation, or the full transform with rotation.
struct Placement {
  bool rotated;
  float dx, dy;
  Matrix44 m;
  void Apply(float x, float y, float* ox, float* oy) const {
    if (!rotated) {
      *ox = x + dx;
      *oy = y + dy;
    } else {
      *ox = x * m.m[0] + y * m.m[4] + m.m[12];
      *oy = x * m.m[1] + y * m.m[5] + m.m[13];
    }
  }
};

// (ox, oy) is the point of the drawing that ends up at (x, y) and about which it turns. Without an
// angle a plain offset is enough and no matrices are built.
Placement Place(float x, float y, float angle, float ox, float oy) {
  Placement p{};
  if (angle == 0) {
    p.dx = x - ox;
    p.dy = y - oy;
    return p;
  }
  p.rotated = true;
  // The order matters: the origin is moved to zero, then the rotation is applied, then the result
  // is moved to (x, y). Apply reads the translation from elements 12 and 13.
  Matrix44 t1 = Matrix44::Identity(), r, t2 = Matrix44::Identity(), tmp;
  t1.m[12] = -ox;
  t1.m[13] = -oy;
  Matrix_BuildRotationZ(&r, angle);
  t2.m[12] = x;
  t2.m[13] = y;
  Matrix_Multiply(&tmp, t1, r);
  Matrix_Multiply(&p.m, tmp, t2);
  return p;
}

// The six corners of a cell's two triangles, as indices 0 tl, 1 tr, 2 bl, 3 br: the winding keeps
// its on-screen direction when exactly one axis is mirrored.
const int kSameSigns[6] = {0, 1, 2, 2, 1, 3};
// Each triangle of kSameSigns with its corners listed backwards.
const int kMixedSigns[6] = {2, 1, 0, 3, 1, 2};

}  // namespace

uint32_t NineSlice_VertexColour(uint32_t colour, float alpha) {
  float a = std::trunc(alpha * 255.0f);
  uint32_t byte = !(a >= 0) ? 0u : a >= 255.0f ? 255u : uint32_t(a);
  return (colour & 0xFFFFFFu) | byte << 24;
}

// ---- the struct ------------------------------------------------------------------------------------

CNineSliceData::CNineSliceData() : TdObjectBase(0, VALUE_UNSET) {
  GC_RegisterNewObject(this);
  objectKind = OBJECT_KIND_NINESLICE;
  // PrototypeHolder runs at each construction, so a prototype from an earlier object world is
  // dropped before this struct can be attached to it.
  InitWithAccessorPrototype(PrototypeHolder(), "NineSlice", kPrototypeName, kNineSliceProperties,
                            int(sizeof kNineSliceProperties / sizeof kNineSliceProperties[0]));
}

CNineSliceData::~CNineSliceData() {
  MM_FREE(positions);
  MM_FREE(uvs);
}

// Decides the path in Draw: a single slice with another mode sends the whole sprite through the
// cached geometry.
bool CNineSliceData::AllStretch() const {
  for (int32_t m : tileMode)
    if (m != NINESLICE_STRETCH) return false;
  return true;
}

// The range test relies on stretch being the lowest mode value and hide the highest. A bad entry
// is replaced on its own and the others are kept.
void CNineSliceData::SetTileModes(const int32_t modes[5]) {
  for (int k = 0; k < 5; ++k) {
    int32_t m = modes[k];
    if (m < NINESLICE_STRETCH || m > NINESLICE_HIDE) {
      DebugConsole().Output("Invalid mode (%d) passed to tilemode property in nineslice, defaulting to stretch mode\n", m);
      m = NINESLICE_STRETCH;
    }
    tileMode[k] = m;
  }
  dirty = true;
}

// Makes room for n vertices in total, not n more. Capacity doubles from 1, so a first request for
// 6 reserves 8. On failure the old capacity and the vertices already stored remain valid.
bool CNineSliceData::ReserveVertices(int32_t n) {
  if (n <= capacity) return true;
  // Kept in 64 bits so that the doubling cannot overflow before it is compared with INT32_MAX.
  int64_t grown = capacity ? capacity : 1;
  while (grown < n) grown *= 2;
  if (grown > INT32_MAX) return false;
  // Both arrays grow or the capacity stays (an array grown alone holds more than it says).
  if (!MM_ResizeArray(positions, 2 * uint64_t(grown)) || !MM_ResizeArray(uvs, 2 * uint64_t(grown))) return false;
  capacity = int32_t(grown);
  return true;
}

// Vertex i has its x and y at 2i and 2i + 1 in positions, and its u and v at the same places in
// uvs. The count goes up only once all four are stored.
bool CNineSliceData::AddVertex(float x, float y, float u, float v) {
  if (!ReserveVertices(vertexCount + 1)) return false;
  positions[2 * vertexCount] = x;
  positions[2 * vertexCount + 1] = y;
  uvs[2 * vertexCount] = u;
  uvs[2 * vertexCount + 1] = v;
  ++vertexCount;
  return true;
}

// With stretched set, the top left corner lands on (x, y); otherwise the sprite's origin does,
// scaled with the drawing.
void CNineSliceData::Draw(float x, float y, float width, float height, float angle, uint32_t colour, float alpha,
                          int32_t frame, const CSprite* s, bool stretched) {
  if (!s || s->kind != SPRITE_KIND_BITMAP || s->frameCount <= 0) return;
  if (s->width <= 0 || s->height <= 0) return;
  // Wrapped before the cache test, so frame numbers that wrap to the same frame share one cached
  // geometry.
  frame = Sprite_WrapFrame(frame, s->frameCount);
  if (!AllStretch()) {
    // Only what shapes the geometry is compared. Position, angle, colour, alpha and the stretched
    // flag are applied by DrawCached and may change from call to call without a rebuild.
    if (dirty || cachedWidth != width || cachedHeight != height || cachedFrame != frame || cachedSprite != s->index)
      BuildTiledGeometry(width, height, frame, s);
    DrawCached(x, y, angle, colour, alpha, s, stretched);
    return;
  }

  FrameGeom g;
  if (!FrameGeometry(s, frame, &g)) return;
  // Signs are split off here: the cutting works on positive sizes, and mirroring is applied when
  // the points are placed.
  const float sx = width < 0 ? -1.0f : 1.0f, sy = height < 0 ? -1.0f : 1.0f;
  const float w = std::fabs(width), h = std::fabs(height);
  const float SW = float(s->width), SH = float(s->height);
  const Axis ax = Cut(float(left), float(right), SW, w), ay = Cut(float(top), float(bottom), SH, h);

  // Source boundaries moved out of the trimmed margins, then the target grid and its coordinates.
  float X[4], Y[4], U[4], V[4];
  // Takes sprite 40, insets 10, target 100 and content from 4 to 36: the boundaries 0, 10, 30, 40
  // are clamped to 4, 10, 30, 36, and the positions become 4, 10, 10 + 20 * 4 = 90 and 96. The
  // trimmed margins thus stay blank at both ends without being stretched.
  auto grid = [](const Axis& a, float t0, float tsize, float size, float p, float k, float page, float* pos,
                 float* tex) {
    float xs[4];
    for (int i = 0; i < 4; ++i) {
      xs[i] = a.src[i];
      if (t0 > 0 && xs[i] < t0) xs[i] = t0;
      if (t0 + tsize < size && xs[i] > t0 + tsize) xs[i] = t0 + tsize;
    }
    pos[0] = xs[0];
    pos[1] = xs[1];
    pos[2] = a.emptyCentre ? pos[1] + (a.tgt[2] - a.tgt[1]) : pos[1] + (xs[2] - xs[1]) * a.scale;
    pos[3] = pos[2] + (xs[3] - xs[2]);
    // From sprite pixels to page coordinates: relative to the content, divided by k into page
    // pixels, moved to the source's place and divided by the page size.
    for (int i = 0; i < 4; ++i) tex[i] = (p + (xs[i] - t0) / k) / page;
  };
  grid(ax, g.tx, g.tw, SW, g.px, g.kx, g.PW, X, U);
  grid(ay, g.ty, g.th, SH, g.py, g.ky, g.PH, Y, V);

  // The origin scales with the drawing and takes its sign: xorigin 20 in a sprite 40 wide, drawn
  // at width -100, gives -50.
  const float ox = stretched ? 0 : (w / SW) * float(s->xorigin) * sx;
  const float oy = stretched ? 0 : (h / SH) * float(s->yorigin) * sy;
  const Placement place = Place(x, y, angle, ox, oy);
  float PX[4][4], PY[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) place.Apply(X[c] * sx, Y[r] * sy, &PX[r][c], &PY[r][c]);

  // Nine cells of two triangles make 54 vertices of 24 bytes. The count is fixed here, so an empty
  // cell must still write its six.
  auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, g.texture, 24, 54));
  if (!v) return;
  const uint32_t col = NineSlice_VertexColour(colour, alpha);
  const float z = g_GraphicsDepth;
  const int* order = sx == sy ? kSameSigns : kMixedSigns;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // A centre without source is emitted as a point (a zero-area cell).
      const bool empty = (c == 1 && ax.emptyCentre) || (r == 1 && ay.emptyCentre);
      for (int k = 0; k < 6; ++k) {
        const int corner = empty ? 0 : order[k];
        // Bit 0 of a corner number selects the right column of the cell and bit 1 its lower row.
        const int cc = c + (corner & 1), rr = r + (corner >> 1);
        *v++ = Vertex24{U[cc], V[rr], col, PX[rr][cc], PY[rr][cc], z};
      }
    }
}

// Stores the vertices relative to (0, 0), already mirrored but without origin, rotation or colour,
// so that DrawCached can place the same geometry anywhere.
void CNineSliceData::BuildTiledGeometry(float width, float height, int32_t frame, const CSprite* s) {
  cachedWidth = width;
  cachedHeight = height;
  cachedSprite = s->index;
  cachedFrame = frame;
  dirty = false;
  // Only the count is reset; the arrays keep their capacity for the next build.
  vertexCount = 0;
  const float sx = width < 0 ? -1.0f : 1.0f, sy = height < 0 ? -1.0f : 1.0f;
  const float w = std::fabs(width), h = std::fabs(height);
  const float SW = float(s->width), SH = float(s->height);
  // The origin is kept beside the vertices, not subtracted from them, because the same cache
  // serves both stretched and ordinary draws.
  originOffsetX = SW > 0 ? (w / SW) * float(s->xorigin) * sx : 0;
  originOffsetY = SH > 0 ? (h / SH) * float(s->yorigin) * sy : 0;
  FrameGeom g;
  if (SW <= 0 || SH <= 0 || !FrameGeometry(s, frame, &g)) return;
  const Axis ax = Cut(float(left), float(right), SW, w), ay = Cut(float(top), float(bottom), SH, h);
  const int* order = sx == sy ? kSameSigns : kMixedSigns;
  // Texture coordinates of content-relative source pixels.
  auto U = [&](float s0) { return (g.px * g.kx + s0) / (g.PW * g.kx); };
  // Same result as the direct path's (p + s / k) / page, with both sides multiplied by k.
  auto V = [&](float t0) { return (g.py * g.ky + t0) / (g.PH * g.ky); };
  auto quad = [&](float a0, float a1, float b0, float b1, float u0, float u1, float v0, float v1) {
    const float xs[4] = {a0 * sx, a1 * sx, a0 * sx, a1 * sx}, ys[4] = {b0 * sy, b0 * sy, b1 * sy, b1 * sy};
    const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
    // A whole quad or none: without memory for its six vertices the piece is not drawn.
    if (!ReserveVertices(vertexCount + 6)) return;
    for (int k = 0; k < 6; ++k) AddVertex(xs[order[k]], ys[order[k]], us[order[k]], vs[order[k]]);
  };
  // The visible part [lo, hi) of a piece [0, size) whose source starts at s0, given the content
  // [t, t + tsize): false when none of it is content.
  auto visible = [](float s0, float size, float t, float tsize, float* lo, float* hi) {
    *lo = std::fmax(0.0f, t - s0);
    *hi = std::fmin(size, t + tsize - s0);
    return *lo < *hi;
  };

  // Corners have no mode of their own and use stretch, which leaves them at natural size because
  // Cut gives them equal source and target lengths.
  static const int kModeSlot[3][3] = {{-1, NINESLICE_TOP, -1},
                                      {NINESLICE_LEFT, NINESLICE_CENTRE, NINESLICE_RIGHT},
                                      {-1, NINESLICE_BOTTOM, -1}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const int slot = kModeSlot[r][c];
      const int32_t mode = slot < 0 ? NINESLICE_STRETCH : tileMode[slot];
      float a0 = ax.tgt[c], a1 = ax.tgt[c + 1], b0 = ay.tgt[r], b1 = ay.tgt[r + 1];
      float s0 = ax.src[c], s1 = ax.src[c + 1], t0 = ay.src[r], t1 = ay.src[r + 1];
      if (mode == NINESLICE_HIDE || s0 >= s1 || t0 >= t1 || s1 < g.tx || t1 < g.ty) continue;
      if (a0 >= a1 || b0 >= b1) continue;  // nothing to cover
      if (mode == NINESLICE_STRETCH) {
        // Cut the trimmed margins off the source and the target in proportion.
        if (s0 < g.tx) {
          // If the source runs from 0 to 20, the target from 0 to 100 and the content starts at 5,
          // the target start moves by 5 / 20 * 100 = 25. The target must be moved first, as the
          // formula needs the old s0.
          a0 += (g.tx - s0) / (s1 - s0) * (a1 - a0);
          s0 = g.tx;
        }
        if (t0 < g.ty) {
          b0 += (g.ty - t0) / (t1 - t0) * (b1 - b0);
          t0 = g.ty;
        }
        // From here on the source is relative to the content, which is what the comparisons with
        // tw and th and the functions U and V expect.
        s0 -= g.tx, s1 -= g.tx, t0 -= g.ty, t1 -= g.ty;
        if (s0 >= g.tw || t0 >= g.th || s0 >= s1 || t0 >= t1) continue;
        if (s1 > g.tw) {
          // The far end works the same way: 5 source pixels too many out of 20 take 25 off a
          // target 100 long.
          a1 -= (s1 - g.tw) / (s1 - s0) * (a1 - a0);
          s1 = g.tw;
        }
        if (t1 > g.th) {
          b1 -= (t1 - g.th) / (t1 - t0) * (b1 - b0);
          t1 = g.th;
        }
        if (a0 >= a1 || b0 >= b1) continue;
        quad(a0, a1, b0, b1, U(s0), U(s1), V(t0), V(t1));
        continue;
      }
      // Pieces at natural size: repeated or mirrored over the slice, or one copy.
      const float sw = s1 - s0, sh = t1 - t0;
      const bool tiles = mode == NINESLICE_REPEAT || mode == NINESLICE_MIRROR;
      // Rounded up so the copies cover the slice: 25 target pixels with a piece of 10 need 3
      // columns, the last cut to 5 further down.
      const int cols = tiles ? int(std::ceil((a1 - a0) / sw)) : 1;
      const int rows = tiles ? int(std::ceil((b1 - b0) / sh)) : 1;
      float d, f, e, gg;
      // d to f and e to gg are the parts of the piece that hold content: a piece from 0 to 10 with
      // content from 4 gives d = 4, f = 10. Blank margins inside a piece are repeated as gaps with
      // each copy.
      if (!visible(s0, sw, g.tx, g.tw, &d, &f) || !visible(t0, sh, g.ty, g.th, &e, &gg)) continue;
      for (int j = 0; j < rows; ++j)
        for (int k = 0; k < cols; ++k) {
          // Odd columns flip across and odd rows flip down, so neighbouring copies meet at the
          // same source edge.
          const bool flipX = mode == NINESLICE_MIRROR && (k & 1), flipY = mode == NINESLICE_MIRROR && (j & 1);
          // Piece-local extent of the visible part, and the content-relative source at each end.
          float l = flipX ? sw - f : d, rr = flipX ? sw - d : f;
          float tp = flipY ? sh - gg : e, bt = flipY ? sh - e : gg;
          // A flipped copy swaps the source ends along with its extent: with sw = 10, d = 4 and f
          // = 10 it covers 0 to 6, and its left edge shows source 10 and its right edge source 4.
          float uL = U(s0 - g.tx + (flipX ? f : d)), uR = U(s0 - g.tx + (flipX ? d : f));
          float vT = V(t0 - g.ty + (flipY ? gg : e)), vB = V(t0 - g.ty + (flipY ? e : gg));
          float x0 = a0 + float(k) * sw + l, x1 = a0 + float(k) * sw + rr;
          float y0 = b0 + float(j) * sh + tp, y1 = b0 + float(j) * sh + bt;
          // The last copy's visible part can begin past the slice's end when the piece has a
          // leading margin.
          if (x0 >= a1 || y0 >= b1) continue;
          if (x1 > a1) {
            // The coordinate is cut before x1 is, since the proportion needs the uncut width. It
            // works for flipped copies too, where uR is less than uL.
            uR = uL + (uR - uL) * (a1 - x0) / (x1 - x0);
            x1 = a1;
          }
          if (y1 > b1) {
            vB = vT + (vB - vT) * (b1 - y0) / (y1 - y0);
            y1 = b1;
          }
          quad(x0, x1, y0, y1, uL, uR, vT, vB);
        }
    }
}

void CNineSliceData::DrawCached(float x, float y, float angle, uint32_t colour, float alpha, const CSprite* s,
                                bool stretched) {
  // Uses the frame number stored by the build, so the page matches the frame the cached
  // coordinates were made for.
  const SpriteFrame f = s->GetFrameTPE(cachedFrame);
  const int32_t page = f.entry ? f.entry->page : f.texture;
  if (page < 0 && !f.entry) return;
  TexturePage* p = Texture_Acquire(page);
  if (!p || !p->texture || vertexCount == 0) return;
  const uint32_t col = NineSlice_VertexColour(colour, alpha);
  const float z = g_GraphicsDepth;
  Placement place;
  if (stretched && angle != 0) {
    place = Place(x, y, angle, 0, 0);
  } else {
    place = Place(x, y, angle, stretched ? 0 : originOffsetX, stretched ? 0 : originOffsetY);
  }
  // Batches are cut at whole triangles: a limit of 100 vertices gives 33 triangles, so 99 vertices
  // a batch.
  const int32_t maxTriangles = VertexBuilder_MaxBatchVertices() / 3;
  for (int32_t first = 0; first < vertexCount; first += maxTriangles * 3) {
    const int32_t n = std::min(vertexCount - first, maxTriangles * 3);
    auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, p->texture, 24, n));
    // Batches already written stay; the rest of the sprite is not drawn.
    if (!v) return;
    for (int32_t i = first; i < first + n; ++i) {
      float px, py;
      place.Apply(positions[2 * i], positions[2 * i + 1], &px, &py);
      *v++ = Vertex24{uvs[2 * i], uvs[2 * i + 1], col, px, py, z};
    }
  }
}
