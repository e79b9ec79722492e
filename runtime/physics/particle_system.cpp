// The particle solver: buffers and groups, the hashed neighbour grid, the pair responses of the
// flags, bonds, rigid groups and the contacts with the world's fixtures.
#include "runtime/physics/particle_system.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

// Distance between particles when shapes are filled, in diameters.
constexpr float kSpacing = 0.75f;
// Pressure per unit of summed weight above the rest weight (that of a particle with four
// neighbours at the fill spacing), as a fraction of the speed of one diameter per step.
constexpr float kPressure = 0.01f;
// At 0.75 diameters a neighbour weighs 1 - 0.75 = 0.25, so four of them sum to 1. The diagonal
// ones, at about 1.06 diameters, are out of contact and add nothing.
constexpr float kRestWeight = 1.0f;
// Largest share of a pair's speed along its normal that damping removes in one step.
constexpr float kMaxDamping = 1.0f;
constexpr float kViscosity = 0.25f;
constexpr float kPowderWeight = 0.25f;  // powder repels only closer than this weight
constexpr float kPowderStrength = 0.5f;
constexpr float kPowderFriction = 0.5f;
constexpr float kTension = 0.2f;
constexpr float kColourMixing = 0.5f;
constexpr float kSpringStrength = 0.25f;
constexpr float kElasticStrength = 0.5f;
// Fixtures push a particle whose centre is nearer than this share of the radius out again.
constexpr float kSkin = 0.5f;
constexpr float kPushOut = 0.25f;

// The products are unsigned, so negative cells wrap in a defined way. Different cells may still
// share a hash, so code that reads a bucket must also compare the cell coordinates.
inline uint32_t CellHash(int32_t x, int32_t y) { return uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u; }
inline bool Mobile(uint32_t flags) { return !(flags & kPhysicsParticleWall); }

// The parameter is clamped so that points beyond an end map to that end; a segment of zero length
// yields a.
b2Vec2 ClosestOnSegment(b2Vec2 p, b2Vec2 a, b2Vec2 b) {
  const b2Vec2 e = b - a;
  const float len2 = b2Dot(e, e);
  const float t = len2 > 0 ? std::clamp(b2Dot(p - a, e) / len2, 0.0f, 1.0f) : 0.0f;
  return a + t * e;
}

// The distance of p (local) from the segment, less the skin, with the outward normal.
float SegmentDistance(b2Vec2 p, b2Vec2 a, b2Vec2 b, float skin, b2Vec2* normal) {
  const b2Vec2 d = p - ClosestOnSegment(p, a, b);
  const float len = d.Length();
  if (len > b2_epsilon) {
    *normal = (1.0f / len) * d;
  } else {
    // A point on the segment has no direction of its own, so the right-hand perpendicular is
    // taken: a segment along +x gives (0, -1). For a counter-clockwise polygon that side is the
    // outer one.
    b2Vec2 e = b - a;
    e.Normalize();
    *normal = b2Vec2(e.y, -e.x);
  }
  return len - skin;
}

// The signed distance of world point p from the fixture child's surface (negative inside) and
// the world normal pointing out of it; false when p is farther than `reach`.
bool SurfaceDistance(const b2Fixture* f, int32_t child, b2Vec2 p, float reach, float* distance, b2Vec2* normal) {
  // The work is done in the body's frame, where the shape's vertices are stored; at the end only
  // the normal has to be turned back, since distances do not change.
  const b2Transform& xf = f->GetBody()->GetTransform();
  const b2Shape* shape = f->GetShape();
  const b2Vec2 local = b2MulT(xf, p);
  b2Vec2 n(0, -1);
  float dist;
  switch (shape->GetType()) {
    case b2Shape::e_circle: {
      const auto* c = static_cast<const b2CircleShape*>(shape);
      const b2Vec2 d = local - c->m_p;
      const float len = d.Length();
      dist = len - c->m_radius;
      if (len > b2_epsilon) n = (1.0f / len) * d;
      break;
    }
    case b2Shape::e_polygon: {
      const auto* poly = static_cast<const b2PolygonShape*>(shape);
      // The largest plane distance decides. When none is positive the point is inside, and that
      // face is the nearest way out: distances of -0.3 and -0.1 choose the face at -0.1.
      float best = -b2_maxFloat;
      int32_t edge = 0;
      for (int32_t i = 0; i < poly->m_count; ++i) {
        const float s = b2Dot(poly->m_normals[i], local - poly->m_vertices[i]);
        if (s > best) best = s, edge = i;
      }
      // A plane distance never exceeds the true distance to the polygon, so this early exit cannot
      // drop a point within reach.
      if (best > reach + poly->m_radius) return false;
      if (best <= 0) {
        dist = best - poly->m_radius;
        n = poly->m_normals[edge];
        break;
      }
      // Outside, the plane distance is too small near corners, so the nearest edge segment is
      // measured instead and the normal turns smoothly round the corner.
      dist = b2_maxFloat;
      for (int32_t i = 0; i < poly->m_count; ++i) {
        b2Vec2 ni;
        const float d =
            SegmentDistance(local, poly->m_vertices[i], poly->m_vertices[(i + 1) % poly->m_count], poly->m_radius, &ni);
        if (d < dist) dist = d, n = ni;
      }
      break;
    }
    case b2Shape::e_edge: {
      const auto* e = static_cast<const b2EdgeShape*>(shape);
      dist = SegmentDistance(local, e->m_vertex1, e->m_vertex2, e->m_radius, &n);
      break;
    }
    case b2Shape::e_chain: {
      b2EdgeShape e;
      static_cast<const b2ChainShape*>(shape)->GetChildEdge(&e, child);
      dist = SegmentDistance(local, e.m_vertex1, e.m_vertex2, e.m_radius, &n);
      break;
    }
    default:
      return false;
  }
  // Since accepted distances are below reach, a caller that passes the particle radius gets a
  // contact weight above zero.
  if (dist >= reach) return false;
  *distance = dist;
  *normal = b2Mul(xf.q, n);
  return true;
}

}  // namespace

