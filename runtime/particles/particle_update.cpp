// Making particles live: creation at a point and over an emitter's region, the per-step ageing,
// spawning, motion, size, colour and alpha, and the emitters' delay and interval timers.
//
// Every random number comes from the runner's generator in a fixed order (a recorded game
// replays the same particles), so the order of the draws below is part of the behaviour.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "runtime/clock/game_clock.h"
#include "runtime/core/convert.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/memory/memory.h"
#include "runtime/graphics/colour.h"
#include "runtime/language/random.h"
#include "runtime/particles/particles.h"
#include "runtime/particles/particles_hooks.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr float kDegToRad = float(kPi / 180.0);
constexpr float kRadToDeg = float(180.0 / kPi);

// Room for n more particles; returns how many of them the slot table, counted in int32, can
// take (a script's count may reach the end of the range), 0 when there is no memory for the
// table's growth (the particles it holds stay; the new ones are not made).
int32_t Reserve(CParticleEmitter* e, int32_t n) {
  n = int32_t(std::min<int64_t>(n, int64_t(INT32_MAX) - 100 - e->particleCount));
  if (e->particleCount + n < e->particleCapacity) return n;
  const int32_t old = e->particleCapacity;
  if (!MM_GrowArray(e->particles, e->particleCapacity, e->particleCount + n + 100)) return 0;
  for (int32_t i = old; i < e->particleCapacity; ++i) e->particles[i] = nullptr;
  return n;
}

// A triangle wave in [-1, 1]: w in [0, 4) folded at 2, less one.
float Triangle(float w) { return (w > 2 ? 4 - w : w) - 1; }

// Whether a spawn count k spawns, and how many: k < 0 spawns one with chance 1/|k|.
int32_t SpawnCount(int32_t k) {
  if (k < 0) return int32_t(Random_Real(1) * double(-k)) == 0 ? 1 : 0;
  return k;
}

float UnitStep(int32_t unit) {
  if (unit != PARTICLE_UNIT_SECONDS) return 1;
  return float(double(Clock_MeasuredDeltaTime()) * 0.000001);
}
}  // namespace

float Particle_RandomInRange(float a, float b, int32_t distribution) {
  const float span = b - a;
  if (span <= 0) return a;
  if (distribution != 1 && distribution != 2) return float(double(a) + double(span) * Random_Real(1));
  float x;
  for (;;) {
    x = float((Random_Real(1) - 0.5) * 6.0);
    const float p = float(exp(double(-x * x * 0.5f)));
    if (double(p) > Random_Real(1)) break;
  }
  if (distribution == 1)
    x += 3;
  else if (x < 0)
    x += 6;
  return x * 0.16666667f * span + a;
}

namespace {
void UpdateColour(Particle* p, const CParticleType* t) {
  if (p->age > 0 && p->lifetime > 0) {
    const float life = float(p->age) / float(p->lifetime);
    if (t->color_mode == 1) {
      p->colour = int32_t(Colour_Merge(uint32_t(t->color1), uint32_t(t->color2), life < 1 ? life : 1));
    } else if (t->color_mode == 2) {
      float u = 2 * float(p->age) / float(p->lifetime);
      if (u > 2) u = 2;
      p->colour = u < 1 ? int32_t(Colour_Merge(uint32_t(t->color1), uint32_t(t->color2), u))
                        : int32_t(Colour_Merge(uint32_t(t->color2), uint32_t(t->color3), u - 1));
    }
    return;
  }
  switch (t->color_mode) {
    case 0: case 1: case 2: p->colour = t->color1; break;
    case 3: {
      const int32_t r = Real_ClampInt32(Particle_RandomInRange(float(t->color1), float(t->color2), 0)) & 0xFF;
      const int32_t g = Real_ClampInt32(Particle_RandomInRange(float(t->color3), float(t->color4), 0)) & 0xFF;
      const int32_t b = Real_ClampInt32(Particle_RandomInRange(float(t->color5), float(t->color6), 0)) & 0xFF;
      p->colour = r + g * 256 + b * 65536;
      break;
    }
    case 4: {
      const float h = Particle_RandomInRange(float(t->color1), float(t->color2), 0);
      const float s = Particle_RandomInRange(float(t->color3), float(t->color4), 0);
      const float v = Particle_RandomInRange(float(t->color5), float(t->color6), 0);
      p->colour = int32_t(ColourHSV_ToColour(ColourHSV_Make(h, s, v)));
      break;
    }
    case 5: p->colour = int32_t(Colour_Merge(uint32_t(t->color1), uint32_t(t->color2), float(Random_Real(1)))); break;
    default: break;
  }
}
}  // namespace

