#include "runtime/physics/physics_fixture.h"

#include <cmath>
#include <unordered_map>

#include "runtime/core/error_report.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/physics/physics_takeback.h"

namespace {

struct FixtureTable {
  std::unordered_map<int32_t, CPhysicsFixture*> byId;
  int32_t lastId = 0;
  // Metered code's ids count down from the top (see PhysicsFixture_Create).
  int32_t meteredNextId = kMeteredFixtureIdTop;
  FixtureTable() { byId.reserve(1024); }
  ~FixtureTable() {
    for (auto& e : byId) delete e.second;
  }
};
FixtureTable& Table() {
  static FixtureTable t;
  return t;
}
// The definitions a game made go with it, and the next game's count from 1 again.
const GameReset kNoFixtures("fixture definitions", [] {
  PhysicsFixture_FreeAll();
  Table().lastId = 0;
  Table().meteredNextId = kMeteredFixtureIdTop;
});

// A zeroed point list of `capacity` points; null without memory for it.
b2Vec2* NewPoints(int32_t capacity) { return static_cast<b2Vec2*>(MM_ALLOC(sizeof(b2Vec2) * size_t(capacity), true)); }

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

bool UsablePoint(const b2Vec2& v) { return Physics_UsableCoordinate(v.x) && Physics_UsableCoordinate(v.y); }

// The library's hull of the points, done its way (weld points closer than half the linear slop,
// then wrap gifts from the rightmost point) so that what it will make is known before it makes
// it; its corner count, 0 when the points make no hull (where the library would assert). The
// walk stops at b2_maxPolygonVertices corners, where the library's would assert too.
int32_t HullOf(const b2Vec2* in, int32_t count, b2Vec2* out) {
  if (count < 3 || count > b2_maxPolygonVertices) return 0;
  b2Vec2 ps[b2_maxPolygonVertices];
  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i) {
    bool unique = true;
    for (int32_t j = 0; j < n && unique; ++j)
      if (b2DistanceSquared(in[i], ps[j]) < (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop)) unique = false;
    if (unique) ps[n++] = in[i];
  }
  if (n < 3) return 0;
  int32_t i0 = 0;
  float x0 = ps[0].x;
  for (int32_t i = 1; i < n; ++i)
    if (ps[i].x > x0 || (ps[i].x == x0 && ps[i].y < ps[i0].y)) {
      i0 = i;
      x0 = ps[i].x;
    }
  int32_t hull[b2_maxPolygonVertices];
  int32_t m = 0;
  for (int32_t ih = i0;;) {
    if (m >= b2_maxPolygonVertices) return 0;
    hull[m] = ih;
    int32_t ie = 0;
    for (int32_t j = 1; j < n; ++j) {
      if (ie == ih) {
        ie = j;
        continue;
      }
      const b2Vec2 r = ps[ie] - ps[hull[m]], v = ps[j] - ps[hull[m]];
      const float c = b2Cross(r, v);
      if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared())) ie = j;
    }
    ++m;
    ih = ie;
    if (ie == i0) break;
  }
  if (m < 3) return 0;
  for (int32_t i = 0; i < m; ++i) out[i] = ps[hull[i]];
  return m;
}

// The area of a convex polygon as the library measures it (triangles fanned from the first
// corner, which its centroid and mass asserts need above b2_epsilon).
float HullArea(const b2Vec2* v, int32_t m) {
  float area = 0;
  for (int32_t i = 1; i + 1 < m; ++i) area += 0.5f * b2Cross(v[i] - v[0], v[i + 1] - v[0]);
  return area;
}

// The smallest area a polygon may have, in square metres.
constexpr float kMinPolygonArea = b2_linearSlop * b2_linearSlop;

}  // namespace

bool Physics_UsableCoordinate(float v) { return std::isfinite(v) && std::fabs(v) <= kPhysicsMaxCoordinate; }