// ---- groups ----

PhysicsParticleGroup::Motion PhysicsParticleGroup::Measure() const {
  // Motion is derived from the particles on demand, nothing is cached. It reads one run of indices
  // starting at m_first, so a group's particles must stay adjacent in the buffers. A lone particle
  // has no inertia, and its angular velocity is reported as 0 rather than divided by zero.
  Motion m;
  if (!m_system || m_count == 0) return m;
  const float pm = m_system->ParticleMass();
  const b2Vec2* p = m_system->m_position.data() + m_first;
  const b2Vec2* v = m_system->m_velocity.data() + m_first;
  for (int32_t i = 0; i < m_count; ++i) {
    m.centre += p[i];
    m.velocity += v[i];
  }
  m.mass = pm * float(m_count);
  m.centre *= 1.0f / float(m_count);
  m.velocity *= 1.0f / float(m_count);
  float angular = 0;
  for (int32_t i = 0; i < m_count; ++i) {
    const b2Vec2 r = p[i] - m.centre;
    m.inertia += pm * b2Dot(r, r);
    angular += pm * b2Cross(r, v[i] - m.velocity);
  }
  m.angularVelocity = m.inertia > 0 ? angular / m.inertia : 0;
  return m;
}
// Each of these getters walks the group twice through Measure, so code that needs several values
// does better to measure once, as SolveRigidGroups does.
b2Vec2 PhysicsParticleGroup::GetLinearVelocity() const { return Measure().velocity; }
float PhysicsParticleGroup::GetAngularVelocity() const { return Measure().angularVelocity; }
b2Vec2 PhysicsParticleGroup::GetCenter() const { return Measure().centre; }
float PhysicsParticleGroup::GetMass() const { return Measure().mass; }
float PhysicsParticleGroup::GetInertia() const { return Measure().inertia; }

// ---- the system's buffers ----

PhysicsParticleSystem::PhysicsParticleSystem() = default;
PhysicsParticleSystem::~PhysicsParticleSystem() = default;

// A particle stands for the square it occupies when a shape is filled, so the filled mass is close
// to area times density. With radius 0.5 the side is 0.75 and the mass 0.5625 times the density.
float PhysicsParticleSystem::ParticleMass() const {
  const float side = kSpacing * 2 * m_radius;
  return m_density * side * side;
}

// The per-particle arrays run in parallel and must grow together. A limit of 0 or less means no
// limit; at the limit nothing is added and -1 returned. The group's count is left to the caller.
int32_t PhysicsParticleSystem::AddParticle(const PhysicsParticleDef& def, PhysicsParticleGroup* group) {
  if (m_maxCount > 0 && GetParticleCount() >= m_maxCount) return -1;
  m_flags.push_back(def.flags);
  m_position.push_back(def.position);
  m_velocity.push_back(def.velocity);
  m_colour.push_back(def.colour);
  m_userData.push_back(def.userData);
  m_groupOf.push_back(group);
  if (def.flags & kPhysicsParticleZombie) m_anyZombie = true;
  return GetParticleCount() - 1;
}

int32_t PhysicsParticleSystem::CreateParticle(const PhysicsParticleDef& def) { return AddParticle(def, nullptr); }

// Only marks the particle. Indices stay valid and the slot still counts towards the limit until
// the next Step removes it. An index out of range is ignored, and marking twice is harmless.
void PhysicsParticleSystem::DestroyParticle(int32_t index) {
  if (index < 0 || index >= GetParticleCount()) return;
  m_flags[size_t(index)] |= kPhysicsParticleZombie;
  m_anyZombie = true;
}

