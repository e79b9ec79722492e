// Particles and particle groups through their builtins: creation, deletion, flags, settings,
// the data written into buffers, the group table and its queries, the missing-world errors, and
// the solver's behaviour (water settling, walls, rigid groups, bodies pushed by particles).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/ds/ds_list.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/buffers/buffer_table.h"
#include "tests/world/physics/physics_fixture.h"

namespace phystest {
namespace {

constexpr int32_t kWall = 4, kColourMixing = 256, kRigid = 2;

class PhysicsParticlesTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    LoadObjects({{"obj_box", {}}});
  }
  void TearDown() override {
    for (int32_t b : buffers) Buffer_Delete(b);
    PhysicsTest::TearDown();
  }
  // The builtin's result as a real; NaN when it left the result undefined.
  static double Call(const char* name, std::vector<Val> args = {}) {
    Val r = As(nullptr, name, std::move(args));
    return r.v.Kind() == VALUE_UNDEFINED ? std::nan("") : r.Real();
  }
  static int32_t Count() { return int32_t(Call("physics_particle_count")); }
  // A particle; its index.
  static int32_t Particle(float x, float y, int32_t flags = 0, int32_t colour = 0xFFFFFF, float alpha = 1,
                          int32_t category = 0) {
    return int32_t(Call("physics_particle_create", {flags, x, y, 0, 0, colour, alpha, category}));
  }
  // A group of the flags filling a box around (x, y); its slot.
  static int32_t BoxGroup(float x, float y, float hw, float hh, int32_t flags = 0, int32_t groupFlags = 0,
                          float angle = 0) {
    Call("physics_particle_group_begin", {flags, groupFlags, x, y, angle, 0, 0, 0, 0xFFFFFF, 1, 1, 0});
    Call("physics_particle_group_box", {hw, hh});
    return int32_t(Call("physics_particle_group_end"));
  }
  // A buffer of alignment 1 (or the given one) in the buffer table; its index.
  int32_t Buffer(int32_t size = 256, int32_t alignment = 1) {
    const int32_t b = Buffer_Insert(new IBuffer(size, eBuffer_Fixed, alignment));
    buffers.push_back(b);
    return b;
  }
  // A tank of static boxes: floor top at y 400, inner walls at x 100 and 220 (pixels).
  void Tank() {
    BindBox(New(0, 160, 410), 90, 10, 0);
    BindBox(New(0, 90, 300), 10, 120, 0);
    BindBox(New(0, 230, 300), 10, 120, 0);
  }
  static b2Vec2 Pixels(int32_t i) {
    const CPhysicsWorld* w = World();
    return (1 / w->scale) * w->particles.GetPositionBuffer()[i];
  }
  std::vector<int32_t> buffers;
};

// ---- particles ----

TEST_F(PhysicsParticlesTest, ParticleDataHoldsTheFieldsOfTheMaskInOrder) {
  World();
  EXPECT_EQ(Particle(10, 20, 0, 255, 1.0f, -7), 0);
  EXPECT_EQ(Particle(30, 40, kWall, 0x00FF00, 1.5f, 3), 1);
  const int32_t b = Buffer();
  IBuffer* buf = Buffer_Get(b);
  buf->Seek(0, 4);
  // Mask 31 with alignment 1: 28 bytes a particle, the position put back afterwards.
  EXPECT_EQ(Call("physics_particle_get_data", {b, 31}), -1);
  EXPECT_EQ(buf->Position(), 4);
  struct Record {
    uint32_t flags;
    float x, y, vx, vy;
    uint32_t colour;
    int32_t category;
  };
  static_assert(sizeof(Record) == 28);
  Record r[2];
  memcpy(r, buf->Data() + 4, sizeof r);
  EXPECT_EQ(r[0].flags, 0u);
  EXPECT_FLOAT_EQ(r[0].x, 10);
  EXPECT_FLOAT_EQ(r[0].y, 20);
  EXPECT_EQ(r[0].colour, 0xFFFF0000u);  // alpha, red, green, blue from the high byte down
  EXPECT_EQ(r[0].category, -7);
  EXPECT_EQ(r[1].flags, kWall);
  EXPECT_EQ(r[1].colour, 126u << 24 | 0xFF00u);  // alpha 1.5: 382 keeps its low byte
  EXPECT_EQ(r[1].category, 3);

  // One particle, colour only; mask 0, a first index at the count and a bad buffer write nothing.
  memset(buf->Data(), 0, 64);
  buf->Seek(0, 0);
  Call("physics_particle_get_data_particle", {1, b, 8});
  uint32_t colour;
  memcpy(&colour, buf->Data(), 4);
  EXPECT_EQ(colour, 126u << 24 | 0xFF00u);
  EXPECT_EQ(buf->Data()[4], 0);
  Call("physics_particle_get_data", {b, 0});
  Call("physics_particle_get_data_particle", {2, b, 31});
  EXPECT_TRUE(std::all_of(buf->Data() + 4, buf->Data() + 64, [](uint8_t c) { return c == 0; }));
  std::string raised;
  As(nullptr, "physics_particle_get_data", {b + 100, 31}, &raised);
  EXPECT_EQ(raised, "Illegal Buffer Index");
}

