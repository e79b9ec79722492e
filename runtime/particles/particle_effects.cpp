// The twelve ready-made effects in three sizes. They run on two shared persistent systems (one
// below the instances, one above), one system per layer for the layer and depth variants, and
// 35 types of their own that every call sets up again for its kind and size, so particles of
// earlier calls follow the latest settings of their type in everything not fixed at birth.
//
// The effects are tuned for 30 steps per second: at a higher game speed lives are divided and
// speeds and increases multiplied by the speed factor f.
#include <cmath>

#include "runtime/clock/game_clock.h"
#include "runtime/core/convert.h"
#include "runtime/core/memory/memory.h"
#include "runtime/language/random.h"
#include "runtime/particles/particles.h"
#include "runtime/particles/particles_hooks.h"
#include "runtime/particles/particles_internal.h"

namespace {
// Callers pass these numbers, and KindType computes with them: ring to cloud must stay consecutive
// and in this order.
enum Kind {
  kExplosion = 0, kRing, kEllipse, kFirework, kSmoke, kSmokeUp, kStar, kSpark, kFlare, kCloud, kRain, kSnow,
};

// Ids of the shared systems, -1 while there are none.
int32_t g_below = -1, g_above = -1;
bool g_typesMade = false;
// The types in creation order: explosion fire/smoke per size, then three per kind from ring
// to cloud, then rain and snow.
int32_t g_effectTypes[35];

// Indices 0 to 5: small fire is 0, small smoke 1, large smoke 5.
int32_t ExplosionType(int size, bool smoke) { return g_effectTypes[size * 2 + (smoke ? 1 : 0)]; }
// Ring to cloud take three types each from index 6: a medium star is 6 + (6 - 1) * 3 + 1 = 22 and
// a large cloud is 32. Rain and snow have one type for all sizes. Explosions go through
// ExplosionType instead.
int32_t KindType(int kind, int size) {
  if (kind == kRain) return g_effectTypes[33];
  if (kind == kSnow) return g_effectTypes[34];
  return g_effectTypes[6 + (kind - kRing) * 3 + size];
}

// The speed factor of the effect being made. Effect_Create sets it before any use of L, F or
// SetLife.
float g_f = 1;
// A smaller factor means more steps for the same time: a life of 15 at factor 0.5 becomes 30
// steps.
int32_t L(double v) { return Real_ClampInt32(std::nearbyint(v / double(g_f))); }
float F(float v) { return v * g_f; }

void SetLife(int32_t t, double lo, double hi) { ParticleType_SetLife(t, L(lo), L(hi)); }

// Puffs are scattered in a square around the point. Medium makes 11 of them, each offset by -15 to
// 14 on both axes.
void Smoke(int32_t system, int32_t t, float x, float y, int size, int32_t colour) {
  static const int32_t counts[3] = {6, 11, 16}, halves[3] = {5, 15, 30};
  const int32_t h = halves[size];
  for (int32_t i = 0; i < counts[size]; ++i) {
    // Drawn in two statements to fix their order; as arguments of one call C++ would leave it
    // open, and the same random seed could give other positions.
    const float r1 = float(Random_IntBelow(2 * h));
    const float r2 = float(Random_IntBelow(2 * h));
    ParticleSystem_CreateParticles(system, x - float(h) + r2, y - float(h) + r1, t, colour, 1);
  }
}

// Starts particles above the top edge, at y from -30 to -10, along 1.2 times the room's width. In
// a room 1000 wide x runs from 0 to 1200, less xShift. Without a room size nothing is made.
void Weather(int32_t system, int32_t t, int32_t count, float xShift, int32_t colour) {
  int32_t w = 0, h = 0;
  if (!Particle_Hooks().roomSize || !Particle_Hooks().roomSize(&w, &h)) return;
  for (int32_t i = 0; i < count; ++i) {
    const float x = float(w) * float(Random_Real(1) * 1.2) - xShift;
    const float y = float(Random_Real(20)) - 30;
    ParticleSystem_CreateParticles(system, x, y, t, colour, 1);
  }
}

// -1 stands for no known room, which rain and snow test before they touch their type.
int32_t RoomHeight() {
  int32_t w = 0, h = 0;
  return Particle_Hooks().roomSize && Particle_Hooks().roomSize(&w, &h) ? h : -1;
}
}  // namespace