int32_t PhysicsParticleSystem::DestroyParticlesInShape(const b2Shape& shape, const b2Transform& xf) {
  int32_t marked = 0;
  for (int32_t i = 0; i < GetParticleCount(); ++i) {
    // Skipping those already marked makes the result the number of newly marked particles.
    if ((m_flags[size_t(i)] & kPhysicsParticleZombie) || !shape.TestPoint(xf, m_position[size_t(i)])) continue;
    m_flags[size_t(i)] |= kPhysicsParticleZombie;
    ++marked;
  }
  if (marked) m_anyZombie = true;
  return marked;
}

PhysicsParticleGroup* PhysicsParticleSystem::CreateParticleGroup(const PhysicsParticleGroupDef& def) {
  auto owned = std::make_unique<PhysicsParticleGroup>();
  PhysicsParticleGroup* g = owned.get();
  g->m_system = this;
  // Taken before any particle is added: the new ones are appended, so the group becomes one run
  // from here.
  g->m_first = GetParticleCount();
  g->m_groupFlags = def.groupFlags;
  g->m_strength = def.strength;
  g->m_transform.Set(def.position, def.angle);
  g->m_angle = def.angle;
  g->m_destroyAutomatically = def.destroyAutomatically;
  g->m_userData = def.userData;
  m_groups.push_back(std::move(owned));

  if (def.shape) {
    const float stride = kSpacing * 2 * m_radius;
    b2Transform identity;
    identity.SetIdentity();
    for (int32_t child = 0; child < def.shape->GetChildCount(); ++child) {
      b2AABB box;
      def.shape->ComputeAABB(&box, identity, child);
      // Sample points are multiples of the stride from the shape's local origin, not from its box.
      // With stride 0.75 and a lower bound of -1 the first column is floor(-1.33) = -2, at x =
      // -1.5; TestPoint then rejects what lies outside.
      const int32_t x0 = int32_t(std::floor(box.lowerBound.x / stride));
      const int32_t y0 = int32_t(std::floor(box.lowerBound.y / stride));
      for (int32_t iy = y0; float(iy) * stride < box.upperBound.y; ++iy) {
        for (int32_t ix = x0; float(ix) * stride < box.upperBound.x; ++ix) {
          const b2Vec2 local(float(ix) * stride, float(iy) * stride);
          if (!def.shape->TestPoint(identity, local)) continue;
          PhysicsParticleDef pd;
          pd.flags = def.flags;
          pd.position = b2Mul(g->m_transform, local);
          // The spin is about def.position, so a particle's speed grows with its distance from it,
          // as on a turning rigid body.
          pd.velocity = def.linearVelocity + b2Cross(def.angularVelocity, pd.position - def.position);
          pd.colour = def.colour;
          pd.userData = def.userData;
          // When the particle limit is reached, the group keeps the particles it already has.
          if (AddParticle(pd, g) < 0) break;
          ++g->m_count;
        }
      }
    }
  }
  MakeBonds(g);
  return g;
}

// Bonds between the group's spring and elastic particles: springs to their neighbours in line,
// elastic particles also across the diagonals, so that an elastic group resists shear as well.
void PhysicsParticleSystem::MakeBonds(PhysicsParticleGroup* g) {
  // Cells are as wide as the longest bond, so the partners of a particle lie in its own cell or
  // the eight around it. Rest lengths are the distances at this moment, so this must run before
  // the particles move.
  const float stride = kSpacing * 2 * m_radius;
  const float reach = 1.5f * stride;
  std::unordered_map<uint64_t, std::vector<int32_t>> cells;
  auto key = [&](b2Vec2 p) {
    // Both signed cell coordinates are packed whole into the key, so unlike the hash of the
    // contact grid two cells cannot share an entry.
    return uint64_t(uint32_t(int32_t(std::floor(p.x / reach)))) << 32 | uint32_t(int32_t(std::floor(p.y / reach)));
  };
  constexpr uint32_t kBonded = kPhysicsParticleSpring | kPhysicsParticleElastic;
  for (int32_t i = g->m_first; i < g->m_first + g->m_count; ++i)
    if (m_flags[size_t(i)] & kBonded) cells[key(m_position[size_t(i)])].push_back(i);
  if (cells.empty()) return;
  for (int32_t i = g->m_first; i < g->m_first + g->m_count; ++i) {
    const uint32_t fi = m_flags[size_t(i)];
    if (!(fi & kBonded)) continue;
    const b2Vec2 p = m_position[size_t(i)];
    const int32_t cx = int32_t(std::floor(p.x / reach)), cy = int32_t(std::floor(p.y / reach));
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx) {
        auto it = cells.find(uint64_t(uint32_t(cx + dx)) << 32 | uint32_t(cy + dy));
        if (it == cells.end()) continue;
        for (int32_t j : it->second) {
          // Each pair turns up from both ends; keeping only the higher index gives it a single
          // bond.
          if (j <= i) continue;
          const uint32_t fj = m_flags[size_t(j)];
          const bool elastic = (fi & kPhysicsParticleElastic) && (fj & kPhysicsParticleElastic);
          const float length = b2Distance(p, m_position[size_t(j)]);
          if (length > (elastic ? reach : 1.05f * stride)) continue;
          m_bonds.push_back(Bond{i, j, length, (elastic ? kElasticStrength : kSpringStrength) * g->m_strength});
        }
      }
  }
}

