// The particle system table, emitter slots, the binding of systems to layer elements, the depth
// queue and what room changes do to systems.
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/convert.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/data/general_info.h"
#include "runtime/language/random.h"
#include "runtime/particles/particles.h"
#include "runtime/particles/particles_hooks.h"
#include "runtime/particles/particles_internal.h"

namespace {
// Indexed by system id, with null for a free id. Each system is its own block, so growing the
// table moves the pointers but not the systems.
CParticleSystem** g_systems = nullptr;
int32_t g_systemCount = 0;
// Emitters in use over all systems. Destroyed slots that still hold particles are not counted.
int32_t g_liveEmitters = 0;

// Systems whose depth changed, each at most once.
int32_t* g_depthQueue = nullptr;
int32_t g_depthQueued = 0, g_depthCapacity = 0;

// Layer names saved at room end for persistent systems, by system id.
char** g_savedNames = nullptr;
int32_t g_savedNameCount = 0;

// The table at n names, new ones empty; false, with the table as it was, without memory for
// its growth. A smaller table keeps its block.
bool ResizeSavedNames(int32_t n) {
  if (n > g_savedNameCount) {
    if (!MM_ResizeArray(g_savedNames, uint64_t(n))) return false;
    for (int32_t i = g_savedNameCount; i < n; ++i) g_savedNames[i] = nullptr;
  }
  // Dropped entries are not set to null. That is enough because a later growth starts clearing at
  // g_savedNameCount and so covers them again.
  for (int32_t i = n; i < g_savedNameCount; ++i) MM_FREE(g_savedNames[i]);
  if (n == 0) {
    MM_FREE(g_savedNames);
    g_savedNames = nullptr;
  }
  g_savedNameCount = n;
  return true;
}

// Leaves inUse and the particles alone, so clearing an emitter does not remove what it has already
// emitted. Dropping destroyedWithParticles is part of taking a slot over for a new emitter.
void ClearEmitterSettings(CParticleEmitter* e) {
  e->destroyedWithParticles = false;
  e->name = nullptr;
  e->enabled = true;
  e->mode = -1;
  e->number = 0;
  e->relative = false;
  e->delay_min = e->delay_max = e->delayRemaining = 0;
  e->delay_unit = PARTICLE_UNIT_FRAMES;
  e->interval_min = e->interval_max = e->intervalRemaining = 0;
  e->interval_unit = PARTICLE_UNIT_FRAMES;
  e->xmin = e->xmax = e->ymin = e->ymax = 0;
  e->distribution = 0;
  e->shape = 0;
  e->type = 0;
}

// The element, the room-end setting and the emitter slots are left out, since a system keeps its
// place and its persistence through a reset.
void ResetFields(CParticleSystem* s) {
  s->asset = -1;
  s->oldtonew = true;
  s->depth = 0;
  s->xorigin = s->yorigin = 0;
  s->automaticUpdate = s->automaticDraw = true;
  s->colour = 0xFFFFFF;
  s->alpha = 1;
  s->angle = 0;
  s->global_space = false;
  memset(s->matrix, 0, sizeof s->matrix);
  s->matrix[0] = s->matrix[5] = s->matrix[10] = s->matrix[15] = 1;
}

int32_t AddElementAtDepth(int32_t system, int32_t depth) {
  auto f = Particle_Hooks().addElementAtDepth;
  return f ? f(system, depth) : -1;
}

// Afterwards the system counts as unplaced even if there was no hook to call, so a second call
// does nothing.
void DeleteElement(CParticleSystem* s) {
  if (s->elementId != -1 && Particle_Hooks().deleteElement) Particle_Hooks().deleteElement(s->elementId);
  s->elementId = -1;
}

// Ids are reused, so an entry left behind would move the next system that gets this id. An id is
// queued at most once, so the first match ends the search.
void Unqueue(int32_t id) {
  for (int32_t i = 0; i < g_depthQueued; ++i)
    if (g_depthQueue[i] == id) {
      memmove(g_depthQueue + i, g_depthQueue + i + 1, sizeof(int32_t) * size_t(g_depthQueued - i - 1));
      --g_depthQueued;
      return;
    }
}
}  // namespace

bool Particle_Layered() { return GeneralInfo_Get().newerBehaviour; }

