// The world's debug renderer: turns the solver's debug drawing into the engine's lines, filled
// triangles and ellipses in room pixels (metres divided by the world's scale). Each call sets its
// own colour (keeping the draw alpha) and restores the draw colour afterwards.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>

class CPhysicsWorld;

// A solver colour as the engine's 0xBBGGRR: each channel times 256, truncated, low 8 bits.
uint32_t PhysicsDebug_Colour(const b2Color& c);

class CPhysicsDebugRender : public b2Draw {
 public:
  explicit CPhysicsDebugRender(CPhysicsWorld* world) : m_world(world) {}
  void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
  void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
  void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
  void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
  void DrawTransform(const b2Transform& xf) override;
  void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override;

 private:
  float K() const;
  CPhysicsWorld* m_world;
};