// An alpha past what a byte holds keeps the low byte of its truncation, and one no integer
// holds (NaN, 1e30, -1e30) truncates to the lowest integer, whose low byte is 0, as for a group's.
TEST_F(PhysicsParticlesTest, AnAlphaNoIntegerHoldsGivesAClearAlpha) {
  World();
  const float alphas[] = {std::nanf(""), 1e30f, -1e30f, std::numeric_limits<float>::infinity()};
  for (const float alpha : alphas) Particle(10, 20, 0, 255, alpha, 0);
  Call("physics_particle_group_begin", {0, 0, 50, 50, 0, 0, 0, 0, 0xFFFFFF, std::nan(""), 1, 0});
  Call("physics_particle_group_box", {4, 4});
  Call("physics_particle_group_end");
  const int32_t b = Buffer(4096);
  Call("physics_particle_get_data", {b, 8});
  const int32_t n = Count();
  ASSERT_GT(n, 4);
  for (int32_t i = 0; i < n; ++i) {
    uint32_t colour;
    memcpy(&colour, Buffer_Get(b)->Data() + 4 * i, 4);
    EXPECT_EQ(colour >> 24, 0u) << "particle " << i;
  }
}

TEST_F(PhysicsParticlesTest, DataFieldsAreAlignedToTheBuffersAlignment) {
  World();
  Particle(1, 2);
  const int32_t b = Buffer(64, 8);
  Call("physics_particle_get_data", {b, 1 | 2});
  float x;
  memcpy(&x, Buffer_Get(b)->Data() + 8, 4);  // flags at 0, the position from the next multiple of 8
  EXPECT_FLOAT_EQ(x, 1);
}

TEST_F(PhysicsParticlesTest, DeletedParticlesLeaveAtTheNextStepAndTheRestCloseUp) {
  World()->SetGravity(0, 0);
  for (int i = 0; i < 10; ++i) Particle(100 + 50 * float(i), 100, 0, i);
  Call("physics_particle_delete", {3});
  Call("physics_particle_delete_region_circle", {100, 100, 10});  // particle 0
  Call("physics_particle_delete_region_box", {400, 100, 60, 5});  // 5, 6 and 7: half extents from the centre
  EXPECT_EQ(Count(), 10);  // marked only
  Step();
  ASSERT_EQ(Count(), 5);
  const uint8_t* c = reinterpret_cast<const uint8_t*>(World()->particles.GetColourBuffer());
  std::vector<int> left;
  for (int i = 0; i < 5; ++i) left.push_back(c[4 * i]);
  EXPECT_EQ(left, (std::vector<int>{1, 2, 4, 8, 9}));
}

