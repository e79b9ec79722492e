// Drawing particle systems: the fourteen built-in shape textures (or embedded images that
// replace them), one system's slots in either order with the system's and the caller's colour
// and alpha, sprite or shape per particle, wiggles and additive blending, and the layer
// element's transform around a system.
//
// Shape particles go straight into the vertex batch (six vertices each, no state change); the
// blend state changes only where consecutive particles differ in `additive`.
#include <cmath>
#include <cstring>

#include "runtime/core/convert.h"
#include "runtime/graphics/colour.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/images/image_decode.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/particles/particles.h"
#include "runtime/particles/particles_internal.h"
#include "runtime/sprites/sprite.h"

namespace {
// The position in this list is the shape number a particle type stores. The same number indexes
// g_shapeTextures and g_overrides, and built-in image s + 1 belongs to shape s, so reordering the
// names breaks all three.
const char* const kShapeNames[kParticleShapeCount] = {
    "pt_shape_pixel", "pt_shape_disk",  "pt_shape_square", "pt_shape_line",      "pt_shape_star",
    "pt_shape_circle", "pt_shape_ring", "pt_shape_sphere", "pt_shape_flare",     "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow"};

// The shapes, then the texture of built-in image 16, then a plain white 64 x 64 texture. They
// are made at the first draw after the start-up step asked for them, so that a game without
// particles never decodes them.
GPUTexture* g_shapeTextures[kParticleShapeCount + 2] = {};
// True from Particle_CreateShapeTextures until the first shape particle that needs a built-in
// texture.
bool g_shapesWanted = false;

// The flag drops before the decoding starts, so one request leads to one attempt. A texture that
// comes out null stays null until Particle_CreateShapeTextures asks again, and its particles are
// then skipped.
void MakeShapeTextures() {
  g_shapesWanted = false;
  for (int s = 0; s < kParticleShapeCount; ++s) g_shapeTextures[s] = EmbeddedImage_CreateTexture(s + 1);
  g_shapeTextures[kParticleShapeCount] = EmbeddedImage_CreateTexture(16);
  // Sixteen header bytes (magic, width, height, zero) followed by 64 * 64 * 4 = 16384 pixel bytes,
  // all 0xFF for opaque white.
  static uint8_t white[64 * 64 * 4 + 16];
  const uint32_t head[4] = {kImageMagicRaw, 64, 64, 0};
  memcpy(white, head, sizeof head);
  memset(white + 16, 0xFF, sizeof white - 16);
  TextureInfo info{};
  g_shapeTextures[kParticleShapeCount + 1] = GPUTexture_CreateFromImage(white, sizeof white, &info, true, false);
}
// These entries belong to the embedded images, so ParticleShapes_Free clears the pointers without
// freeing what they point to.
const TexturePageEntry* g_overrides[kParticleShapeCount] = {};

// A triangle wave from -1 to 1 and back. With period 16, k = 0 gives -1, 4 gives 0, 8 gives 1 and
// 12 gives 0 again. It needs a non-negative k: the remainder of a negative one is negative and
// falls below -1.
float Wiggle(int32_t k, int32_t period) {
  const float w = float(k % period) * (4.0f / float(period));
  return (w > 2 ? 4 - w : w) - 1;
}

void ShapeQuad(GPUTexture* texture, float px, float py, float sx, float sy, float angle, uint32_t colour,
               float alpha) {
  // Without room in the batch the quad is dropped and the rest of the system still draws.
  auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, texture, 24, 6));
  if (!v) return;
  uint32_t c[4];
  Colour_QuadCorners(colour, alpha, c);
  // The centre goes to whole pixels while the corner offsets keep their fractions, so size and
  // rotation still change smoothly.
  const float cx = float(Real_ClampInt32(px)), cy = float(Real_ClampInt32(py));
  // Offsets are half sizes: scale 1 spans -32 to 32, a 64 pixel quad.
  const float dx = 32 * sx, dy = 32 * sy;
  // Corners top-left, top-right, bottom-right, bottom-left.
  float x[4] = {-dx, dx, dx, -dx}, y[4] = {-dy, -dy, dy, dy};
  // The angle is in degrees. Near zero the corners are already right and the sine and cosine are
  // saved.
  if (fabsf(angle) >= 0.0001f) {
    const float t = angle * 0.017453292f, cs = cosf(t), sn = sinf(t);
    for (int i = 0; i < 4; ++i) {
      const float ox = x[i], oy = y[i];
      // With y pointing down, positive angles turn counter-clockwise on screen: at 90 degrees the
      // top-right corner (32, -32) goes to (-32, -32), the top-left. Both old coordinates are
      // copied first because each result needs both.
      x[i] = ox * cs + oy * sn;
      y[i] = -ox * sn + oy * cs;
    }
  }
  const float u[4] = {0, 1, 1, 0}, w[4] = {0, 0, 1, 1};
  // Two triangles, 0-1-2 and 2-3-0, which share the diagonal from top-left to bottom-right.
  const int order[6] = {0, 1, 2, 2, 3, 0};
  for (int i = 0; i < 6; ++i) {
    const int k = order[i];
    v[i] = Vertex24{u[k], w[k], c[k], cx + x[k], cy + y[k], g_GraphicsDepth};
  }
}
}  // namespace

