/*
 * Ties collected script objects to running mixer buses and effects. Constant tables describe the
 * effect types by number and feed the property accessors, the clamping in SetParam and the
 * defaults in AudioEffectStruct_Create. Assigning an effect to a bus slot goes through
 * SetEffectSlot, which takes the old instance out of the mixer, has its struct release it and
 * places a new one from Instantiate. Later parameter writes reach the placements through the
 * struct's handle list. Two mutexes guard what is shared with the collector's thread: one for the
 * map from bus id to struct, one for the releases waiting for the frame step.
 */
#include "runtime/audio/interface/audio_structs.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "runtime/audio/core/audio_system.h"
#include "runtime/audio/core/bus_front.h"
#include "runtime/code/object_model.h"
#include "runtime/core/array.h"
#include "runtime/core/error_report.h"
#include "runtime/core/mutex.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"

namespace {

constexpr float kMax = FLT_MAX;
constexpr int32_t kTypes = 12;
constexpr int32_t kSlots = 8;

// A row reads name, minimum, maximum, default, floored or not. Its position is the parameter index
// that SetParam, the accessors and the mixer calls use, and bypass has to stay at index 0. For
// example, factor is index 2 here: 250 is stored as 100, and 20.7 as 20.
const AudioEffectParamInfo kBitcrusher[] = {{"bypass", 0, 1, 0, 1}, {"gain", 0, kMax, 1, 0},
                                            {"factor", 1, 100, 20, 1}, {"resolution", 2, 16, 8, 1},
                                            {"mix", 0, 1, 0.8f, 0}};
const AudioEffectParamInfo kDelay[] = {{"bypass", 0, 1, 0, 1}, {"time", 0, 5, 0.2f, 0},
                                       {"feedback", 0, 1, 0.5f, 0}, {"mix", 0, 1, 0.35f, 0}};
const AudioEffectParamInfo kGain[] = {{"bypass", 0, 1, 0, 1}, {"gain", 0, kMax, 0.5f, 0}};
const AudioEffectParamInfo kHPF2[] = {{"bypass", 0, 1, 0, 1}, {"cutoff", 10, 20000, 1500, 0},
                                      {"q", 1, 100, 1.5f, 0}};
const AudioEffectParamInfo kLPF2[] = {{"bypass", 0, 1, 0, 1}, {"cutoff", 10, 20000, 500, 0},
                                      {"q", 1, 100, 1.5f, 0}};
const AudioEffectParamInfo kReverb1[] = {{"bypass", 0, 1, 0, 1}, {"size", 0, 1, 0.7f, 0},
                                         {"damp", 0, 1, 0.1f, 0}, {"mix", 0, 1, 0.35f, 0}};
const AudioEffectParamInfo kTremolo[] = {{"bypass", 0, 1, 0, 1}, {"rate", 0, 20, 5, 0},
                                         {"intensity", 0, 1, 1, 0}, {"offset", 0, 1, 0, 0},
                                         {"shape", 0, 4, 0, 1}};
const AudioEffectParamInfo kPeakEQ[] = {{"bypass", 0, 1, 0, 1}, {"freq", 10, 20000, 1500, 0},
                                        {"q", 1, 100, 1, 0}, {"gain", 0.000001f, kMax, 0.01f, 0}};
const AudioEffectParamInfo kHiShelf[] = {{"bypass", 0, 1, 0, 1}, {"freq", 10, 20000, 5000, 0},
                                         {"q", 1, 100, 1, 0}, {"gain", 0.000001f, kMax, 0.01f, 0}};
const AudioEffectParamInfo kLoShelf[] = {{"bypass", 0, 1, 0, 1}, {"freq", 10, 20000, 500, 0},
                                         {"q", 1, 100, 1, 0}, {"gain", 0.000001f, kMax, 0.01f, 0}};
const AudioEffectParamInfo kEQ[] = {{"bypass", 0, 1, 0, 1}};
// With seven rows this is the longest table, and the accessor arrays below hold seven entries. An
// eighth row needs an eighth getter and setter, or AccessorTable reads past their end.
const AudioEffectParamInfo kCompressor[] = {
    {"bypass", 0, 1, 0, 1},        {"ingain", 0, kMax, 1, 0},   {"threshold", 0.001f, 1, 0.125f, 0},
    {"ratio", 1, kMax, 4, 0},      {"attack", 0.001f, 0.1f, 0.05f, 0},
    {"release", 0.01f, 1, 0.25f, 0}, {"outgain", 0, kMax, 1, 0}};

struct TypeInfo {
  const AudioEffectParamInfo* rows;
  int32_t count;
  const char* className;
  const char* prototypeName;
};
// The row count comes from sizeof, so `rows` must be the array itself and not a pointer to it. The
// adjacent literals join: "DelayEffect" gives "DelayEffectPrototype".
#define SW_TYPE(rows, name) {rows, int32_t(sizeof rows / sizeof rows[0]), name, name "Prototype"}
// The position in this table is the type number. Types 3, 4 and 7 to 10 are also tested as plain
// numbers in this code and in kBands, so inserting an entry before them would shift their meaning.
const TypeInfo kTypeInfo[kTypes] = {
    SW_TYPE(kBitcrusher, "BitcrusherEffect"), SW_TYPE(kDelay, "DelayEffect"),
    SW_TYPE(kGain, "GainEffect"),             SW_TYPE(kHPF2, "HPF2Effect"),
    SW_TYPE(kLPF2, "LPF2Effect"),             SW_TYPE(kReverb1, "Reverb1Effect"),
    SW_TYPE(kTremolo, "TremoloEffect"),       SW_TYPE(kPeakEQ, "PeakEQEffect"),
    SW_TYPE(kHiShelf, "HiShelfEffect"),       SW_TYPE(kLoShelf, "LoShelfEffect"),
    SW_TYPE(kEQ, "EQEffect"),                 SW_TYPE(kCompressor, "CompressorEffect"),
};
#undef SW_TYPE

// The EQ's bands: name, type, frequency when made without a struct.
const struct {
  const char* name;
  int32_t type;
  float freq;
} kBands[kSlots] = {{"locut", 3, 10},     {"loshelf", 9, 200},  {"eq1", 7, 500},
                    {"eq2", 7, 1000},     {"eq3", 7, 2000},     {"eq4", 7, 3000},
                    {"hishelf", 8, 5000}, {"hicut", 4, 20000}};

// Picks out the cutoff of the two pass filters (3, 4) and the freq of the peak and shelf filters
// (7, 8, 9), each at index 1. Their upper limit depends on the output rate, so the row's maximum
// is not enough for them.
bool IsFrequencyParam(int32_t type, int32_t index) {
  return index == 1 && (type == 3 || type == 4 || type == 7 || type == 8 || type == 9);
}

// Takes the low 32 bits of the raw integer field without looking at the value's kind, so the
// argument must already hold an integer.
int32_t IndexArg(RValue** args, int slot) { return int32_t(args[slot]->v64); }

// ---- property routines ----------------------------------------------------------------------

RValue& SetResult(RValue& r, double v) {
  // The result may still own an earlier value, which has to be let go before the number is
  // constructed over it.
  RValue::FreeIfOwning(r);
  r.ConstructFromDouble(v);
  return r;
}

RValue& EffectType(CInstance* self, CInstance*, RValue& r, int, RValue**) {
  auto* e = AudioEffectStruct_From(reinterpret_cast<TdObjectBase*>(self));
  RValue::FreeIfOwning(r);
  // Clears all 64 bits first, as the next write covers just 32 of them and would leave old bits
  // beside the type.
  r.v64 = 0;
  r.v32 = e ? e->type : -1;
  r.kind = VALUE_INT32;
  return r;
}

RValue& EffectBypassGet(CInstance* self, CInstance*, RValue& r, int, RValue**) {
  auto* e = AudioEffectStruct_From(reinterpret_cast<TdObjectBase*>(self));
  RValue::FreeIfOwning(r);
  // Param does no bounds check. Index 0 exists because the constructor sizes `params` by the
  // type's table, and each of those tables begins with bypass.
  r.ConstructFromBool(e && e->Param(0) != 0.0);
  return r;
}
RValue& EffectBypassSet(CInstance* self, CInstance*, RValue& r, int, RValue** args) {
  if (auto* e = AudioEffectStruct_From(reinterpret_cast<TdObjectBase*>(self)))
    e->SetParam(0, RValue_ToBool(args[0]) ? 1.0f : 0.0f);
  return r;
}

template <int I>
RValue& ParamGet(CInstance* self, CInstance*, RValue& r, int, RValue**) {
  auto* e = AudioEffectStruct_From(reinterpret_cast<TdObjectBase*>(self));
  // The index is fixed at compile time while the type is known at run time, so it is checked
  // against this struct's own parameter count; outside it the answer is 0.
  return SetResult(r, e && size_t(I) < e->params.size() ? e->Param(I) : 0.0);
}
template <int I>
RValue& ParamSet(CInstance* self, CInstance*, RValue& r, int, RValue** args) {
  if (auto* e = AudioEffectStruct_From(reinterpret_cast<TdObjectBase*>(self)))
    e->SetParam(I, float(args[0]->AsReal()));
  return r;
}
const TScriptRoutine kParamGetters[] = {ParamGet<0>, ParamGet<1>, ParamGet<2>, ParamGet<3>,
                                        ParamGet<4>, ParamGet<5>, ParamGet<6>};
const TScriptRoutine kParamSetters[] = {ParamSet<0>, ParamSet<1>, ParamSet<2>, ParamSet<3>,
                                        ParamSet<4>, ParamSet<5>, ParamSet<6>};

template <int B>
RValue& BandGet(CInstance* self, CInstance*, RValue& r, int, RValue**) {
  RValue::FreeIfOwning(r);
  auto* e = AudioEffectStruct_From(reinterpret_cast<TdObjectBase*>(self));
  // The cast relies on type 10 being built as an EQEffectStruct, which AudioEffectStruct_Create
  // keeps to. The type test has to come before it.
  TdObjectBase* band = e && e->type == 10 ? static_cast<EQEffectStruct*>(e)->bands[B] : nullptr;
  if (band)
    r.ConstructFromObject(band);
  else
    r.ConstructUndefined();
  return r;
}
const TScriptRoutine kBandGetters[] = {BandGet<0>, BandGet<1>, BandGet<2>, BandGet<3>,
                                       BandGet<4>, BandGet<5>, BandGet<6>, BandGet<7>};

// The accessor table of each type: type, bypass, then the parameters (or the EQ's bands).
const AccessorTableEntry* AccessorTable(int32_t type, int* count) {
  static std::vector<AccessorTableEntry> tables[kTypes];
  std::vector<AccessorTableEntry>& t = tables[type];
  // A table is filled on first use and not changed again, so the data pointer handed to the
  // prototype stays valid. For the EQ the parameter loop adds nothing, since bypass is its only
  // row; its bands follow without setters, so a script can change a band's parameters but not
  // replace the band.
  if (t.empty()) {
    t.push_back({"type", EffectType, nullptr});
    t.push_back({"bypass", EffectBypassGet, EffectBypassSet});
    const TypeInfo& info = kTypeInfo[type];
    for (int32_t i = 1; i < info.count; ++i)
      t.push_back({info.rows[i].name, kParamGetters[i], kParamSetters[i]});
    if (type == 10)
      for (int32_t b = 0; b < kSlots; ++b) t.push_back({kBands[b].name, kBandGetters[b], nullptr});
  }
  *count = int(t.size());
  return t.data();
}

TdObjectBase* g_effectPrototypes[kTypes] = {};
TdObjectBase* g_busPrototype = nullptr;

// ---- bus properties -------------------------------------------------------------------------

AudioBusStruct* BusOf(CInstance* self) { return AudioBusStruct_From(reinterpret_cast<TdObjectBase*>(self)); }

// Unlike an effect, the bus struct keeps no copy of its bypass (parameter 0) and gain (parameter
// 1): both are read from and written to the mixer by bus id. A non-zero answer from
// Audio_GetBusParam counts as failure and reads as false, or as 0 for the gain.
RValue& BusBypassGet(CInstance* self, CInstance*, RValue& r, int, RValue**) {
  double v = 0;
  AudioBusStruct* b = BusOf(self);
  const bool found = b && Audio_GetBusParam(b->busId, 0, &v) == 0;
  RValue::FreeIfOwning(r);
  r.ConstructFromBool(found && v != 0.0);
  return r;
}
RValue& BusBypassSet(CInstance* self, CInstance*, RValue& r, int, RValue** args) {
  if (AudioBusStruct* b = BusOf(self)) Audio_SetBusParam(b->busId, 0, RValue_ToBool(args[0]) ? 1.0 : 0.0);
  return r;
}
RValue& BusGainGet(CInstance* self, CInstance*, RValue& r, int, RValue**) {
  double v = 0;
  AudioBusStruct* b = BusOf(self);
  if (!b || Audio_GetBusParam(b->busId, 1, &v) != 0) v = 0;
  return SetResult(r, v);
}
RValue& BusGainSet(CInstance* self, CInstance*, RValue& r, int, RValue** args) {
  if (AudioBusStruct* b = BusOf(self)) Audio_SetBusParam(b->busId, 1, args[0]->AsReal());
  return r;
}

// Constructs over `out` without freeing it, so callers pass a value that owns nothing.
void SlotValue(RValue& out, AudioEffectStruct* e) {
  if (e)
    out.ConstructFromObject(e);
  else
    out.ConstructUndefined();
}

RValue& BusEffectsGet(CInstance* self, CInstance*, RValue& r, int, RValue** args) {
  AudioBusStruct* b = BusOf(self);
  const int32_t index = IndexArg(args, 0);
  RValue::FreeIfOwning(r);
  r.ConstructUndefined();
  if (!b) return r;
  // INT_MIN stands for access without an index: the answer is then a newly built array of the
  // slots, with undefined for empty ones. Writing to that array does not touch the bus.
  if (index == INT_MIN) {
    ArrayRecord* rec = Array_CreateValue(r);
    if (!rec) return r;
    // The reference is held just for the fill and dropped afterwards, so the array goes out with
    // the count it was created with.
    ++rec->refCount;
    for (int32_t i = kSlots - 1; i >= 0; --i) {
      RValue v;
      SlotValue(v, b->slots[i]);
      Array_SetElement(&r, &v, nullptr, i);
    }
    --rec->refCount;
    return r;
  }
  // Other negative indices quietly give undefined, while 8 and above also report an error.
  if (index < 0) return r;
  if (index >= kSlots) {
    Error_Report("Invalid index %d for array of size %d.", index, kSlots);
    return r;
  }
  SlotValue(r, b->slots[index]);
  return r;
}

RValue& BusEffectsSet(CInstance* self, CInstance*, RValue& r, int, RValue** args) {
  AudioBusStruct* b = BusOf(self);
  if (!b) return r;
  // The setter gets the value first and the index second; in the getter the index comes first.
  const int32_t index = IndexArg(args, 1);
  if (index == INT_MIN) {
    Error_Report("Cannot overwrite Struct.AudioBus.effects - access elements by index.");
    return r;
  }
  // Rejects 8 and above for any value. Negative indices pass on to the branches below, where an
  // effect reports an error and undefined is ignored.
  if (uint32_t(index) >= uint32_t(kSlots) && index >= 0) {
    Error_Report("Invalid index %u for array of size %d.", uint32_t(index), kSlots);
    return r;
  }
  const RValue& v = *args[0];
  // The object kind is checked before the cast. An object value with a null pointer fails here and
  // ends in the type error, not in the branch that clears the slot.
  if (v.Kind() == VALUE_OBJECT && v.pObj && v.pObj->objectKind == OBJECT_KIND_AUDIO_EFFECT) {
    if (index < 0) {
      Error_Report("Invalid index %u for array of size %d.", uint32_t(index), kSlots);
      return r;
    }
    b->SetEffectSlot(index, static_cast<AudioEffectStruct*>(v.pObj));
  } else if (v.Kind() == VALUE_UNDEFINED) {
    if (index >= 0) b->SetEffectSlot(index, nullptr);
  } else {
    Error_Report("Elements in AudioBus.effects must be either of type Struct.AudioEffect or undefined.");
  }
  return r;
}

const AccessorTableEntry kBusProperties[] = {{"bypass", BusBypassGet, BusBypassSet},
                                             {"gain", BusGainGet, BusGainSet},
                                             {"effects", BusEffectsGet, BusEffectsSet}};

// ---- the registry ----------------------------------------------------------------------------

// Bus ids to their structs. The collector's thread removes a freed struct's entry, so lookups
// and changes hold the lock.
std::mutex g_registryLock;
// The pointers do not keep the structs alive, so an entry has to go before its struct's memory
// does; the destructor sees to that. The main bus is not entered here.
std::unordered_map<int32_t, AudioBusStruct*> g_registry;
AudioBusStruct* g_mainBus = nullptr;

// Releases asked for off the main thread (bus and effect structs freed by the collector's
// thread), performed by the next frame step.
std::mutex g_releaseLock;
std::vector<int32_t> g_queuedBusReleases;
std::vector<int32_t> g_queuedEffectReleases;

}  // namespace