TEST_F(PhysicsParticlesTest, PolygonDeletionReadsPairsFromAListAndUsesEightCorners) {
  World()->SetGravity(0, 0);
  for (int i = 0; i < 4; ++i) Particle(50 + 100 * float(i), 50);
  const int32_t list = DSList_CreateIndex();
  auto add = [&](std::vector<double> values) {
    DSList_ClearLocked(list);
    for (double v : values) {
      RValue r;
      r.ConstructFromDouble(v);
      DSList_Get(list)->Add(r);
    }
  };
  // A triangle around particle 0 and a seventh, unpaired number.
  add({0, 0, 150, 0, 0, 150, 999});
  Call("physics_particle_delete_region_poly", {list});
  // Ten corners around particle 1: the last two, which would take in particles 2 and 3, are left out.
  add({140, 0, 160, 0, 160, 100, 155, 100, 150, 100, 145, 100, 140, 100, 140, 50, 400, 100, 400, 0});
  Call("physics_particle_delete_region_poly", {list});
  add({});
  Call("physics_particle_delete_region_poly", {list});
  Step();
  ASSERT_EQ(Count(), 2);
  EXPECT_NEAR(Pixels(0).x, 250, 1e-3);
  EXPECT_NEAR(Pixels(1).x, 350, 1e-3);
  std::string raised;
  As(nullptr, "physics_particle_delete_region_poly", {list + 50}, &raised);
  EXPECT_EQ(raised, "Data structure with index does not exist.");
}

TEST_F(PhysicsParticlesTest, FlagsAreReplacedByIndexOrCategory) {
  World();
  Particle(0, 0, 0, 0, 1, 5);
  Particle(0, 0, 0, 0, 1, 6);
  Particle(0, 0, 0, 0, 1, 5);
  const uint32_t* f = World()->particles.GetFlagsBuffer();
  Call("physics_particle_set_category_flags", {5, kColourMixing});
  EXPECT_EQ(std::vector<uint32_t>(f, f + 3), (std::vector<uint32_t>{kColourMixing, 0, kColourMixing}));
  Call("physics_particle_set_flags", {1, kWall});
  Call("physics_particle_set_flags", {-1, 8});
  Call("physics_particle_set_flags", {3, 8});
  EXPECT_EQ(std::vector<uint32_t>(f, f + 3), (std::vector<uint32_t>{kColourMixing, kWall, kColourMixing}));
  Call("physics_particle_set_category_flags", {0, 64});
  EXPECT_EQ(std::vector<uint32_t>(f, f + 3), (std::vector<uint32_t>{64, 64, 64}));
}

TEST_F(PhysicsParticlesTest, SettingsCrossTheScaleAndTheMaximumCountRefusesParticles) {
  World();
  Call("physics_particle_set_radius", {5});
  EXPECT_FLOAT_EQ(World()->particles.GetRadius(), 0.5f);
  World()->particles.SetRadius(0.25f);
  EXPECT_FLOAT_EQ(Call("physics_particle_get_radius"), 2.5);
  Call("physics_particle_set_density", {2});
  Call("physics_particle_set_damping", {0.5});
  Call("physics_particle_set_gravity_scale", {-1});
  EXPECT_EQ(Call("physics_particle_get_density"), 2);
  EXPECT_EQ(Call("physics_particle_get_damping"), 0.5);
  EXPECT_EQ(Call("physics_particle_get_gravity_scale"), -1);
  Call("physics_particle_set_max_count", {2});
  EXPECT_EQ(Call("physics_particle_get_max_count"), 2);
  EXPECT_EQ(Particle(0, 0), 0);
  EXPECT_EQ(Particle(0, 0), 1);
  EXPECT_EQ(Particle(0, 0), -1);
  EXPECT_EQ(BoxGroup(0, 0, 50, 50), 0);
  EXPECT_EQ(Call("physics_particle_group_count", {0}), 0);
}

// ---- groups ----

TEST_F(PhysicsParticlesTest, GroupSlotsAreReusedAndTheTableGrows) {
  World();
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(BoxGroup(0, 0, 4, 4), i);
  EXPECT_EQ(World()->ParticleGroupCapacity(), 3);
  Call("physics_particle_group_delete", {1});
  EXPECT_EQ(Call("physics_particle_group_count", {1}), 0);
  EXPECT_EQ(BoxGroup(0, 0, 4, 4), 1);
  EXPECT_EQ(BoxGroup(0, 0, 4, 4), 3);
  EXPECT_EQ(World()->ParticleGroupCapacity(), 6);
  // Ending again without a begin repeats the settings and the shape.
  const int32_t again = int32_t(Call("physics_particle_group_end"));
  EXPECT_EQ(again, 4);
  EXPECT_EQ(Call("physics_particle_group_count", {again}), Call("physics_particle_group_count", {3}));
  // Queries of empty slots or slots outside the table give 0, not the -1 they start from.
  for (const char* q : {"physics_particle_group_get_mass", "physics_particle_group_count",
                        "physics_particle_group_get_x", "physics_particle_get_group_flags"})
    for (int32_t slot : {-1, 5, 100}) EXPECT_EQ(Call(q, {slot}), 0) << q << " " << slot;
}