// The flag is set after the call because ParticleShapes_Free clears it. That call also drops the
// override images, so Particle_BindShapeImages has to run after this.
void Particle_CreateShapeTextures() {
  ParticleShapes_Free();
  g_shapesWanted = true;
}

void ParticleShapes_Free() {
  for (GPUTexture*& t : g_shapeTextures) {
    if (t) GPUTexture_Free(t);
    t = nullptr;
  }
  for (const TexturePageEntry*& e : g_overrides) e = nullptr;
  g_shapesWanted = false;
}

void Particle_BindShapeImages() {
  for (int s = 0; s < kParticleShapeCount; ++s) {
    const EmbeddedImage* image = EmbeddedImages_Find(kShapeNames[s], true);
    // Null means that no embedded image carries the name, and drawing falls back to the built-in
    // texture.
    g_overrides[s] = image ? image->entry : nullptr;
  }
}

// Walks the slot from first up to, but not including, end. Newest-first passes count - 1, -1, -1,
// so an empty slot gives first == end in both directions and draws nothing. Besides drawing, it
// advances the frame of animated sprites.
void ParticleSystem_DrawEmitter(CParticleSystem* system, CParticleEmitter* slot, int32_t first, int32_t end,
                                int32_t step, int32_t colour, float alpha) {
  // Particles of a global-space system already hold world positions; the others are relative to
  // the system's origin.
  const float ox = system->global_space ? 0 : system->xorigin;
  const float oy = system->global_space ? 0 : system->yorigin;
  // Saved as the caller left them, because leaving additive blending must return to the caller's
  // blend and not to a fixed default.
  const int32_t saved[4] = {RenderStateManager::GetRenderState(RS_SRCBLEND),
                            RenderStateManager::GetRenderState(RS_DESTBLEND),
                            RenderStateManager::GetRenderState(RS_SRCBLENDALPHA),
                            RenderStateManager::GetRenderState(RS_DESTBLENDALPHA)};
  bool additive = false;
  auto restore = [&saved]() {
    RenderStateManager::SetRenderState(RS_SRCBLEND, saved[0]);
    RenderStateManager::SetRenderState(RS_DESTBLEND, saved[1]);
    RenderStateManager::SetRenderState(RS_SRCBLENDALPHA, saved[2]);
    RenderStateManager::SetRenderState(RS_DESTBLENDALPHA, saved[3]);
  };
  for (int32_t i = first; i != end; i += step) {
    Particle* p = slot->particles[i];
    // This ends the slot's drawing, while a missing type below skips just the one particle. It
    // also keeps the division by lifetime further down away from zero.
    if (p->lifetime <= 0) break;
    const CParticleType* t = ParticleType_Get(p->type);
    if (!t) continue;
    const CSprite* sprite = Sprite_Exists(t->sprite) ? Sprite_Get(t->sprite) : nullptr;
    if (!sprite && (t->shape < 0 || t->shape >= kParticleShapeCount)) break;
    if (sprite) {
      if (sprite->frameCount <= 0) break;
      if (t->animate) {
        // Stretched animation spreads the sprite over the whole life: with 8 frames, lifetime 40
        // and age 10 the particle is 2 frames past its start frame. Otherwise the frame moves by
        // one per draw, so it follows the number of draws and not the particle's age.
        if (t->stretch)
          p->frame = float(p->age) * float(sprite->frameCount) / float(p->lifetime) + float(p->startFrame);
        else
          p->frame += 1;
      }
    }
    // The doubled seed puts the angle wiggle at another phase than the size wiggle, and the seed
    // keeps particles of the same age from swinging together. The swing is up to ang_wiggle
    // degrees either way.
    const float a = p->angle + (t->ang_relative ? p->direction : 0) + Wiggle(p->age + 2 * p->seed, 16) * t->ang_wiggle;
    const float w4 = Wiggle(p->age + p->seed, 16);
    const float sx = (p->xsize + w4 * t->size_xwiggle) * t->xscale;
    const float sy = (p->ysize + w4 * t->size_ywiggle) * t->yscale;
    // Blend state is touched just at a change of kind, so a run of equal particles stays in one
    // batch.
    if (t->additive && !additive) {
      Graphics_SetBlendKind(1);
      additive = true;
    } else if (!t->additive && additive) {
      restore();
      additive = false;
    }
    const uint32_t c = Colour_Multiply(uint32_t(system->colour), Colour_Multiply(uint32_t(p->colour), uint32_t(colour)));
    const float al = system->alpha * p->alpha * alpha;
    const float px = ox + p->x, py = oy + p->y;
    if (sprite) {
      sprite->DrawExt(p->frame, px, py, sx, sy, a, c, al);
    } else if (const TexturePageEntry* e = g_overrides[t->shape]) {
      // The override is drawn around the point (32, 32), the middle of a 64 x 64 image. This call
      // takes radians, whereas DrawExt and ShapeQuad are given degrees.
      Graphics_TPEDraw(const_cast<TexturePageEntry*>(e), 32, 32, px, py, sx, sy, a * 0.017453292f, c, al);
    } else if (GPUTexture* texture = (g_shapesWanted ? (MakeShapeTextures(), g_shapeTextures) : g_shapeTextures)[t->shape]) {
      // The condition above makes the textures on first need, so particles with a sprite or an
      // override image never cause the decoding.
      ShapeQuad(texture, px, py, sx, sy, a, c, al);
    }
  }
  // Also reached after a break out of the loop, so additive blending does not leak into later
  // drawing.
  if (additive) restore();
}

