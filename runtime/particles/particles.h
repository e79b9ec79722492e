// Particle types, particle systems with their emitter slots, the per-step update, the system and
// emitter assets of the data file, the legacy effects and the drawing of a system.
//
// Tables. Types and systems live in growable tables of pointers addressed by index; a destroyed
// entry leaves a null slot that the next creation takes. Every function taking an index does
// nothing (or answers -1, 0 or false) for an index outside its table or naming an empty slot:
// the builtins report bad handles before they call in here.
//
// Emitter slots. An emitter slot is both an emitter (a region streaming or bursting a type) and
// the list of the particles created through it, so every particle belongs to one slot. A slot is
// free, in use, or destroyed while its particles still live (then freed by the update once they
// are gone).
//
// Particles keep only their type id and read the type every step and every draw, so changing a
// type changes its living particles at once; while the type is destroyed they only age.
//
// Room layers are reached through Particle_Hooks() (particles_hooks.h), which the shell fills.
// Everything here runs on the main thread.
#pragma once
#include <cstdint>

struct DataChunk;

// ---- types ----
struct CParticleType {
  int32_t sprite;  // -1: draw `shape`
  int32_t frame;
  bool animate, stretch, random;
  int32_t shape;  // built-in shape 0..13
  float size_xmin, size_xmax, size_ymin, size_ymax;
  float size_xincr, size_yincr, size_xwiggle, size_ywiggle;
  float xscale, yscale;
  int32_t life_min, life_max;
  int32_t death_type, death_number;  // a number -k spawns one with chance 1/k
  int32_t step_type, step_number;
  float speed_min, speed_max, speed_incr, speed_wiggle;
  float dir_min, dir_max, dir_incr, dir_wiggle;  // degrees, counter-clockwise, 0 = right
  float grav_amount, grav_dir;
  float ang_min, ang_max, ang_incr, ang_wiggle;
  bool ang_relative;
  int32_t color_mode;  // 0 one, 1 two, 2 three colours, 3 RGB ranges, 4 HSV ranges, 5 mix
  int32_t color1, color2, color3, color4, color5, color6;
  float alpha1, alpha2, alpha3;  // at birth, half life, death
  bool additive;
};

int32_t ParticleType_Create();
// Defaults of every field but `additive` and color4..color6 (a new type has those at 0).
void ParticleType_Clear(int32_t id);
void ParticleType_Destroy(int32_t id);
bool ParticleType_Exists(int32_t id);
int32_t ParticleType_Count();  // table length, empty slots included
CParticleType* ParticleType_Get(int32_t id);  // null for a bad id
// Frees every type and the table; the legacy effects make their types again on next use.
void ParticleType_DestroyAll();
int32_t ParticleType_CountLive(int32_t* lastIndex, int32_t* tableLength);

void ParticleType_SetShape(int32_t id, int32_t shape);
void ParticleType_SetSprite(int32_t id, int32_t sprite, bool animate, bool stretch, bool random);
void ParticleType_SetSubimage(int32_t id, int32_t frame);
void ParticleType_SetSize(int32_t id, float min, float max, float incr, float wiggle);
void ParticleType_SetSizeX(int32_t id, float min, float max, float incr, float wiggle);
void ParticleType_SetSizeY(int32_t id, float min, float max, float incr, float wiggle);
void ParticleType_SetScale(int32_t id, float xscale, float yscale);
void ParticleType_SetLife(int32_t id, int32_t min, int32_t max);
void ParticleType_SetStep(int32_t id, int32_t number, int32_t type);
void ParticleType_SetDeath(int32_t id, int32_t number, int32_t type);
void ParticleType_SetSpeed(int32_t id, float min, float max, float incr, float wiggle);
void ParticleType_SetDirection(int32_t id, float min, float max, float incr, float wiggle);
void ParticleType_SetOrientation(int32_t id, float min, float max, float incr, float wiggle, bool relative);
void ParticleType_SetGravity(int32_t id, float amount, float direction);
void ParticleType_SetColour1(int32_t id, int32_t c);
void ParticleType_SetColour2(int32_t id, int32_t c1, int32_t c2);
void ParticleType_SetColour3(int32_t id, int32_t c1, int32_t c2, int32_t c3);
void ParticleType_SetColourRGB(int32_t id, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                               int32_t bmax);
void ParticleType_SetColourHSV(int32_t id, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                               int32_t vmax);
void ParticleType_SetColourMix(int32_t id, int32_t c1, int32_t c2);
void ParticleType_SetAlpha1(int32_t id, float a);
void ParticleType_SetAlpha2(int32_t id, float a, float b);
void ParticleType_SetAlpha3(int32_t id, float a, float b, float c);
void ParticleType_SetBlend(int32_t id, bool additive);

// ---- particles, emitter slots, systems ----
struct Particle {
  bool alive;
  int32_t type;
  int32_t age, lifetime;  // steps
  float x, y, xprevious, yprevious;
  float speed, direction;  // pixels per step, degrees
  float angle;
  int32_t colour;  // 0x00BBGGRR
  float alpha;
  float xsize, ysize;
  int32_t startFrame;
  float frame;
  int32_t seed;  // 0..99999, the phase of the wiggles
};

