// Types, systems, emitter slots and the per-step update without rooms.
#include <cmath>
#include <functional>
#include <set>

#include "runtime/clock/game_clock.h"
#include "tests/particles/particle_fixture.h"
#include "tests/support/meter_refusal.h"

namespace parttest {
namespace {

TEST_F(ParticleTest, NewTypesTakeFreedSlotsAndSettersIgnoreBadIds) {
  const int32_t a = ParticleType_Create();
  const CParticleType* t = ParticleType_Get(a);
  EXPECT_EQ(t->sprite, -1);
  EXPECT_EQ(t->shape, 0);
  EXPECT_EQ(t->life_min, 100);
  EXPECT_EQ(t->color1, 0xFFFFFF);
  EXPECT_FLOAT_EQ(t->grav_dir, 270);
  ParticleType_SetAlpha2(a, 1, 0);
  EXPECT_FLOAT_EQ(t->alpha2, 0.5f);
  for (int i = 0; i < 4; ++i) ParticleType_Create();
  ParticleType_Destroy(3);
  EXPECT_FALSE(ParticleType_Exists(3));
  EXPECT_EQ(ParticleType_Create(), 3);
  EXPECT_EQ(ParticleType_Count(), 5);
  ParticleType_SetLife(99, 1, 1);  // past the table: nothing
  ParticleType_SetLife(-1, 1, 1);
  int32_t last = 0, length = 0;
  EXPECT_EQ(ParticleType_CountLive(&last, &length), 5);
  EXPECT_EQ(last, 4);
}

TEST_F(ParticleTest, GravityAcceleratesARestingParticleAndAlphaFollowsLife) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetGravity(t, 0.5f, 270);
  ParticleType_SetLife(t, 10, 10);
  ParticleType_SetAlpha2(t, 1, 0);
  const int32_t s = ParticleSystem_Create(-1, true);
  ParticleSystem_CreateParticlesDefault(s, 5, 5, t, 1);
  for (int step = 1; step <= 5; ++step) {
    const float yBefore = P(s, 0).y;
    ParticleSystem_Update(s);
    EXPECT_FLOAT_EQ(P(s, 0).speed, 0.5f * float(step));
    EXPECT_FLOAT_EQ(P(s, 0).direction, 270);
    EXPECT_NEAR(P(s, 0).y - yBefore, 0.5f * float(step), 1e-4);
  }
  EXPECT_FLOAT_EQ(P(s, 0).alpha, 0.5f);  // half its life
  for (int step = 6; step <= 9; ++step) ParticleSystem_Update(s);
  EXPECT_NEAR(P(s, 0).alpha, 0.1f, 1e-6);
  ParticleSystem_Update(s);
  EXPECT_EQ(ParticleSystem_CountParticles(s), 0);
}

TEST_F(ParticleTest, ShortLivesDieInTheFirstUpdateWithTheirDeathSpawn) {
  const int32_t child = ParticleType_Create();
  for (int32_t life : {0, 1}) {
    const int32_t parent = ParticleType_Create();
    ParticleType_SetLife(parent, life, life);
    ParticleType_SetDeath(parent, 2, child);
    ParticleType_SetSize(parent, 1, 1, -0.6f, 0);
    const int32_t s = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticlesDefault(s, 0, 0, parent, 1);
    ParticleSystem_Update(s);
    ASSERT_EQ(Count(s, 0), 2) << "life " << life;
    EXPECT_EQ(P(s, 0).type, child);
    EXPECT_EQ(P(s, 1).type, child);
  }
  // Sizes shrinking through 0 stay there.
  const int32_t shrinking = ParticleType_Create();
  ParticleType_SetSize(shrinking, 1, 1, -0.6f, 0);
  const int32_t s = ParticleSystem_Create(-1, true);
  ParticleSystem_CreateParticlesDefault(s, 0, 0, shrinking, 1);
  ParticleSystem_Update(s);
  ParticleSystem_Update(s);
  EXPECT_EQ(P(s, 0).xsize, 0);
  EXPECT_EQ(P(s, 0).ysize, 0);
}

// Two types that spawn each other every step: particles born in a pass age but spawn only from
// the next pass, so each update doubles the population instead of never ending.
TEST_F(ParticleTest, MutuallySpawningTypesDoNotMakeTheAgePassEndless) {
  const int32_t a = ParticleType_Create(), b = ParticleType_Create();
  ParticleType_SetStep(a, 1, b);
  ParticleType_SetStep(b, 1, a);
  const int32_t s = ParticleSystem_Create(-1, true);
  ParticleSystem_CreateParticlesDefault(s, 0, 0, a, 1);
  for (int32_t expected : {2, 4, 8}) {
    ParticleSystem_Update(s);
    EXPECT_EQ(Count(s, 0), expected);
    if (expected == 2) { EXPECT_EQ(P(s, 1).age, 1); }  // born in the first pass, aged in it
  }
}

TEST_F(ParticleTest, ASelfSpawningTypeIsReportedAndSpawnsNothing) {
  const int32_t a = ParticleType_Create();
  ParticleType_SetStep(a, 1, a);
  const int32_t s = ParticleSystem_Create(-1, true);
  ParticleSystem_CreateParticlesDefault(s, 0, 0, a, 3);
  EXPECT_EQ(Reported([&] { ParticleSystem_Update(s); }), "Error: a particle cannot spawn another of the same type");
  EXPECT_EQ(Count(s, 0), 3);
  EXPECT_EQ(P(s, 2).age, 1);  // the whole pass ran before the report
}

TEST_F(ParticleTest, DelayThenIntervalStreamTiming) {
  const int32_t t = ParticleType_Create();
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t e = ParticleEmitter_Create(s);
  ParticleEmitter_SetStream(s, e, t, 1);
  ParticleEmitter_SetDelay(s, e, 30, 30, PARTICLE_UNIT_FRAMES);
  ParticleEmitter_SetInterval(s, e, 10, 10, PARTICLE_UNIT_FRAMES);
  std::vector<int> emissions;
  for (int step = 1; step <= 60; ++step) {
    const int32_t before = ParticleSystem_CountParticles(s);
    ParticleSystem_Update(s);
    if (ParticleSystem_CountParticles(s) > before) emissions.push_back(step);
  }
  EXPECT_EQ(emissions, (std::vector<int>{30, 40, 50, 60}));

  // Seconds count the step's delta time: 0.1 s at 25 ms steps fires on the fourth.
  Clock_SetMeasuredDeltaTime(25000);
  const int32_t e2 = ParticleEmitter_Create(s);
  ParticleEmitter_SetStream(s, e2, t, 1);
  ParticleEmitter_SetInterval(s, e2, 0.1f, 0.1f, PARTICLE_UNIT_SECONDS);
  for (int step = 1; step <= 4; ++step) {
    ParticleSystem_Update(s);
    EXPECT_EQ(Count(s, e2), step < 4 ? 0 : 1) << step;
  }
}

TEST_F(ParticleTest, BurstCountsByNumberRegionAndChance) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetLife(t, 1000, 1000);
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t e = ParticleEmitter_Create(s);
  ParticleEmitter_SetRegion(s, e, 0, 100, 0, 100, 0, 0);
  ParticleEmitter_SetRelative(s, e, true);
  ParticleEmitter_Burst(s, e, t, 10);  // 100 x 100 x 10 x 0.00003
  EXPECT_EQ(Count(s, e), 3);
  // A relative number between -1 and 0 has no whole chance to draw: it emits one.
  ParticleEmitter_SetRegion(s, e, 0, 10, 0, 10, 0, 0);
  ParticleEmitter_Burst(s, e, t, -5);
  EXPECT_EQ(Count(s, e), 4);
  ParticleEmitter_SetRelative(s, e, false);