const AudioEffectParamInfo* AudioEffect_ParamInfo(int32_t type, int32_t* count) {
  if (type < 0 || type >= kTypes) {
    *count = 0;
    return nullptr;
  }
  *count = kTypeInfo[type].count;
  return kTypeInfo[type].rows;
}

AudioBusStruct* AudioBusStruct_From(TdObjectBase* obj) {
  return obj && obj->objectKind == OBJECT_KIND_AUDIO_BUS ? static_cast<AudioBusStruct*>(obj) : nullptr;
}
AudioEffectStruct* AudioEffectStruct_From(TdObjectBase* obj) {
  return obj && obj->objectKind == OBJECT_KIND_AUDIO_EFFECT ? static_cast<AudioEffectStruct*>(obj)
                                                            : nullptr;
}

// ---- AudioBusStruct ----------------------------------------------------------------------------

AudioBusStruct::AudioBusStruct(int32_t id) : TdObjectBase(0, VALUE_UNSET), busId(id) {
  GC_RegisterNewObject(this);
  objectKind = OBJECT_KIND_AUDIO_BUS;
  InitWithAccessorPrototype(&g_busPrototype, "AudioBus", "AudioBusPrototype", kBusProperties, 3);
}

// Removes the entry when ReleaseBus has not: off the main thread it only queues, and with the
// audio off it returns early. The pointer comparison leaves alone an entry that names another
// struct under the same id.
AudioBusStruct::~AudioBusStruct() {
  std::lock_guard<std::mutex> hold(g_registryLock);
  auto it = g_registry.find(busId);
  if (it != g_registry.end() && it->second == this) g_registry.erase(it);
}

