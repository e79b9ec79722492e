// Drawing vector sprites: a frame's display list through the stencil buffer (clipping objects),
// each shape's meshes transformed and coloured on the CPU into triangle lists, with the
// anti-aliasing fringe when it is on; and the tiled form.
#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/convert.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/sprites/draw_switches.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/vector/vector_sprite.h"

namespace {

// Draws one frame of a vector sprite by walking its objects in order and turning each shape's
// meshes into triangle lists for the vertex builder. DrawVector builds the placement matrix,
// handles clipping through the stencil and calls DrawShape, which picks colours and texture
// mapping for each fill and line. Place must run before Emit, because it leaves the transformed
// positions in scratch tables that Emit reads and the next mesh overwrites. Render state goes
// through helpers that flush pending vertices first, and DrawVector puts back what it changed. The
// limit below is the number of vertices a 16-bit index can reach.
constexpr size_t kMaxMeshVertices = 65536;

// Transformed positions of the mesh being drawn (inner and outer), shared by every draw.
std::vector<float> g_inner, g_outer;

// Channels are in the order of the colour's bytes, lowest first, with alpha last. They are kept as
// int32_t so that products and negative adds fit before clamping.
struct Colour4 {
  int32_t c[4];
};

// The geometry of one draw of an object.
struct ObjectDraw {
  Matrix44 m;  // the object's matrix times the world transform
  // Length given to a fringe vector, in the object's units; 1 when no fringe is drawn.
  float fringeScale;
  bool fringe;
  bool textured;  // plain geometry as textured vertices (a shader is current)
  GPUTexture* plainTexture;
  float plainU, plainV;
  // The draw colour at the shape's edge and at the fringe's far side. They differ only in alpha,
  // which is 0 outside, so the edge fades out.
  Colour4 inner, outer;
  const VectorObject* object;
};

int32_t Clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// State changes draw what was reserved under the old state first.
void SetState(int index, int32_t value) {
  // An unchanged value returns early, which avoids a flush and keeps batches together.
  if (RenderStateManager::GetRenderState(index) == value) return;
  VertexBuilder_Flush();
  RenderStateManager::SetRenderState(index, value);
}
void SetSampler(int index, int32_t value) {
  if (RenderStateManager::GetSamplerState(0, index) == value) return;
  VertexBuilder_Flush();
  RenderStateManager::SetSamplerState(0, index, value);
}

// Each channel must already lie in 0 to 255, or it would spill into its neighbour. For example
// 255, 128, 0, 255 packs to 0xFF0080FF.
uint32_t Pack(const Colour4& c) {
  return uint32_t(c.c[0]) | uint32_t(c.c[1]) << 8 | uint32_t(c.c[2]) << 16 | uint32_t(c.c[3]) << 24;
}

// Solid fills and lines: the colour byte times the draw colour, then the object's multiplier and
// add (signed arithmetic shifts).
Colour4 SolidColour(uint32_t colour, const Colour4& base, const int32_t* mult, const int32_t* add) {
  Colour4 out;
  for (int k = 0; k < 4; ++k) {
    // The shift divides by 256, so 255 times 255 gives 254, and a colour byte of 128 under a draw
    // colour of 255 gives 127. A multiplier of 256 then keeps 127, and an add of 10 makes it 137.
    const int32_t v = int32_t(colour >> (8 * k) & 0xFF) * base.c[k] >> 8;
    out.c[k] = Clamp255((v * mult[k] >> 8) + add[k]);
  }
  return out;
}
// Gradient and bitmap fills: the draw colour times the multiplier, plus the add.
Colour4 FillColour(const Colour4& base, const int32_t* mult, const int32_t* add) {
  Colour4 out;
  // A multiplier of 256 stands for one: 256 times 255, shifted by 8, is 255 again.
  for (int k = 0; k < 4; ++k) out.c[k] = Clamp255((mult[k] * base.c[k] >> 8) + add[k]);
  return out;
}

Matrix44 FromVector(const VectorMatrix& v) {
  Matrix44 m = Matrix44::Identity();
  // Points are row vectors here, so the translation sits in elements 12 and 13, where Transform
  // reads it.
  m.m[0] = v.a, m.m[1] = v.b, m.m[4] = v.c, m.m[5] = v.d, m.m[12] = v.tx, m.m[13] = v.ty;
  return m;
}

void Transform(const Matrix44& m, float x, float y, float* ox, float* oy) {
  *ox = m.m[0] * x + m.m[4] * y + m.m[12];
  *oy = m.m[1] * x + m.m[5] * y + m.m[13];
}

// Positions of a mesh's vertices (and their fringe points) into the scratch tables.
void Place(const ObjectDraw& d, const std::vector<float>& verts, const std::vector<float>& fringe, size_t n,
           bool outer) {
  // The tables only grow, and always together, so testing one is enough. 100 vertices need 200
  // floats in each.
  if (g_inner.size() < 2 * n) g_inner.resize(2 * n), g_outer.resize(2 * n);
  for (size_t k = 0; k < n; ++k) Transform(d.m, verts[2 * k], verts[2 * k + 1], &g_inner[2 * k], &g_inner[2 * k + 1]);
  if (!outer) return;
  const float* m = d.m.m;
  // A mesh may have fewer fringe vectors than vertices; only those that exist are used.
  const size_t f = std::min(n, fringe.size() / 2);
  for (size_t k = 0; k < f; ++k) {
    const float fx = fringe[2 * k], fy = fringe[2 * k + 1];
    // Fringe vectors are directions, so they are turned and scaled by the matrix but not
    // translated, then added to the placed vertex.
    g_outer[2 * k] = g_inner[2 * k] + d.fringeScale * (m[0] * fx + m[4] * fy);
    g_outer[2 * k + 1] = g_inner[2 * k + 1] + d.fringeScale * (m[1] * fx + m[5] * fy);
  }
}

// How a vertex's texture coordinates are found: none (plain), the fixed ones of plain geometry,
// or the fill's mapping of its untransformed position.
struct Texturing {
  // Null selects plain 16-byte vertices; with a texture, 24-byte ones are written.
  GPUTexture* texture = nullptr;
  bool fixed = false;
  float u = 0, v = 0;
  Matrix44 map{};  // untransformed position to (u, v) before the page scale
  float su = 1, sv = 1, ou = 0, ov = 0;
};

// Writes the mesh last placed. Positions come from the scratch tables, while verts and fringe hold
// the untransformed points, used only to work out texture coordinates.
void Emit(const Texturing& t, const std::vector<float>& verts, const std::vector<float>& fringe,
          const std::vector<uint16_t>& triangles, const std::vector<uint16_t>& edges, const ObjectDraw& d,
          uint32_t inner, uint32_t outer, size_t vertexCount) {
  const bool textured = t.texture != nullptr;
  const float z = g_GraphicsDepth;
  const auto put = [&](void* base, int32_t i, const float* pos, size_t k, bool isOuter, uint32_t colour) {
    if (!textured) {
      static_cast<Vertex16*>(base)[i] = Vertex16{pos[2 * k], pos[2 * k + 1], z, colour};
      return;
    }
    float u = t.u, v = t.v;
    if (!t.fixed) {
      float px = verts[2 * k], py = verts[2 * k + 1];
      // The fringe point is moved in object space by the same amount as in Place, so the fill's
      // texture carries on into the fringe without a jump.
      if (isOuter && 2 * k + 1 < fringe.size())
        px += d.fringeScale * fringe[2 * k], py += d.fringeScale * fringe[2 * k + 1];
      Transform(t.map, px, py, &u, &v);
      u = u * t.su + t.ou, v = v * t.sv + t.ov;
    }
    static_cast<Vertex24*>(base)[i] = Vertex24{u, v, colour, pos[2 * k], pos[2 * k + 1], z};
  };
  const int32_t stride = textured ? 24 : 16;
  // Plain vertices are batched with the white texture, which leaves their colour as it is.
  GPUTexture* tex = textured ? t.texture : Graphics_WhiteTexture();
  const int32_t batch = VertexBuilder_MaxBatchVertices();
  if (d.fringe && !edges.empty()) {
    // Each batch holds whole edges of six vertices. With room for 1000 vertices, a run is 166
    // edges or 996 vertices.
    const size_t run = size_t(batch / 6), count = edges.size() / 2;
    for (size_t start = 0; start < count; start += run) {
      const size_t n = std::min(run, count - start);
      void* v = VertexBuilder_Alloc(PR_TRIANGLELIST, tex, stride, int(n * 6));
      if (!v) return;
      for (size_t e = 0; e < n; ++e) {
        const size_t i0 = edges[2 * (start + e)], i1 = edges[2 * (start + e) + 1];
        const int32_t b = int32_t(e * 6);
        // Two triangles make the strip between an edge and its moved copy: inner 0, inner 1, outer
        // 0, then outer 0, inner 1, outer 1. The colours blend from full to faded across it.
        put(v, b + 0, g_inner.data(), i0, false, inner);
        put(v, b + 1, g_inner.data(), i1, false, inner);
        put(v, b + 2, g_outer.data(), i0, true, outer);
        put(v, b + 3, g_outer.data(), i0, true, outer);
        put(v, b + 4, g_inner.data(), i1, false, inner);
        put(v, b + 5, g_outer.data(), i1, true, outer);
      }
    }
  }
  (void)vertexCount;
  // Again split at whole triangles, so that no triangle is divided between two batches.
  const size_t run = size_t(batch / 3), count = triangles.size() / 3;
  for (size_t start = 0; start < count; start += run) {
    const size_t n = std::min(run, count - start);
    void* v = VertexBuilder_Alloc(PR_TRIANGLELIST, tex, stride, int(n * 3));
    if (!v) return;
    for (size_t k = 0; k < n * 3; ++k) put(v, int32_t(k), g_inner.data(), triangles[start * 3 + k], false, inner);
  }
}

// The page of a frame-list entry, its texture and the scale from the entry's place.
const TexturePage* EntryPage(const CSprite* s, int32_t index, const TexturePageEntry** entry) {
  const VectorData* v = s->vector;
  if (index < 0 || size_t(index) >= v->entries.size() || !v->entries[size_t(index)]) return nullptr;
  *entry = v->entries[size_t(index)];
  const TexturePage* p = Texture_Acquire((*entry)->page);
  // Callers divide by the page's size, so a page of zero width or height is refused together with
  // one that has no texture.
  return p && p->texture && p->textureWidth > 0 && p->textureHeight > 0 ? p : nullptr;
}

void DrawShape(const CSprite* s, const VectorItem& item, const ObjectDraw& d) {
  const VectorObject& o = *d.object;
  for (const VectorSubshape& sub : item.subshapes) {
    bool subshapeFailed = false;
    for (const VectorMesh& mesh : sub.meshes) {
      // Once a fill's page cannot be had, the remaining meshes of this subshape are skipped; the
      // next subshape starts afresh.
      if (subshapeFailed) break;
      const size_t nv = mesh.fillVertices.size() / 2;
      // Fill.
      if (mesh.fillIndex >= 0 && !mesh.fillTriangles.empty()) {
        // Skips the whole mesh, its line included.
        if (nv > kMaxMeshVertices) {
          OutputConsole().Output("SWF subshape has too many verts!!\n");
          continue;
        }
        const bool fringe = d.fringe && !mesh.fillFringeVectors.empty();
        if (fringe && mesh.fillFringeVectors.size() / 2 > kMaxMeshVertices) {
          OutputConsole().Output("SWF subshape has too many aa verts!!\n");
          continue;
        }
        const VectorFill* fill =
            size_t(mesh.fillIndex) < sub.fills.size() ? sub.fills[size_t(mesh.fillIndex)].get() : nullptr;
        Place(d, mesh.fillVertices, mesh.fillFringeVectors, nv, fringe);
        Texturing t;
        Colour4 in{}, out{};
        bool draw = fill != nullptr;
        // Type 1 is a solid colour. Under a shader all its vertices take the one fixed texture
        // coordinate; otherwise the texture stays null and the vertices are plain.
        if (fill && fill->type == 1) {
          in = SolidColour(fill->colour, d.inner, o.mult, o.add);
          out = SolidColour(fill->colour, d.outer, o.mult, o.outerAdd);
          if (d.textured) t.texture = d.plainTexture, t.fixed = true, t.u = d.plainU, t.v = d.plainV;
        } else if (fill && (fill->type == 2 || fill->type == 3)) {
          in = FillColour(d.inner, o.mult, o.add);
          out = FillColour(d.outer, o.mult, o.outerAdd);
          t.map = FromVector(fill->matrix);
          const TexturePageEntry* e = nullptr;
          // A gradient (type 2) names its page entry itself; a bitmap (type 3) takes it from the
          // item it refers to. A negative entry means the image has a texture of its own.
          const int32_t entryIndex = fill->type == 2
                                         ? fill->entryIndex
                                         : (fill->itemIndex >= 0 && size_t(fill->itemIndex) < s->vector->items.size()
                                                ? s->vector->items[size_t(fill->itemIndex)].entryIndex
                                                : -1);
          if (fill->type == 3 && fill->itemIndex < 0) {
            draw = false;
          } else if (entryIndex >= 0) {
            const TexturePage* page = EntryPage(s, entryIndex, &e);
            if (!page) {
              subshapeFailed = true;
              continue;
            }
            t.texture = page->texture;
            const float pw = float(page->textureWidth), ph = float(page->textureHeight);
            t.ou = float(e->sourceX) / pw, t.ov = float(e->sourceY) / ph;
            // One texel less than the width keeps the gradient inside its place. With 256 texels
            // on a page 1024 wide, ku is 255/1024: x = -16384 lands on the first texel and x =
            // 16384 on the last.
            if (fill->type == 2) {
              // The gradient's coordinates (x / 32768 + 0.5) over the entry's place on the page.
              const float ku = float(e->sourceWidth - 1) / pw, kv = float(e->sourceHeight - 1) / ph;
              t.su = ku / 32768.0f, t.sv = kv / 32768.0f;
              t.ou += 0.5f * ku, t.ov += 0.5f * kv;
            } else {
              // The stored image may be smaller than the bitmap it stands for. With 64 texels for
              // a frame width of 128 on a page 1024 wide, x = 128 maps to 64/1024 past the entry's
              // start.
              t.su = e->frameWidth ? float(e->sourceWidth) / float(e->frameWidth) / pw : 1 / pw;
              t.sv = e->frameHeight ? float(e->sourceHeight) / float(e->frameHeight) / ph : 1 / ph;
            }
          } else if (fill->type == 2) {
            t.texture = fill->gpu;
          } else {
            const VectorItem& bitmap = s->vector->items[size_t(fill->itemIndex)];
            t.texture = bitmap.gpu;
            if (bitmap.gpu && bitmap.decodedWidth > 0 && bitmap.decodedHeight > 0)
              t.su = 1.0f / float(bitmap.decodedWidth), t.sv = 1.0f / float(bitmap.decodedHeight);
          }
          // Here the gradient fills its own texture, so x = -16384 gives u = 0 and x = 16384 gives
          // u = 1.
          if (fill->type == 2 && entryIndex < 0) {
            // Gradient coordinates: the fill's matrix, then u = x / 32768 + 0.5 (and v alike).
            t.su = t.sv = 1.0f / 32768.0f;
            t.ou = t.ov = 0.5f;
          }
          // Must not reach Emit without a texture, which would take the mesh for plain geometry.
          if (!t.texture) draw = false;
          // Bitmap modes 0 and 2 give 0, modes 1 and 3 give 1; gradients always give 1.
          const int32_t clamp = fill->type == 2 ? 1 : ((fill->bitmapMode & ~2) ? 1 : 0);
          if (draw) {
            // Set before Emit reserves vertices, as a change flushes what is pending and applies
            // to what comes after.
            SetSampler(SS_ADDRESSU, clamp);
            SetSampler(SS_ADDRESSV, clamp);
          }
        } else {
          draw = false;
        }
        if (draw)
          Emit(t, mesh.fillVertices, mesh.fillFringeVectors, mesh.fillTriangles,
               fringe ? mesh.fillFringeEdges : std::vector<uint16_t>{}, d, Pack(in), Pack(out), nv);
      }
      // Line.
      if (mesh.lineIndex >= 0 && !mesh.lineTriangles.empty() && !mesh.lineVertices.empty() &&
          size_t(mesh.lineIndex) < sub.lines.size()) {
        // Vertices past the limit are dropped instead of refusing the line; 16-bit indices cannot
        // name them anyway.
        const size_t lv = std::min(mesh.lineVertices.size() / 2, kMaxMeshVertices);
        const bool fringe = d.fringe && !mesh.lineFringeVectors.empty();
        Place(d, mesh.lineVertices, mesh.lineFringeVectors, lv, fringe);
        const uint32_t colour = sub.lines[size_t(mesh.lineIndex)];
        Texturing t;
        if (d.textured) t.texture = d.plainTexture, t.fixed = true, t.u = d.plainU, t.v = d.plainV;
        Emit(t, mesh.lineVertices, mesh.lineFringeVectors, mesh.lineTriangles,
             fringe ? mesh.lineFringeEdges : std::vector<uint16_t>{}, d,
             Pack(SolidColour(colour, d.inner, o.mult, o.add)), Pack(SolidColour(colour, d.outer, o.mult, o.outerAdd)),
             lv);
      }
    }
  }
}

// The fringe's width in the object's units: half a pixel of the screen, times the fringe level.
float FringeScale(const Matrix44& m) {
  Matrix44 world, view, projection, a, b, p;
  Graphics_GetMatrix(MATRIX_WORLD, &world);
  Graphics_GetMatrix(MATRIX_VIEW, &view);
  Graphics_GetMatrix(MATRIX_PROJECTION, &projection);
  // Multiplied in this order because points are row vectors: object first, then world, view and
  // projection.
  Matrix_Multiply(&a, m, world);
  Matrix_Multiply(&b, a, view);
  Matrix_Multiply(&p, b, projection);
  const float z = g_GraphicsDepth;
  const auto screen = [&](float x, float y, float* sx, float* sy) {
    const float X = x * p.m[0] + y * p.m[4] + z * p.m[8] + p.m[12];
    const float Y = x * p.m[1] + y * p.m[5] + z * p.m[9] + p.m[13];
    const float W = x * p.m[3] + y * p.m[7] + z * p.m[11] + p.m[15];
    *sx = X / W * float(g_CurrentViewport.w);
    *sy = Y / W * float(g_CurrentViewport.h);
  };
  float x0, y0, x1, y1, x2, y2;
  // Projects the origin and one unit along each axis. The distances between them show how large a
  // unit appears at this placement.
  screen(0, 0, &x0, &y0);
  screen(1, 0, &x1, &y1);
  screen(0, 1, &x2, &y2);
  float lx = std::hypot(x1 - x0, y1 - y0), ly = std::hypot(x2 - x0, y2 - y0);
  // Only a NaN differs from itself. It can come from a W of zero and is treated as no length.
  if (!(lx == lx)) lx = 0;
  if (!(ly == ly)) ly = 0;
  // Clip space is two units across, so half the length is taken. If a unit covers 0.01 of it in a
  // viewport 1000 wide, lx is 10, q is 5 and the result is 0.2 times the fringe level. With q at 0
  // the factor is 1.
  const float q = std::max(lx, ly) * 0.5f;
  return (q > 0 ? 1 / q : 1.0f) * Sprite_DrawSwitches().vectorFringeLevel;
}

}  // namespace

