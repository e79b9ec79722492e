#include "runtime/graphics/gradient_rects.h"

#include <cmath>
#include <vector>

#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/graphics/vertex_builder.h"

namespace {

// A rectangle's place within a pixel (its corners from the whole pixel at or above and left of
// its top-left corner) and its colours: what its pixels depend on.
struct Key {
  float left, top, right, bottom;
  uint32_t colours[4];
  bool operator==(const Key& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom && colours[0] == o.colours[0] &&
           colours[1] == o.colours[1] && colours[2] == o.colours[2] && colours[3] == o.colours[3];
  }
};
struct Entry {
  Key key;
  GPUTexture* texture;
  int32_t width, height;
  uint64_t lastUse;
};

// The textures of the gradients drawn most recently, at most kMostEntries of them and kMostTexels
// in all: the one drawn longest ago goes first. A gradient gets its texture only when drawn a
// second time while among the last kSeenKeys seen (one whose colours change every frame is drawn
// directly, not made into a texture each time).
constexpr size_t kMostEntries = 48, kSeenKeys = 64;
constexpr int64_t kMostTexels = int64_t(4) << 20;
constexpr int32_t kLargestSide = 2048;
std::vector<Entry> g_entries;
int64_t g_texels = 0;
Key g_seen[kSeenKeys];
size_t g_seenCount = 0, g_seenNext = 0;
uint64_t g_uses = 0;
bool g_enabled = true;

// Within a thousandth of a pixel of a whole number (a view's matrices, made in floats, rarely
// give its edges exactly).
bool NearWhole(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

// The current view maps the world one unit to a pixel of the target, at whole-pixel offsets, and
// the rectangle lies wholly inside it (one reaching past an edge is clipped by the device, which
// interpolates the colours of the cut triangles anew).
bool PixelForUnit(float left, float top, float right, float bottom) {
  VisibleArea area;
  if (!Graphics_PlainViewArea(&area)) return false;
  const GraphicsViewport& vp = g_CurrentViewport;
  if (vp.w <= 0 || vp.h <= 0 || !g_ScissorIsViewport) return false;
  return std::fabs(area.right - area.left - float(vp.w)) < 1e-3f &&
         std::fabs(area.bottom - area.top - float(vp.h)) < 1e-3f && NearWhole(area.left) && NearWhole(area.top) &&
         left >= area.left && top >= area.top && right <= area.right && bottom <= area.bottom;
}

// Every state the draw depends on is one the texture can stand for (see the header).
bool StatesAllow() {
  using R = RenderStateManager;
  if (R::GetRenderState(RS_FOGENABLE) || R::GetRenderState(RS_ALPHATESTENABLE) || R::GetRenderState(RS_ZTESTENABLE))
    return false;
  return Graphics_ZeroAlphaChangesNothing();
}

// Draws the rectangle's two triangles as the filled rectangle does.
void EmitDirect(float left, float top, float right, float bottom, const uint32_t c[4]) {
  auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(4, Graphics_WhiteTexture(), 24, 6));
  if (!v) return;
  const float z = g_GraphicsDepth;
  v[0] = {0, 0, c[0], left, top, z};
  v[1] = {0, 0, c[1], right, top, z};
  v[2] = {0, 0, c[2], right, bottom, z};
  v[3] = v[2];
  v[4] = {0, 0, c[3], left, bottom, z};
  v[5] = v[0];
}

// Makes the entry's texture: the rectangle drawn into it, clear around it, unblended, every
// channel written; the target, viewport, matrices and states put back as they were.
bool Render(Entry& e) {
  e.texture = GPUTexture_Create(e.width, e.height, 0, TEXCREATE_RENDER_TARGET, 6);
  if (!e.texture || !GPUTexture_TargetView(e.texture)) return false;
  e.texture->flags |= TEXTURE_KEPT;  // what it holds was drawn, not loaded: a flush must not drop it
  VertexBuilder_Flush();
  Matrix44 view, projection, world;
  Graphics_GetMatrix(0, &view);
  Graphics_GetMatrix(1, &projection);
  Graphics_GetMatrix(2, &world);
  const ViewRect viewRect = g_ViewRect;
  const VisibleArea visible = g_VisibleArea;
  const ProjectionRecord projectionRecord = g_ProjectionRecord;
  const GraphicsViewport viewport = g_CurrentViewport;
  using R = RenderStateManager;
  const int32_t blend = R::GetRenderState(RS_BLENDENABLE), mask = R::GetRenderState(RS_COLORWRITEENABLE);
  if (!RenderTargetStack_Push()) return false;
  RenderTargetStack_SetTarget(0, e.texture);
  Graphics_SetViewport(0, 0, e.width, e.height);
  Graphics_Set2DView(0, 0, float(e.width), float(e.height), 0);
  Graphics_SetMatrix(2, Matrix44::Identity());
  Graphics_ClearTargets(0, 1.0f, 0, 1);
  R::SetRenderState(RS_BLENDENABLE, 0);
  R::SetRenderState(RS_COLORWRITEENABLE, 15);
  EmitDirect(e.key.left, e.key.top, e.key.right, e.key.bottom, e.key.colours);
  VertexBuilder_Flush();
  R::SetRenderState(RS_BLENDENABLE, blend);
  R::SetRenderState(RS_COLORWRITEENABLE, mask);
  RenderTargetStack_Pop();
  Graphics_SetViewport(viewport.x, viewport.y, viewport.w, viewport.h);
  Graphics_SetMatrices(&world, &view, &projection);
  g_ViewRect = viewRect;
  g_VisibleArea = visible;
  g_ProjectionRecord = projectionRecord;
  return true;
}

// The texture still holds what was drawn into it (a device made again, or a forced flush of
// every texture, takes its device objects and with them its texels).
bool Holds(const Entry& e) { return e.texture && e.texture->gpu && e.texture->gpu->texture && e.texture->gpu->rtv; }

void FreeEntry(Entry& e) {
  if (!e.texture) return;
  VertexBuilder_ForgetTexture(e.texture);
  RenderStateManager::ForgetTexture(e.texture);
  GPUTexture_Free(e.texture);
  e.texture = nullptr;
}
void Drop(size_t i) {
  FreeEntry(g_entries[i]);
  g_texels -= int64_t(g_entries[i].width) * g_entries[i].height;
  g_entries.erase(g_entries.begin() + long(i));
}

// True when the key was seen among the last kSeenKeys gradients drawn directly; it is noted as
// seen otherwise.
bool SeenBefore(const Key& key) {
  for (size_t i = 0; i < g_seenCount; ++i)
    if (g_seen[i] == key) return true;
  g_seen[g_seenNext] = key;
  g_seenNext = (g_seenNext + 1) % kSeenKeys;
  if (g_seenCount < kSeenKeys) ++g_seenCount;
  return false;
}

}  // namespace