  struct Case { float number; int bursts; double expected; };
  for (const Case& c : {Case{0.5f, 2000, 0.5}, Case{-3, 3000, 1.0 / 3}, Case{2.25f, 2000, 2.25}}) {
    ParticleSystem_ClearParticles(s);
    for (int i = 0; i < c.bursts; ++i) ParticleEmitter_Burst(s, e, t, c.number);
    EXPECT_NEAR(double(Count(s, e)) / c.bursts, c.expected, 0.05) << c.number;
  }
}

TEST_F(ParticleTest, RegionShapesPlaceParticlesInsideTheirShape) {
  const int32_t t = ParticleType_Create();
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t e = ParticleEmitter_Create(s);
  for (int32_t shape : {1, 2, 3}) {
    ParticleSystem_ClearParticles(s);
    ParticleEmitter_SetRegion(s, e, 0, 100, 0, 50, shape, 0);
    ParticleEmitter_Burst(s, e, t, 200);
    ASSERT_EQ(Count(s, e), 200);
    for (int32_t i = 0; i < 200; ++i) {
      const float u = P(s, i).x / 100 - 0.5f, v = P(s, i).y / 50 - 0.5f;
      if (shape == 1) { EXPECT_LE(u * u + v * v, 0.25f + 1e-5f); }
      if (shape == 2) { EXPECT_LE(std::fabs(u) + std::fabs(v), 0.5f + 1e-5f); }
      if (shape == 3) { EXPECT_NEAR(u, v, 1e-5f); }
    }
  }
}

