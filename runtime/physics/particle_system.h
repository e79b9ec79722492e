// The world's particles: liquids, powders and soft bodies that share the world with its rigid
// bodies, push them and are pushed back. The rigid-body solver has no particles, so this is the
// physics layer's own solver, stepped after each of the world's steps with the same time step.
//
// Model: every particle is a disc of the system's radius r (metres) and one mass (density times
// the area of a square of 0.75 diameters, the spacing at which shapes are filled). Two particles
// interact while their centres are closer than the diameter d; the closeness of a pair is its
// weight w = 1 - distance / d. The summed weights of a particle measure how compressed it is;
// pressure pushes pairs apart in proportion to it, damping takes out part of the approach speed
// and the flags add their own responses (see PhysicsParticleFlag). Neighbours are found on a grid of
// cells one diameter wide, hashed into a table twice the particle count, so a step costs time
// linear in the particles. Fixtures of the world push particles out along the surface normal,
// and the impulse that does so goes back into the fixture's body at the particle.
//
// Indices: a particle's index is its place in the buffers. Deleting marks it a zombie; zombies
// leave at the start of the next step and the buffers close up, so indices held from before a
// step may name other particles after it. A group's particles always lie together.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

// Per-particle flags: 0 is plain water; the bits add responses.
enum PhysicsParticleFlag : uint32_t {
  kPhysicsParticleWater = 0,
  kPhysicsParticleZombie = 1u << 1,        // removed at the next step
  kPhysicsParticleWall = 1u << 2,          // never moves; others bounce off it
  kPhysicsParticleSpring = 1u << 3,        // bonded to the group's neighbours in line (stretch only)
  kPhysicsParticleElastic = 1u << 4,       // bonded to its neighbours and diagonals: keeps its shape
  kPhysicsParticleViscous = 1u << 5,       // pulls neighbours' velocities towards its own
  kPhysicsParticlePowder = 1u << 6,        // repels when close, no pressure
  kPhysicsParticleTensile = 1u << 7,       // surface tension: close neighbours attract
  kPhysicsParticleColourMixing = 1u << 8,  // colours of touching mixing particles blend
};

// Group flags: a rigid group moves as one body; a solid group is kept (reported only).
enum PhysicsParticleGroupFlag : uint32_t {
  kPhysicsParticleGroupSolid = 1u << 0,
  kPhysicsParticleGroupRigid = 1u << 1,
};

struct PhysicsParticleColour {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

class PhysicsParticleGroup;

struct PhysicsParticleDef {
  uint32_t flags = 0;
  b2Vec2 position{0, 0};
  b2Vec2 velocity{0, 0};
  PhysicsParticleColour colour;
  uintptr_t userData = 0;
};

struct PhysicsParticleGroupDef {
  uint32_t flags = 0;
  uint32_t groupFlags = 0;
  b2Vec2 position{0, 0};
  float angle = 0;
  b2Vec2 linearVelocity{0, 0};
  float angularVelocity = 0;
  PhysicsParticleColour colour;
  float strength = 1;
  const b2Shape* shape = nullptr;  // null: a group without particles
  bool destroyAutomatically = true;
  uintptr_t userData = 0;
};

class PhysicsParticleSystem;

class PhysicsParticleGroup {
 public:
  int32_t GetParticleCount() const { return m_count; }
  int32_t GetBufferIndex() const { return m_first; }
  uint32_t GetGroupFlags() const { return m_groupFlags; }
  void SetGroupFlags(uint32_t flags) { m_groupFlags = flags; }
  // The group's transform: where it was made, and for a rigid group where it has moved since.
  b2Vec2 GetPosition() const { return m_transform.p; }
  float GetAngle() const { return m_angle; }
  // Measured over the particles at the time of the call.
  b2Vec2 GetLinearVelocity() const;
  float GetAngularVelocity() const;
  b2Vec2 GetCenter() const;
  float GetMass() const;
  float GetInertia() const;
  uintptr_t GetUserData() const { return m_userData; }

 private:
  friend class PhysicsParticleSystem;
  struct Motion {
    float mass = 0, inertia = 0, angularVelocity = 0;
    b2Vec2 centre{0, 0}, velocity{0, 0};
  };
  Motion Measure() const;

  PhysicsParticleSystem* m_system = nullptr;
  int32_t m_first = 0, m_count = 0;
  uint32_t m_groupFlags = 0;
  float m_strength = 1;
  b2Transform m_transform;
  float m_angle = 0;
  bool m_destroyAutomatically = true;
  uintptr_t m_userData = 0;
};

class PhysicsParticleSystem {
 public:
  // Called when the system destroys a group (emptied, or the second group of a join).
  using GroupGone = void (*)(void* context, PhysicsParticleGroup* group);

  PhysicsParticleSystem();
  ~PhysicsParticleSystem();
  PhysicsParticleSystem(const PhysicsParticleSystem&) = delete;
  PhysicsParticleSystem& operator=(const PhysicsParticleSystem&) = delete;

  void SetGroupGoneCallback(GroupGone callback, void* context) {
    m_groupGone = callback;
    m_groupGoneContext = context;
  }