void AudioBusStruct::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  for (AudioEffectStruct* e : slots)
    if (e) visitor.Object(e);
}

// The slots are plain C++ pointers, so they are pushed here by hand; an effect held by nothing but
// a slot would otherwise be collected while it is still placed. When the base answers false, the
// slots are not pushed.
bool AudioBusStruct::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  for (AudioEffectStruct* e : slots)
    if (e) GC_PushMark(e, false);
  return true;
}

void AudioBusStruct::Free(bool recycle) {
  PreFree();
  FreeMembers(recycle, nullptr);
  AudioStructs_ReleaseBus(busId);
  delete this;
}

void AudioBusStruct::FreeOnGCThread(bool recycle, GCDeferralList* list) {
  FreeMembers(recycle, list);
  AudioStructs_ReleaseBus(busId);  // queued for the next frame step
  delete this;
}

void AudioBusStruct::SetEffectSlot(int32_t slot, AudioEffectStruct* effect) {
  if (slot < 0 || slot >= kSlots) return;
  // The mixer gives up the old instance before its struct releases it, so the slot does not refer
  // to a destroyed effect. An answer of -1 means that nothing was placed. Assigning the same
  // struct again still replaces its instance with a new one.
  const int32_t old = Audio_TakeBusEffect(busId, slot);
  if (old != -1 && slots[slot]) slots[slot]->ReleaseInstance(old);
  slots[slot] = effect;
  if (!effect) return;
  // Tells the collector about the new reference from the bus, which may have been marked already
  // in a running pass.
  GC_WriteBarrier(this, effect);
  Audio_SetBusEffect(busId, slot, effect->Instantiate());
}