// Every id from outside is checked here: negative, too large and freed ids all give null.
CParticleSystem* ParticleSystem_Get(int32_t id) {
  return id >= 0 && id < g_systemCount ? g_systems[id] : nullptr;
}
bool ParticleSystem_Exists(int32_t id) { return ParticleSystem_Get(id) != nullptr; }
int32_t ParticleSystem_Count() { return g_systemCount; }

int32_t ParticleSystem_CountLive(int32_t* lastIndex, int32_t* tableLength) {
  return Particle_CountLiveSlots(reinterpret_cast<void* const*>(g_systems), g_systemCount, lastIndex, tableLength);
}

// Takes the lowest free id: with 0 and 2 alive the new system is 1. It returns -1 without memory.
int32_t ParticleSystem_Alloc(int32_t layerId, bool persistent, int32_t elementId) {
  int32_t id = 0;
  while (id < g_systemCount && g_systems[id]) ++id;
  if (id == g_systemCount) {
    if (!MM_ResizeArray(g_systems, uint64_t(g_systemCount) + 1)) return -1;
    // The count grows with an empty entry before the system is allocated, so the table is
    // consistent if that allocation fails.
    g_systems[g_systemCount++] = nullptr;
  }
  auto* s = static_cast<CParticleSystem*>(MM_ALLOC(sizeof(CParticleSystem), true));
  if (!s) return -1;  // the slot stays empty, for the next system
  g_systems[id] = s;
  s->elementId = -1;
  ResetFields(s);
  // The element is only recorded; placing it is left to the caller. ParticleSystem_Create passes
  // -1 and binds its element afterwards.
  s->elementId = elementId;
  s->destroyAtRoomEnd = !persistent;
  // A system made for an existing layer element takes that layer's depth; otherwise it stays at
  // the 0 of ResetFields.
  if (layerId != -1 && elementId != -1) {
    ParticleElementPlace place;
    if (Particle_Hooks().findElement && Particle_Hooks().findElement(elementId, &place))
      s->depth = float(place.layerDepth);
  }
  return id;
}

int32_t ParticleSystem_Create(int32_t layerId, bool persistent) {
  if (!Particle_Layered() || !Particle_Hooks().addElement) return -1;
  // The slot is taken first so that the element can be bound to its id; a failed placement
  // gives the slot back.
  const int32_t id = ParticleSystem_Alloc(-1, persistent, -1);
  if (id < 0) return -1;
  int32_t layerDepth = 0;
  const int32_t element = Particle_Hooks().addElement(id, layerId, &layerDepth);
  if (element < 0) {
    // Freeing the block is enough here: the system has no emitters, no element and no place in the
    // depth queue yet.
    MM_FREE(g_systems[id]);
    g_systems[id] = nullptr;
    return -1;
  }
  CParticleSystem* s = g_systems[id];
  s->elementId = element;
  // With no layer given the depth stays 0.
  if (layerId != -1) s->depth = float(layerDepth);
  return id;
}

void ParticleEmitter_FreeParticles(CParticleEmitter* e) {
  // Runs over the capacity and not the count, because entries past the live particles can still
  // own blocks.
  for (int32_t i = 0; i < e->particleCapacity; ++i) MM_FREE(e->particles[i]);
  MM_FREE(e->particles);
  e->particles = nullptr;
  e->particleCount = e->particleCapacity = 0;
}

// The emitter slots and their settings stay; only the particles and their arrays go.
void ParticleSystem_ClearParticles(int32_t system) {
  CParticleSystem* s = ParticleSystem_Get(system);
  if (!s) return;
  for (int32_t i = 0; i < s->emitterCount; ++i) ParticleEmitter_FreeParticles(s->emitters[i]);
}

int32_t ParticleSystem_CountParticles(int32_t system) {
  CParticleSystem* s = ParticleSystem_Get(system);
  int32_t n = 0;
  for (int32_t i = 0; s && i < s->emitterCount; ++i) n += s->emitters[i]->particleCount;
  return n;
}

void ParticleSystem_FreeEmitters(int32_t id) {
  CParticleSystem* s = ParticleSystem_Get(id);
  if (!s) return;
  for (int32_t i = 0; i < s->emitterCount; ++i) {
    CParticleEmitter* e = s->emitters[i];
    // ParticleEmitter_Destroy has already taken destroyed slots off the count, so only those in
    // use are subtracted.
    if (e->inUse) --g_liveEmitters;
    ParticleEmitter_FreeParticles(e);
    MM_FREE(e);
  }
  MM_FREE(s->emitters);
  s->emitters = nullptr;
  s->emitterCount = s->emitterCapacity = 0;
}