bool ParticleEmitter_AddParticles(int32_t system, int32_t slot, float x, float y, int32_t type, int32_t n,
                                  bool hasColour, int32_t colour) {
  CParticleSystem* s = ParticleSystem_Get(system);
  CParticleEmitter* e = ParticleEmitter_Get(system, slot);
  if (!s || !e) return true;
  const CParticleType* t = ParticleType_Get(type);
  if (n <= 0 || !t) return true;
  n = Reserve(e, n);
  if (n <= 0) return false;
  const int32_t before = e->particleCount;
  for (int32_t k = 0; k < n; ++k) {
    Particle*& record = e->particles[e->particleCount];
    if (!record) record = static_cast<Particle*>(MM_ALLOC(sizeof(Particle), true));
    if (!record) {
      // The records made so far stay in the slot table, free for the next particles.
      e->particleCount = before;
      return false;
    }
    Particle* p = record;
    p->x = p->xprevious = x;
    p->y = p->yprevious = y;
    p->alive = true;
    p->type = type;
    p->speed = Particle_RandomInRange(t->speed_min, t->speed_max, 0);
    p->direction = Particle_RandomInRange(t->dir_min, t->dir_max, 0);
    p->angle = Particle_RandomInRange(t->ang_min, t->ang_max, 0);
    p->lifetime = Real_ClampInt32(Particle_RandomInRange(float(t->life_min), float(t->life_max), 0));
    p->age = 0;
    UpdateColour(p, t);
    p->alpha = t->alpha1;
    const float h = float(Random_Real(1));
    p->xsize = (t->size_xmax - t->size_xmin) * h + t->size_xmin;
    p->ysize = (t->size_ymax - t->size_ymin) * h + t->size_ymin;
    p->startFrame = t->random ? int32_t(Random_IntBelow(10000)) : t->frame;
    p->frame = float(p->startFrame);
    if (s->global_space) p->direction += float(atan2(double(s->matrix[4]), double(s->matrix[0])) * 180.0 / kPi);
    p->seed = int32_t(Random_IntBelow(100000));
    if (hasColour) p->colour = colour;
    ++e->particleCount;
  }
  return true;
}

bool ParticleEmitter_BurstInRegion(int32_t system, int32_t slot, float left, float top, float width, float height,
                                   int32_t shape, int32_t distribution, int32_t type, float number) {
  CParticleSystem* s = ParticleSystem_Get(system);
  CParticleEmitter* e = ParticleEmitter_Get(system, slot);
  if (!s || !e) return true;
  float n = e->relative ? width * height * number * 0.00003f : number;
  if (n < 0) {
    // One particle with chance 1/|n|; above -1 that chance is capped at one (no zero bound).
    const int32_t k = Real_ClampInt32(n);
    if (k != 0 && Random_IntBelow(-k) != 0) return true;
    n = 1;
  }
  int32_t whole = Real_ClampInt32(n);
  const float fraction = n - float(whole);
  if (fraction > 0 && double(fraction) >= Random_Real(1)) ++whole;
  if (whole == 0) return true;
  whole = Reserve(e, whole);
  if (whole <= 0) return false;
  const int32_t before = e->particleCount;
  float ox = left, oy = top, ux = width, uy = 0, vx = 0, vy = height;
  if (s->global_space) {
    const float* m = s->matrix;
    const float px = left + s->xorigin, py = top + s->yorigin;
    ox = px * m[0] + py * m[4] + m[12];
    oy = px * m[1] + py * m[5] + m[13];
    ux = width * m[0], uy = width * m[1];
    vx = height * m[4], vy = height * m[5];
  }
  for (int32_t placed = 0; placed < whole;) {
    float r1 = Particle_RandomInRange(0, 1, distribution);
    float r2 = Particle_RandomInRange(0, 1, distribution);
    if (distribution == 2 && shape != 3) {
      if (Random_Real(1) < 0.5)
        r1 = float(Random_Real(1));
      else
        r2 = float(Random_Real(1));
    }
    if (shape == 1) {
      if ((r1 - 0.5f) * (r1 - 0.5f) + (r2 - 0.5f) * (r2 - 0.5f) > 0.25f) continue;
    } else if (shape == 2) {
      if (fabsf(r1 - 0.5f) + fabsf(r2 - 0.5f) > 0.5f) continue;
    } else if (shape == 3) {
      r2 = r1;
    }
    if (!ParticleEmitter_AddParticles(system, slot, ox + r1 * ux + r2 * vx, oy + r1 * uy + r2 * vy, type, 1, false,
                                      0)) {
      e->particleCount = before;  // the whole burst or none of it
      return false;
    }
    ++placed;
  }
  return true;
}