enum { PARTICLE_UNIT_SECONDS = 0, PARTICLE_UNIT_FRAMES = 1 };

struct CParticleEmitter {
  int32_t particleCapacity;
  Particle** particles;  // records past particleCount are kept for reuse
  int32_t particleCount;
  bool inUse;
  bool destroyedWithParticles;
  const char* name;  // borrowed from the emitter asset
  bool enabled;
  int32_t mode;  // 1 burst, anything else streams
  float number;
  bool relative;  // number scaled by the region's area
  double delay_min, delay_max, delayRemaining;
  int32_t delay_unit;
  double interval_min, interval_max, intervalRemaining;
  int32_t interval_unit;
  float xmin, xmax, ymin, ymax;
  int32_t distribution;  // 0 linear, 1 gaussian, 2 inverse gaussian
  int32_t shape;         // 0 rectangle, 1 ellipse, 2 diamond, 3 line
  int32_t type;
};

struct CParticleSystem {
  int32_t asset;
  int32_t emitterCapacity;
  CParticleEmitter** emitters;
  int32_t emitterCount;
  bool oldtonew;
  float depth;
  float xorigin, yorigin;
  bool automaticUpdate, automaticDraw;
  int32_t colour;
  float alpha;
  float angle;
  bool global_space;
  float matrix[16];  // the transform it was last drawn with (row-major, row vectors)
  int32_t elementId;  // its layer element in the current room, -1 detached
  bool destroyAtRoomEnd;
};

// Tells the census of a failed debugger run what the particle world names: the type each
// emitter streams or bursts and each living particle is (a system's), and the sprite, step and
// death types of a type; for every type and system the run did not make
// (runtime/core/metering/metered_creations.h), or for one (what a kept one names).
class MeteredCensus;
void Particle_ReportHeld(MeteredCensus& census);
// How many types, systems and emitters the tables hold (runtime/core/metering/metered_creations.h).
class MeteredTables;
void Particle_ReportTables(MeteredTables& tables);
void ParticleType_ReportHeld(int32_t id, MeteredCensus& census);
void ParticleSystem_ReportHeld(int32_t id, MeteredCensus& census);
// What a kept system names beyond that: the layer its element is on (its place, which goes
// with the layer).
void ParticleSystem_ReportPlace(int32_t id, MeteredCensus& census);

// True with a data file of version 2 or above (rooms with layers); systems exist only then.
bool Particle_Layered();

// The new system's id; -1 (nothing made) without memory for it or its element.
int32_t ParticleSystem_Create(int32_t layerId, bool persistent);
// Takes a table slot for a system whose element is given (-1: none yet) and binds them; -1
// without memory for the system.
int32_t ParticleSystem_Alloc(int32_t layerId, bool persistent, int32_t elementId);
void ParticleSystem_Reset(int32_t id, bool relayer);
void ParticleSystem_Destroy(int32_t id);
void ParticleSystem_DestroyAll();
void ParticleSystem_FreeEmitters(int32_t id);
bool ParticleSystem_Exists(int32_t id);
int32_t ParticleSystem_Count();
CParticleSystem* ParticleSystem_Get(int32_t id);
int32_t ParticleSystem_CountLive(int32_t* lastIndex, int32_t* tableLength);
void ParticleSystem_SetAngle(int32_t id, float angle);
void ParticleSystem_SetAutomaticDraw(int32_t id, bool on);
void ParticleSystem_SetAutomaticUpdate(int32_t id, bool on);
void ParticleSystem_SetColour(int32_t id, int32_t colour, float alpha);
void ParticleSystem_SetDrawOrder(int32_t id, bool oldtonew);
void ParticleSystem_SetGlobalSpace(int32_t id, bool on);
void ParticleSystem_SetPosition(int32_t id, float x, float y);
void ParticleSystem_SetMatrix(int32_t id, const float m[16]);
// Stores the depth and queues the system; the frame loop's flush moves it (once).
void ParticleSystem_SetDepth(int32_t id, float depth);
void ParticleSystem_ApplyDepth(int32_t id);
// Moves every queued system to its depth and empties the queue.
void ParticleSystem_FlushDepthQueue();
int32_t ParticleSystem_GetLayer(int32_t id);
void ParticleSystem_SetLayer(int32_t id, int32_t layerId);
// Updates every system with automatic update, in id order (the frame loop, end of the update).
void ParticleSystem_UpdateAll();
void ParticleSystem_Update(int32_t id);
// Room end: persistent systems detach, keeping their layer's name; the others are destroyed.
void ParticleSystem_RoomEnd();
// Room start, once the new room's layers exist: detached systems take elements again.
void ParticleSystem_RoomStart();