const char* Physics_ShapeRefusal(const b2Shape* shape) {
  if (!shape) return "it has no shape";
  if (!Physics_UsableCoordinate(shape->m_radius) || shape->m_radius < 0)
    return "its radius is not a finite number of at least 0";
  switch (shape->GetType()) {
    case b2Shape::e_circle:
      if (!UsablePoint(static_cast<const b2CircleShape*>(shape)->m_p)) return "its centre is not a usable point";
      return nullptr;
    case b2Shape::e_edge: {
      const auto* e = static_cast<const b2EdgeShape*>(shape);
      for (const b2Vec2* v : {&e->m_vertex0, &e->m_vertex1, &e->m_vertex2, &e->m_vertex3})
        if (!UsablePoint(*v)) return "a vertex is not a usable point";
      return nullptr;
    }
    case b2Shape::e_polygon: {
      const auto* p = static_cast<const b2PolygonShape*>(shape);
      if (p->m_count < 3 || p->m_count > b2_maxPolygonVertices) return "it has too few vertices";
      for (int32_t i = 0; i < p->m_count; ++i)
        if (!UsablePoint(p->m_vertices[i])) return "a vertex is not a usable point";
      if (!UsablePoint(p->m_centroid)) return "its centroid is not a usable point";
      if (!(HullArea(p->m_vertices, p->m_count) > kMinPolygonArea)) return "it has no area";
      return nullptr;
    }
    case b2Shape::e_chain: {
      const auto* c = static_cast<const b2ChainShape*>(shape);
      if (c->m_count < 2) return "it has too few vertices";
      for (int32_t i = 0; i < c->m_count; ++i)
        if (!UsablePoint(c->m_vertices[i])) return "a vertex is not a usable point";
      if (!UsablePoint(c->m_prevVertex) || !UsablePoint(c->m_nextVertex)) return "a vertex is not a usable point";
      // The library's copy of a chain asserts that neighbours lie more than the linear slop
      // apart; moved far from the origin, points that did may round together.
      for (int32_t i = 1; i < c->m_count; ++i)
        if (!(b2DistanceSquared(c->m_vertices[i - 1], c->m_vertices[i]) > b2_linearSlop * b2_linearSlop))
          return "two neighbouring vertices coincide";
      return nullptr;
    }
    default: return "its shape is of no known kind";
  }
}

const char* Physics_MaterialRefusal(float density, float friction, float restitution, float linearDamping,
                                    float angularDamping) {
  if (!std::isfinite(density) || density < 0) return "its density is not a finite number of at least 0";
  if (!std::isfinite(friction) || friction < 0) return "its friction is not a finite number of at least 0";
  if (!std::isfinite(restitution)) return "its restitution is not a finite number";
  if (!std::isfinite(linearDamping) || linearDamping < 0)
    return "its linear damping is not a finite number of at least 0";
  if (!std::isfinite(angularDamping) || angularDamping < 0)
    return "its angular damping is not a finite number of at least 0";
  return nullptr;
}

namespace {
// The library's own test of a body's mass (b2Body::ResetMassData and SetMassData): it asserts
// that the inertia about the centre stays positive. Sums that its float arithmetic could round
// to nothing (a small shape far from the body's origin) are refused with them.
const char* CentredInertiaRefusal(float mass, const b2Vec2& centre, float inertia, bool turns) {
  if (!std::isfinite(mass) || !std::isfinite(inertia) || !UsablePoint(centre)) return "its mass is not a finite number";
  if (!turns || !(inertia > 0)) return nullptr;
  const float centred = inertia - (mass > 0 ? mass : 1.0f) * b2Dot(centre, centre);
  if (!std::isfinite(centred) || !(centred > 1.0e-4f * inertia)) return "its inertia about its centre is not positive";
  return nullptr;
}
}  // namespace

const char* Physics_MassRefusal(const b2Body* body, const b2Shape* added, float addedDensity) {
  float mass = 0, inertia = 0;
  b2Vec2 moment(0, 0);
  auto add = [&](const b2Shape* shape, float density) {
    if (density <= 0) return;
    b2MassData md;
    shape->ComputeMass(&md, density);
    mass += md.mass;
    moment += md.mass * md.center;
    inertia += md.I;
  };
  if (body)
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) add(f->GetShape(), f->GetDensity());
  if (added) add(added, addedDensity);
  if (!std::isfinite(mass) || !std::isfinite(moment.x) || !std::isfinite(moment.y)) return "its mass is not a finite number";
  if (!(mass > 0)) return nullptr;
  const bool turns = !body || !body->IsFixedRotation();
  return CentredInertiaRefusal(mass, (1.0f / mass) * moment, inertia, turns);
}

const char* Physics_MassDataRefusal(const b2Body* body, const b2MassData& data) {
  return CentredInertiaRefusal(data.mass, data.center, data.I, !body->IsFixedRotation());
}

CPhysicsFixture::CPhysicsFixture() = default;