// The mixer bus is made first because the struct needs its id; a negative id means there is no
// bus, and the caller gets null.
AudioBusStruct* AudioBusStruct_Create() {
  const int32_t id = Audio_CreateBus();
  if (id < 0) return nullptr;
  auto* b = new AudioBusStruct(id);
  if (!b) {
    Audio_DestroyBus(id);
    return nullptr;
  }
  std::lock_guard<std::mutex> hold(g_registryLock);
  g_registry[id] = b;
  return b;
}

// Wraps bus 0 without asking the mixer for a new one. A second call keeps the existing struct.
void AudioBus_CreateMain() {
  if (g_mainBus) return;
  g_mainBus = new AudioBusStruct(0);
  GC_KeepAlive(g_mainBus);
}

AudioBusStruct* AudioBus_GetMain() { return g_mainBus; }

void AudioBus_FreeMain() {
  if (!g_mainBus) return;
  GCObjectContainer_Remove(g_mainBus);
  g_mainBus = nullptr;
}

// Bus 0 is answered from g_mainBus without the lock, as it is not in the map.
AudioBusStruct* AudioBusRegistry_Find(int32_t busId) {
  if (busId == 0) return g_mainBus;
  std::lock_guard<std::mutex> hold(g_registryLock);
  auto it = g_registry.find(busId);
  return it == g_registry.end() ? nullptr : it->second;
}