// The new emitter's slot; -1 without memory for it.
int32_t ParticleEmitter_Create(int32_t system);
void ParticleEmitter_Clear(int32_t system, int32_t slot);
void ParticleEmitter_Destroy(int32_t system, int32_t slot);
void ParticleEmitter_DestroyAll(int32_t system);
bool ParticleEmitter_Exists(int32_t system, int32_t slot);
CParticleEmitter* ParticleEmitter_Get(int32_t system, int32_t slot);  // any slot of the array
void ParticleEmitter_SetEnabled(int32_t system, int32_t slot, bool on);
void ParticleEmitter_SetRelative(int32_t system, int32_t slot, bool on);
void ParticleEmitter_SetRegion(int32_t system, int32_t slot, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution);
void ParticleEmitter_SetDelay(int32_t system, int32_t slot, float min, float max, int32_t unit);
void ParticleEmitter_SetInterval(int32_t system, int32_t slot, float min, float max, int32_t unit);
void ParticleEmitter_RollDelay(CParticleEmitter* e);
void ParticleEmitter_RollInterval(CParticleEmitter* e);
void ParticleEmitter_SetStream(int32_t system, int32_t slot, int32_t type, float number);
// A burst is added whole or not at all: false, with no particle added, without memory for them.
bool ParticleEmitter_Burst(int32_t system, int32_t slot, int32_t type, float number);
bool ParticleEmitter_BurstInRegion(int32_t system, int32_t slot, float left, float top, float width, float height,
                                   int32_t shape, int32_t distribution, int32_t type, float number);
// Adds n particles of the type at (x, y); false, with none of them added, without memory for
// their records.
bool ParticleEmitter_AddParticles(int32_t system, int32_t slot, float x, float y, int32_t type, int32_t n,
                                  bool hasColour, int32_t colour);
int32_t ParticleEmitter_LiveCount();  // emitters created and not destroyed

void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t colour, int32_t number);
void ParticleSystem_CreateParticlesDefault(int32_t system, float x, float y, int32_t type, int32_t number);
void ParticleSystem_ClearParticles(int32_t system);
int32_t ParticleSystem_CountParticles(int32_t system);

// a + (b - a) x a random fraction by the distribution; no number drawn for an empty range.
float Particle_RandomInRange(float a, float b, int32_t distribution);

// ---- assets (the PSEM and PSYS chunks) ----
struct ParticleSystemAsset {
  char* name;  // owned, or null
  int32_t xorigin, yorigin;
  int32_t drawOrder;  // 0 oldest first
  bool globalSpace;
  int32_t index;
  int32_t* emitters;  // emitter asset indices, owned
  int32_t emitterCount;
};

bool ParticleEmitterAsset_LoadChunk(const DataChunk& chunk);
bool ParticleSystemAsset_LoadChunk(const DataChunk& chunk);
bool ParticleSystemAsset_IsValid(int32_t index);
const ParticleSystemAsset* ParticleSystemAsset_Get(int32_t index);
const CParticleEmitter* ParticleEmitterAsset_Get(int32_t index);
int32_t ParticleEmitterAsset_Count();
int32_t ParticleSystemAsset_Count();
// The first asset in index order named exactly `name` (byte for byte), or -1.
int32_t ParticleSystemAsset_FindByName(const char* name);
void ParticleAssets_Free();
// The new system with the asset's emitters and their first bursts; -1, with nothing made (an
// element given stays the caller's), without memory for any of it.
int32_t ParticleSystem_CreateFromAsset(int32_t asset, int32_t layerId, bool persistent, int32_t elementId);
void ParticleSystem_BurstAsset(int32_t system, float x, float y, int32_t asset);

// ---- legacy effects ----
enum { EFFECT_SYSTEM_BELOW = 0, EFFECT_SYSTEM_ABOVE = 1 };
void Effect_InitSystems();
void Effect_Create(int32_t system, int32_t kind, float x, float y, int32_t size, int32_t colour);
void Effect_CreateShared(bool above, int32_t kind, float x, float y, int32_t size, int32_t colour);
// On the effect system of a layer (given by id, or the dynamic layer at depth when byDepth).
void Effect_CreateOnLayer(bool byDepth, int32_t depthOrLayer, int32_t kind, float x, float y, int32_t size,
                          int32_t colour);
void Effect_Clear();
int32_t Effect_SharedSystem(bool above);
float Effect_SpeedFactor();

// ---- drawing ----
constexpr int kParticleShapeCount = 14;
void Particle_CreateShapeTextures();
void Particle_BindShapeImages();
void ParticleSystem_Draw(int32_t id, int32_t colour, float alpha);
void ParticleSystem_DrawEmitter(CParticleSystem* system, CParticleEmitter* slot, int32_t first, int32_t end,
                                int32_t step, int32_t colour, float alpha);
// The layer drawing of a particle-system element: the element's transform around the system.
void ParticleSystem_DrawElement(int32_t id, float x, float y, float xscale, float yscale, float angle,
                                int32_t colour, float alpha);

// ---- life ----
// Empties the type and system tables (runner pre-initialisation).
void Particle_FreeAll();
// Frees particles, slots, types, systems, assets and the shape textures.
void Particle_Shutdown();
