// The particle emitter and particle system assets of the data file (PSEM and PSYS), systems
// built from them, and bursts of an asset's emitters into a live system.
//
// Both chunks are {u32 (unused), u32 count, count x u32 record offset}; offsets count from the
// start of the file. Every offset, text and emitter index is checked before anything is made:
// a chunk that does not hold fails the load and leaves the tables as they were.
#include <cstring>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/convert.h"
#include "runtime/core/memory/memory.h"
#include "runtime/data/data_image.h"
#include "runtime/particles/particles.h"
#include "runtime/particles/particles_hooks.h"

namespace {
// The last field read is the word at 232, which ends at 236.
constexpr uint32_t kEmitterRecordSize = 236;
// Six words; the system's emitter indexes follow directly, four bytes each.
constexpr uint32_t kSystemRecordHead = 24;

struct EmitterAsset {
  CParticleEmitter emitter;  // the fields of the record; `type` the type made from it
  char* name;                // owned; emitter.name points at it
};

std::vector<EmitterAsset> g_emitterAssets;
// Both tables hold plain pointers that the vectors don't free, hence the two free functions below.
std::vector<ParticleSystemAsset> g_systemAssets;

// Returns false so that a caller can report and leave in one statement.
bool Fail(const DataChunk& chunk, const char* what, uint32_t index) {
  DebugConsole().Output("%s chunk: %s in record %u\n", chunk.name, what, index);
  return false;
}

// A record of a chunk: its offset in the image and its bytes.
struct RecordAt {
  uint32_t at;
  const uint8_t* bytes;
};

// The records of a chunk, `size` bytes each, read (and charged) once.
bool ReadRecords(const DataChunk& chunk, uint32_t size, std::vector<RecordAt>* out) {
  uint32_t count = 0;
  // An empty chunk is a success with no records, but one that has bytes and no readable count
  // fails.
  if (!chunk.ReadU32(4, &count)) return chunk.length == 0 ? true : Fail(chunk, "no record count", 0);
  // Dividing the room left, instead of multiplying the count, keeps a huge count from wrapping: a
  // 20-byte chunk has room for 3 offsets. The check comes before the resize, so a bad count can't
  // ask for memory.
  if (count > (chunk.length - 8) / 4) return Fail(chunk, "record count past the chunk", count);
  out->resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = 0;
    chunk.ReadU32(8 + 4 * i, &at);
    (*out)[i] = {at, chunk.Record(at, size)};
    if (!(*out)[i].bytes) return Fail(chunk, "record outside the file", i);
  }
  return true;
}

// Reads fields by byte offset. memcpy allows unaligned records; offsets are not checked here, so
// the caller must stay within the bytes it obtained from the chunk.
struct Reader {
  const uint8_t* base;
  uint32_t U32(uint32_t at) const {
    uint32_t v;
    memcpy(&v, base + at, 4);
    return v;
  }
  int32_t I32(uint32_t at) const { return int32_t(U32(at)); }
  float F32(uint32_t at) const {
    float v;
    memcpy(&v, base + at, 4);
    return v;
  }
  bool Bool(uint32_t at) const { return U32(at) != 0; }
};

void FreeEmitterAssets() {
  for (EmitterAsset& a : g_emitterAssets) MM_FREE(a.name);
  g_emitterAssets.clear();
}

void FreeSystemAssets() {
  for (ParticleSystemAsset& a : g_systemAssets) {
    MM_FREE(a.name);
    MM_FREE(a.emitters);
  }
  g_systemAssets.clear();
}
}  // namespace