void CSprite::DrawVector(int32_t frame, float xorig, float yorig, float x, float y, float xscale, float yscale,
                         float angle, uint32_t colour, float alpha) const {
  if (!vector || vector->frames.empty()) return;
  // Taken before anything is changed; the end of the function puts these back by position, so the
  // order must match there.
  const int32_t saved[8] = {
      RenderStateManager::GetSamplerState(0, SS_ADDRESSU),     RenderStateManager::GetSamplerState(0, SS_ADDRESSV),
      RenderStateManager::GetRenderState(RS_STENCILREF),       RenderStateManager::GetRenderState(RS_STENCILENABLE),
      RenderStateManager::GetRenderState(RS_STENCILFUNC),      RenderStateManager::GetRenderState(RS_STENCILPASS),
      RenderStateManager::GetRenderState(RS_COLORWRITEENABLE), RenderStateManager::GetRenderState(RS_ZWRITEENABLE)};
  // Truncates, so an alpha of 0.5 gives 127; values outside 0 to 1 are clamped afterwards.
  int32_t a = int32_t(alpha * 255);
  a = a > 255 ? 255 : (a < 0 ? 0 : a);
  ObjectDraw d{};
  d.inner = Colour4{{int32_t(colour & 0xFF), int32_t(colour >> 8 & 0xFF), int32_t(colour >> 16 & 0xFF), a}};
  d.outer = Colour4{{d.inner.c[0], d.inner.c[1], d.inner.c[2], 0}};
  // Twips to the sprite's pixels about its origin, scaled, turned and placed.
  Matrix44 t1 = Matrix44::Identity(), sc = Matrix44::Identity(), rot, t2 = Matrix44::Identity(), w1, w2, world;
  // Dividing by 0.05 turns pixels into twips, 20 to a pixel: an origin of 16 becomes -320. A point
  // at 640 twips is then 320 from the origin, or 16 pixels at scale 1.
  t1.m[12] = -xorig / 0.05f, t1.m[13] = -yorig / 0.05f;
  sc.m[0] = xscale * 0.05f, sc.m[5] = yscale * 0.05f;
  Matrix_BuildRotationZ(&rot, angle);
  t2.m[12] = x, t2.m[13] = y;
  // The origin has to be moved to zero before scaling and turning, and the position added last, or
  // the sprite would not turn about its origin.
  Matrix_Multiply(&w1, t1, sc);
  Matrix_Multiply(&w2, w1, rot);
  Matrix_Multiply(&world, w2, t2);
  // Plain geometry under a shader takes the first image's first texel.
  d.textured = false;
  if (!vector->entries.empty() && vector->entries[0] && Shader_Current()) {
    const TexturePageEntry* e = vector->entries[0];
    if (TexturePage* p = Texture_Acquire(e->page, false, false, false, true);
        p && p->texture && p->texture->width > 0) {
      d.textured = true;
      d.plainTexture = p->texture;
      d.plainU = float(e->sourceX) / float(p->texture->width);
      d.plainV = float(e->sourceY) / float(p->texture->height);
    }
  }
  const int32_t count = int32_t(vector->frames.size());
  // Wraps in both directions. With 4 frames, frame 5 gives 1 and frame -1 gives 3; the added count
  // is needed because % keeps the sign.
  const VectorFrame& f = vector->frames[size_t(((frame % count) + count) % count)];
  const bool fringe = Sprite_DrawSwitches().vectorFringe;
  const auto drawObject = [&](const VectorObject& o, bool withFringe) {
    // The shared d is refilled for each object, keeping only the colours and the plain texture, so
    // nothing of the previous object's matrix or fringe is left.
    Matrix_Multiply(&d.m, FromVector(o.matrix), world);
    d.fringe = withFringe;
    d.fringeScale = withFringe ? FringeScale(d.m) : 1.0f;
    d.object = &o;
    // Invisible objects and item numbers outside the table draw nothing.
    if (o.visible == 0 || o.item < 0 || size_t(o.item) >= vector->items.size()) return;
    const VectorItem& item = vector->items[size_t(o.item)];
    if (item.type == 1) DrawShape(this, item, d);
  };
  // Clipping objects mark the stencil while they are active; each is drawn again with decrement
  // when it ends, so the stencil buffer ends as it began.
  std::vector<const VectorObject*> clips;
  // Holds pointers into the frame's object list, which does not change while it is drawn.
  clips.reserve(f.objects.size());
  const auto unclip = [&]() {
    SetState(RS_STENCILFUNC, 8);
    SetState(RS_STENCILPASS, 8);
    // Colour and depth writes are off, so that drawing the clip shape again changes only the
    // stencil.
    SetState(RS_COLORWRITEENABLE, 0);
    SetState(RS_ZWRITEENABLE, 0);
  };
  const auto restoreWrites = [&](int32_t n) {
    // The reference becomes the number of clips in force, which content is compared with.
    SetState(RS_STENCILREF, n);
    SetState(RS_STENCILFUNC, 3);
    SetState(RS_STENCILPASS, 1);
    SetState(RS_COLORWRITEENABLE, saved[6]);
    SetState(RS_ZWRITEENABLE, saved[7]);
  };
  for (const VectorObject& o : f.objects) {
    for (size_t i = 0; i < clips.size();) {
      // A clip covers depths up to and including its clipDepth: with 5, an object at depth 5 is
      // still clipped and one at depth 6 ends the clip first.
      if (clips[i]->clipDepth < o.depth) {
        unclip();
        drawObject(*clips[i], false);
        // The clip is still in the list here, hence the minus one: ending one of two leaves a
        // reference of 1.
        restoreWrites(int32_t(clips.size()) - 1);
        clips.erase(clips.begin() + std::ptrdiff_t(i));
      } else {
        // Advances only when nothing was erased, because erasing moves the next clip into position
        // i.
        ++i;
      }
    }
    if (o.clipDepth > 0) {
      clips.push_back(&o);
      SetState(RS_STENCILENABLE, 1);
      SetState(RS_STENCILFUNC, 8);
      SetState(RS_STENCILPASS, 7);
      SetState(RS_COLORWRITEENABLE, 0);
      SetState(RS_ZWRITEENABLE, 0);
      // Drawn without its fringe both here and when it is undone, so that the same pixels are
      // marked and unmarked.
      drawObject(o, false);
      // The new clip is already in the list, so the count includes it.
      restoreWrites(int32_t(clips.size()));
    } else {
      // With clips active the stencil test stays on from when the clip was opened.
      if (clips.empty()) SetState(RS_STENCILENABLE, 0);
      drawObject(o, fringe);
    }
  }
  // Clips that reach the end of the frame are undone here; without this their marks would stay for
  // later drawing.
  if (!clips.empty()) {
    unclip();
    for (const VectorObject* c : clips) drawObject(*c, false);
  }
  // A change here flushes first, so geometry still pending is drawn with the state it was made
  // for.
  SetSampler(SS_ADDRESSU, saved[0]);
  SetSampler(SS_ADDRESSV, saved[1]);
  SetState(RS_STENCILREF, saved[2]);
  SetState(RS_STENCILENABLE, saved[3]);
  SetState(RS_STENCILFUNC, saved[4]);
  SetState(RS_STENCILPASS, saved[5]);
  SetState(RS_COLORWRITEENABLE, saved[6]);
  SetState(RS_ZWRITEENABLE, saved[7]);
}