// The types themselves are not destroyed here; the next Effect_InitSystems makes a new set.
void Effect_ForgetTypes() { g_typesMade = false; }
// Needed when the system table is emptied, since a stale id could later match an unrelated system.
void Effect_ForgetSystems() { g_below = g_above = -1; }
int32_t Effect_SharedSystem(bool above) { return above ? g_above : g_below; }

float Effect_SpeedFactor() {
  const double s = double(int32_t(Timing_GameSpeed()));
  const double fps = Clock_Fps();
  // At speed 60 and 60 frames per second the ratio is 1 and the factor 30 / 60 = 0.5. If only 40
  // frames are reached the ratio is 1.5, and the real rate gives 30 / 40 = 0.75. At 30 or below in
  // either value the effects run untouched, which also rules out a division by zero.
  if (s > 30 && fps > 30) return float(s / fps < 1.2 ? 30 / s : 30 / fps);
  return 1;
}

// Each system and the set of types are checked separately, so whatever has gone since the last
// call is made again and the rest is kept.
void Effect_InitSystems() {
  MemoryMeterGrant grant;  // the effects' own two systems and their types, made once
  const bool layered = Particle_Layered();
  if (!ParticleSystem_Exists(g_below)) {
    g_below = ParticleSystem_Create(-1, true);
    ParticleSystem_SetDepth(g_below, layered ? 50 : 100000);
  }
  if (!ParticleSystem_Exists(g_above)) {
    g_above = ParticleSystem_Create(-1, true);
    ParticleSystem_SetDepth(g_above, layered ? -15000 : -100000);
  }
  if (!g_typesMade) {
    // Creation order fixes the layout that ExplosionType and KindType index.
    for (int32_t& t : g_effectTypes) t = ParticleType_Create();
    g_typesMade = true;
  }
}