// Back to the defaults without emitters, under the same id. With relayer the element also moves to
// depth 0, to match the depth that was just reset.
void ParticleSystem_Reset(int32_t id, bool relayer) {
  CParticleSystem* s = ParticleSystem_Get(id);
  if (!s) return;
  ParticleSystem_ClearParticles(id);
  ParticleSystem_FreeEmitters(id);
  ResetFields(s);
  if (!relayer) return;
  ParticleElementPlace place;
  const bool found = s->elementId != -1 && Particle_Hooks().findElement &&
                     Particle_Hooks().findElement(s->elementId, &place);
  // An element already at depth 0 stays on its layer. One that can't be found is replaced like one
  // at the wrong depth.
  if (found && place.layerDepth == 0) return;
  DeleteElement(s);
  s->elementId = AddElementAtDepth(id, 0);
}

void ParticleSystem_Destroy(int32_t id) {
  CParticleSystem* s = ParticleSystem_Get(id);
  if (!s) return;
  // The functions called here look the system up by id, so the table entry may be cleared only at
  // the very end.
  ParticleSystem_Reset(id, false);
  if (Particle_Layered()) DeleteElement(s);
  Unqueue(id);
  MM_FREE(s);
  g_systems[id] = nullptr;
}

void ParticleSystem_DestroyAll() {
  for (int32_t i = 0; i < g_systemCount; ++i) ParticleSystem_Destroy(i);
  MM_FREE(g_systems);
  g_systems = nullptr;
  g_systemCount = 0;
  // The count must reach zero with the systems gone, but the queue's block is kept for later use.
  g_depthQueued = 0;
  ResizeSavedNames(0);
  // Otherwise the effects could take a new system with an old id for their own.
  Effect_ForgetSystems();
}

// Expects a parameter called id in a function returning void, and declares s for the lines after
// it. A missing system makes the setter a silent no-op.
#define WITH_SYSTEM                          \
  CParticleSystem* s = ParticleSystem_Get(id); \
  if (!s) return

void ParticleSystem_SetAngle(int32_t id, float angle) {
  WITH_SYSTEM;
  s->angle = angle;
}
void ParticleSystem_SetAutomaticDraw(int32_t id, bool on) {
  WITH_SYSTEM;
  s->automaticDraw = on;
}
void ParticleSystem_SetAutomaticUpdate(int32_t id, bool on) {
  WITH_SYSTEM;
  s->automaticUpdate = on;
}
void ParticleSystem_SetColour(int32_t id, int32_t colour, float alpha) {
  WITH_SYSTEM;
  s->colour = colour, s->alpha = alpha;
}
void ParticleSystem_SetDrawOrder(int32_t id, bool oldtonew) {
  WITH_SYSTEM;
  s->oldtonew = oldtonew;
}
void ParticleSystem_SetGlobalSpace(int32_t id, bool on) {
  WITH_SYSTEM;
  s->global_space = on;
}
void ParticleSystem_SetPosition(int32_t id, float x, float y) {
  WITH_SYSTEM;
  s->xorigin = x, s->yorigin = y;
}
void ParticleSystem_SetMatrix(int32_t id, const float m[16]) {
  WITH_SYSTEM;
  memcpy(s->matrix, m, sizeof s->matrix);
}

void ParticleSystem_SetDepth(int32_t id, float depth) {
  WITH_SYSTEM;
  s->depth = depth;
  // One entry is enough, as the depth is read when the queue is flushed: setting 5 and then 10
  // moves the element once, to 10.
  for (int32_t i = 0; i < g_depthQueued; ++i)
    if (g_depthQueue[i] == id) return;
  // Without memory for the queue's growth the system keeps the depth it was given but its
  // element stays where it is (moving it now, in the middle of an event, is what the queue
  // avoids); the next depth set moves it.
  if (g_depthQueued == g_depthCapacity &&
      !MM_GrowArray(g_depthQueue, g_depthCapacity, g_depthCapacity ? g_depthCapacity * 2 : 32))
    return;
  g_depthQueue[g_depthQueued++] = id;
}