// Drops pointers without freeing what they point to. The accessor tables may stay, since they hold
// only literals and function pointers.
void AudioStructs_Reset() {
  for (TdObjectBase*& p : g_effectPrototypes) p = nullptr;
  g_busPrototype = nullptr;
  g_mainBus = nullptr;
  {
    // The inner scope ends this lock before the release lock is taken, so the two are not held
    // together here.
    std::lock_guard<std::mutex> hold(g_registryLock);
    g_registry.clear();
  }
  std::lock_guard<std::mutex> hold(g_releaseLock);
  g_queuedBusReleases.clear();
  g_queuedEffectReleases.clear();
}

size_t AudioBusRegistry_Count() {
  std::lock_guard<std::mutex> hold(g_registryLock);
  return g_registry.size();
}

void AudioBusStruct_TakeBack(int32_t busId) {
  // (Under the registry's lock the collector's thread cannot delete the struct meanwhile: its
  // destructor takes the lock.)
  std::lock_guard<std::mutex> hold(g_registryLock);
  auto it = g_registry.find(busId);
  if (it == g_registry.end()) return;  // freed already: its release went, or is queued
  AudioBusStruct* b = it->second;
  // Erased directly, because AudioBusRegistry_Remove takes the same lock, which is not recursive.
  // For the same reason the bus is destroyed below without going through AudioStructs_ReleaseBus.
  g_registry.erase(it);
  // A live effect gives up its instance through SetEffectSlot, which also removes the handle from
  // its list. Empty slots and condemned effects take the second path, which does not touch the
  // effect struct.
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    AudioEffectStruct* e = b->slots[slot];
    if (e && !GC_IsCondemned(e)) {
      b->SetEffectSlot(slot, nullptr);
      continue;
    }
    // An effect the collector's running pass is freeing releases its own instances: only the
    // mixer's placement goes here.
    const int32_t placed = Audio_TakeBusEffect(busId, slot);
    if (placed != -1) Audio_DestroyEffect(placed);
    b->slots[slot] = nullptr;
  }
  b->busId = -1;  // its own release, when the collector frees it, finds no bus
  Audio_DestroyBus(busId);
}