// Sets the type up first and creates the particles last, because values fixed at birth are read
// from the type at that moment. An unknown kind makes nothing, though the shared systems and types
// are still ensured.
void Effect_Create(int32_t system, int32_t kind, float x, float y, int32_t sizeArg, int32_t colour) {
  Effect_InitSystems();
  // 0 is small and 2 is large; every other value, negative ones included, counts as medium.
  const int size = sizeArg == 0 ? 0 : sizeArg == 2 ? 2 : 1;
  g_f = Effect_SpeedFactor();
  switch (kind) {
    case kExplosion: {
      static const float sizes[3] = {0.1f, 0.3f, 0.4f}, fireGrow[3] = {0.05f, 0.1f, 0.2f},
                         speeds[3] = {2, 4, 7}, slow[3] = {-0.1f, -0.18f, -0.2f}, smokeGrow[3] = {0.1f, 0.2f, 0.4f};
      static const double lifeLo[3] = {10, 12, 15}, lifeHi[3] = {15, 17, 20};
      const int32_t fire = ExplosionType(size, false), smoke = ExplosionType(size, true);
      ParticleType_SetShape(fire, 10);
      ParticleType_SetSize(fire, sizes[size], sizes[size], F(fireGrow[size]), 0);
      ParticleType_SetOrientation(fire, 0, 360, 0, 0, false);
      ParticleType_SetDirection(fire, 0, 360, 0, 0);
      // A large explosion at factor 0.5 starts at 3.5 instead of 7 and changes by -0.1 instead of
      // -0.2 a step, while its life in steps doubles.
      ParticleType_SetSpeed(fire, F(speeds[size]), F(speeds[size]), F(slow[size]), 0);
      ParticleType_SetAlpha2(fire, 0.6f, 0);
      SetLife(fire, lifeLo[size], lifeHi[size]);
      ParticleType_SetShape(smoke, 10);
      ParticleType_SetSize(smoke, sizes[size], sizes[size], F(smokeGrow[size]), 0);
      ParticleType_SetOrientation(smoke, 0, 360, 0, 0, false);
      ParticleType_SetAlpha2(smoke, 0.8f, 0);
      // Smoke always lives for the longest fire life, so it does not vanish before the fire does.
      SetLife(smoke, lifeHi[size], lifeHi[size]);
      ParticleSystem_CreateParticles(system, x, y, fire, colour, 20);
      // One smoke particle with colour 0, black, whatever colour the caller gave for the fire.
      ParticleSystem_CreateParticles(system, x, y, smoke, 0, 1);
      break;
    }
    case kRing:
    case kEllipse: {
      static const float ringGrow[3] = {0.15f, 0.25f, 0.4f}, ellipseGrow[3] = {0.2f, 0.35f, 0.6f};
      static const double lifeLo[3] = {10, 13, 18}, lifeHi[3] = {12, 15, 20};
      const int32_t t = KindType(kind, size);
      ParticleType_SetShape(t, 6);
      ParticleType_SetAlpha2(t, 1, 0);
      ParticleType_SetSize(t, 0, 0, F(kind == kRing ? ringGrow[size] : ellipseGrow[size]), 0);
      // Half height flattens the ring shape into an ellipse. Each kind has its own types, so this
      // scale does not reach the rings.
      if (kind == kEllipse) ParticleType_SetScale(t, 1, 0.5f);
      SetLife(t, lifeLo[size], lifeHi[size]);
      ParticleSystem_CreateParticles(system, x, y, t, colour, 1);
      break;
    }
    case kFirework: {
      static const float top[3] = {3, 6, 8}, gravity[3] = {0.1f, 0.15f, 0.17f};
      static const double lifeLo[3] = {15, 20, 30}, lifeHi[3] = {25, 30, 40};
      static const int32_t counts[3] = {75, 150, 250};
      // Every size uses the medium type, so a firework of another size also changes the gravity of
      // the particles still in flight.
      const int32_t t = KindType(kFirework, 1);
      ParticleType_SetShape(t, 8);
      ParticleType_SetSize(t, 0.1f, 0.2f, 0, 0);
      ParticleType_SetSpeed(t, F(0.5f), F(top[size]), 0, 0);
      ParticleType_SetDirection(t, 0, 360, 0, 0);
      ParticleType_SetAlpha2(t, 1, 0.4f);
      SetLife(t, lifeLo[size], lifeHi[size]);
      // Direction 270 is straight down.
      ParticleType_SetGravity(t, F(gravity[size]), 270);
      ParticleSystem_CreateParticles(system, x, y, t, colour, counts[size]);
      break;
    }
    case kSmoke:
    case kSmokeUp: {
      static const float lo[3] = {0.2f, 0.4f, 0.4f}, hi[3] = {0.4f, 0.7f, 1.0f};
      static const float speedLo[3] = {3, 5, 6}, speedHi[3] = {4, 6, 7};
      static const double life[3] = {25, 30, 50};
      const int32_t t = KindType(kind, size);
      ParticleType_SetShape(t, 10);
      ParticleType_SetSize(t, lo[size], hi[size], F(-0.01f), 0);
      ParticleType_SetAlpha2(t, 0.4f, 0);
      SetLife(t, life[size], life[size]);
      // Both smoke kinds share their look; only the rising one gets a speed, straight up at 90
      // degrees. Their types are separate, so plain smoke does not pick that speed up.
      if (kind == kSmokeUp) {
        ParticleType_SetSpeed(t, F(speedLo[size]), F(speedHi[size]), 0, 0);
        ParticleType_SetDirection(t, 90, 90, 0, 0);
      }
      Smoke(system, t, x, y, size, colour);
      break;
    }
    case kStar:
    case kSpark:
    case kFlare: {
      static const float sizes[3] = {0.4f, 0.75f, 1.2f}, shrink[3] = {-0.02f, -0.03f, -0.04f};
      static const double life[3] = {20, 25, 30};
      const int32_t t = KindType(kind, size);
      // Indices into the shape list: 4 is the star, 9 the spark and 8 the flare.
      ParticleType_SetShape(t, kind == kStar ? 4 : kind == kSpark ? 9 : 8);
      ParticleType_SetSize(t, sizes[size], sizes[size], F(shrink[size]), 0);
      ParticleType_SetOrientation(t, 0, 360, 0, 0, false);
      SetLife(t, life[size], life[size]);
      ParticleSystem_CreateParticles(system, x, y, t, colour, 1);
      break;
    }
    case kCloud: {
      static const float sizes[3] = {2, 4, 8};
      const int32_t t = KindType(kCloud, size);
      ParticleType_SetShape(t, 11);
      ParticleType_SetSize(t, sizes[size], sizes[size], 0, 0);
      ParticleType_SetScale(t, 1, 0.5f);
      // Three alpha values make the cloud fade in to 0.3 and out again instead of appearing at
      // once.
      ParticleType_SetAlpha3(t, 0, 0.3f, 0);
      SetLife(t, 100, 100);
      ParticleSystem_CreateParticles(system, x, y, t, colour, 1);
      break;
    }
    case kRain: {
      const int32_t height = RoomHeight();
      if (height < 0) break;
      static const int32_t counts[3] = {2, 5, 9};
      const int32_t t = KindType(kRain, size);
      ParticleType_SetShape(t, 3);
      ParticleType_SetSize(t, 0.2f, 0.3f, 0, 0);
      // The last argument turns the angle relative to the direction, so the line shape lies along
      // the fall.
      ParticleType_SetOrientation(t, 0, 0, 0, 0, true);
      ParticleType_SetSpeed(t, F(7), F(7), 0, 0);
      ParticleType_SetDirection(t, 260, 260, 0, 0);
      ParticleType_SetAlpha1(t, 0.4f);
      // Life grows with the room: height 1000 gives 200 steps at speed 7, a path of 1400, enough
      // to cross it. The speed factor cancels out, since it divides the life and multiplies the
      // speed.
      SetLife(t, height * 0.2, height * 0.2);
      Weather(system, t, counts[size], 0, colour);
      break;
    }
    case kSnow: {
      const int32_t height = RoomHeight();
      if (height < 0) break;
      static const int32_t counts[3] = {1, 3, 7};
      const int32_t t = KindType(kSnow, size);
      ParticleType_SetShape(t, 13);
      ParticleType_SetSize(t, 0.1f, 0.25f, 0, 0);
      ParticleType_SetAlpha1(t, 0.6f);
      ParticleType_SetOrientation(t, 0, 360, 0, 0, false);
      ParticleType_SetSpeed(t, F(2.5f), F(3), 0, 0);
      ParticleType_SetDirection(t, 240, 300, 0, 20);
      // Half the height in steps at a speed of at least 2.5 gives a path of at least 1.25 room
      // heights, which allows for flakes that fall at a slant.
      SetLife(t, height * 0.5, height * 0.5);
      // The shift of 60 starts some flakes left of the room, as they may drift to either side.
      Weather(system, t, counts[size], 60, colour);
      break;
    }
    default:
      break;
  }
}

