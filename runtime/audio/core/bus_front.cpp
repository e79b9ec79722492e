/*
 * Translates integer bus and effect ids into calls on the bus manager and failures into plain
 * result codes. It keeps no state: each call looks its ids up again, and without a manager
 * creation answers -1 and the setters do nothing.
 */
#include "runtime/audio/core/bus_front.h"

#include <cmath>
#include <mutex>

#include "runtime/audio/mixer/al_device.h"
#include "runtime/audio/mixer/filter_effects.h"
#include "runtime/audio/mixer/mix_bus.h"

namespace {
AudioMixBus* FindBus(int32_t id) {
  AudioBusManager* m = AudioBusManager_Get();
  // Negative ids are refused before the cast, which would turn -1 into 4294967295.
  return m && id >= 0 ? m->FindBus(uint32_t(id)) : nullptr;
}
}  // namespace

int32_t Audio_CreateBus() {
  AudioBusManager* m = AudioBusManager_Get();
  const uint32_t id = m ? m->CreateBus() : AudioBusManager::kNoBus;
  return id == AudioBusManager::kNoBus ? -1 : int32_t(id);
}

void Audio_DestroyBus(int32_t busId) {
  if (busId == 0) return;
  AudioMixBus* bus = FindBus(busId);
  if (bus) AudioBusManager_Get()->DestroyBus(bus);
}

// The bus is looked up first, so 2 is the answer when both bus and effect are missing, and 1 when
// only the effect is.
int32_t Audio_SetBusEffect(int32_t busId, int32_t slot, int32_t effectId) {
  AudioMixBus* bus = FindBus(busId);
  if (!bus) return 2;
  std::shared_ptr<AudioEffect> e = AudioBusManager_Get()->FindEffect(effectId);
  if (!e) return 1;
  bus->SetEffect(slot, std::move(e));
  return 0;
}

int32_t Audio_TakeBusEffect(int32_t busId, int32_t slot) {
  AudioMixBus* bus = FindBus(busId);
  if (!bus || slot < 0 || slot >= kAudioBusEffectSlots) return -1;
  // This reference keeps the effect alive after the slot is emptied, so its id can still be read
  // even if the slot held the last one.
  std::shared_ptr<AudioEffect> held = bus->GetEffect(slot);
  if (!held) return -1;
  bus->SetEffect(slot, nullptr);
  return held->GetId();
}

int32_t Audio_GetBusParam(int32_t busId, int32_t which, double* out) {
  AudioMixBus* bus = FindBus(busId);
  if (!bus) return 1;
  // For any other selector the caller's value stays as it was and the result is still 0.
  if (which == 0) *out = bus->IsBypassed() ? 1.0 : 0.0;
  if (which == 1) *out = bus->GetGain();
  return 0;
}

void Audio_SetBusParam(int32_t busId, int32_t which, double value) {
  AudioMixBus* bus = FindBus(busId);
  if (!bus) return;
  // Any value but zero turns bypass on, 0.5 and NaN included.
  if (which == 0) bus->SetBypass(!(value == 0.0));
  if (which == 1) bus->SetGain(float(value));
}

int32_t Audio_CreateEffect(int32_t type, const double* params, int32_t count) {
  AudioBusManager* m = AudioBusManager_Get();
  return m ? m->CreateEffect(type, params, count) : -1;
}

void Audio_DestroyEffect(int32_t effectId) {
  if (AudioBusManager* m = AudioBusManager_Get()) m->DestroyEffect(effectId);
}

void Audio_SetEffectParam(int32_t effectId, int32_t index, float value) {
  AudioBusManager* m = AudioBusManager_Get();
  if (!m) return;
  if (std::shared_ptr<AudioEffect> e = m->FindEffect(effectId)) e->SetParam(index, value);
}

void Audio_SetEQBand(int32_t eqEffectId, int32_t band, int32_t bandEffectId) {
  AudioBusManager* m = AudioBusManager_Get();
  if (!m) return;
  std::shared_ptr<AudioEffect> eq = m->FindEffect(eqEffectId);
  // Null when the id is unknown or names an effect of another type, and the call then does
  // nothing.
  auto* e = dynamic_cast<EQEffect*>(eq.get());
  if (e) e->SetBand(band, m->FindEffect(bandEffectId));
}

// 20 dB gives 10 and -20 dB gives 0.1.
double Audio_DbToLinear(double db) { return std::pow(10.0, db / 20.0); }
// A linear value of 0 gives minus infinity and a negative one NaN.
double Audio_LinearToDb(double linear) { return 20.0 * std::log10(linear); }