  // The new particle's index, or -1 when the maximum count is reached.
  int32_t CreateParticle(const PhysicsParticleDef& def);
  // Marks the particle a zombie; an index outside the buffers is ignored.
  void DestroyParticle(int32_t index);
  // Marks every particle inside the shape (placed by xf) a zombie; the number marked.
  int32_t DestroyParticlesInShape(const b2Shape& shape, const b2Transform& xf);
  // Fills the definition's shape with particles 0.75 diameters apart; the group is kept until
  // it is destroyed (or, destroyed automatically, until its last particle has gone).
  PhysicsParticleGroup* CreateParticleGroup(const PhysicsParticleGroupDef& def);
  // Moves b's particles into a (next to a's) and destroys b. Same group twice: nothing.
  void JoinParticleGroups(PhysicsParticleGroup* a, PhysicsParticleGroup* b);
  void DestroyParticlesInGroup(PhysicsParticleGroup* group);

  // One step of dt seconds after the world's own: zombies leave, then the particles move and
  // push the world's bodies.
  void Step(float dt, b2World& world);

  int32_t GetParticleCount() const { return int32_t(m_flags.size()); }
  uint32_t* GetFlagsBuffer() { return m_flags.data(); }
  const b2Vec2* GetPositionBuffer() const { return m_position.data(); }
  b2Vec2* GetPositionBuffer() { return m_position.data(); }
  b2Vec2* GetVelocityBuffer() { return m_velocity.data(); }
  const PhysicsParticleColour* GetColourBuffer() const { return m_colour.data(); }
  const uintptr_t* GetUserDataBuffer() const { return m_userData.data(); }
  const uint32_t* GetFlagsBuffer() const { return m_flags.data(); }

  void SetRadius(float radius) { m_radius = radius > 0 ? radius : m_radius; }
  float GetRadius() const { return m_radius; }
  void SetDensity(float density) { m_density = density; }
  float GetDensity() const { return m_density; }
  void SetDamping(float damping) { m_damping = damping; }
  float GetDamping() const { return m_damping; }
  void SetGravityScale(float scale) { m_gravityScale = scale; }
  float GetGravityScale() const { return m_gravityScale; }
  // 0: no maximum.
  void SetMaxCount(int32_t count) { m_maxCount = count; }
  int32_t GetMaxCount() const { return m_maxCount; }
  float ParticleMass() const;
  // Pairs of particles in contact at the last step.
  int32_t ContactCount() const { return int32_t(m_contacts.size()); }

 private:
  friend class PhysicsParticleGroup;
  struct Contact {
    int32_t a, b;
    float weight;
    b2Vec2 normal;  // from a towards b
  };
  struct BodyContact {
    int32_t particle;
    b2Body* body;
    float weight;
    b2Vec2 normal;  // from the fixture towards the particle
    float distance; // of the centre from the surface (negative inside)
  };
  struct Bond {
    int32_t a, b;
    float length, strength;
  };

  int32_t AddParticle(const PhysicsParticleDef& def, PhysicsParticleGroup* group);
  void RemoveZombies();
  // Applies old-index -> new-index (-1: gone) to every buffer, the bonds and the groups; `keep`
  // lists the surviving old indices in their new order.
  void Reorder(const std::vector<int32_t>& keep);
  void DestroyGroup(PhysicsParticleGroup* group);
  void MakeBonds(PhysicsParticleGroup* group);
  // The bucket of a cell; UINT32_MAX for a cell outside a dense grid.
  uint32_t BucketOf(int32_t cx, int32_t cy) const;
  void FindContacts();
  void FindBodyContacts(b2World& world);
  void SolvePairs(float dt);
  void SolveBonds(float dt);
  void SolveBodyContacts(float dt);
  void SolveRigidGroups(float dt);

  std::vector<uint32_t> m_flags;
  std::vector<b2Vec2> m_position, m_velocity;
  std::vector<PhysicsParticleColour> m_colour;
  std::vector<uintptr_t> m_userData;
  std::vector<PhysicsParticleGroup*> m_groupOf;
  std::vector<std::unique_ptr<PhysicsParticleGroup>> m_groups;
  std::vector<Bond> m_bonds;

  // Scratch of one step, kept to spare the allocations.
  std::vector<Contact> m_contacts;
  std::vector<BodyContact> m_bodyContacts;
  std::vector<float> m_weight;
  std::vector<int32_t> m_cellX, m_cellY, m_bucketOf, m_bucketStart, m_sorted;
  // The grid: a plain one over the particles' bounds (dense), or a hash table of cells.
  bool m_dense = false;
  int32_t m_gridX0 = 0, m_gridY0 = 0, m_gridW = 0, m_gridH = 0;
  uint32_t m_bucketMask = 0;

  float m_radius = 1;
  float m_density = 1;
  float m_damping = 1;
  float m_gravityScale = 1;
  int32_t m_maxCount = 0;
  bool m_anyZombie = false;
  GroupGone m_groupGone = nullptr;
  void* m_groupGoneContext = nullptr;
};