// Moving means deleting the element and adding another, so the element id changes. The float depth
// is clamped to the integer range of layer depths.
void ParticleSystem_ApplyDepth(int32_t id) {
  WITH_SYSTEM;
  DeleteElement(s);
  s->elementId = AddElementAtDepth(id, Real_ClampInt32(s->depth));
}

void ParticleSystem_FlushDepthQueue() {
  // Applying a depth never queues another, but the queue is read afresh each time all the same.
  for (int32_t i = 0; i < g_depthQueued; ++i) ParticleSystem_ApplyDepth(g_depthQueue[i]);
  // Emptied only after the loop, so a depth set for an already queued system during the loop finds
  // its entry and adds none.
  g_depthQueued = 0;
}

int32_t ParticleSystem_GetLayer(int32_t id) {
  CParticleSystem* s = ParticleSystem_Get(id);
  // -1 covers a missing system, one without an element and a lookup that fails.
  if (!s || s->elementId == -1 || !Particle_Hooks().findElement) return -1;
  ParticleElementPlace place;
  return Particle_Hooks().findElement(s->elementId, &place) ? place.layerId : -1;
}

void ParticleSystem_SetLayer(int32_t id, int32_t layerId) {
  if (!Particle_Layered()) return;
  WITH_SYSTEM;
  // The old element goes first, so the system is not bound to two elements at once.
  DeleteElement(s);
  int32_t layerDepth = 0;
  int32_t element = Particle_Hooks().addElementToLayer ? Particle_Hooks().addElementToLayer(id, layerId, &layerDepth) : -1;
  // On success the system takes over the layer's depth. If the layer can't be used, the system is
  // placed by its own depth, so it is not left undrawn just because of a wrong layer id.
  if (element >= 0)
    s->depth = float(layerDepth);
  else
    element = AddElementAtDepth(id, Real_ClampInt32(s->depth));
  s->elementId = element;
}

void ParticleSystem_UpdateAll() {
  for (int32_t i = 0; i < g_systemCount; ++i)
    if (g_systems[i] && g_systems[i]->automaticUpdate) ParticleSystem_Update(i);
}

// Non-persistent systems are destroyed. Persistent ones lose their element, and the name of their
// layer is kept so that ParticleSystem_RoomStart can bring them back in the next room.
void ParticleSystem_RoomEnd() {
  if (!Particle_Layered()) return;
  // Without memory for the names the persistent systems come back at their depths instead of on
  // their layers.
  ResizeSavedNames(g_systemCount);
  const ParticleHooks& h = Particle_Hooks();
  for (int32_t i = 0; i < g_systemCount; ++i) {
    CParticleSystem* s = g_systems[i];
    if (!s) continue;
    ParticleElementPlace place;
    // Looked up before any element is deleted, since the place can't be asked for afterwards.
    const bool found = s->elementId != -1 && h.findElement && h.findElement(s->elementId, &place);
    // False for ids the name table could not grow to cover; they are still detached or destroyed,
    // just without a name.
    const bool saving = i < g_savedNameCount;
    if (saving) {
      MM_FREE(g_savedNames[i]);
      g_savedNames[i] = nullptr;
    }
    if (s->destroyAtRoomEnd) {
      // An element on one of the room's own layers stays with the room, unbound.
      if (found && !place.dynamic) {
        if (h.unbindElement) h.unbindElement(s->elementId);
        // With the id cleared, the DeleteElement inside ParticleSystem_Destroy has nothing to
        // remove and the room keeps its element.
        s->elementId = -1;
      }
      ParticleSystem_Destroy(i);
      continue;
    }
    DeleteElement(s);
    // Only names of the room's own layers are worth saving: a dynamic layer ends with the room, so
    // its systems come back by depth.
    if (saving && found && !place.dynamic && place.layerName) g_savedNames[i] = MemoryManager_StrDup(place.layerName);
  }
}