// Works in stages: records, then names, then particle types, and only then the swap of the table.
// The first stages can fail without having made anything, and a failure while making types undoes
// those already made.
bool ParticleEmitterAsset_LoadChunk(const DataChunk& chunk) {
  std::vector<RecordAt> at;
  if (!ReadRecords(chunk, kEmitterRecordSize, &at)) return false;
  std::vector<const char*> names(at.size());
  for (size_t i = 0; i < at.size(); ++i) {
    bool ok = false;
    names[i] = chunk.String(Reader{at[i].bytes}.U32(0), &ok);
    if (!ok) return Fail(chunk, "bad name", uint32_t(i));
  }
  // All types are made before any record is filled in, because a death or step type may name a
  // later record.
  std::vector<int32_t> typeIds(at.size());
  for (size_t i = 0; i < at.size(); ++i) {
    typeIds[i] = ParticleType_Create();
    if (typeIds[i] < 0) {
      for (size_t k = 0; k < i; ++k) ParticleType_Destroy(typeIds[k]);
      return Fail(chunk, "no memory for the particle type", uint32_t(i));
    }
  }
  // Nothing after this point returns failure, so the old table is given up only when the new one
  // is certain.
  FreeEmitterAssets();
  g_emitterAssets.resize(at.size());
  // Death and step types name records; they become the ids of those records' types.
  auto typeOf = [&](int32_t record) {
    // With type ids 7, 8 and 9, record 2 becomes 9, while a negative value such as -1 passes
    // through unchanged.
    return record >= 0 && size_t(record) < typeIds.size() ? typeIds[size_t(record)] : record;
  };
  for (size_t i = 0; i < at.size(); ++i) {
    const Reader r{at[i].bytes};
    EmitterAsset& a = g_emitterAssets[i];
    memset(&a.emitter, 0, sizeof a.emitter);
    // The name is copied, so the asset does not depend on the chunk's text; the emitter shares
    // this one copy.
    a.name = names[i] ? MemoryManager_StrDup(names[i]) : nullptr;
    CParticleEmitter& e = a.emitter;
    e.name = a.name;
    e.enabled = r.Bool(4);
    e.mode = r.I32(8);
    e.number = r.F32(12);
    e.relative = r.Bool(16);
    e.delay_min = r.F32(20), e.delay_max = r.F32(24), e.delay_unit = r.I32(28);
    e.interval_min = r.F32(32), e.interval_max = r.F32(36), e.interval_unit = r.I32(40);
    e.distribution = r.I32(44);
    e.shape = r.I32(48);
    // The record stores a centre and a size, the emitter its edges: centre 100 with width 40
    // becomes 80 to 120.
    const float cx = r.F32(52), cy = r.F32(56), w = r.F32(60), h = r.F32(64);
    e.xmin = cx - w * 0.5f, e.xmax = cx + w * 0.5f;
    e.ymin = cy - h * 0.5f, e.ymax = cy + h * 0.5f;
    e.type = typeIds[i];
    CParticleType* t = ParticleType_Get(typeIds[i]);
    t->sprite = r.I32(72);
    t->shape = r.I32(76);
    // The record holds this as a float though the type wants an integer; the life range below is
    // converted the same way.
    t->frame = Real_ClampInt32(r.F32(80));
    t->animate = r.Bool(84), t->stretch = r.Bool(88), t->random = r.Bool(92);
    const uint32_t c1 = r.U32(96), c2 = r.U32(100), c3 = r.U32(104);
    t->color_mode = 2;
    t->color1 = int32_t(c1), t->color2 = int32_t(c2), t->color3 = int32_t(c3);
    // The top byte of each colour word is its alpha: 0x80 gives 128 / 255, about 0.5. The colour
    // fields keep the whole word.
    t->alpha1 = float(c1 >> 24) / 255.0f;
    t->alpha2 = float(c2 >> 24) / 255.0f;
    t->alpha3 = float(c3 >> 24) / 255.0f;
    t->additive = r.Bool(108);
    t->life_min = Real_ClampInt32(r.F32(112)), t->life_max = Real_ClampInt32(r.F32(116));
    t->xscale = r.F32(120), t->yscale = r.F32(124);
    t->size_xmin = r.F32(128), t->size_xmax = r.F32(132), t->size_ymin = r.F32(136), t->size_ymax = r.F32(140);
    t->size_xincr = r.F32(144), t->size_yincr = r.F32(148), t->size_xwiggle = r.F32(152), t->size_ywiggle = r.F32(156);
    t->speed_min = r.F32(160), t->speed_max = r.F32(164), t->speed_incr = r.F32(168), t->speed_wiggle = r.F32(172);
    t->grav_amount = r.F32(176), t->grav_dir = r.F32(180);
    t->dir_min = r.F32(184), t->dir_max = r.F32(188), t->dir_incr = r.F32(192), t->dir_wiggle = r.F32(196);
    t->ang_min = r.F32(200), t->ang_max = r.F32(204), t->ang_incr = r.F32(208), t->ang_wiggle = r.F32(212);
    t->ang_relative = r.Bool(216);
    t->death_type = typeOf(r.I32(220)), t->death_number = r.I32(224);
    t->step_type = typeOf(r.I32(228)), t->step_number = r.I32(232);
  }
  return true;
}