TEST_F(PhysicsParticlesTest, GroupShapesFollowTheirSizes) {
  World()->particles.SetRadius(0.5f);  // particles 7.5 pixels apart
  auto countOf = [&](auto shape) {
    Call("physics_particle_group_begin", {0, 0, 500, 500, 0, 0, 0, 0, 0, 1, 1, 0});
    shape();
    return Call("physics_particle_group_count", {Call("physics_particle_group_end")});
  };
  // Half width 0 is made 1 pixel: one column of particles on the centre line.
  EXPECT_EQ(countOf([&] { Call("physics_particle_group_box", {0, 29}); }), 7);
  EXPECT_EQ(countOf([&] { Call("physics_particle_group_box", {1, 29}); }), 7);
  // A negative radius counts by its size.
  EXPECT_EQ(countOf([&] { Call("physics_particle_group_circle", {-16}); }),
            countOf([&] { Call("physics_particle_group_circle", {16}); }));
  EXPECT_GT(countOf([&] { Call("physics_particle_group_circle", {16}); }), 12);
  // A ninth point is ignored: the square stays a square. Two points make no group particles.
  const double square = countOf([&] {
    Call("physics_particle_group_polygon");
    for (auto [x, y] : {std::pair{-29, -29}, {29, -29}, {29, 29}, {-29, 29}}) Call("physics_particle_group_add_point", {x, y});
  });
  const double ninth = countOf([&] {
    Call("physics_particle_group_polygon");
    for (int i = 0; i < 2; ++i)
      for (auto [x, y] : {std::pair{-29, -29}, {29, -29}, {29, 29}, {-29, 29}}) Call("physics_particle_group_add_point", {x, y});
    Call("physics_particle_group_add_point", {300, 300});
  });
  EXPECT_EQ(square, 49);
  EXPECT_EQ(ninth, square);
  EXPECT_EQ(countOf([&] {
              Call("physics_particle_group_polygon");
              Call("physics_particle_group_add_point", {0, 0});
              Call("physics_particle_group_add_point", {30, 0});
            }),
            0);
  // A point without a pending polygon changes nothing.
  Call("physics_particle_group_box", {4, 4});
  Call("physics_particle_group_add_point", {300, 300});
  EXPECT_EQ(Call("physics_particle_group_count", {Call("physics_particle_group_end")}), 1);
}

TEST_F(PhysicsParticlesTest, GroupQueriesReadTheGroupInPixelsAndDegrees) {
  World()->SetGravity(0, 0);
  World()->particles.SetRadius(0.5f);
  Call("physics_particle_group_begin", {0, 1, 200, 100, 30, 60, 0, 0, 0, 1, 1, 9});
  Call("physics_particle_group_box", {15, 15});
  const int32_t g = int32_t(Call("physics_particle_group_end"));
  EXPECT_NEAR(Call("physics_particle_group_get_angle", {g}), -30, 1e-3);
  EXPECT_NEAR(Call("physics_particle_group_get_x", {g}), 200, 1e-3);
  EXPECT_NEAR(Call("physics_particle_group_get_y", {g}), 100, 1e-3);
  EXPECT_NEAR(Call("physics_particle_group_get_vel_x", {g}), 60, 1e-3);
  EXPECT_NEAR(Call("physics_particle_group_get_ang_vel", {g}), 0, 1e-3);
  EXPECT_EQ(Call("physics_particle_get_group_flags", {g}), 1);
  Call("physics_particle_set_group_flags", {g, 3});
  EXPECT_EQ(Call("physics_particle_get_group_flags", {g}), 3);
  Call("physics_particle_set_group_flags", {g, 1});
  const double n = Call("physics_particle_group_count", {g});
  ASSERT_GT(n, 4);
  const float m = World()->particles.ParticleMass();
  EXPECT_NEAR(Call("physics_particle_group_get_mass", {g}), n * m, 1e-4);
  EXPECT_GT(Call("physics_particle_group_get_inertia", {g}), 0);
  // The centre of mass moves with the group; the group's position is where it was made.
  Step(30);
  EXPECT_NEAR(Call("physics_particle_group_get_centre_x", {g}), 230, 2);
  EXPECT_NEAR(Call("physics_particle_group_get_x", {g}), 200, 1e-3);

  // Group data covers the group's own particles only.
  Particle(0, 0);
  const int32_t b = Buffer();
  Call("physics_particle_group_get_data", {g, b, 16});
  int32_t category;
  memcpy(&category, Buffer_Get(b)->Data() + 4 * (int(n) - 1), 4);
  EXPECT_EQ(category, 9);
  EXPECT_EQ(Buffer_Get(b)->Data()[4 * int(n)], 0);
}

