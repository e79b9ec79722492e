// Skeleton drawing: a posed skeleton's slots as textured triangles in draw order (clipped by
// clipping attachments, slot blend modes and the tint uniform when asked), its bounding polygons
// as lines, and the entry points of sprite drawing and the draw_skeleton builtins.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/sprites/draw_switches.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/skeleton/skeleton_math.h"
#include "runtime/sprites/skeleton/skel_atlas.h"
#include "runtime/sprites/skeleton/skel_bounds.h"
#include "runtime/sprites/skeleton/skel_pose.h"
#include "runtime/sprites/skeleton/skel_state.h"
#include "runtime/sprites/sprite.h"

namespace {

// The two triangles share the diagonal from corner 0 to corner 2, so the four corners of a region
// attachment give six indices into its world vertices and uvs.
constexpr uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};

// The tint uniform of the shader last drawn with (-1: it has none) and what was last sent to it.
struct TintCache {
  const CShader* shader = nullptr;
  int32_t handle = -1;
  float sent[4] = {};
  // Set when the shader changes: `sent` then describes another shader's uniform, so the next slot
  // must send its tint even when the values are equal.
  bool upload = true;
};
TintCache g_tint;
// Posed vertices of one attachment, reused by every draw.
std::vector<float> g_world;

// Truncates and keeps the low byte: 1.0 gives 255 and 0.5 gives 127. The value should lie in 0..1,
// since the mask wraps and does not clamp.
uint32_t Channel(float v) { return uint32_t(int32_t(v * 255.0f)) & 0xFF; }

// A blend state change draws what was reserved under the old one first.
void SetBlend(int index, int32_t value) {
  // An unchanged value returns before the flush, so neighbouring slots with the same blend mode
  // can stay in one batch.
  if (RenderStateManager::GetRenderState(index) == value) return;
  VertexBuilder_Flush();
  RenderStateManager::SetRenderState(index, value);
}

// The texture page of the region's atlas page and the matrix that takes the region's coordinates
// (0..1 over the atlas page) to the texture's.
struct PageTexture {
  // Stays null when the page cannot be resolved, and the caller then draws nothing for the slot.
  GPUTexture* texture = nullptr;
  float su = 1, sv = 1, ou = 0, ov = 0;
};
// Goes from the region to its atlas, to the page object the atlas holds for it, to the acquired
// texture page. A gap at any step returns the default result with a null texture.
PageTexture TextureOf(const skel::AtlasRegion* region) {
  PageTexture out;
  if (!region || !region->atlas) return out;
  const auto* record = static_cast<const SkeletonPageTexture*>(region->atlas->PageObject(*region));
  TexturePage* page = record ? Texture_Acquire(record->Index()) : nullptr;
  if (!page || !page->texture) return out;
  const skel::AtlasPage& atlasPage = region->atlas->pages[size_t(region->page)];
  out.texture = page->texture;
  // An atlas page 512 wide on a texture with a texelWidth of 1/1024 gives su 0.5. With a sourceX
  // of 256, ou is 0.25, so u = 1 lands at 0.75 of the texture.
  out.su = float(atlasPage.width) * page->texelWidth;
  out.sv = float(atlasPage.height) * page->texelHeight;
  // Without an entry the offset stays 0, so the atlas page is read from the texture's origin.
  if (record->entry) {
    out.ou = float(record->entry->sourceX) * page->texelWidth;
    out.ov = float(record->entry->sourceY) * page->texelHeight;
  }
  return out;
}

// Whether a state that the draw mark held before an update still lives: an event of the update
// may have replaced the marked instance's state (and freed this one).
bool Survived(const CSkeletonInstance* st, bool wasMarked) { return !wasMarked || Skeleton_CurrentDraw().state == st; }

// The draw_skeleton_time and draw_skeleton_collision animation: the named one, else the first.
void StartNamedOrFirst(CSkeletonInstance* st, const char* animation) {
  if (!st->data) return;
  // The first animation stands in only for a null name. A name the data does not have gives null,
  // and no animation is set.
  const skel::Animation* a = animation ? st->data->FindAnimation(animation)
                                       : (st->data->animations.empty() ? nullptr : &st->data->animations.front());
  if (a) st->SetAnimation(a->name.c_str(), true, nullptr);
}