void AudioBusRegistry_Remove(int32_t busId) {
  std::lock_guard<std::mutex> hold(g_registryLock);
  g_registry.erase(busId);
}

// ---- releases ----------------------------------------------------------------------------------

void AudioStructs_ReleaseBus(int32_t busId) {
  if (!Thread_IsMainThread()) {
    std::lock_guard<std::mutex> hold(g_releaseLock);
    g_queuedBusReleases.push_back(busId);
    return;
  }
  // With the audio off the registry entry stays as well; the struct's destructor removes it.
  if (Audio_IsOff()) return;
  Audio_DestroyBus(busId);
  AudioBusRegistry_Remove(busId);
}

void AudioStructs_ReleaseEffect(int32_t effectId) {
  if (!Thread_IsMainThread()) {
    std::lock_guard<std::mutex> hold(g_releaseLock);
    g_queuedEffectReleases.push_back(effectId);
    return;
  }
  Audio_DestroyEffect(effectId);
}

// Swaps both queues out under the lock and works on the copies after dropping it, so the
// collector's thread can go on queueing. It has to run on the main thread: elsewhere each release
// would just be queued again.
void AudioStructs_PerformQueuedReleases() {
  std::vector<int32_t> buses, effects;
  {
    std::lock_guard<std::mutex> hold(g_releaseLock);
    buses.swap(g_queuedBusReleases);
    effects.swap(g_queuedEffectReleases);
  }
  for (int32_t id : effects) AudioStructs_ReleaseEffect(id);
  for (int32_t id : buses) AudioStructs_ReleaseBus(id);
}

// ---- AudioEffectStruct -------------------------------------------------------------------------