// Systems are collected in a local list and appended only when every record has passed, so a
// failure leaves the table untouched. The emitter assets must be loaded first, since the emitter
// indexes are checked against them. Unlike the emitter load, this adds to what is already there.
bool ParticleSystemAsset_LoadChunk(const DataChunk& chunk) {
  std::vector<RecordAt> at;
  if (!ReadRecords(chunk, kSystemRecordHead, &at)) return false;
  std::vector<ParticleSystemAsset> made;
  // The local list holds owning pointers without a destructor to free them, so each failure path
  // has to call this.
  auto discard = [&made]() {
    for (ParticleSystemAsset& a : made) {
      MM_FREE(a.name);
      MM_FREE(a.emitters);
    }
  };
  for (size_t i = 0; i < at.size(); ++i) {
    const Reader r{at[i].bytes};
    bool ok = false;
    const char* name = chunk.String(r.U32(0), &ok);
    const int32_t n = r.I32(20);
    // The sum is made in 64 bits, so an offset near the 32-bit limit can't wrap to a small one.
    const uint64_t list = uint64_t(at[i].at) + kSystemRecordHead;
    // Only the record head has been checked so far; this checks the list behind it, 12 bytes for 3
    // emitters. A negative count never reaches the multiplication.
    const uint8_t* emitters = ok && n >= 0 ? chunk.Record(list, uint64_t(n) * 4) : nullptr;
    const char* bad = !ok ? "bad name" : !emitters ? "emitter list outside the file" : nullptr;
    for (int32_t k = 0; !bad && k < n; ++k) {
      const int32_t e = r.I32(kSystemRecordHead + 4 * uint32_t(k));
      // Creating a system and bursting an asset use these indexes without a null check and rely on
      // this test.
      if (e < 0 || size_t(e) >= g_emitterAssets.size()) bad = "emitter index past the emitter records";
    }
    if (bad) {
      discard();
      return Fail(chunk, bad, uint32_t(i));
    }
    ParticleSystemAsset a{};
    a.name = name ? MemoryManager_StrDup(name) : nullptr;
    a.xorigin = r.I32(4), a.yorigin = r.I32(8);
    a.drawOrder = r.I32(12);
    a.globalSpace = r.Bool(16);
    // The position the asset will have after the append: with 5 assets present and 2 made, it is
    // 7.
    a.index = int32_t(g_systemAssets.size() + made.size());
    a.emitterCount = n;
    // An empty list stays null without an allocation, which is why the failure test below also
    // looks at n.
    a.emitters = n ? static_cast<int32_t*>(MM_ALLOC(sizeof(int32_t) * size_t(n), false)) : nullptr;
    if (n && !a.emitters) {
      // This asset is not in the local list yet, so its name has to be freed separately.
      MM_FREE(a.name);
      discard();
      return Fail(chunk, "no memory for the emitter list", uint32_t(i));
    }
    for (int32_t k = 0; k < n; ++k) a.emitters[k] = r.I32(kSystemRecordHead + 4 * uint32_t(k));
    made.push_back(a);
  }
  // Ownership of the names and lists passes to the table with the copied pointers, so discard must
  // not run after this.
  g_systemAssets.insert(g_systemAssets.end(), made.begin(), made.end());
  return true;
}

bool ParticleSystemAsset_IsValid(int32_t index) { return index >= 0 && size_t(index) < g_systemAssets.size(); }
// The pointer leads into the vector, so it holds only until the next load or free.
const ParticleSystemAsset* ParticleSystemAsset_Get(int32_t index) {
  return ParticleSystemAsset_IsValid(index) ? &g_systemAssets[size_t(index)] : nullptr;
}
const CParticleEmitter* ParticleEmitterAsset_Get(int32_t index) {
  return index >= 0 && size_t(index) < g_emitterAssets.size() ? &g_emitterAssets[size_t(index)].emitter : nullptr;
}
int32_t ParticleEmitterAsset_Count() { return int32_t(g_emitterAssets.size()); }
int32_t ParticleSystemAsset_Count() { return int32_t(g_systemAssets.size()); }
// The comparison is case-sensitive, the first match wins and unnamed assets are skipped; -1 means
// not found.
int32_t ParticleSystemAsset_FindByName(const char* name) {
  if (!name) return -1;
  for (size_t i = 0; i < g_systemAssets.size(); ++i)
    if (g_systemAssets[i].name && strcmp(g_systemAssets[i].name, name) == 0) return int32_t(i);
  return -1;
}

void ParticleAssets_Free() {
  FreeEmitterAssets();
  FreeSystemAssets();
}