CPhysicsFixture::~CPhysicsFixture() { FreeShape(); }

void CPhysicsFixture::FreeShape() {
  DeleteShape(def.shape);
  def.shape = nullptr;
  MM_FREE(points);
  points = nullptr;
  pointCount = pointCapacity = 0;
}

void CPhysicsFixture::ResetPoints(b2Vec2* list, int32_t capacity) {
  points = list;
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

bool CPhysicsFixture::SetEdgeShape(float x1, float y1, float x2, float y2) {
  b2Vec2* list = NewPoints(2);
  if (!list) return false;
  FreeShape();
  auto* s = new b2EdgeShape;
  s->SetTwoSided(b2Vec2(x1, y1), b2Vec2(x2, y2));
  def.shape = s;
  ResetPoints(list, 2);
  points[0].Set(x1, y1);
  points[1].Set(x2, y2);
  pointCount = 2;
  return true;
}

bool CPhysicsFixture::SetPolygonShape() {
  b2Vec2* list = NewPoints(8);
  if (!list) return false;
  FreeShape();
  def.shape = new b2PolygonShape;
  ResetPoints(list, 8);
  return true;
}

bool CPhysicsFixture::SetChainShape(bool closed) {
  b2Vec2* list = NewPoints(8);
  if (!list) return false;
  FreeShape();
  def.shape = new b2ChainShape;
  chainClosed = closed;
  ResetPoints(list, 8);
  return true;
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
        if (!MM_GrowArray(points, pointCapacity, grown > pointCount ? grown : pointCount + 8)) {
          Error_Report("Out of memory: unable to add a point to the chain shape of fixture %d", id);
          return false;
        }
      }
      points[pointCount++].Set(x, y);
      return true;
    default:
      return false;
  }
}

bool CPhysicsFixture::FinalizeShape(const char* name) {
  if (!points || !def.shape) return true;
  if (def.shape->GetType() == b2Shape::e_polygon) {
    // The library makes a 1 x 1 box of a polygon whose hull has fewer than three corners, so
    // points that coincide or lie on one line are refused here like too few points.
    for (int32_t i = 0; i < pointCount; ++i)
      if (!UsablePoint(points[i])) {
        Error_Report("A vertex of the polygon shape fixture for %s is not a finite number within range", name);
        return false;
      }
    b2Vec2 hull[b2_maxPolygonVertices];
    const int32_t corners = pointCount > 2 ? HullOf(points, pointCount, hull) : 0;
    if (pointCount <= 2 || TwiceArea(points, pointCount) <= 2 * kMinPolygonArea || corners < 3 ||
        !(HullArea(hull, corners) > kMinPolygonArea)) {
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
    // The library asserts that neighbours lie more than the linear slop apart (a loop's last
    // point and its first are neighbours too: a copy of the loop is made as a chain of them all).
    for (int32_t i = 0; i < pointCount; ++i)
      if (!UsablePoint(points[i]) ||
          !(b2DistanceSquared(points[i > 0 ? i - 1 : pointCount - 1], points[i]) > b2_linearSlop * b2_linearSlop ||
            (i == 0 && !chainClosed))) {
        Error_Report("Vertices of the chain shape fixture for %s coincide or are not finite numbers within range", name);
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
  if (!f) return nullptr;
  FixtureTable& t = Table();
  // A failed bounded run (a debugger's watch) takes back the definitions it made unless the game
  // holds a number equal to the id. Metered code takes its ids from the top of the range, where
  // the numbers games hold seldom are (small ones are everywhere: counts, states, sizes), so that
  // what it made is not kept for a number the game happens to hold; the newest taken back give
  // their ids back, since nothing the game holds names them. The game's own count up from 1.
  const bool metered = MemoryManager_MeterOn() && t.meteredNextId > t.lastId + 1;
  f->id = metered ? t.meteredNextId-- : ++t.lastId;
  t.byId[f->id] = f;
  if (metered)
    Metered_NoteCreated(
        [](int64_t what) {
          const int32_t id = int32_t(what);
          PhysicsFixture_Delete(id);
          if (Table().meteredNextId == id - 1) Table().meteredNextId = id;
        },
        f->id, MeteredName::Number(METERED_PHYSICS_FIXTURE, f->id));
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

int32_t PhysicsFixture_Count() { return int32_t(Table().byId.size()); }

void PhysicsFixture_FreeAll() {
  for (auto& e : Table().byId) delete e.second;
  Table().byId.clear();
}