// The particles live on without a group. Their owner pointers are cleared first, then the callback
// runs while the group still exists; after the erase any pointer to it dangles.
void PhysicsParticleSystem::DestroyGroup(PhysicsParticleGroup* group) {
  for (PhysicsParticleGroup*& g : m_groupOf)
    if (g == group) g = nullptr;
  if (m_groupGone) m_groupGone(m_groupGoneContext, group);
  auto it = std::find_if(m_groups.begin(), m_groups.end(), [&](const auto& p) { return p.get() == group; });
  if (it != m_groups.end()) m_groups.erase(it);
}

void PhysicsParticleSystem::DestroyParticlesInGroup(PhysicsParticleGroup* group) {
  for (int32_t i = group->m_first; i < group->m_first + group->m_count; ++i) DestroyParticle(i);
}

void PhysicsParticleSystem::JoinParticleGroups(PhysicsParticleGroup* a, PhysicsParticleGroup* b) {
  if (!a || !b || a == b) return;
  // An empty group has no last particle to insert behind, so it needs a path of its own.
  if (b->m_count > 0 && a->m_count == 0) {
    // Nothing to move: b's particles become a's where they are.
    for (int32_t j = b->m_first; j < b->m_first + b->m_count; ++j) m_groupOf[size_t(j)] = a;
    a->m_first = b->m_first;
    a->m_count = b->m_count;
  } else if (b->m_count > 0) {
    // b's particles move to just after a's; the rest keep their order.
    const int32_t n = GetParticleCount();
    // With b at 0 and 1, a at 2 to 4 and a loose particle at 5, keep becomes 2, 3, 4, 0, 1, 5.
    // This leaves the joined group in one run.
    const int32_t aLast = a->m_first + a->m_count - 1;
    std::vector<int32_t> keep;
    keep.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
      if (m_groupOf[size_t(i)] == b) continue;
      keep.push_back(i);
      if (i == aLast)
        for (int32_t j = b->m_first; j < b->m_first + b->m_count; ++j) keep.push_back(j);
    }
    // The owners change before Reorder because it rebuilds the groups' ranges from them; b then
    // ends up with no particles.
    for (int32_t j = b->m_first; j < b->m_first + b->m_count; ++j) m_groupOf[size_t(j)] = a;
    Reorder(keep);
  }
  DestroyGroup(b);
}

// keep lists old indices in their new order, and what it leaves out is dropped. It must keep each
// group's particles adjacent. Contacts are not renumbered, as Step finds them anew before it uses
// them.
void PhysicsParticleSystem::Reorder(const std::vector<int32_t>& keep) {
  const size_t n = keep.size();
  std::vector<int32_t> newIndex(m_flags.size(), -1);
  for (size_t k = 0; k < n; ++k) newIndex[size_t(keep[k])] = int32_t(k);
  auto permute = [&](auto& v) {
    std::remove_reference_t<decltype(v)> out(n);
    for (size_t k = 0; k < n; ++k) out[k] = v[size_t(keep[k])];
    v.swap(out);
  };
  permute(m_flags);
  permute(m_position);
  permute(m_velocity);
  permute(m_colour);
  permute(m_userData);
  permute(m_groupOf);
  // Bonds are compacted in place: w never passes the bond being read. A bond that lost either end
  // goes with it. For keep = 0, 2, 3, a bond 2-3 becomes 1-2 and a bond 1-2 is dropped.
  size_t w = 0;
  for (const Bond& b : m_bonds) {
    const int32_t a = newIndex[size_t(b.a)], c = newIndex[size_t(b.b)];
    if (a >= 0 && c >= 0) m_bonds[w++] = Bond{a, c, b.length, b.strength};
  }
  m_bonds.resize(w);
  for (auto& g : m_groups) {
    // Starting at n lets the minimum below find the first member; a group left without particles
    // keeps n and a count of 0.
    g->m_count = 0;
    g->m_first = int32_t(n);
  }
  for (size_t i = 0; i < n; ++i)
    if (PhysicsParticleGroup* g = m_groupOf[i]) {
      g->m_first = std::min(g->m_first, int32_t(i));
      ++g->m_count;
    }
}

void PhysicsParticleSystem::RemoveZombies() {
  m_anyZombie = false;
  std::vector<int32_t> keep;
  keep.reserve(m_flags.size());
  for (size_t i = 0; i < m_flags.size(); ++i)
    if (!(m_flags[i] & kPhysicsParticleZombie)) keep.push_back(int32_t(i));
  // Only groups that lose their last particle here may be destroyed; one that was already empty
  // stays. The separate list is also needed because DestroyGroup erases from m_groups, which would
  // upset a loop over it.
  std::vector<PhysicsParticleGroup*> hadParticles;
  for (auto& g : m_groups)
    if (g->m_count > 0) hadParticles.push_back(g.get());
  if (keep.size() != m_flags.size()) Reorder(keep);
  for (PhysicsParticleGroup* g : hadParticles)
    if (g->m_count == 0 && g->m_destroyAutomatically) DestroyGroup(g);
}