namespace {
void AgeParticles(int32_t system, int32_t slot, CParticleEmitter* e) {
  // Particles born during this pass (step and death spawns) age in it but spawn nothing until
  // the next pass: types that spawn each other would otherwise keep the pass going for ever.
  const int32_t bornBefore = e->particleCount;
  bool selfSpawn = false;
  for (int32_t i = 0; i < e->particleCount; ++i) {
    Particle* p = e->particles[i];
    ++p->age;
    const CParticleType* t = ParticleType_Get(p->type);
    if (!t || i >= bornBefore) {
      if (p->age >= p->lifetime) p->alive = false;
      continue;
    }
    if (p->age >= p->lifetime) {
      p->alive = false;
      const int32_t count = SpawnCount(t->death_number);
      ParticleEmitter_AddParticles(system, slot, p->x, p->y, t->death_type, count, false, 0);
    } else {
      // A type's own id as its step type matters only when something would be spawned: every
      // new type has step type 0 with number 0, and type 0 must not report itself.
      const int32_t count = SpawnCount(t->step_number);
      if (t->step_type == p->type && count > 0)
        selfSpawn = true;
      else
        ParticleEmitter_AddParticles(system, slot, p->x, p->y, t->step_type, count, false, 0);
    }
  }
  int32_t live = 0;
  for (int32_t i = 0; i < e->particleCount; ++i) {
    if (!e->particles[i]->alive) continue;
    if (i != live) {
      Particle* moved = e->particles[i];
      e->particles[i] = e->particles[live];
      e->particles[live] = moved;
    }
    ++live;
  }
  e->particleCount = live;
  // Reported once the pass is complete, so that the error leaves the slot consistent.
  if (selfSpawn) Error_Report("Error: a particle cannot spawn another of the same type");
}

void MoveParticles(CParticleEmitter* e) {
  for (int32_t i = 0; i < e->particleCount; ++i) {
    Particle* p = e->particles[i];
    const CParticleType* t = ParticleType_Get(p->type);
    if (!t) continue;
    p->xprevious = p->x;
    p->yprevious = p->y;
    p->speed += t->speed_incr;
    if (p->speed < 0) p->speed = 0;
    p->direction += t->dir_incr;
    p->angle += t->ang_incr;
    if (t->grav_amount != 0) {
      const float d = p->direction * kDegToRad, g = t->grav_dir * kDegToRad;
      const float vx = cosf(d) * p->speed + cosf(g) * t->grav_amount;
      const float vy = sinf(d) * -p->speed + sinf(g) * -t->grav_amount;
      if (vx != 0) {
        const float a = atan2f(vy, vx) * kRadToDeg;
        p->direction = a <= 0 ? -a : 360 - a;
      } else if (vy > 0) {
        p->direction = 270;
      } else if (vy < 0) {
        p->direction = 90;
      }  // both 0: the motion cancels out and the direction is kept
      p->direction -= floorf(p->direction / 360) * 360;
      p->speed = sqrtf(vx * vx + vy * vy);
    }
    const float w1 = Triangle(float((p->age + 3 * p->seed) % 24) / 6);
    const float w2 = Triangle(float((p->age + 4 * p->seed) % 20) / 5);
    const float d = (p->direction + w1 * t->dir_wiggle) * kDegToRad;
    const float speed = p->speed + w2 * t->speed_wiggle;
    p->x += cosf(d) * speed;
    p->y -= sinf(d) * speed;
  }
}

void Grow(CParticleEmitter* e) {
  for (int32_t i = 0; i < e->particleCount; ++i) {
    Particle* p = e->particles[i];
    const CParticleType* t = ParticleType_Get(p->type);
    if (!t) continue;
    p->xsize += t->size_xincr;
    if (p->xsize < 0) p->xsize = 0;
    p->ysize += t->size_yincr;
    if (p->ysize < 0) p->ysize = 0;
    UpdateColour(p, t);
    const float u = p->lifetime <= 0 ? 1 : 2 * float(p->age) / float(p->lifetime);
    p->alpha = u < 1 ? (1 - u) * t->alpha1 + u * t->alpha2 : (u - 1) * t->alpha3 + (2 - u) * t->alpha2;
  }
}
}  // namespace

void ParticleSystem_Update(int32_t id) {
  CParticleSystem* s = ParticleSystem_Get(id);
  if (!s) return;
  for (int32_t i = 0; i < s->emitterCount; ++i) {
    CParticleEmitter* e = s->emitters[i];
    if (!e->enabled || (!e->inUse && !e->destroyedWithParticles)) continue;
    AgeParticles(id, i, e);
    MoveParticles(e);
    Grow(e);
    if (e->delayRemaining > 0) {
      e->delayRemaining -= UnitStep(e->delay_unit);
      if (e->delayRemaining <= 0) ParticleEmitter_Burst(id, i, e->type, e->number);
      continue;
    }
    if (e->mode != 1) {
      e->intervalRemaining -= UnitStep(e->interval_unit);
      if (e->intervalRemaining <= 0) {
        ParticleEmitter_Burst(id, i, e->type, e->number);
        ParticleEmitter_RollInterval(e);
      }
    }
    if (e->particleCount == 0) e->destroyedWithParticles = false;
  }
}