TEST_F(PhysicsParticlesTest, JoiningMovesTheSecondGroupsParticlesIntoTheFirst) {
  World()->SetGravity(0, 0);
  World()->particles.SetRadius(0.5f);
  const int32_t a = BoxGroup(100, 100, 15, 15);
  Particle(0, 0);  // a single particle between the two groups' particles
  const int32_t b = BoxGroup(300, 100, 10, 10);
  const double na = Call("physics_particle_group_count", {a}), nb = Call("physics_particle_group_count", {b});
  Call("physics_particle_group_join", {a, b});
  EXPECT_EQ(Call("physics_particle_group_count", {b}), 0);
  EXPECT_EQ(Call("physics_particle_group_count", {a}), na + nb);
  // The joined group's particles lie together: its data ends with b's.
  const PhysicsParticleGroup* g = World()->ParticleGroupAt(a);
  EXPECT_NEAR(Pixels(g->GetBufferIndex() + g->GetParticleCount() - 1).x, 300, 10);
  EXPECT_EQ(Pixels(int32_t(na + nb)).x, 0);
  // Joining with itself or an empty slot changes nothing; deleting empties the slot.
  Call("physics_particle_group_join", {a, a});
  Call("physics_particle_group_join", {a, b});
  EXPECT_EQ(Call("physics_particle_group_count", {a}), na + nb);
  Call("physics_particle_group_delete", {a});
  Step();
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(BoxGroup(0, 0, 4, 4), 0);

  // A group without particles takes in the other's where they lie.
  Call("physics_particle_group_polygon");
  const int32_t empty = int32_t(Call("physics_particle_group_end"));
  const int32_t c = BoxGroup(500, 100, 10, 10);
  const double nc = Call("physics_particle_group_count", {c});
  Call("physics_particle_group_join", {empty, c});
  EXPECT_EQ(Call("physics_particle_group_count", {empty}), nc);
  EXPECT_EQ(Call("physics_particle_group_count", {c}), 0);
  EXPECT_NEAR(Call("physics_particle_group_get_centre_x", {empty}), 500, 1);
}

TEST_F(PhysicsParticlesTest, AGroupWhoseParticlesAreAllGoneLeavesItsSlotEmpty) {
  World();
  const int32_t g = BoxGroup(100, 100, 10, 10);
  Call("physics_particle_delete_region_circle", {100, 100, 100});
  Step();
  EXPECT_EQ(World()->ParticleGroupAt(g), nullptr);
  EXPECT_EQ(Call("physics_particle_group_get_mass", {g}), 0);
}