void ParticleSystem_RoomStart() {
  if (!Particle_Layered()) return;
  // Systems made since the room end have ids past the table; they get empty names and go by depth.
  if (g_savedNameCount < g_systemCount) ResizeSavedNames(g_systemCount);
  const ParticleHooks& h = Particle_Hooks();
  for (int32_t i = 0; i < g_systemCount; ++i) {
    CParticleSystem* s = g_systems[i];
    // A system that already has an element was placed by someone else and must not get a second
    // one.
    if (!s || s->elementId != -1) continue;
    int32_t element = -1;
    if (i < g_savedNameCount && g_savedNames[i] && h.addElementToNamedLayer)
      element = h.addElementToNamedLayer(i, g_savedNames[i], Real_ClampInt32(s->depth));
    // Reached without a saved name, without the hook, or when the named layer gives no element.
    if (element < 0) element = AddElementAtDepth(i, Real_ClampInt32(s->depth));
    s->elementId = element;
  }
  // The names serve one room change; the next room end collects them anew.
  ResizeSavedNames(0);
}

void ParticleSystem_FreeSavedNames() { ResizeSavedNames(0); }

// ---- emitter slots ----
int32_t ParticleEmitter_LiveCount() { return g_liveEmitters; }

// Also returns slots whose emitter was destroyed, as these may still hold particles. Functions
// that need a live emitter go through InUse.
CParticleEmitter* ParticleEmitter_Get(int32_t system, int32_t slot) {
  CParticleSystem* s = ParticleSystem_Get(system);
  return s && slot >= 0 && slot < s->emitterCount ? s->emitters[slot] : nullptr;
}

namespace {
CParticleEmitter* InUse(int32_t system, int32_t slot) {
  CParticleEmitter* e = ParticleEmitter_Get(system, slot);
  return e && e->inUse ? e : nullptr;
}
}  // namespace

// Reuses the first slot that is neither in use nor waiting for its particles to die. With slot 0
// in use, slot 1 destroyed with particles left and slot 2 free, the result is 2. It returns -1 for
// a missing system or without memory.
int32_t ParticleEmitter_Create(int32_t system) {
  CParticleSystem* s = ParticleSystem_Get(system);
  if (!s) return -1;
  int32_t slot = 0;
  while (slot < s->emitterCount && (s->emitters[slot]->inUse || s->emitters[slot]->destroyedWithParticles)) ++slot;
  if (slot == s->emitterCount) {
    auto* e = static_cast<CParticleEmitter*>(MM_ALLOC(sizeof(CParticleEmitter), true));
    // The emitter is allocated before the array grows, so on failure only this one block has to be
    // given back and the system is unchanged.
    if (!e || !MM_ResizeArray(s->emitters, uint64_t(s->emitterCount) + 1)) {
      MM_FREE(e);
      return -1;
    }
    s->emitters[slot] = e;
    // The array grows by one at a time, so count and capacity stay equal.
    s->emitterCapacity = ++s->emitterCount;
  }
  CParticleEmitter* e = s->emitters[slot];
  // Set separately because ClearEmitterSettings also serves ParticleEmitter_Clear and leaves this
  // field alone.
  e->inUse = true;
  ClearEmitterSettings(e);
  ++g_liveEmitters;
  return slot;
}

void ParticleEmitter_Clear(int32_t system, int32_t slot) {
  if (CParticleEmitter* e = InUse(system, slot)) ClearEmitterSettings(e);
}

void ParticleEmitter_Destroy(int32_t system, int32_t slot) {
  CParticleEmitter* e = InUse(system, slot);
  if (!e) return;
  e->inUse = false;
  // The particles live on after their emitter. The flag keeps ParticleEmitter_Create from handing
  // out the slot in the meantime.
  e->destroyedWithParticles = true;
  --g_liveEmitters;
}

void ParticleEmitter_DestroyAll(int32_t system) {
  CParticleSystem* s = ParticleSystem_Get(system);
  // A missing system starts the loop at -1, so it does not run. Slots already destroyed are
  // skipped by ParticleEmitter_Destroy and are not counted down twice.
  for (int32_t i = s ? s->emitterCount - 1 : -1; i >= 0; --i) ParticleEmitter_Destroy(system, i);
}

bool ParticleEmitter_Exists(int32_t system, int32_t slot) { return InUse(system, slot) != nullptr; }

void ParticleEmitter_SetEnabled(int32_t system, int32_t slot, bool on) {
  if (CParticleEmitter* e = InUse(system, slot)) e->enabled = on;
}
void ParticleEmitter_SetRelative(int32_t system, int32_t slot, bool on) {
  if (CParticleEmitter* e = InUse(system, slot)) e->relative = on;
}
void ParticleEmitter_SetRegion(int32_t system, int32_t slot, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution) {
  CParticleEmitter* e = InUse(system, slot);
  if (!e) return;
  e->xmin = xmin, e->xmax = xmax, e->ymin = ymin, e->ymax = ymax;
  e->shape = shape, e->distribution = distribution;
}