TEST_F(ParticleTest, FrameDelaysAreWholeStepsAndASpanBelowOneTakesTheLowEnd) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t e = ParticleEmitter_Create(s);
  CParticleEmitter* slot = ParticleEmitter_Get(s, e);
  std::set<double> seen;
  for (int i = 0; i < 200; ++i) {
    ParticleEmitter_SetDelay(s, e, 2, 5, PARTICLE_UNIT_FRAMES);
    seen.insert(slot->delayRemaining);
  }
  EXPECT_EQ(seen, (std::set<double>{2, 3, 4}));
  ParticleEmitter_SetDelay(s, e, 1, 1.5f, PARTICLE_UNIT_FRAMES);
  EXPECT_EQ(slot->delayRemaining, 1);
  ParticleEmitter_SetInterval(s, e, 3, 3, PARTICLE_UNIT_FRAMES);
  EXPECT_EQ(slot->intervalRemaining, 3);
}

// The draws of one particle's birth, in order, replayed from the same seed.
TEST_F(ParticleTest, BirthDrawsTheGeneratorInAFixedOrder) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetSpeed(t, 1, 3, 0, 0);
  ParticleType_SetDirection(t, 0, 360, 0, 0);
  ParticleType_SetOrientation(t, 10, 20, 0, 0, false);
  ParticleType_SetLife(t, 5, 15);
  ParticleType_SetSize(t, 1, 2, 0, 0);
  ParticleType_SetSprite(t, -1, true, false, true);
  ParticleType_SetColourRGB(t, 10, 200, 0, 0, 50, 60);
  const int32_t s = ParticleSystem_Create(-1, true);
  Random_SetSeed(77);
  ParticleSystem_CreateParticlesDefault(s, 0, 0, t, 1);
  const uint32_t after = Random_Next();

  Random_SetSeed(77);
  const double speed = Random_Real(1), direction = Random_Real(1), angle = Random_Real(1), life = Random_Real(1);
  const double red = Random_Real(1), blue = Random_Real(1);  // green's range is empty: no draw
  const double size = Random_Real(1);
  const uint32_t frame = Random_IntBelow(10000), seed = Random_IntBelow(100000);
  const Particle& p = P(s, 0);
  EXPECT_FLOAT_EQ(p.speed, float(1 + 2 * speed));
  EXPECT_FLOAT_EQ(p.direction, float(360 * direction));
  EXPECT_FLOAT_EQ(p.angle, float(10 + 10 * angle));
  EXPECT_EQ(p.lifetime, int32_t(float(5 + 10 * life)));
  EXPECT_EQ(p.colour, (int32_t(float(10 + 190 * red)) & 0xFF) + (int32_t(float(50 + 10 * blue)) & 0xFF) * 65536);
  EXPECT_FLOAT_EQ(p.xsize, float(1 + size));
  EXPECT_EQ(p.startFrame, int32_t(frame));
  EXPECT_EQ(p.seed, int32_t(seed));
  EXPECT_EQ(Random_Next(), after);  // nothing more was drawn
}