void CSprite::DrawVectorTiled(int32_t frame, float x, float y, float xscale, float yscale, bool tileH, bool tileV,
                              float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                              float alpha) const {
  if (xscale == 0 || yscale == 0) return;
  // Per axis: the first tile's place and the number of tiles that cover the area.
  const auto axis = [](bool tile, float pos, float origin, float scale, float size, float areaStart, float areaSize,
                       float* first, float* step, int64_t* count) {
    // For a 32-pixel tile with origin 0 at position 40, over an area from 0 to 100, c becomes 8,
    // the first tile lies at -24 and ceil(100 / 32) + 1 gives 5 tiles, reaching 136.
    float o = origin * scale;
    const float t = std::fabs(scale) * size;
    if (o < 0) o += t;
    *step = t;
    // An axis that is not tiled has one copy at the given position, whatever the area.
    if (!tile) {
      *first = pos, *count = 1;
      return;
    }
    float c = pos - areaStart - o;
    // The second fmod brings negative offsets into range: -10 with a step of 32 gives 22.
    if (t > 0 && !(c >= 0 && c < t)) c = std::fmod(std::fmod(c, t) + t, t);
    *first = o + areaStart + (c > 0 ? c - t : c);
    *count = t > 0 ? int64_t(Real_ClampInt32(std::ceil(areaSize / t))) + 1 : 0;
  };
  float fx, tw, fy, th;
  int64_t columns, rows;
  axis(tileH, x, float(xorigin), xscale, float(width), areaLeft, areaWidth, &fx, &tw, &columns);
  axis(tileV, y, float(yorigin), yscale, float(height), areaTop, areaHeight, &fy, &th, &rows);
  // Only the copies that can show in the target (a huge or infinite area asks for no more).
  const TileCells cols(columns, rows, double(fx) - double(xorigin) * xscale, tw, double(width) * xscale,
                       TargetPixelCentres(false));
  // Tile 0 is described by its edge, so the scaled origin is taken off its place. The extent keeps
  // the sign of the scale, since a mirrored tile reaches the other way.
  const TileCells lines(rows, columns, double(fy) - double(yorigin) * yscale, th, double(height) * yscale,
                        TargetPixelCentres(true));
  // Each place is worked out from the tile's number instead of by repeated adding, so rounding
  // errors do not build up over many tiles.
  for (int64_t i = 0; i < lines.Count(); ++i)
    for (int64_t j = 0; j < cols.Count(); ++j)
      DrawVector(frame, float(xorigin), float(yorigin), fx + float(cols[j]) * tw, fy + float(lines[i]) * th, xscale,
                 yscale, 0, colour, alpha);
}