AudioEffectStruct::AudioEffectStruct(int32_t t) : TdObjectBase(0, VALUE_UNSET), type(t) {
  GC_RegisterNewObject(this);
  objectKind = OBJECT_KIND_AUDIO_EFFECT;
  int count = 0;
  const AccessorTableEntry* table = AccessorTable(type, &count);
  InitWithAccessorPrototype(&g_effectPrototypes[type], kTypeInfo[type].className,
                            kTypeInfo[type].prototypeName, table, count);
  // One entry for each row, all zero and not yet the defaults; AudioEffectStruct_Create sets those
  // through SetParam.
  params.assign(size_t(kTypeInfo[type].count), 0.0);
}

// Walks the list without ReleaseInstance, which would erase from it during the loop.
AudioEffectStruct::~AudioEffectStruct() {
  for (int32_t h : handles) AudioStructs_ReleaseEffect(h);
}

void AudioEffectStruct::SetParam(int32_t index, float value) {
  const TypeInfo& info = kTypeInfo[type];
  if (index < 0 || index >= info.count) return;
  const AudioEffectParamInfo& row = info.rows[index];
  float v;
  if (IsFrequencyParam(type, index)) {
    // At an output rate of 22050 Hz the limit is 11025, so a cutoff of 15000 is stored as 11025.
    // At 48000 Hz half the rate is 24000 and the limit is 20000.
    const float limit = std::fmin(float(Audio_GetOutputSampleRate()) * 0.5f, 20000.0f);
    v = value < limit ? value : limit;
    if (!(v > 10.0f)) v = row.min;
    params[size_t(index)] = v;
  } else {
    v = value;
    if (v > row.max) v = row.max;
    // Written as a negated comparison so that NaN, for which every comparison is false, also lands
    // on the minimum.
    if (!(v > row.min)) v = row.min;
    params[size_t(index)] = row.integer ? std::floor(double(v)) : double(v);
  }
  // Pushes the stored value, after clamping and flooring, so the running instances agree with what
  // the getter answers.
  for (int32_t h : handles) Audio_SetEffectParam(h, index, float(params[size_t(index)]));
}

// Each call appends one handle, so a struct placed in two slots has two. EQEffectStruct counts on
// this to keep its own list in step.
int32_t AudioEffectStruct::Instantiate() {
  const int32_t h = Audio_CreateEffect(type, params.data(), int32_t(params.size()));
  handles.push_back(h);
  return h;
}

// A handle this struct does not hold is ignored. Erasing keeps the order of the rest, on which the
// EQ's parallel list depends.
void AudioEffectStruct::ReleaseInstance(int32_t handle) {
  for (size_t i = 0; i < handles.size(); ++i) {
    if (handles[i] != handle) continue;
    AudioStructs_ReleaseEffect(handle);
    handles.erase(handles.begin() + long(i));
    return;
  }
}

// ---- EQEffectStruct ----------------------------------------------------------------------------

EQEffectStruct::EQEffectStruct() : AudioEffectStruct(10) {}

EQEffectStruct::~EQEffectStruct() {
  // The band structs may be freed in the same sweep: release their instances by id.
  for (const std::vector<int32_t>& placed : bandHandles)
    for (int32_t h : placed)
      if (h != -1) AudioStructs_ReleaseEffect(h);
}

void EQEffectStruct::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  for (AudioEffectStruct* b : bands)
    if (b) visitor.Object(b);
}

// The bands are plain pointers like the bus slots and need the same marking by hand.
bool EQEffectStruct::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  for (AudioEffectStruct* b : bands)
    if (b) GC_PushMark(b, false);
  return true;
}

// The EQ's own instance comes first because the bands are attached to its id. An EQ with all its
// bands that is placed on two buses has 2 instances of its own and 16 band instances.
int32_t EQEffectStruct::Instantiate() {
  const int32_t h = AudioEffectStruct::Instantiate();
  std::vector<int32_t> placed(kSlots, -1);
  for (int32_t i = 0; i < kSlots; ++i) {
    if (!bands[i]) continue;
    placed[size_t(i)] = bands[i]->Instantiate();
    Audio_SetEQBand(h, i, placed[size_t(i)]);
  }
  // Pushed once for each handle the base call added, so bandHandles[i] belongs to handles[i].
  // Entries left at -1 mark missing bands.
  bandHandles.push_back(std::move(placed));
  return h;
}