TEST_F(ParticleTest, EmitterSlotsLiveOnWhileTheirParticlesDo) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetLife(t, 2, 2);
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t e = ParticleEmitter_Create(s);
  ParticleEmitter_Burst(s, e, t, 3);
  ParticleEmitter_Destroy(s, e);
  EXPECT_FALSE(ParticleEmitter_Exists(s, e));
  EXPECT_EQ(ParticleEmitter_Create(s), 1);  // the destroyed slot still holds particles
  ParticleSystem_Update(s);
  EXPECT_EQ(Count(s, 0), 3);
  ParticleSystem_Update(s);  // they die; the slot frees in the same update
  EXPECT_EQ(ParticleEmitter_Create(s), 0);

  // Particles made into a system whose only slots are disabled take a new slot.
  ParticleEmitter_SetEnabled(s, 0, false);
  ParticleEmitter_SetEnabled(s, 1, false);
  ParticleSystem_CreateParticlesDefault(s, 0, 0, t, 2);
  EXPECT_TRUE(ParticleEmitter_Exists(s, 2));
  EXPECT_EQ(Count(s, 2), 2);
}

TEST_F(ParticleTest, DepthChangesApplyOnceAtTheFlush) {
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t first = ParticleSystem_Get(s)->elementId;
  ParticleSystem_SetDepth(s, 100);
  ParticleSystem_SetDepth(s, 250.7f);
  EXPECT_EQ(ParticleSystem_Get(s)->elementId, first);
  ParticleSystem_FlushDepthQueue();
  const int32_t moved = ParticleSystem_Get(s)->elementId;
  EXPECT_EQ(moved, first + 1);  // one new element
  EXPECT_EQ(Fake().depthOf.at(moved), 250);
  EXPECT_EQ(Fake().depthOf.count(first), 0u);
  ParticleSystem_FlushDepthQueue();
  EXPECT_EQ(ParticleSystem_Get(s)->elementId, moved);

  // part_system_clear keeps an element at depth 0 and moves one at another depth to 0.
  ParticleSystem_Reset(s, true);
  EXPECT_EQ(Fake().depthOf.at(ParticleSystem_Get(s)->elementId), 0);
  const int32_t atZero = ParticleSystem_Get(s)->elementId;
  ParticleSystem_Reset(s, true);
  EXPECT_EQ(ParticleSystem_Get(s)->elementId, atZero);
}

// Systems, the emitter slots of a system and the particles of an emitter: without memory for the
// table's growth a new one is not made (-1, or no particle), and those made before stay as they
// were; with memory the next one is made.
TEST_F(ParticleTest, WithoutMemoryNothingIsMadeAndWhatWasMadeStays) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetLife(t, 1000, 1000);
  const int32_t s = ParticleSystem_Create(-1, true);
  const int32_t e = ParticleEmitter_Create(s);
  ParticleEmitter_SetRegion(s, e, 5, 5, 7, 7, 0, 0);
  struct Case {
    const char* what;
    std::function<bool()> make;
    std::function<int32_t()> made;  // how many there are
    std::function<bool(int32_t)> intact;  // the ith is as it was made
  } cases[] = {
      {"systems", [] { return ParticleSystem_Create(-1, true) >= 0; }, [] { return ParticleSystem_Count(); },
       [](int32_t i) { return ParticleSystem_Exists(i) && ParticleSystem_Get(i)->elementId >= 0; }},
      {"emitter slots", [&] { return ParticleEmitter_Create(s) >= 0; }, [&] { return ParticleSystem_Get(s)->emitterCount; },
       [&](int32_t i) { return ParticleEmitter_Exists(s, i); }},
      {"particles",
       [&] {
         const int32_t before = Count(s, e);
         ParticleEmitter_Burst(s, e, t, 1);
         return Count(s, e) == before + 1;
       },
       [&] { return Count(s, e); }, [&](int32_t i) { return P(s, i).x == 5 && P(s, i).y == 7 && P(s, i).alive; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectATableWithoutMemoryKeepsWhatItHeld(c.make, c.made, c.intact);
  }
}

}  // namespace
}  // namespace parttest