// With a shader current the line goes into the vertex batch as two textured vertices on the white
// texture; otherwise Graphics_DrawLine draws it.
void DrawBoundsLine(float x1, float y1, float x2, float y2) {
  if (!Shader_Current()) {
    Graphics_DrawLine(x1, y1, x2, y2);
    return;
  }
  GPUTexture* white = Graphics_WhiteTexture();
  if (!white) return;
  auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_LINELIST, white, 24, 2));
  if (!v) return;
  // The colour and alpha come from the current draw state, so a caller that wants another colour
  // must set it before drawing the bounds.
  const uint32_t c = Colour_WithAlpha(Graphics_GetColour(), Colour_AlphaToByte(Graphics_GetAlpha()));
  v[0] = Vertex24{0, 0, c, x1, y1, g_GraphicsDepth};
  v[1] = Vertex24{0, 0, c, x2, y2, g_GraphicsDepth};
}

}  // namespace

void SkeletonRender_DrawBounds(const skel::SkeletonBounds& b) {
  DrawBoundsLine(b.minX, b.minY, b.minX, b.maxY);
  DrawBoundsLine(b.minX, b.maxY, b.maxX, b.maxY);
  DrawBoundsLine(b.maxX, b.maxY, b.maxX, b.minY);
  DrawBoundsLine(b.maxX, b.minY, b.minX, b.minY);
  for (const skel::SkeletonBounds::Polygon& p : b.polygons) {
    const size_t n = p.vertices.size() / 2;
    for (size_t j = 0; j < n; ++j) {
      // The modulo closes the outline: three vertices give the edges 0-1, 1-2 and 2-0.
      const size_t k = (j + 1) % n;
      DrawBoundsLine(p.vertices[2 * j], p.vertices[2 * j + 1], p.vertices[2 * k], p.vertices[2 * k + 1]);
    }
  }
}