void ParticleSystem_Draw(int32_t id, int32_t colour, float alpha) {
  CParticleSystem* s = ParticleSystem_Get(id);
  if (!s) return;
  Matrix44 world;
  // World positions must not be transformed again by the matrix set for the layer element, so it
  // is put aside for the draw.
  if (s->global_space) {
    Graphics_GetMatrix(MATRIX_WORLD, &world);
    Graphics_SetMatrix(MATRIX_WORLD, Matrix44::Identity());
  }
  // Slots draw in index order whatever oldtonew says; the setting reverses particles only within a
  // slot. Being in use is not checked, so the remaining particles of a destroyed emitter still
  // show.
  for (int32_t i = 0; i < s->emitterCount; ++i) {
    CParticleEmitter* e = s->emitters[i];
    if (!e->enabled) continue;
    if (s->oldtonew)
      ParticleSystem_DrawEmitter(s, e, 0, e->particleCount, 1, colour, alpha);
    else
      ParticleSystem_DrawEmitter(s, e, e->particleCount - 1, -1, -1, colour, alpha);
  }
  if (s->global_space) Graphics_SetMatrix(MATRIX_WORLD, world);
}

void ParticleSystem_DrawElement(int32_t id, float x, float y, float xscale, float yscale, float angle,
                                int32_t colour, float alpha) {
  CParticleSystem* s = ParticleSystem_Get(id);
  // Automatic drawing is tested here and not in ParticleSystem_Draw, so a direct call there still
  // draws a system that has it switched off.
  if (!s || !s->automaticDraw) return;
  Matrix44 saved;
  Graphics_GetMatrix(MATRIX_WORLD, &saved);
  // M = T(-origin) . S(scale) . Rz(system angle + element angle), then moved to the element's
  // position plus the origin: a local point p lands at p . S . R + element + origin.
  Matrix44 t = Matrix44::Identity(), sc = Matrix44::Identity(), r, ts, m;
  t.m[12] = -s->xorigin, t.m[13] = -s->yorigin;
  sc.m[0] = xscale, sc.m[5] = yscale;
  Matrix_BuildRotationZ(&r, s->angle + angle);
  Matrix_Multiply(&ts, t, sc);
  Matrix_Multiply(&m, ts, r);
  // Worked in x with origin 10, scale 2, no rotation and the element at 100: m[12] is -20 before
  // this line and 90 after it. A point at 12, origin included, lands at 12 * 2 + 90 = 114, which
  // is its distance 2 from the origin doubled, plus 110.
  m.m[12] += x + s->xorigin;
  m.m[13] += y + s->yorigin;
  Graphics_SetMatrix(MATRIX_WORLD, m);
  // Kept in the system as well, so the transform of its latest element draw can be read later.
  ParticleSystem_SetMatrix(id, m.m);
  ParticleSystem_Draw(id, colour, alpha);
  Graphics_SetMatrix(MATRIX_WORLD, saved);
}