void EQEffectStruct::ReleaseInstance(int32_t handle) {
  for (size_t i = 0; i < handles.size(); ++i) {
    if (handles[i] != handle) continue;
    // The bands placed with this instance go with it.
    for (int32_t b = 0; b < kSlots; ++b)
      if (bands[b] && bandHandles[i][size_t(b)] != -1) bands[b]->ReleaseInstance(bandHandles[i][size_t(b)]);
    // Both lists must lose the same index: this line drops entry i here, and the base call drops
    // the matching handle. Erasing one alone would pair later placements with the wrong bands.
    bandHandles.erase(bandHandles.begin() + long(i));
    AudioEffectStruct::ReleaseInstance(handle);
    return;
  }
}

AudioEffectStruct* AudioEffectStruct_Create(int32_t type, TdObjectBase* params) {
  if (type < 0 || type >= kTypes) return nullptr;
  // Answers false and leaves `out` untouched when there is no struct or no such member. After true
  // the caller has to free the value.
  auto member = [](TdObjectBase* s, const char* name, RValue* out) {
    if (!s || !Struct_HasProperty(s, name)) return false;
    out->ConstructUndefined();
    Struct_GetProperty(s, out, name);
    return true;
  };
  if (type != 10) {
    auto* e = new AudioEffectStruct(type);
    if (!e) return nullptr;
    // Keeps the new struct alive while member values are read, as nothing else refers to it yet.
    GCRootScope root(e);
    const TypeInfo& info = kTypeInfo[type];
    for (int32_t i = 0; i < info.count; ++i) {
      double v = info.rows[i].def;
      RValue m;
      if (member(params, info.rows[i].name, &m)) {
        v = float(m.AsReal());
        RValue::FreeIfOwning(m);
      }
      // Defaults take the same path as given values, so they are clamped and floored too.
      e->SetParam(i, float(v));
    }
    return e;
  }
  auto* eq = new EQEffectStruct();
  if (!eq) return nullptr;
  GCRootScope root(eq);
  RValue m;
  double bypass = 0;
  if (member(params, "bypass", &m)) {
    bypass = m.AsReal();
    RValue::FreeIfOwning(m);
  }
  eq->SetParam(0, float(bypass));
  // Made without any struct, the EQ starts with a low-shelf lift, a cut at 500 Hz and a
  // high-shelf lift; made with one, its unset bands are flat.
  const bool bare = params == nullptr;
  // Indexed like kBands: only loshelf, eq1 and hishelf differ from 0. The first and last entries
  // are not read, because locut and hicut have no gain.
  const double gainsDb[kSlots] = {0, bare ? 12.0 : 0.0, bare ? -24.0 : 0.0, 0, 0, 0, bare ? 18.0 : 0.0, 0};
  for (int32_t b = 0; b < kSlots; ++b) {
    TdObjectBase* bandParams = nullptr;
    if (member(params, kBands[b].name, &m)) {
      // A member that is not an object counts as not given, so the band gets its starting values
      // below.
      if (m.Kind() == VALUE_OBJECT) bandParams = m.pObj;
      RValue::FreeIfOwning(m);
    }
    // Recurses one level at most, since none of the band types is 10.
    AudioEffectStruct* band = AudioEffectStruct_Create(kBands[b].type, bandParams);
    if (!band) return nullptr;  // the EQ is garbage the collector frees
    eq->bands[b] = band;
    GC_WriteBarrier(eq, band);
    // A band given as a struct keeps what that struct says, with the rest from the type's rows and
    // not from kBands. For example, eq1 given with just q = 2 gets freq 1500 and gain 0.01,
    // whereas without a struct it starts at 500.
    if (bandParams) continue;
    // Goes through SetParam and its rate limit: hicut asks for 20000 but gets 11025 at an output
    // rate of 22050 Hz. Index 2 below is the pass filters' q, lowered from its default of 1.5 to
    // 1; index 3 is the gain of the other bands, which would otherwise stay at the row default of
    // 0.01.
    band->SetParam(1, kBands[b].freq);
    if (kBands[b].type == 3 || kBands[b].type == 4)
      band->SetParam(2, 1.0f);
    else
      band->SetParam(3, float(Audio_DbToLinear(gainsDb[b])));
  }
  return eq;
}