namespace {
// A time in the unit, between min and max. In frames a whole number of frames lo..hi-1 is
// taken; a span below one frame has no whole step to draw and gives the low end.
double RollTime(double min, double max, int32_t unit) {
  // The bounds may come in either order.
  const double lo = min < max ? min : max;
  const double span = (min < max ? max : min) - lo;
  if (span == 0) return lo;
  if (unit == PARTICLE_UNIT_FRAMES) {
    const int32_t bound = Real_ClampInt32(span);
    // Bounds 5 and 8 give a span of 3 and so 5, 6 or 7, but not 8.
    return bound < 1 ? lo : lo + double(Random_IntBelow(bound));
  }
  return lo + Random_Real(span);
}
}  // namespace

// Rolls from the fields stored in the emitter, so range and unit must be set before the call.
void ParticleEmitter_RollDelay(CParticleEmitter* e) { e->delayRemaining = RollTime(e->delay_min, e->delay_max, e->delay_unit); }
void ParticleEmitter_RollInterval(CParticleEmitter* e) {
  e->intervalRemaining = RollTime(e->interval_min, e->interval_max, e->interval_unit);
}

void ParticleEmitter_SetDelay(int32_t system, int32_t slot, float min, float max, int32_t unit) {
  CParticleEmitter* e = InUse(system, slot);
  if (!e) return;
  e->delay_unit = unit, e->delay_min = min, e->delay_max = max;
  // Rolled at once, so a new setting replaces whatever wait was left. ParticleEmitter_SetInterval
  // does the same.
  ParticleEmitter_RollDelay(e);
}
void ParticleEmitter_SetInterval(int32_t system, int32_t slot, float min, float max, int32_t unit) {
  CParticleEmitter* e = InUse(system, slot);
  if (!e) return;
  e->interval_unit = unit, e->interval_min = min, e->interval_max = max;
  ParticleEmitter_RollInterval(e);
}

// Reports a missing system or emitter on the console, where the other emitter setters stay silent.
// The type is stored without checking that it exists.
void ParticleEmitter_SetStream(int32_t system, int32_t slot, int32_t type, float number) {
  if (!ParticleSystem_Exists(system)) {
    OutputConsole().Output("part_emitter_stream :: particle system does not exist!\n");
    return;
  }
  CParticleEmitter* e = ParticleEmitter_Get(system, slot);
  if (!e) {
    OutputConsole().Output("part_emitter_stream :: specified emitter does not exist\n");
    return;
  }
  e->number = number, e->type = type;
}

bool ParticleEmitter_Burst(int32_t system, int32_t slot, int32_t type, float number) {
  CParticleEmitter* e = InUse(system, slot);
  // A missing or disabled emitter is nothing to do and not a failure, so it returns true; false
  // can come only from ParticleEmitter_BurstInRegion.
  if (!e || !e->enabled) return true;
  // Bounds become a corner and a size: xmin 10 and xmax 30 pass 10 and 20. Bounds in reverse order
  // give a negative size.
  return ParticleEmitter_BurstInRegion(system, slot, e->xmin, e->ymin, e->xmax - e->xmin, e->ymax - e->ymin,
                                       e->shape, e->distribution, type, number);
}

namespace {
// Particles made without an emitter of their own go into the first slot that is in use and
// enabled, so they share it with what that emitter makes. One is created if there is none.
void CreateParticles(int32_t system, float x, float y, int32_t type, bool hasColour, int32_t colour, int32_t number) {
  CParticleSystem* s = ParticleSystem_Get(system);
  if (!s) {
    OutputConsole().Output("part_particles_create :: particle system does not exist!\n");
    return;
  }
  // Checked before a slot is looked for, so a wrong type does not leave an empty emitter behind.
  if (!ParticleType_Exists(type)) {
    OutputConsole().Output("part_particles_create :: particle type does not exist!\n");
    return;
  }
  int32_t slot = 0;
  while (slot < s->emitterCount && !(s->emitters[slot]->enabled && s->emitters[slot]->inUse)) ++slot;
  if (slot == s->emitterCount) slot = ParticleEmitter_Create(system);
  ParticleEmitter_AddParticles(system, slot, x, y, type, number, hasColour, colour);
}
}  // namespace