TEST_F(PhysicsParticlesTest, WithoutAWorldTheBuiltinsRaiseTheirOwnTextAndKeepMinusOne) {
  const struct {
    const char* builtin;
    std::vector<Val> args;
    const char* prefix;
  } cases[] = {
      {"physics_particle_count", {}, "physics_particle_count"},
      {"physics_particle_create", {0, 0, 0, 0, 0, 0, 1, 0}, "physics_particle_create"},
      {"physics_particle_draw", {0, 0, 0, 0}, "physics_particles_draw"},
      {"physics_particle_draw_ext", {0, 0, 0, 0, 1, 1, 0, 0, 1}, "physics_particles_draw"},
      {"physics_particle_get_data", {0, 31}, "physics_particle_data"},
      {"physics_particle_get_radius", {}, "physics_particle_radius"},
      {"physics_particle_get_max_count", {}, "physics_particle_max_count"},
      {"physics_particle_group_end", {}, "physics_particle_group_end"},
      {"physics_particle_group_get_mass", {0}, "physics_particle_group_get_mass"},
      {"physics_particle_get_group_flags", {0}, "physics_particle_get_group_flags"},
  };
  for (const auto& c : cases) {
    std::string raised;
    const Val r = As(nullptr, c.builtin, c.args, &raised);
    EXPECT_EQ(raised, std::string(c.prefix) + "() The current room does not have a physics world representation");
    if (c.builtin != std::string("physics_particle_draw") && c.builtin != std::string("physics_particle_draw_ext")) {
      EXPECT_EQ(r.Real(), -1) << c.builtin;
    }
  }
  // The family follows the joints in the registry, 44 of them.
  int first = -1, last = -1;
  ASSERT_TRUE(BuiltinFunction_Find("physics_joint_delete", &first));
  ASSERT_TRUE(BuiltinFunction_Find("physics_particle_set_gravity_scale", &last));
  EXPECT_EQ(last - first, 44);
}

// ---- the solver ----

TEST_F(PhysicsParticlesTest, AWaterColumnSettlesToALevelSurface) {
  World();
  Call("physics_particle_set_radius", {3});  // 6 pixels across
  Tank();
  BoxGroup(130, 340, 28, 58);  // half the tank's width, to the left
  const int32_t n = Count();
  ASSERT_GT(n, 150);
  Step(300);
  ASSERT_EQ(Count(), n);
  // The top particle of each 6-pixel strip across the tank.
  std::map<int, float> top;
  for (int32_t i = 0; i < n; ++i) {
    const b2Vec2 p = Pixels(i);
    ASSERT_GT(p.x, 100);
    ASSERT_LT(p.x, 220);
    ASSERT_LT(p.y, 400);
    auto [it, added] = top.emplace(int(p.x - 100) / 6, p.y);
    if (!added) it->second = std::min(it->second, p.y);
  }
  EXPECT_EQ(top.size(), 20u);
  float lo = 1e9f, hi = -1e9f;
  for (auto [strip, y] : top) lo = std::min(lo, y), hi = std::max(hi, y);
  EXPECT_LT(hi - lo, 6) << lo << " .. " << hi;
}

TEST_F(PhysicsParticlesTest, WallParticlesNeverMoveAndHoldUpWater) {
  World();
  Call("physics_particle_set_radius", {3});
  for (int i = 0; i < 20; ++i) Particle(100 + 4 * float(i), 300, kWall);
  std::vector<b2Vec2> walls;
  for (int i = 0; i < 20; ++i) walls.push_back(Pixels(i));
  BoxGroup(138, 280, 12, 12);
  Step(90);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Pixels(i).x, walls[size_t(i)].x);
    EXPECT_EQ(Pixels(i).y, walls[size_t(i)].y);
  }
  // The water stands on them rather than falling through.
  for (int32_t i = 20; i < Count(); ++i) EXPECT_LT(Pixels(i).y, 300) << i;
}

TEST_F(PhysicsParticlesTest, ARigidGroupKeepsItsShapeWhileFallingAndTurning) {
  World();
  Call("physics_particle_set_radius", {3});
  Call("physics_particle_group_begin", {0, kRigid, 200, 100, 20, 30, 0, 90, 0, 1, 1, 0});
  Call("physics_particle_group_box", {20, 10});
  const int32_t g = int32_t(Call("physics_particle_group_end"));
  const int32_t n = int32_t(Call("physics_particle_group_count", {g}));
  ASSERT_GT(n, 10);
  std::vector<b2Vec2> before;
  for (int32_t i = 0; i < n; ++i) before.push_back(Pixels(i));
  Step(60);
  float worst = 0;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j)
      worst = std::max(worst, std::fabs(b2Distance(Pixels(i), Pixels(j)) - b2Distance(before[i], before[j])));
  EXPECT_LT(worst, 0.6f);  // a tenth of the particle diameter
  // It fell and turned about 90 degrees the way it was spun.
  EXPECT_NEAR(Call("physics_particle_group_get_centre_y", {g}), 150, 2);  // 5 metres in a second
  EXPECT_NEAR(Call("physics_particle_group_get_angle", {g}), -20 + 90, 3);
  EXPECT_NEAR(Call("physics_particle_group_get_ang_vel", {g}), 90, 3);
}

