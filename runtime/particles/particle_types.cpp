// The particle type table and its setters. No setter checks its values: the update and the
// drawing say what odd ones do.
#include <cstring>

#include "runtime/core/memory/memory.h"
#include "runtime/particles/particles.h"
#include "runtime/particles/particles_internal.h"

namespace {
// Keeps particle types in a table of pointers indexed by id, and holds the values that the update
// and drawing read. Creation fills the lowest empty slot or adds one at the end, and destruction
// empties a slot without moving the others, so ids stay stable. The setters look the type up by id
// and write plain fields. Particles store only the id, so a reused id gives surviving particles of
// the old type the new type's behaviour.
CParticleType** g_types = nullptr;
int32_t g_typeCount = 0;
}  // namespace

CParticleType* ParticleType_Get(int32_t id) {
  return id >= 0 && id < g_typeCount ? g_types[id] : nullptr;
}
bool ParticleType_Exists(int32_t id) { return ParticleType_Get(id) != nullptr; }
int32_t ParticleType_Count() { return g_typeCount; }

int32_t ParticleType_Create() {
  int32_t id = 0;
  while (id < g_typeCount && g_types[id]) ++id;
  // Allocated before the table is touched, so a failure here changes nothing. ParticleType_Clear
  // skips additive and color4 to color6, so a new type's zeros there come from this allocation.
  auto* type = static_cast<CParticleType*>(MM_ALLOC(sizeof(CParticleType), true));
  if (!type) return -1;
  if (id == g_typeCount) {
    auto* grown = static_cast<CParticleType**>(MM_REALLOC(g_types, sizeof(CParticleType*) * size_t(g_typeCount + 1)));
    if (!grown) {
      MM_FREE(type);
      return -1;
    }
    // Replaced only after success: a failed growth keeps the old table and its types.
    g_types = grown;
    g_types[g_typeCount++] = nullptr;
  }
  g_types[id] = type;
  // Must follow the store above, because ParticleType_Clear finds the record through the table.
  ParticleType_Clear(id);
  return id;
}

void ParticleType_Clear(int32_t id) {
  CParticleType* t = ParticleType_Get(id);
  if (!t) return;
  t->sprite = -1;
  t->frame = 0;
  t->animate = true;
  t->stretch = t->random = false;
  t->shape = 0;
  t->size_xmin = t->size_xmax = t->size_ymin = t->size_ymax = 1;
  t->size_xincr = t->size_yincr = t->size_xwiggle = t->size_ywiggle = 0;
  t->xscale = t->yscale = 1;
  t->life_min = t->life_max = 100;
  // The numbers of 0 turn spawning off; the type ids of 0 alone would name a real type.
  t->death_type = t->death_number = t->step_type = t->step_number = 0;
  t->speed_min = t->speed_max = t->speed_incr = t->speed_wiggle = 0;
  t->dir_min = t->dir_max = t->dir_incr = t->dir_wiggle = 0;
  t->grav_amount = 0;
  t->grav_dir = 270;
  t->ang_min = t->ang_max = t->ang_incr = t->ang_wiggle = 0;
  t->ang_relative = false;
  t->color_mode = 0;
  t->color1 = t->color2 = t->color3 = 0xFFFFFF;
  t->alpha1 = t->alpha2 = t->alpha3 = 1;
}

void ParticleType_Destroy(int32_t id) {
  CParticleType* t = ParticleType_Get(id);
  if (!t) return;
  ParticleType_Clear(id);
  MM_FREE(t);
  g_types[id] = nullptr;
}

void ParticleType_DestroyAll() {
  for (int32_t i = 0; i < g_typeCount; ++i) MM_FREE(g_types[i]);
  MM_FREE(g_types);
  g_types = nullptr;
  g_typeCount = 0;
  Effect_ForgetTypes();
}

int32_t ParticleType_CountLive(int32_t* lastIndex, int32_t* tableLength) {
  return Particle_CountLiveSlots(reinterpret_cast<void* const*>(g_types), g_typeCount, lastIndex, tableLength);
}

// For a table of A, null, B this returns 2, with last index 2 and length 3; with no live slot the
// last index is -1. Either output pointer may be null.
int32_t Particle_CountLiveSlots(void* const* table, int32_t length, int32_t* lastIndex, int32_t* tableLength) {
  int32_t n = 0, last = -1;
  for (int32_t i = 0; i < length; ++i)
    if (table[i]) ++n, last = i;
  if (lastIndex) *lastIndex = last;
  if (tableLength) *tableLength = length;
  return n;
}

// Declares t and may return from the enclosing function, so it fits only void functions with a
// parameter named id.
#define WITH_TYPE               \
  CParticleType* t = ParticleType_Get(id); \
  if (!t) return