// ---- the step ----

void PhysicsParticleSystem::Step(float dt, b2World& world) {
  // Removal comes first, so indices hold still for the rest of the step. It happens even when dt
  // is 0.
  if (m_anyZombie) RemoveZombies();
  const int32_t n = GetParticleCount();
  // The solvers divide by dt, and FindBodyContacts reads the first particle, so neither may be
  // reached without a positive dt and at least one particle.
  if (n == 0 || dt <= 0) return;

  const b2Vec2 gravity = dt * m_gravityScale * world.GetGravity();
  for (int32_t i = 0; i < n; ++i)
    if (Mobile(m_flags[size_t(i)])) m_velocity[size_t(i)] += gravity;

  // The order matters. FindContacts builds the grid and starts the weights, FindBodyContacts uses
  // that grid and adds to them, SolvePairs turns them into pressures, and SolveBodyContacts reads
  // those. Rigid groups come last because they replace their particles' velocities with the common
  // motion that the earlier solvers produced.
  FindContacts();
  FindBodyContacts(world);
  SolvePairs(dt);
  SolveBonds(dt);
  SolveBodyContacts(dt);
  SolveRigidGroups(dt);

  // No particle crosses more than a diameter in a step; walls stay put.
  const float limit = 2 * m_radius / dt;
  for (int32_t i = 0; i < n; ++i) {
    b2Vec2& v = m_velocity[size_t(i)];
    if (!Mobile(m_flags[size_t(i)])) {
      v.SetZero();
      continue;
    }
    const float speed2 = b2Dot(v, v);
    if (speed2 > limit * limit) v *= limit / std::sqrt(speed2);
    m_position[size_t(i)] += dt * v;
  }
}

// UINT32_MAX means a cell outside the dense grid. The hashed form always yields a bucket, possibly
// one shared with other cells.
uint32_t PhysicsParticleSystem::BucketOf(int32_t cx, int32_t cy) const {
  if (!m_dense) return CellHash(cx, cy) & m_bucketMask;
  const int32_t x = cx - m_gridX0, y = cy - m_gridY0;
  if (x < 0 || y < 0 || x >= m_gridW || y >= m_gridH) return UINT32_MAX;
  return uint32_t(y * m_gridW + x);
}