// Walks the draw order once, giving each slot its blend state, tint, geometry, clipping and
// texture before its triangles are reserved. The pose itself holds no rotation, so `angle` is
// applied here to every vertex about (ox, oy).
void CSkeletonSprite::RenderSkeleton(const skel::Skeleton& sk, uint32_t colour, float alpha, float angle, float ox,
                                     float oy) const {
  const bool blendModes = Sprite_DrawSwitches().skeletonBlendModes;
  int32_t savedBlend[4] = {};
  static const int kBlendStates[4] = {RS_SRCBLEND, RS_DESTBLEND, RS_SRCBLENDALPHA, RS_DESTBLENDALPHA};
  if (blendModes)
    for (int k = 0; k < 4; ++k) savedBlend[k] = RenderStateManager::GetRenderState(kBlendStates[k]);
  // Red is the low byte: a colour of 0x0000FF gives dr 1, dg 0 and db 0.
  const float dr = float(colour & 0xFF) / 255, dg = float(colour >> 8 & 0xFF) / 255,
              db = float(colour >> 16 & 0xFF) / 255;
  const CShader* shader = Shader_Current();
  // The uniform is looked up by name only when the shader differs from the last one drawn with,
  // and not once per slot.
  if (shader != g_tint.shader) {
    g_tint.shader = shader;
    g_tint.handle = shader ? Shader_GetUniformHandle(const_cast<CShader*>(shader), "bd_SkeletonTintBlackColour") : -1;
    g_tint.upload = true;
  }
  // Negated because y points down: at 90 degrees c is 0 and s is -1, so a vertex 10 to the right
  // of the pivot moves to 10 above it, a counter-clockwise turn on screen.
  const double t = -double(angle) * kSkeletonPi / 180.0;
  const float c = float(std::cos(t)), s = float(std::sin(t));

  for (const skel::Slot* slot : sk.drawOrder) {
    const skel::Attachment* a = slot->attachment;
    if (!a) {
      // An empty slot is still passed to the clipper, so that a clip due to end at this slot does
      // not run on over the slots after it.
      if (clipper) clipper->ClipEnd(*slot);
      continue;
    }
    if (blendModes) {
      static const int32_t kFactors[4][2] = {{5, 6}, {5, 2}, {9, 6}, {2, 4}};
      const int32_t mode = int32_t(slot->data->blend);
      // The slot's blend value picks the row, source factor first and destination second; a value
      // outside 0..3 uses row 0. Colour and alpha get the same pair.
      const int32_t* f = mode >= 0 && mode < 4 ? kFactors[mode] : kFactors[0];
      SetBlend(RS_SRCBLEND, f[0]);
      SetBlend(RS_SRCBLENDALPHA, f[0]);
      SetBlend(RS_DESTBLEND, f[1]);
      SetBlend(RS_DESTBLENDALPHA, f[1]);
    }
    skel::Color ac;
    if (a->type == skel::AttachmentType::Region) ac = static_cast<const skel::RegionAttachment*>(a)->color;
    else if (a->type == skel::AttachmentType::Mesh) ac = static_cast<const skel::MeshAttachment*>(a)->color;
    const skel::Color& sc = slot->color;
    // Packed with alpha in the top byte, then blue, green and red, the same channel order as
    // `colour`. With the other factors at 1, colour 0x0000FF and alpha 0.5 give 0x7F0000FF.
    const uint32_t vertexColour = Channel(alpha) << 24 | Channel(sk.color.b * sc.b * ac.b * db) << 16 |
                                  Channel(sk.color.g * sc.g * ac.g * dg) << 8 | Channel(sk.color.r * sc.r * ac.r * dr);
    if (g_tint.shader && g_tint.handle != -1) {
      // A slot without a dark colour sends zeros, since the uniform would otherwise keep the tint
      // of an earlier slot.
      float tint[4] = {0, 0, 0, 0};
      if (slot->hasDark)
        tint[0] = dr * slot->dark.r, tint[1] = dg * slot->dark.g, tint[2] = db * slot->dark.b, tint[3] = alpha;
      if (g_tint.upload || !std::equal(tint, tint + 4, g_tint.sent)) {
        // Triangles already reserved belong to the old tint, so they must be drawn before the
        // uniform changes.
        VertexBuilder_Flush();
        std::copy(tint, tint + 4, g_tint.sent);
        Shader_SetUniformFArray(g_tint.handle, 4, tint);
      }
      g_tint.upload = false;
    }
    const float* uvs = nullptr;
    const uint16_t* triangles = nullptr;
    int32_t indexCount = 0;
    const skel::AtlasRegion* region = nullptr;
    switch (a->type) {
      case skel::AttachmentType::Region: {
        const auto* r = static_cast<const skel::RegionAttachment*>(a);
        // Four corners of x and y need 8 floats. The shared buffer only grows, so later draws
        // reuse its storage.
        g_world.resize(std::max<size_t>(g_world.size(), 8));
        r->ComputeWorldVertices(*slot, g_world.data());
        uvs = r->uvs;
        triangles = kQuad;
        indexCount = 6;
        region = r->region;
        break;
      }
      case skel::AttachmentType::Mesh: {
        const auto* m = static_cast<const skel::MeshAttachment*>(a);
        if (g_world.size() < size_t(m->worldVerticesLength)) {
          // Doubles from 128 until the mesh fits: a length of 300 floats gives 512.
          size_t want = 128;
          while (want < size_t(m->worldVerticesLength)) want *= 2;
          g_world.resize(want);
        }
        m->ComputeWorldVertices(*slot, g_world.data());
        uvs = m->uvs.data();
        triangles = m->triangles.data();
        indexCount = int32_t(m->triangles.size());
        region = m->region;
        break;
      }
      case skel::AttachmentType::Clipping:
        // Created at the first clipping attachment met and then kept by the sprite, which is why
        // every other use checks for null.
        if (!clipper) clipper = new skel::SkeletonClipping();
        clipper->ClipStart(*slot, *static_cast<const skel::ClippingAttachment*>(a));
        // Skips the ClipEnd at the foot of the loop, so the clip is not offered its own starting
        // slot as an end.
        continue;
      // Other attachment types draw nothing here, but their slots can still end a clip.
      default:
        if (clipper) clipper->ClipEnd(*slot);
        continue;
    }
    // Taken only after the resizes above, which may move the buffer.
    const float* vertices = g_world.data();
    if (clipper && clipper->IsClipping()) {
      // Cutting triangles makes new vertices, so positions, uvs, indices and count must all be
      // replaced together. A count of 0 afterwards draws nothing.
      clipper->ClipTriangles(vertices, triangles, indexCount, uvs);
      vertices = clipper->clippedVertices.data();
      uvs = clipper->clippedUVs.data();
      triangles = clipper->clippedTriangles.data();
      indexCount = int32_t(clipper->clippedTriangles.size());
    }
    const PageTexture tex = TextureOf(region);
    if (indexCount > 0 && tex.texture) {
      // Whole triangles in reservations that fit in one batch.
      const int32_t most = VertexBuilder_MaxBatchVertices() / 3 * 3;
      // The step is a multiple of 3 so that no triangle is split. With a batch limit of 1000 it is
      // 999, and 3000 indices go out as 999, 999, 999 and 3.
      for (int32_t start = 0; start < indexCount; start += most) {
        const int32_t n = std::min(most, indexCount - start);
        auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, tex.texture, 24, n));
        // A failed reservation drops the rest of this slot's triangles; the break leaves only this
        // loop, so ClipEnd still runs.
        if (!v) break;
        for (int32_t k = 0; k < n; ++k) {
          // The batch takes a plain triangle list, so each index is expanded into a full vertex
          // and shared corners are written again.
          const size_t i = triangles[start + k];
          const float vx = vertices[2 * i] - ox, vy = vertices[2 * i + 1] - oy;
          v[k] = Vertex24{uvs[2 * i] * tex.su + tex.ou,
                          uvs[2 * i + 1] * tex.sv + tex.ov,
                          vertexColour,
                          vx * c - vy * s + ox,
                          vx * s + vy * c + oy,
                          g_GraphicsDepth};
        }
      }
    }
    // Comes after the drawing, so the slot that ends a clip is itself still clipped.
    if (clipper) clipper->ClipEnd(*slot);
  }
  // Closes a clip whose end slot was not reached, since the clipper outlives this call and would
  // carry it into the next draw.
  if (clipper) clipper->ClipEnd();
  if (blendModes)
    for (int k = 0; k < 4; ++k) SetBlend(kBlendStates[k], savedBlend[k]);
}

