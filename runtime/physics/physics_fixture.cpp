#include "runtime/physics/physics_fixture.h"

#include <cmath>
#include <unordered_map>

#include "runtime/core/error_report.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"

namespace {

struct FixtureTable {
  std::unordered_map<int32_t, CPhysicsFixture*> byId;
  int32_t lastId = 0;
  FixtureTable() { byId.reserve(1024); }
  ~FixtureTable() {
    for (auto& e : byId) delete e.second;
  }
};
FixtureTable& Table() {
  static FixtureTable t;
  return t;
}

void DeleteShape(const b2Shape* s) {
  if (!s) return;
  switch (s->GetType()) {
    case b2Shape::e_circle: delete static_cast<const b2CircleShape*>(s); break;
    case b2Shape::e_edge: delete static_cast<const b2EdgeShape*>(s); break;
    case b2Shape::e_polygon: delete static_cast<const b2PolygonShape*>(s); break;
    case b2Shape::e_chain: delete static_cast<const b2ChainShape*>(s); break;
    default: break;
  }
}

// Twice the signed area of the polygon, in the order given.
float TwiceArea(const b2Vec2* p, int32_t n) {
  float a = 0;
  for (int32_t i = 0; i < n; ++i) a += b2Cross(p[i], p[(i + 1) % n]);
  return a;
}

}  // namespace

CPhysicsFixture::CPhysicsFixture() = default;

CPhysicsFixture::~CPhysicsFixture() { FreeShape(); }

void CPhysicsFixture::FreeShape() {
  DeleteShape(def.shape);
  def.shape = nullptr;
  MM_FREE(points);
  points = nullptr;
  pointCount = pointCapacity = 0;
}

void CPhysicsFixture::ResetPoints(int32_t capacity) {
  points = static_cast<b2Vec2*>(MM_ALLOC(sizeof(b2Vec2) * size_t(capacity), true));
  pointCapacity = capacity;
  pointCount = 0;
}

void CPhysicsFixture::SetCircleShape(float radius) {
  FreeShape();
  auto* s = new b2CircleShape;
  s->m_radius = radius;
  def.shape = s;
}

void CPhysicsFixture::SetBoxShape(float halfWidth, float halfHeight) {
  FreeShape();
  auto* s = new b2PolygonShape;
  s->SetAsBox(halfWidth, halfHeight);
  def.shape = s;
}

void CPhysicsFixture::SetEdgeShape(float x1, float y1, float x2, float y2) {
  FreeShape();
  auto* s = new b2EdgeShape;
  s->SetTwoSided(b2Vec2(x1, y1), b2Vec2(x2, y2));
  def.shape = s;
  ResetPoints(2);
  points[0].Set(x1, y1);
  points[1].Set(x2, y2);
  pointCount = 2;
}

void CPhysicsFixture::SetPolygonShape() {
  FreeShape();
  def.shape = new b2PolygonShape;
  ResetPoints(8);
}

void CPhysicsFixture::SetChainShape(bool closed) {
  FreeShape();
  def.shape = new b2ChainShape;
  chainClosed = closed;
  ResetPoints(8);
}

bool CPhysicsFixture::AddPoint(float x, float y) {
  if (!def.shape) {
    Error_Report("physics_fixture_add_point called without shape having been set");
    return false;
  }
  switch (def.shape->GetType()) {
    case b2Shape::e_polygon: {
      // A box has no point list: nothing to add to.
      if (!points || pointCount >= b2_maxPolygonVertices) return false;
      points[pointCount++].Set(x, y);
      const int32_t n = pointCount;
      if (n < 3) return true;
      for (int32_t i = 0; i < n; ++i) {
        const b2Vec2 p = points[i];
        const b2Vec2 e = points[(i + 1) % n] - p;
        for (int32_t j = 0; j < n; ++j) {
          if (j == i || j == (i + 1) % n) continue;
          const float cross = (points[j].y - p.y) * e.x - (points[j].x - p.x) * e.y;
          if (cross <= -0.00001f) {
            Error_Report("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", id);
            return false;
          }
        }
      }
      return true;
    }
    case b2Shape::e_chain:
      if (pointCount >= pointCapacity) {
        const int32_t grown = pointCapacity * 3 / 2;
        points = static_cast<b2Vec2*>(MM_REALLOC(points, sizeof(b2Vec2) * size_t(grown)));
        pointCapacity = grown;
      }
      points[pointCount++].Set(x, y);
      return true;
    default:
      return false;
  }
}

bool CPhysicsFixture::FinalizeShape(CInstance* inst) {
  if (!points || !def.shape) return true;
  const char* name = Object_GetName(inst ? inst->objectIndex : -1);
  if (def.shape->GetType() == b2Shape::e_polygon) {
    // The library makes a 1 x 1 box of a polygon whose hull has fewer than three corners, so
    // points that coincide or lie on one line are refused here like too few points.
    if (pointCount <= 2 || TwiceArea(points, pointCount) <= 2 * b2_linearSlop * b2_linearSlop) {
      Error_Report("Too few vertices in polygon shape fixture for %s", name);
      return false;
    }
    const_cast<b2PolygonShape*>(static_cast<const b2PolygonShape*>(def.shape))->Set(points, pointCount);
    return true;
  }
  if (def.shape->GetType() == b2Shape::e_chain) {
    // A loop needs three points and an open chain two; the library does not check.
    if (pointCount < (chainClosed ? 3 : 2)) {
      Error_Report("Too few vertices in chain shape fixture for %s", name);
      return false;
    }
    auto* chain = const_cast<b2ChainShape*>(static_cast<const b2ChainShape*>(def.shape));
    chain->Clear();
    if (chainClosed) chain->CreateLoop(points, pointCount);
    else chain->CreateChain(points, pointCount, points[0], points[pointCount - 1]);
  }
  return true;
}

void CPhysicsFixture::TranslateShape(float dx, float dy) {
  if (!def.shape) return;
  const b2Vec2 d(dx, dy);
  b2Shape* s = const_cast<b2Shape*>(def.shape);
  switch (s->GetType()) {
    case b2Shape::e_circle: static_cast<b2CircleShape*>(s)->m_p += d; break;
    case b2Shape::e_edge: {
      auto* e = static_cast<b2EdgeShape*>(s);
      e->m_vertex0 += d;
      e->m_vertex1 += d;
      e->m_vertex2 += d;
      e->m_vertex3 += d;
      break;
    }
    case b2Shape::e_polygon: {
      auto* p = static_cast<b2PolygonShape*>(s);
      for (int32_t i = 0; i < p->m_count; ++i) p->m_vertices[i] += d;
      break;
    }
    case b2Shape::e_chain: {
      auto* c = static_cast<b2ChainShape*>(s);
      for (int32_t i = 0; i < c->m_count; ++i) c->m_vertices[i] += d;
      c->m_prevVertex += d;
      c->m_nextVertex += d;
      break;
    }
    default: break;
  }
}

CPhysicsFixture* PhysicsFixture_Create() {
  auto* f = new CPhysicsFixture;
  f->id = ++Table().lastId;
  Table().byId[f->id] = f;
  return f;
}

CPhysicsFixture* PhysicsFixture_Find(int32_t id) {
  auto it = Table().byId.find(id);
  return it == Table().byId.end() ? nullptr : it->second;
}

bool PhysicsFixture_Delete(int32_t id) {
  auto it = Table().byId.find(id);
  if (it == Table().byId.end()) return false;
  delete it->second;
  Table().byId.erase(it);
  return true;
}

void PhysicsFixture_FreeAll() {
  for (auto& e : Table().byId) delete e.second;
  Table().byId.clear();
}