void PhysicsParticleSystem::FindContacts() {
  const int32_t n = GetParticleCount();
  // Cells are one diameter wide, so two particles in contact are at most one cell apart on each
  // axis.
  const float d = 2 * m_radius, inv = 1 / d, d2 = d * d;
  m_cellX.resize(size_t(n));
  m_cellY.resize(size_t(n));
  m_bucketOf.resize(size_t(n));
  m_sorted.resize(size_t(n));
  int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (int32_t i = 0; i < n; ++i) {
    const b2Vec2 p = m_position[size_t(i)];
    const int32_t cx = int32_t(std::floor(p.x * inv)), cy = int32_t(std::floor(p.y * inv));
    m_cellX[size_t(i)] = cx;
    m_cellY[size_t(i)] = cy;
    x0 = std::min(x0, cx), x1 = std::max(x1, cx), y0 = std::min(y0, cy), y1 = std::max(y1, cy);
  }
  // Particles that fill their bounds get a plain grid, whose neighbouring cells in a row lie
  // together; scattered ones a hash table twice their count.
  const int64_t cells = (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1);
  // With 100 particles, up to 400 cells make a plain grid; beyond that the hash table gets 256
  // buckets, the first power of two not below 200. The power of two is what lets a mask replace
  // the remainder.
  m_dense = cells <= std::max<int64_t>(64, 4 * int64_t(n));
  uint32_t table;
  if (m_dense) {
    m_gridX0 = x0, m_gridY0 = y0, m_gridW = x1 - x0 + 1, m_gridH = y1 - y0 + 1;
    table = uint32_t(cells);
  } else {
    table = 16;
    while (table < uint32_t(2 * n)) table <<= 1;
    m_bucketMask = table - 1;
  }
  // A counting sort: counts go one place further along, so the running sum turns them into starts.
  // Particles in buckets 0, 2 and 2 of three give 0, 1, 1, 3, and bucket b spans start[b] to
  // start[b + 1].
  m_bucketStart.assign(table + 1, 0);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t b = BucketOf(m_cellX[size_t(i)], m_cellY[size_t(i)]);
    m_bucketOf[size_t(i)] = int32_t(b);
    ++m_bucketStart[size_t(b) + 1];
  }
  for (uint32_t b = 0; b < table; ++b) m_bucketStart[b + 1] += m_bucketStart[b];
  // Filling advances a copy, because the starts themselves are still needed by the scans here and
  // in FindBodyContacts.
  std::vector<int32_t> cursor(m_bucketStart.begin(), m_bucketStart.end() - 1);
  for (int32_t i = 0; i < n; ++i) m_sorted[size_t(cursor[size_t(m_bucketOf[size_t(i)])]++)] = i;

  m_contacts.clear();
  m_weight.assign(size_t(n), 0.0f);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t cx = m_cellX[size_t(i)], cy = m_cellY[size_t(i)];
    const b2Vec2 p = m_position[size_t(i)];
    auto scan = [&](int32_t k, int32_t end) {
      for (; k < end; ++k) {
        const int32_t j = m_sorted[size_t(k)];
        if (j <= i) continue;
        const int32_t ox = m_cellX[size_t(j)] - cx, oy = m_cellY[size_t(j)] - cy;
        // A hash bucket can hold particles of distant cells; they are turned away before the
        // distance is computed.
        if (ox < -1 || ox > 1 || oy < -1 || oy > 1) continue;
        const b2Vec2 delta = m_position[size_t(j)] - p;
        const float dist2 = b2Dot(delta, delta);
        if (dist2 >= d2) continue;
        const float dist = std::sqrt(dist2);
        // The weight runs from 0 at a distance of one diameter to 1 for coinciding centres.
        const float w = 1 - dist * inv;
        // Coinciding particles have no direction between them; a fixed one still lets them be
        // pushed apart.
        const b2Vec2 normal = dist > b2_epsilon ? (1 / dist) * delta : b2Vec2(0, 1);
        m_contacts.push_back(Contact{i, j, w, normal});
        m_weight[size_t(i)] += w;
        m_weight[size_t(j)] += w;
      }
    };
    if (m_dense) {
      // The three cells of each row lie side by side.
      const int32_t x = cx - m_gridX0, left = std::max(x - 1, 0), right = std::min(x + 1, m_gridW - 1);
      // Columns are clamped because the rows are stored end to end: one past the right edge would
      // be the first cell of the next row.
      for (int32_t y = std::max(cy - m_gridY0 - 1, 0); y <= std::min(cy - m_gridY0 + 1, m_gridH - 1); ++y)
        scan(m_bucketStart[size_t(y * m_gridW + left)], m_bucketStart[size_t(y * m_gridW + right + 1)]);
      continue;
    }
    // Several of the nine cells may hash to one bucket, and scanning it twice would record its
    // contacts twice.
    uint32_t seen[9];
    int32_t seenCount = 0;
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx) {
        const uint32_t b = CellHash(cx + dx, cy + dy) & m_bucketMask;
        if (std::find(seen, seen + seenCount, b) != seen + seenCount) continue;
        seen[seenCount++] = b;
        scan(m_bucketStart[b], m_bucketStart[b + 1]);
      }
  }
}

void PhysicsParticleSystem::FindBodyContacts(b2World& world) {
  m_bodyContacts.clear();
  const int32_t n = GetParticleCount();
  const float d = 2 * m_radius, inv = 1 / d;
  b2AABB all;
  all.lowerBound = all.upperBound = m_position[0];
  for (const b2Vec2& p : m_position) {
    all.lowerBound = b2Min(all.lowerBound, p);
    all.upperBound = b2Max(all.upperBound, p);
  }
  const b2Vec2 pad(m_radius, m_radius);
  all.lowerBound -= pad;
  all.upperBound += pad;

  auto test = [&](const b2Fixture* f, int32_t child, int32_t i) {
    float dist;
    b2Vec2 normal;
    if (!SurfaceDistance(f, child, m_position[size_t(i)], m_radius, &dist, &normal)) return;
    // The weight is 1 on the surface and grows with depth up to 2, reached one radius inside. At
    // radius 0.5, a distance of -0.25 gives 1.5. It also joins the particle's summed weight, so
    // being squeezed against a body raises pressure.
    const float w = std::min(1 - dist / m_radius, 2.0f);
    m_bodyContacts.push_back(BodyContact{i, const_cast<b2Body*>(f->GetBody()), w, normal, dist});
    m_weight[size_t(i)] += w;
  };
  for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      if (f->IsSensor()) continue;
      for (int32_t child = 0; child < f->GetShape()->GetChildCount(); ++child) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, body->GetTransform(), child);
        if (!b2TestOverlap(box, all)) continue;
        // Clipping to the particles' bounds keeps a huge fixture from adding cells where no
        // particle can be.
        box.lowerBound = b2Max(box.lowerBound - pad, all.lowerBound);
        box.upperBound = b2Min(box.upperBound + pad, all.upperBound);
        const int32_t x0 = int32_t(std::floor(box.lowerBound.x * inv)), x1 = int32_t(std::floor(box.upperBound.x * inv));
        const int32_t y0 = int32_t(std::floor(box.lowerBound.y * inv)), y1 = int32_t(std::floor(box.upperBound.y * inv));
        // Few cells: walk them in the grid; a fixture that spans more cells than there are
        // particles: test every particle's position against its box instead.
        if (int64_t(x1 - x0 + 1) * int64_t(y1 - y0 + 1) <= int64_t(n)) {
          for (int32_t cy = y0; cy <= y1; ++cy)
            for (int32_t cx = x0; cx <= x1; ++cx) {
              const uint32_t b = BucketOf(cx, cy);
              if (b == UINT32_MAX) continue;
              for (int32_t k = m_bucketStart[b], end = m_bucketStart[b + 1]; k < end; ++k) {
                const int32_t i = m_sorted[size_t(k)];
                // Without the exact cell match, particles sharing a hash bucket could be tested,
                // and recorded, more than once for the same fixture.
                if (m_cellX[size_t(i)] == cx && m_cellY[size_t(i)] == cy) test(f, child, i);
              }
            }
        } else {
          for (int32_t i = 0; i < n; ++i) {
            const b2Vec2 p = m_position[size_t(i)];
            if (p.x >= box.lowerBound.x && p.x <= box.upperBound.x && p.y >= box.lowerBound.y && p.y <= box.upperBound.y)
              test(f, child, i);
          }
        }
      }
    }
  }
}

