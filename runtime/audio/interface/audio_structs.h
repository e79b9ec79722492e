// The script side of buses and effects: AudioBusStruct ("AudioBus", object kind 26) stands for
// one mixer bus and holds eight effect slots; AudioEffectStruct (object kind 27, classes
// "BitcrusherEffect" .. "CompressorEffect") holds the parameters of one effect. Both are
// collected objects whose members are native properties. The structs hold the script-side
// truth of every parameter; each placement of an effect struct in a bus slot makes one running
// effect (an instance, by id) in the mixer, and every parameter change is pushed to all of them.
//
// Parameters are clamped in one order: above the maximum becomes the maximum, then not above
// the minimum becomes the minimum (NaN becomes the minimum); integer rows are floored. Filter
// frequencies are limited to 10 .. min(half the output rate, 20000).
//
// An EQ struct owns eight band structs (locut, loshelf, eq1 .. eq4, hishelf, hicut); placing
// the EQ makes an instance of it and one of each band, linked as its bands, and releasing that
// placement releases the band instances with it.
//
// Threads: main thread, except that the collector's thread may free a struct: its mixer
// releases then go through AudioStructs_ReleaseBus / AudioStructs_ReleaseEffect, which queue
// them for the next frame step.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/core/objects/object.h"

constexpr int32_t OBJECT_KIND_AUDIO_BUS = 26;
constexpr int32_t OBJECT_KIND_AUDIO_EFFECT = 27;

struct AudioEffectParamInfo {
  const char* name;
  float min, max, def;
  int32_t integer;  // 1: floored
};
// The rows of an effect type (bypass first); null and 0 for a type outside 0 .. 11.
const AudioEffectParamInfo* AudioEffect_ParamInfo(int32_t type, int32_t* count);

class AudioEffectStruct;

class AudioBusStruct final : public TdObjectBase {
 public:
  explicit AudioBusStruct(int32_t busId);
  ~AudioBusStruct() override;
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
  void Free(bool recycle) override;
  void FreeOnGCThread(bool recycle, GCDeferralList* list) override;
  // Empties the mixer slot (its old instance released), stores the struct (or none) and, for a
  // struct, places a new instance of it. Nothing for a slot outside 0 .. 7.
  void SetEffectSlot(int32_t slot, AudioEffectStruct* effect);
  int32_t GetBusId() const { return busId; }

  int32_t busId;
  AudioEffectStruct* slots[8] = {};
};

class AudioEffectStruct : public TdObjectBase {
 public:
  AudioEffectStruct(int32_t type);
  // Releases every instance (queued when the collector's thread frees it).
  ~AudioEffectStruct() override;
  // A new mixer instance from the current parameters; its handle (also kept in `handles`).
  virtual int32_t Instantiate();
  // Clamps, stores and pushes to every instance.
  void SetParam(int32_t index, float value);
  // Releases the instance when it is this struct's (and, for an EQ, the bands placed with it).
  virtual void ReleaseInstance(int32_t handle);
  double Param(int32_t index) const { return params[size_t(index)]; }

  int32_t type;
  std::vector<double> params;
  std::vector<int32_t> handles;
};

class EQEffectStruct final : public AudioEffectStruct {
 public:
  EQEffectStruct();
  ~EQEffectStruct() override;
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
  int32_t Instantiate() override;
  void ReleaseInstance(int32_t handle) override;

  AudioEffectStruct* bands[8] = {};
  // The band instances of each placement of the EQ, in handle order.
  std::vector<std::vector<int32_t>> bandHandles;
};

// The struct in an object value, or null when it is not one.
AudioBusStruct* AudioBusStruct_From(TdObjectBase* obj);
AudioEffectStruct* AudioEffectStruct_From(TdObjectBase* obj);

// A new bus struct for a new mixer bus, entered in the registry.
AudioBusStruct* AudioBusStruct_Create();
// A new effect struct of the type with parameters from `params` (members named as the rows;
// missing ones take the defaults); null for a type outside 0 .. 11.
AudioEffectStruct* AudioEffectStruct_Create(int32_t type, TdObjectBase* params);

// The main bus struct (bus 0), made at audio start-up and kept alive for good.
void AudioBus_CreateMain();
AudioBusStruct* AudioBus_GetMain();
// Lets the main bus struct go (audio shutdown).
void AudioBus_FreeMain();
// The main bus struct for 0, else the registry's struct, else null.
AudioBusStruct* AudioBusRegistry_Find(int32_t busId);
void AudioBusRegistry_Remove(int32_t busId);
// The bus structs in the registry (the main bus's aside): one each mixer bus a script made.
size_t AudioBusRegistry_Count();
// Takes back the bus a failed bounded run made (runtime/core/metering/metered_creations.h): its mixer
// bus and its effects' placements go, its registry entry too, and the struct, left to the
// collector, names no bus. Nothing when the collector freed it already.
void AudioBusStruct_TakeBack(int32_t busId);

// The struct side's release of a mixer bus (and its registry entry) and of an effect instance.
// On the main thread they run at once (nothing for a bus with the audio off); from another
// thread (the collector's) they are queued for AudioStructs_PerformQueuedReleases, which the
// interface's frame step runs first.
void AudioStructs_ReleaseBus(int32_t busId);
void AudioStructs_ReleaseEffect(int32_t effectId);
void AudioStructs_PerformQueuedReleases();
// Forgets the class prototypes, the main bus, the registry and the queued releases: the
// collector's world they lived in was reset (tests).
void AudioStructs_Reset();