void CSkeletonSprite::DrawForInstance(CSkeletonInstance* st, float frame, float x, float y, float xscale, float yscale,
                                      float angle, uint32_t colour, float alpha) const {
  CInstance* instance = Skeleton_CurrentDraw().instance;
  if (instance && st && st->skeleton) {
    // Read before UpdateState, because an event raised there may move the draw mark.
    const bool marked = Skeleton_CurrentDraw().state == st;
    st->UpdateState(frame, x, y, xscale, yscale, angle, instance, nullptr);
    // Past a failed check `st` may already be freed, so nothing may touch it, not even its bounds.
    if (!Survived(st, marked)) return;
    RenderSkeleton(*st->skeleton, colour, alpha, angle, st->skeleton->x, st->skeleton->y);
    if (st->drawBounds && st->bounds) SkeletonRender_DrawBounds(*st->bounds);
    return;
  }
  // Without a current instance or a usable state, a passing pose is built with the default
  // animation and skin.
  DrawSkeleton(nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour, alpha, nullptr);
}

void CSkeletonSprite::DrawSkeleton(const char* animation, const char* skin, float frame, float x, float y, float xscale,
                                   float yscale, float angle, uint32_t colour, float alpha,
                                   CSkeletonInstance* given) const {
  // Owns the passing state until the function returns; a state given by the caller is never freed
  // here.
  std::unique_ptr<CSkeletonInstance> temporary;
  CSkeletonInstance* st = given;
  if (!st || !st->skeleton) st = (temporary = std::make_unique<CSkeletonInstance>(this)).get();
  if (!st || !st->skeleton) return;  // (no memory for a passing pose: nothing is drawn)
  const bool marked = Skeleton_CurrentDraw().state == st;
  const skel::Animation* before = st->currentAnimation;
  // A name equal to the one playing is left alone, so repeated draws do not set the animation
  // again. Null always sets the default.
  if (!animation) st->SetAnimation(nullptr, true, nullptr);
  else if (std::string(animation) != st->GetAnimationName(0)) st->SetAnimation(animation, true, nullptr);
  if (!skin) st->SetSkinByName(nullptr);
  else if (std::string(skin) != st->GetSkinName()) st->SetSkinByName(skin);
  // Compares pointers, so the update is forced only when the calls above really changed the
  // animation.
  if (st->currentAnimation != before) st->forceUpdate = true;
  st->UpdateState(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
  if (!Survived(st, marked)) return;
  RenderSkeleton(*st->skeleton, colour, alpha, angle, st->skeleton->x, st->skeleton->y);
}

void CSkeletonSprite::DrawSkeletonTime(const char* animation, const char* skin, float time, float x, float y,
                                       float xscale, float yscale, float angle, uint32_t colour, float alpha) const {
  const auto temporary = std::make_unique<CSkeletonInstance>(this);
  CSkeletonInstance* st = temporary.get();
  if (!st || !st->skeleton) return;
  StartNamedOrFirst(st, animation);
  st->ReleaseSkinObject();
  st->SetSkinByName(skin);
  // The frame of `time` in the game's frames (no animation: its first frame).
  const skel::TrackEntry* e = st->state->GetCurrent(0);
  const double duration = e && e->animation ? e->animation->duration : 0;
  const double fps = 1.0 / CSkeletonInstance::SecondsPerFrame(nullptr);
  // Duration cancels out, leaving time times fps rounded to the nearest frame: 0.51 seconds at 60
  // frames a second is 30.6, so frame 31. Time past the end is not wrapped here.
  const float frame = duration > 0 ? float(std::floor(double(time) / duration * (duration * fps) + 0.5)) : 0;
  st->UpdateState(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
  RenderSkeleton(*st->skeleton, colour, alpha, angle, st->skeleton->x, st->skeleton->y);
}

void CSkeletonSprite::DrawSkeletonInstance(const CSkeletonInstance& source, const char* animation, const char* skin,
                                           float frame, float x, float y, float xscale, float yscale, float angle,
                                           uint32_t colour, float alpha) const {
  // Everything below changes the clone, so the source keeps its own animation, skin and pose.
  const std::unique_ptr<CSkeletonInstance> owner(source.Clone());
  CSkeletonInstance* copy = owner.get();
  if (!copy->skeleton || !source.skeleton) return;
  copy->SetAnimation(animation, true, nullptr);
  copy->ReleaseSkinObject();
  const char* name = skin ? skin : (copy->data->defaultSkin ? copy->data->defaultSkin->name.c_str() : nullptr);
  // Skips the call when the skin is already worn; with neither a name nor a default skin, the
  // clone's skin is left as it is.
  if (name && (!copy->skeleton->skin || copy->skeleton->skin->name != name)) copy->SetSkinByName(name);
  copy->UpdateState(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
  // The source's custom attachments show where the source shows them; its other slots follow it.
  for (size_t i = 0; i < source.skeleton->slots.size() && i < copy->skeleton->slots.size(); ++i) {
    // Copied after UpdateState, because applying an animation's attachment keys sets the slots and
    // could overwrite these. A null attachment is copied too, hiding the slot.
    const skel::Attachment* a = source.skeleton->slots[i].attachment;
    const char* slotName = source.skeleton->slots[i].data->name.c_str();
    if (a) copy->SetAttachmentByName(slotName, a->name.c_str(), true, true);
    else copy->SetAttachmentByName(slotName, nullptr, true, true);
  }
  RenderSkeleton(*copy->skeleton, colour, alpha, angle, copy->skeleton->x, copy->skeleton->y);
}

void CSkeletonSprite::DrawCollision(const char* animation, float frame, float x, float y, float xscale, float yscale,
                                    float angle, uint32_t colour, const CSprite* sprite) const {
  const auto temporary = std::make_unique<CSkeletonInstance>(this);
  CSkeletonInstance* st = temporary.get();
  if (!st || !st->skeleton || !st->bounds) return;
  StartNamedOrFirst(st, animation);
  st->UpdateState(frame, x, y, xscale, yscale, angle, nullptr, sprite);
  // The lines take the colour given, with the draw alpha.
  const uint32_t saved = Graphics_GetColour();
  // The bounds are drawn in the current draw colour, so it is swapped in for these lines and put
  // back afterwards.
  Graphics_SetColour(colour);
  SkeletonRender_DrawBounds(*st->bounds);
  Graphics_SetColour(saved);
}