void PhysicsParticleSystem::SolvePairs(float dt) {
  const float critical = 2 * m_radius / dt;
  const int32_t n = GetParticleCount();
  // The summed weights become pressures (a speed: share of the critical speed).
  std::vector<float>& pressure = m_weight;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t f = m_flags[size_t(i)];
    // With radius 0.5 and 60 steps a second the critical speed is 60, so a summed weight of 1.5
    // gives 0.01 * 60 * 0.5 = 0.3. Below the rest weight pressure is 0, so sparse particles do not
    // pull together.
    pressure[size_t(i)] = (f & kPhysicsParticlePowder) ? 0 : kPressure * critical * std::max(0.0f, pressure[size_t(i)] - kRestWeight);
  }
  const float damping = std::min(m_damping, 1.0f);
  for (const Contact& c : m_contacts) {
    const size_t a = size_t(c.a), b = size_t(c.b);
    const uint32_t fa = m_flags[a], fb = m_flags[b];
    const float sa = Mobile(fa) ? 1.0f : 0.0f, sb = Mobile(fb) ? 1.0f : 0.0f;
    if (sa + sb == 0) continue;
    // Each mobile particle of a pair takes half the change, which keeps their momentum; against a
    // wall the mobile one takes it whole.
    const float ka = sa / (sa + sb), kb = sb / (sa + sb);
    const uint32_t either = fa | fb, both = fa & fb;
    b2Vec2& va = m_velocity[a];
    b2Vec2& vb = m_velocity[b];

    // Push apart (a positive f separates the pair).
    float f;
    if (either & kPhysicsParticlePowder) {
      // The threshold equals the weight at the fill spacing, so powder is not repelled as it is
      // first laid out. At critical speed 60, a weight of 0.35 gives 0.5 * 60 * 0.1 = 3.
      f = c.weight > kPowderWeight ? kPowderStrength * critical * (c.weight - kPowderWeight) : 0;
      // Grains rub: their sliding past each other is slowed, so powder heaps up.
      const b2Vec2 rel = vb - va;
      const b2Vec2 slide = rel - b2Dot(rel, c.normal) * c.normal;
      // The two shares add up to 1, so the pair's sliding speed is halved, with or without a wall.
      va += (kPowderFriction * ka) * slide;
      vb -= (kPowderFriction * kb) * slide;
    } else {
      // A wall has no pressure of its own: it answers with its neighbour's.
      const float pa = Mobile(fa) ? pressure[a] : pressure[b];
      const float pb = Mobile(fb) ? pressure[b] : pressure[a];
      f = (pa + pb) * c.weight;
    }
    const float vn = b2Dot(vb - va, c.normal);
    // Damping acts both ways along the normal, so that pressure does not ring.
    f -= std::min(damping * c.weight * 2, kMaxDamping) * vn;
    // Tension vanishes at both ends of the weight range and peaks at 0.5, so it sets in without a
    // jump as particles touch.
    if (both & kPhysicsParticleTensile) f -= kTension * critical * c.weight * (1 - c.weight) * 0.1f;
    va -= (f * ka) * c.normal;
    vb += (f * kb) * c.normal;

    if (either & kPhysicsParticleViscous) {
      const b2Vec2 dv = (kViscosity * c.weight) * (vb - va);
      va += ka * dv;
      vb -= kb * dv;
    }
    if (both & kPhysicsParticleColourMixing) {
      PhysicsParticleColour& ca = m_colour[a];
      PhysicsParticleColour& cb = m_colour[b];
      const float k = kColourMixing * c.weight;
      auto mix = [k](uint8_t& x, uint8_t& y) {
        // Both channels move by the same amount, so their sum is kept and neither leaves its
        // range. For 0 and 200 at weight 0.5 the move is 25, giving 25 and 175. Truncation leaves
        // very small differences as they are.
        const int32_t move = int32_t(float(int32_t(y) - int32_t(x)) * k * 0.5f);
        x = uint8_t(int32_t(x) + move);
        y = uint8_t(int32_t(y) - move);
      };
      mix(ca.r, cb.r);
      mix(ca.g, cb.g);
      mix(ca.b, cb.b);
      mix(ca.a, cb.a);
    }
  }
}