bool GradientRect_Draw(float left, float top, float right, float bottom, uint32_t c1, uint32_t c2, uint32_t c3,
                       uint32_t c4) {
  // Opaque colours only: the blend of a texel over the target may round apart from that of the
  // draw's own colour by one.
  if (((c1 & c2 & c3 & c4) >> 24) != 0xFF) return false;
  if (!g_enabled || !g_Display.device || !StatesAllow() || !PixelForUnit(left, top, right, bottom)) return false;
  const float ox = std::floor(left), oy = std::floor(top);
  // Room for the pixels whose centres the rectangle covers, and one clear texel beyond.
  const float w = std::ceil(right - ox) + 1, h = std::ceil(bottom - oy) + 1;
  if (!(w >= 1 && h >= 1 && w <= float(kLargestSide) && h <= float(kLargestSide))) return false;
  const Key key{left - ox, top - oy, right - ox, bottom - oy, {c1, c2, c3, c4}};
  ++g_uses;
  Entry* found = nullptr;
  for (size_t i = 0; i < g_entries.size(); ++i) {
    if (!(g_entries[i].key == key)) continue;
    if (Holds(g_entries[i])) found = &g_entries[i];
    else Drop(i);
    break;
  }
  if (!found) {
    if (!SeenBefore(key)) return false;
    const int64_t texels = int64_t(w) * int64_t(h);
    while (!g_entries.empty() && (g_entries.size() >= kMostEntries || g_texels + texels > kMostTexels)) {
      size_t oldest = 0;
      for (size_t i = 1; i < g_entries.size(); ++i)
        if (g_entries[i].lastUse < g_entries[oldest].lastUse) oldest = i;
      Drop(oldest);
    }
    if (texels > kMostTexels) return false;
    Entry e{key, nullptr, int32_t(w), int32_t(h), g_uses};
    if (!Render(e)) {
      FreeEntry(e);
      return false;
    }
    g_entries.push_back(e);
    g_texels += texels;
    found = &g_entries.back();
  }
  found->lastUse = g_uses;
  // The texture texel for pixel over the pixels it was made for: texel centres on pixel centres.
  auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(4, found->texture, 24, 6));
  if (!v) return true;
  const float x1 = ox + float(found->width), y1 = oy + float(found->height), z = g_GraphicsDepth;
  const uint32_t white = 0xFFFFFFFFu;
  v[0] = {0, 0, white, ox, oy, z};
  v[1] = {1, 0, white, x1, oy, z};
  v[2] = {1, 1, white, x1, y1, z};
  v[3] = v[2];
  v[4] = {0, 1, white, ox, y1, z};
  v[5] = v[0];
  return true;
}

void GradientRect_FreeAll() {
  for (Entry& e : g_entries) FreeEntry(e);
  g_entries.clear();
  g_texels = 0;
  g_seenCount = g_seenNext = 0;
}

void GradientRect_SetEnabled(bool on) {
  g_enabled = on;
  if (!on) GradientRect_FreeAll();
}

int GradientRect_Count() { return int(g_entries.size()); }
