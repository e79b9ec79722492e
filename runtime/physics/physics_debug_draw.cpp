/*
 * Draws the solver's debug shapes with the engine's primitives. Each callback sets its colour,
 * scales the solver's metres to room pixels with K() and draws, after which the previous colour
 * returns. Nothing is kept between calls except the world pointer, so a changed world scale
 * applies from the next shape.
 */
#include "runtime/physics/physics_debug_draw.h"

#include "runtime/graphics/primitives.h"
#include "runtime/physics/physics_world.h"

namespace {
// Sets a colour for one drawing call and puts the previous one back.
struct ColourScope {
  uint32_t saved;
  explicit ColourScope(uint32_t c) : saved(Graphics_GetColour()) { Graphics_SetColour(c); }
  ~ColourScope() { Graphics_SetColour(saved); }
};
// 0.5 gives 128; 1.0 gives 256, whose low 8 bits are 0.
int32_t Channel(float v) { return int32_t(v * 256.0f) & 0xFF; }
}  // namespace

uint32_t PhysicsDebug_Colour(const b2Color& c) { return Colour_PackRGB(Channel(c.r), Channel(c.g), Channel(c.b)); }

// Pixels per metre: a scale of 0.1 gives 10, so 2 metres span 20 pixels. The scale must not be
// zero.
float CPhysicsDebugRender::K() const { return 1.0f / m_world->scale; }

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
  ColourScope c(PhysicsDebug_Colour(colour));
  const float k = K();
  for (int32 i = 0; i < count; ++i) {
    const b2Vec2& p = v[i];
    // The modulo joins the last vertex to the first and so closes the outline.
    const b2Vec2& q = v[(i + 1) % count];
    Graphics_DrawLine(p.x * k, p.y * k, q.x * k, q.y * k);
  }
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
  if (count <= 2) return;
  ColourScope c(PhysicsDebug_Colour(colour));
  const float k = K();
  // A fan around v[0]: four vertices give triangles 0-1-2 and 0-2-3. This fills the shape
  // correctly only if it is convex, as the solver's polygons are.
  for (int32 i = 1; i + 1 < count; ++i)
    Graphics_DrawTriangle(v[0].x * k, v[0].y * k, v[i].x * k, v[i].y * k, v[i + 1].x * k, v[i + 1].y * k, false);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& centre, float r, const b2Color& colour) {
  ColourScope c(PhysicsDebug_Colour(colour));
  const float k = K();
  Graphics_DrawEllipse((centre.x - r) * k, (centre.y - r) * k, (centre.x + r) * k, (centre.y + r) * k, true);
}

// The axis is ignored, so a filled circle does not show its body's rotation.
void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& centre, float r, const b2Vec2&, const b2Color& colour) {
  ColourScope c(PhysicsDebug_Colour(colour));
  const float k = K();
  Graphics_DrawEllipse((centre.x - r) * k, (centre.y - r) * k, (centre.x + r) * k, (centre.y + r) * k, false);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) {
  ColourScope c(PhysicsDebug_Colour(colour));
  const float k = K();
  Graphics_DrawLine(p1.x * k, p1.y * k, p2.x * k, p2.y * k);
}

// Two colours are needed, so the old one is saved by hand. In 0xBBGGRR order the x axis is red and
// the y axis blue, each 0.4 metres long before scaling.
void CPhysicsDebugRender::DrawTransform(const b2Transform& xf) {
  const uint32_t saved = Graphics_GetColour();
  const float k = K();
  const b2Vec2 p = xf.p;
  const b2Vec2 ax = p + 0.4f * xf.q.GetXAxis();
  const b2Vec2 ay = p + 0.4f * xf.q.GetYAxis();
  Graphics_SetColour(0xFF);
  Graphics_DrawLine(p.x * k, p.y * k, ax.x * k, ax.y * k);
  Graphics_SetColour(0xFF0000);
  Graphics_DrawLine(p.x * k, p.y * k, ay.x * k, ay.y * k);
  Graphics_SetColour(saved);
}

// Not asked for by the world's drawing with the flags the builtins set; drawn as a small dot.
void CPhysicsDebugRender::DrawPoint(const b2Vec2& p, float size, const b2Color& colour) {
  ColourScope c(PhysicsDebug_Colour(colour));
  const float k = K();
  // The size is already in pixels and is not scaled: size 4 reaches 2 pixels to each side at any
  // world scale.
  const float h = size * 0.5f;
  Graphics_DrawEllipse(p.x * k - h, p.y * k - h, p.x * k + h, p.y * k + h, false);
}