void PhysicsParticleSystem::SolveBonds(float dt) {
  const float inv = 1 / dt;
  for (const Bond& bond : m_bonds) {
    const size_t a = size_t(bond.a), b = size_t(bond.b);
    const float sa = Mobile(m_flags[a]) ? 1.0f : 0.0f, sb = Mobile(m_flags[b]) ? 1.0f : 0.0f;
    if (sa + sb == 0) continue;
    b2Vec2 delta = m_position[b] - m_position[a];
    const float length = delta.Normalize();
    // Normalize has made delta a unit vector; ends that coincide give no direction, so the bond
    // rests for this step.
    if (length < b2_epsilon) continue;
    const float vn = b2Dot(m_velocity[b] - m_velocity[a], delta);
    // The relative speed that closes the bond's stretch by the strength's share in this step.
    const float change = 0.5f * (-bond.strength * (length - bond.length) * inv - vn);
    // Take strength 0.5, a stretch of 0.1 and dt 0.1, with both ends at rest: the wanted speed is
    // -0.5, half of it is -0.25, and each mobile end moves at 0.125 towards the other. Later bonds
    // see the speeds already changed.
    m_velocity[a] -= (change * sa / (sa + sb)) * delta;
    m_velocity[b] += (change * sb / (sa + sb)) * delta;
  }
}

void PhysicsParticleSystem::SolveBodyContacts(float dt) {
  const float mass = ParticleMass();
  if (mass <= 0) return;
  const float inv = 1 / dt;
  for (const BodyContact& c : m_bodyContacts) {
    const size_t i = size_t(c.particle);
    if (!Mobile(m_flags[i])) continue;
    const b2Vec2 p = m_position[i];
    b2Vec2& v = m_velocity[i];
    // Measured against the moving surface at the particle; negative means approach.
    const float vn = b2Dot(v - c.body->GetLinearVelocityFromWorldPoint(p), c.normal);
    // Pressure against the surface, the approach stopped, and a particle too deep pushed out.
    float push = m_weight[i] * c.weight + std::max(0.0f, -vn);
    const float skin = kSkin * m_radius;
    // At radius 0.5 the skin is 0.25, so a particle 0.05 from the surface at 60 steps a second
    // gets 0.25 * 0.2 * 60 = 3 of extra outward speed.
    if (c.distance < skin) push += kPushOut * (skin - c.distance) * inv;
    if (push <= 0) continue;
    float inverseBody = 0;
    // Other bodies act as infinitely heavy: their inverse mass stays 0, the particle takes the
    // whole push and no impulse goes back.
    const bool dynamic = c.body->GetType() == b2_dynamicBody && c.body->GetMass() > 0;
    if (dynamic) {
      // The lever arm makes a body easier to move where a hit also spins it.
      const float rn = b2Cross(p - c.body->GetWorldCenter(), c.normal);
      inverseBody = 1 / c.body->GetMass() + (c.body->GetInertia() > 0 ? rn * rn / c.body->GetInertia() : 0);
    }
    // Dividing by the summed inverse masses makes the relative normal speed change by exactly
    // push, shared between particle and body by equal and opposite impulses.
    const float impulse = push / (1 / mass + inverseBody);
    v += (impulse / mass) * c.normal;
    if (dynamic) c.body->ApplyLinearImpulse(-impulse * c.normal, p, true);
  }
}

void PhysicsParticleSystem::SolveRigidGroups(float dt) {
  for (auto& owned : m_groups) {
    PhysicsParticleGroup* g = owned.get();
    if (!(g->m_groupFlags & kPhysicsParticleGroupRigid) || g->m_count == 0) continue;
    const PhysicsParticleGroup::Motion m = g->Measure();
    const b2Rot turn(m.angularVelocity * dt);
    const b2Vec2 centre = m.centre + dt * m.velocity;
    for (int32_t i = g->m_first; i < g->m_first + g->m_count; ++i) {
      const b2Vec2 p = m_position[size_t(i)];
      const b2Vec2 target = centre + b2Mul(turn, p - m.centre);
      // The velocity is the straight path to the turned position, so moving by dt in Step lands
      // the particle there and the shape holds, unless the speed limit shortens the move.
      m_velocity[size_t(i)] = (1 / dt) * (target - p);
    }
    g->m_angle += m.angularVelocity * dt;
    // The group's origin need not be its centre of mass, so it is carried round the centre like a
    // particle.
    g->m_transform.Set(centre + b2Mul(turn, g->m_transform.p - m.centre), g->m_angle);
  }
}