void Effect_CreateShared(bool above, int32_t kind, float x, float y, int32_t size, int32_t colour) {
  // The id is passed by value below, so the systems must exist before that call; the
  // Effect_InitSystems inside Effect_Create would come too late for it.
  if ((above ? g_above : g_below) == -1) Effect_InitSystems();
  Effect_Create(above ? g_above : g_below, kind, x, y, size, colour);
}

// The hook supplies the place where the layer keeps its effect system's id. Without the hook or
// the layer nothing happens.
void Effect_CreateOnLayer(bool byDepth, int32_t value, int32_t kind, float x, float y, int32_t size, int32_t colour) {
  if (!Particle_Hooks().layerEffectSystem) return;
  int32_t layerId = -1;
  int32_t* slot = Particle_Hooks().layerEffectSystem(byDepth, value, &layerId);
  if (!slot) return;
  // The new id is written back through the pointer, so later effects on the layer share the
  // system. It is not persistent and goes at room end.
  if (!ParticleSystem_Exists(*slot)) *slot = ParticleSystem_Create(layerId, false);
  Effect_Create(*slot, kind, x, y, size, colour);
}

// Only the two shared systems are emptied; those made for layers keep their particles. An id of -1
// is ignored.
void Effect_Clear() {
  ParticleSystem_ClearParticles(g_below);
  ParticleSystem_ClearParticles(g_above);
}