TEST_F(PhysicsParticlesTest, ParticlesPushALightBodyUpToTheirSurface) {
  World();
  Call("physics_particle_set_radius", {3});
  Tank();
  BoxGroup(160, 370, 58, 28);
  Step(60);
  // A light box held under the surface, in a hole cleared for it.
  Call("physics_particle_delete_region_box", {160, 380, 14, 10});
  CInstance* box = New(0, 160, 380);
  BindBox(box, 10, 6, 0.2f);
  float surface = 400;
  for (int32_t i = 0; i < Count(); ++i) surface = std::min(surface, Pixels(i).y);
  Step(180);
  EXPECT_LT(box->y, surface + 6) << "surface " << surface;
  EXPECT_GT(box->y, surface - 20);
}

// The same block dropped into the tank: water spreads over the floor, elastic and spring blocks
// keep about their width, a block of wall particles hangs where it was made.
TEST_F(PhysicsParticlesTest, TheFlagsDecideHowABlockLands) {
  const struct {
    int32_t flags;
    float minWidth, maxWidth, maxDrop;
  } cases[] = {{0, 100, 120, 200}, {16, 30, 50, 200}, {8, 30, 55, 200}, {kWall, 35, 37, 0}};
  for (const auto& c : cases) {
    Physics_FreeRoomWorld(Room());
    World();
    Call("physics_particle_set_radius", {3});
    Tank();
    BoxGroup(160, 330, 18, 18, c.flags);
    const float top = Pixels(0).y;
    Step(120);
    float lo = 1e9f, hi = -1e9f, highest = 1e9f;
    for (int32_t i = 0; i < Count(); ++i) {
      lo = std::min(lo, Pixels(i).x), hi = std::max(hi, Pixels(i).x);
      highest = std::min(highest, Pixels(i).y);
      ASSERT_LT(Pixels(i).y, 400) << c.flags;
    }
    EXPECT_GE(hi - lo, c.minWidth) << c.flags;
    EXPECT_LE(hi - lo, c.maxWidth) << c.flags;
    EXPECT_LE(highest - top, c.maxDrop) << c.flags;
  }
}

// Two touching particles, one moving past the other: viscous particles drag each other towards
// one speed, and powder grains rub, much sooner than water slows.
TEST_F(PhysicsParticlesTest, ViscousParticlesShareTheirSpeed) {
  auto slip = [&](int32_t flags) {
    Physics_FreeRoomWorld(Room());
    World()->SetGravity(0, 0);
    Call("physics_particle_set_radius", {3});
    Call("physics_particle_create", {flags, 100, 100, 0, 60, 0, 1, 0});
    Call("physics_particle_create", {flags, 104, 100, 0, 0, 0, 1, 0});
    Step(10);
    const b2Vec2* v = World()->particles.GetVelocityBuffer();
    return std::fabs(v[0].y - v[1].y) * 10;  // pixels per second
  };
  const float water = slip(0);
  EXPECT_LT(slip(32), water / 2) << water;
  EXPECT_LT(slip(64), water / 2) << water;  // powder grains rub
}

TEST_F(PhysicsParticlesTest, ColourMixingBlendsTouchingParticlesOnly) {
  World()->SetGravity(0, 0);
  Call("physics_particle_set_radius", {3});
  Particle(100, 100, kColourMixing, 200, 1);
  Particle(104, 100, kColourMixing, 0, 1);
  Particle(200, 100, 0, 200, 1);
  Particle(204, 100, kColourMixing, 0, 1);
  Step(30);
  const PhysicsParticleColour* c = World()->particles.GetColourBuffer();
  EXPECT_NEAR(c[0].r, 100, 10);
  EXPECT_NEAR(c[1].r, 100, 10);
  EXPECT_EQ(c[0].r + c[1].r, 200);  // nothing made or lost
  EXPECT_EQ(c[2].r, 200);
  EXPECT_EQ(c[3].r, 0);
}

}  // namespace
}  // namespace phystest