// Gives the new system's id, or -1. An elementId other than -1 ties the system to that element,
// and layerId is then not used.
int32_t ParticleSystem_CreateFromAsset(int32_t asset, int32_t layerId, bool persistent, int32_t elementId) {
  const ParticleSystemAsset* a = ParticleSystemAsset_Get(asset);
  if (!a) return -1;
  const int32_t id =
      elementId != -1 ? ParticleSystem_Alloc(-1, persistent, elementId) : ParticleSystem_Create(layerId, persistent);
  if (id < 0) return -1;
  // Without memory for an emitter or a first burst the system goes again; an element it was
  // given is left to its layer.
  auto fail = [&]() {
    if (elementId != -1) ParticleSystem_Get(id)->elementId = -1;
    ParticleSystem_Destroy(id);
    return -1;
  };
  CParticleSystem* s = ParticleSystem_Get(id);
  s->asset = asset;
  s->oldtonew = a->drawOrder == 0;
  s->global_space = a->globalSpace;
  // Emitters are created from the last listed to the first: a list of 4, 7, 9 is made as 9, 7, 4.
  // ParticleSystem_BurstAsset pairs them in the same reversed order.
  for (int32_t k = a->emitterCount - 1; k >= 0; --k) {
    const CParticleEmitter* src = ParticleEmitterAsset_Get(a->emitters[k]);
    const int32_t slot = ParticleEmitter_Create(id);
    if (slot < 0) return fail();
    CParticleEmitter* e = ParticleEmitter_Get(id, slot);
    e->name = src->name;
    e->enabled = src->enabled;
    e->mode = src->mode;
    e->number = src->number;
    e->relative = src->relative;
    e->xmin = src->xmin, e->xmax = src->xmax, e->ymin = src->ymin, e->ymax = src->ymax;
    e->distribution = src->distribution;
    e->shape = src->shape;
    e->type = src->type;
    // Passing through float drops any precision beyond that of a float before the value is stored
    // as a double.
    e->delay_min = double(float(src->delay_min)), e->delay_max = double(float(src->delay_max));
    e->delay_unit = src->delay_unit;
    // The roll needs the range and unit set just above, and the burst test below reads the
    // remaining delay, so it has to stand between them.
    ParticleEmitter_RollDelay(e);
    e->interval_min = double(float(src->interval_min)), e->interval_max = double(float(src->interval_max));
    e->interval_unit = src->interval_unit;
    ParticleEmitter_RollInterval(e);
    // A disabled emitter keeps its slot and settings but emits nothing here.
    if (!e->enabled) continue;
    // Mode 0 starts a stream. Other modes burst at once only if no delay is left; otherwise
    // nothing is emitted at creation.
    if (e->mode == 0)
      ParticleEmitter_SetStream(id, slot, e->type, e->number);
    else if (e->delayRemaining <= 0 && !ParticleEmitter_Burst(id, slot, e->type, e->number))
      return fail();
  }
  return id;
}

// Emits one burst for each enabled emitter of the asset into an existing system, moved to x, y. A
// missing system or asset is reported and changes nothing.
void ParticleSystem_BurstAsset(int32_t system, float x, float y, int32_t asset) {
  CParticleSystem* s = ParticleSystem_Get(system);
  if (!s) {
    OutputConsole().Output("part_particles_burst :: particle system does not exist!\n");
    return;
  }
  const ParticleSystemAsset* a = ParticleSystemAsset_Get(asset);
  if (!a) {
    OutputConsole().Output("part_particles_burst :: particle system asset does not exist!\n");
    return;
  }
  // The system's enabled emitters are used first and new ones are added only for the shortfall: 2
  // enabled against an asset of 3 adds one.
  std::vector<int32_t> targets;
  for (int32_t i = 0; i < s->emitterCount; ++i)
    if (s->emitters[i]->enabled) targets.push_back(i);
  while (int32_t(targets.size()) < a->emitterCount) targets.push_back(ParticleEmitter_Create(system));
  const int32_t n = a->emitterCount;
  for (int32_t k = 0; k < n; ++k) {
    const CParticleEmitter* src = ParticleEmitterAsset_Get(a->emitters[n - 1 - k]);
    // A disabled source is skipped, but its target stays reserved because k still advances.
    if (!src->enabled) continue;
    // Only the corner is shifted, the size stays: edges -20 and 20 at x 100 give left 80 and width
    // 40.
    ParticleEmitter_BurstInRegion(system, targets[size_t(k)], src->xmin + x, src->ymin + y, src->xmax - src->xmin,
                                  src->ymax - src->ymin, src->shape, src->distribution, src->type, src->number);
  }
}