void ParticleType_SetShape(int32_t id, int32_t shape) {
  WITH_TYPE;
  t->shape = shape;
  // The shape is drawn only while sprite is -1.
  t->sprite = -1;
}
void ParticleType_SetSprite(int32_t id, int32_t sprite, bool animate, bool stretch, bool random) {
  WITH_TYPE;
  t->sprite = sprite, t->animate = animate, t->stretch = stretch, t->random = random;
}
void ParticleType_SetSubimage(int32_t id, int32_t frame) {
  WITH_TYPE;
  t->frame = frame;
}
// Both axes share one random fraction at birth, so equal ranges give equal sizes: 1 to 3 at
// fraction 0.25 gives 1.5 on each.
void ParticleType_SetSize(int32_t id, float min, float max, float incr, float wiggle) {
  ParticleType_SetSizeX(id, min, max, incr, wiggle);
  ParticleType_SetSizeY(id, min, max, incr, wiggle);
}
void ParticleType_SetSizeX(int32_t id, float min, float max, float incr, float wiggle) {
  WITH_TYPE;
  t->size_xmin = min, t->size_xmax = max, t->size_xincr = incr, t->size_xwiggle = wiggle;
}
void ParticleType_SetSizeY(int32_t id, float min, float max, float incr, float wiggle) {
  WITH_TYPE;
  t->size_ymin = min, t->size_ymax = max, t->size_yincr = incr, t->size_ywiggle = wiggle;
}
void ParticleType_SetScale(int32_t id, float xscale, float yscale) {
  WITH_TYPE;
  t->xscale = xscale, t->yscale = yscale;
}
// Drawn once at birth, so living particles keep their lifetime. A max not above min gives min and
// draws no random number.
void ParticleType_SetLife(int32_t id, int32_t min, int32_t max) {
  WITH_TYPE;
  t->life_min = min, t->life_max = max;
}
// A number of -4 spawns one particle with chance 1/4 each step. A type naming itself here spawns
// nothing and raises an error once the count is positive.
void ParticleType_SetStep(int32_t id, int32_t number, int32_t type) {
  WITH_TYPE;
  t->step_number = number, t->step_type = type;
}
void ParticleType_SetDeath(int32_t id, int32_t number, int32_t type) {
  WITH_TYPE;
  t->death_number = number, t->death_type = type;
}
void ParticleType_SetSpeed(int32_t id, float min, float max, float incr, float wiggle) {
  WITH_TYPE;
  t->speed_min = min, t->speed_max = max, t->speed_incr = incr, t->speed_wiggle = wiggle;
}
void ParticleType_SetDirection(int32_t id, float min, float max, float incr, float wiggle) {
  WITH_TYPE;
  t->dir_min = min, t->dir_max = max, t->dir_incr = incr, t->dir_wiggle = wiggle;
}
void ParticleType_SetOrientation(int32_t id, float min, float max, float incr, float wiggle, bool relative) {
  WITH_TYPE;
  t->ang_min = min, t->ang_max = max, t->ang_incr = incr, t->ang_wiggle = wiggle, t->ang_relative = relative;
}
// The pull is added to the velocity each step, then speed and direction are rebuilt: speed 3 at
// direction 0 with amount 4 at 270 becomes speed 5 at about 307 degrees.
void ParticleType_SetGravity(int32_t id, float amount, float direction) {
  WITH_TYPE;
  t->grav_amount = amount, t->grav_dir = direction;
}
// Mode 0 is applied at birth only, so living particles keep their colour.
void ParticleType_SetColour1(int32_t id, int32_t c) {
  WITH_TYPE;
  t->color_mode = 0, t->color1 = c;
}
void ParticleType_SetColour2(int32_t id, int32_t c1, int32_t c2) {
  WITH_TYPE;
  t->color_mode = 1, t->color1 = c1, t->color2 = c2;
}
// Each half of the life blends one pair: at age 75 of 100 the colour is halfway from c2 to c3.
void ParticleType_SetColour3(int32_t id, int32_t c1, int32_t c2, int32_t c3) {
  WITH_TYPE;
  t->color_mode = 2, t->color1 = c1, t->color2 = c2, t->color3 = c3;
}
void ParticleType_SetColourRGB(int32_t id, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                               int32_t bmax) {
  WITH_TYPE;
  t->color_mode = 3;
  // The colour fields hold channel bounds here, not packed colours. Each channel is drawn
  // separately at birth and cut to its low 8 bits, so 256 becomes 0.
  t->color1 = rmin, t->color2 = rmax, t->color3 = gmin, t->color4 = gmax, t->color5 = bmin, t->color6 = bmax;
}
void ParticleType_SetColourHSV(int32_t id, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                               int32_t vmax) {
  WITH_TYPE;
  t->color_mode = 4;
  t->color1 = hmin, t->color2 = hmax, t->color3 = smin, t->color4 = smax, t->color5 = vmin, t->color6 = vmax;
}
void ParticleType_SetColourMix(int32_t id, int32_t c1, int32_t c2) {
  WITH_TYPE;
  // One random blend is picked at birth and then kept, unlike mode 1, which moves with age.
  t->color_mode = 5, t->color1 = c1, t->color2 = c2;
}
void ParticleType_SetAlpha1(int32_t id, float a) {
  WITH_TYPE;
  t->alpha1 = t->alpha2 = t->alpha3 = a;
}
void ParticleType_SetAlpha2(int32_t id, float a, float b) {
  WITH_TYPE;
  // The midpoint makes the two half-life segments one straight fade: from 1 to 0, age 25 of 100
  // gives 0.75.
  t->alpha1 = a, t->alpha2 = (a + b) * 0.5f, t->alpha3 = b;
}
void ParticleType_SetAlpha3(int32_t id, float a, float b, float c) {
  WITH_TYPE;
  t->alpha1 = a, t->alpha2 = b, t->alpha3 = c;
}
void ParticleType_SetBlend(int32_t id, bool additive) {
  WITH_TYPE;
  t->additive = additive;
}