void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t colour, int32_t number) {
  CreateParticles(system, x, y, type, true, colour, number);
}
// The flag, and not the colour value, says that none was given, because 0 is a valid colour:
// black.
void ParticleSystem_CreateParticlesDefault(int32_t system, float x, float y, int32_t type, int32_t number) {
  CreateParticles(system, x, y, type, false, 0, number);
}

// ---- life ----
void Particle_FreeAll() {
  // Types and systems go, but the shape textures, the assets and the depth queue's block stay;
  // Particle_Shutdown frees those too.
  ParticleType_DestroyAll();
  ParticleSystem_DestroyAll();
}

void Particle_Shutdown() {
  for (int32_t i = 0; i < g_systemCount; ++i) {
    // Particles and emitters are freed while the types still exist; ParticleSystem_DestroyAll then
    // finds systems with nothing in them.
    ParticleSystem_ClearParticles(i);
    ParticleSystem_FreeEmitters(i);
  }
  ParticleType_DestroyAll();
  ParticleSystem_DestroyAll();
  ParticleAssets_Free();
  ParticleShapes_Free();
  MM_FREE(g_depthQueue);
  g_depthQueue = nullptr;
  // The capacity must fall to 0 with the pointer, or the next ParticleSystem_SetDepth would write
  // to a null block instead of allocating 32 entries.
  g_depthQueued = g_depthCapacity = 0;
  g_liveEmitters = 0;
}

// What a type refers to: its sprite and the types it spawns at each step and at death.
void ParticleType_ReportHeld(int32_t id, MeteredCensus& census) {
  const CParticleType* t = ParticleType_Get(id);
  if (!t) return;
  census.Ref(REFTYPE_SPRITE, t->sprite);
  census.Ref(REFTYPE_PARTICLE_TYPE, t->step_type);
  census.Ref(REFTYPE_PARTICLE_TYPE, t->death_type);
}

void ParticleSystem_ReportHeld(int32_t id, MeteredCensus& census) {
  const CParticleSystem* s = id >= 0 && id < g_systemCount ? g_systems[id] : nullptr;
  if (!s) return;
  for (int32_t k = 0; k < s->emitterCount; ++k) {
    const CParticleEmitter* e = s->emitters[k];
    if (!e) continue;
    // Reported for every slot, destroyed ones included, since the slot still stores the type.
    census.Ref(REFTYPE_PARTICLE_TYPE, e->type);
    // Live particles are reported one by one, because they can be of other types than their
    // emitter's.
    for (int32_t i = 0; i < e->particleCount; ++i)
      if (e->particles[i] && e->particles[i]->alive) census.Ref(REFTYPE_PARTICLE_TYPE, e->particles[i]->type);
  }
}

void ParticleSystem_ReportPlace(int32_t id, MeteredCensus& census) {
  const CParticleSystem* s = ParticleSystem_Get(id);
  ParticleElementPlace place;
  // Without an element, or with one that can't be found, there is no layer to report.
  if (s && s->elementId != -1 && Particle_Hooks().findElement && Particle_Hooks().findElement(s->elementId, &place))
    census.Ref(METERED_LAYER, place.layerId);
}

void Particle_ReportTables(MeteredTables& tables) {
  // Only the number of live types and systems is wanted, so no place for the last index or table
  // length is passed.
  tables.Table("particle types", size_t(ParticleType_CountLive(nullptr, nullptr)));
  tables.Table("particle systems", size_t(ParticleSystem_CountLive(nullptr, nullptr)));
  tables.Table("particle emitters", size_t(ParticleEmitter_LiveCount()));
}

// Covers the types and systems the census does not count as made by the run. The ids are walked
// without an existence check, as both report functions return at once for an empty one.
void Particle_ReportHeld(MeteredCensus& census) {
  for (int32_t id = 0; id < ParticleType_Count(); ++id)
    if (!census.MadeByRun(REFTYPE_PARTICLE_TYPE, id)) ParticleType_ReportHeld(id, census);
  for (int32_t id = 0; id < g_systemCount; ++id)
    if (!census.MadeByRun(REFTYPE_PARTICLE_SYSTEM_INSTANCE, id)) ParticleSystem_ReportHeld(id, census);
}
