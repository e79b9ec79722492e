/*
 * Takes each period's audio from the bus inputs to the device block. PrepareBuffers shapes the
 * inputs, the sources are mixed into them, and MixBuses processes each bus in place, adds it to
 * the main bus and adds that to the output. CreateBus, DestroyBus, SetEffect and SetFormat take
 * the bus lock themselves, while MoveEmitter, PrepareBuffers and MixBuses rely on a caller that
 * holds it. The global manager pointer also tells emitters whether their bus can still exist.
 */
#include "runtime/audio/mixer/mix_bus.h"

#include <algorithm>

#include "runtime/audio/mixer/al_device.h"
#include "runtime/audio/mixer/al_records.h"
#include "runtime/audio/mixer/effect_factory.h"

namespace {
// Not reset with the manager: after a main bus 0 and buses 1 and 2, the next manager's main bus
// gets id 3, so the main bus must not be assumed to be 0.
uint32_t g_nextBusId = 0;  // main thread only
// Set and cleared on the main thread while no device mixes; read by the mixer.
std::atomic<AudioBusManager*> g_manager{nullptr};

void AddInto(float* dst, const float* src, size_t samples) {
  for (size_t i = 0; i < samples; ++i) dst[i] += src[i];
}
}  // namespace

// Not recursive: a thread that holds it must not call a method here that locks it again.
std::mutex& AudioBus_Mutex() {
  static std::mutex m;
  return m;
}

// ---- AudioEmitterRoute ------------------------------------------------------------------------

AudioEmitterRoute::~AudioEmitterRoute() {
  // Freeing the manager deletes the buses but leaves bus_ set in the emitters, so the manager is
  // checked before bus_ is followed.
  if (!bus_ || !AudioBusManager_Get()) return;
  std::lock_guard<std::mutex> hold(AudioBus_Mutex());
  auto& list = bus_->Emitters();
  auto it = std::find(list.begin(), list.end(), this);
  // An emitter whose bus was destroyed points at the main bus without being in its list, so a miss
  // is normal.
  if (it != list.end()) list.erase(it);
}

// ---- AudioMixBus ------------------------------------------------------------------------------

AudioMixBus::AudioMixBus(uint32_t id) : id_(id) {}

std::shared_ptr<AudioEffect> AudioMixBus::GetEffect(int32_t slot) const {
  if (slot < 0 || slot >= kAudioBusEffectSlots) return {};
  return slots_[slot];
}

void AudioMixBus::SetEffect(int32_t slot, std::shared_ptr<AudioEffect> effect) {
  std::shared_ptr<AudioEffect> released;
  {
    std::lock_guard<std::mutex> hold(AudioBus_Mutex());
    if (slot < 0 || slot >= kAudioBusEffectSlots) return;
    released.swap(slots_[slot]);
    slots_[slot] = std::move(effect);
  }
  // The old effect, when this was its last reference, dies here outside the lock.
}

// Works in place, so each slot hears the result of the slots before it and the gain scales the
// finished sound.
void AudioMixBus::RunEffects(int32_t channels, int32_t frames) {
  float* data = input_.Data();
  for (const auto& slot : slots_)
    if (slot) slot->Process(data, channels, frames);
  gainStage_.Process(data, channels, frames);
}

// ---- AudioBusManager --------------------------------------------------------------------------

AudioBusManager::AudioBusManager() : main_(new AudioMixBus(g_nextBusId++)) {
  registry_.max_load_factor(1.0f);
  registry_.rehash(8);
}

AudioBusManager::~AudioBusManager() {
  delete main_;
  // Drops only the registry's references; an effect still held by a bus slot lives until that bus
  // is deleted below.
  registry_.clear();
  for (AudioMixBus* bus : buses_) delete bus;
}

uint32_t AudioBusManager::CreateBus() {
  auto* bus = new AudioMixBus(g_nextBusId++);
  if (!bus) return kNoBus;
  std::lock_guard<std::mutex> hold(AudioBus_Mutex());
  buses_.push_back(bus);
  return bus->GetId();
}

void AudioBusManager::DestroyBus(AudioMixBus* bus) {
  {
    std::lock_guard<std::mutex> hold(AudioBus_Mutex());
    auto it = std::find(buses_.begin(), buses_.end(), bus);
    if (it == buses_.end()) return;
    // The emitters go to the main bus without joining its list.
    for (AudioEmitterRoute* e : bus->Emitters()) e->bus_ = main_;
    buses_.erase(it);
    // No source may keep the pointer (an emitter's voices' sources included): they fall back to
    // the main bus at their next period.
    if (ALCcontext* c = TdAL_CurrentContext()) {
      std::lock_guard<std::mutex> ctx(c->mutex);
      for (ALsource* s = c->sourceHead; s; s = s->next)
        if (s->bus == bus) s->bus = nullptr;
      // Free sources are searched as well, so that none comes back into use with a pointer to the
      // deleted bus.
      for (ALsource* s = c->freeSources; s; s = s->next)
        if (s->bus == bus) s->bus = nullptr;
    }
  }
  // By now the array, the emitters and the context's sources have let go of the bus, so it can be
  // deleted without making the mixer wait.
  delete bus;
}

AudioMixBus* AudioBusManager::FindBus(uint32_t id) {
  if (main_->GetId() == id) return main_;
  for (AudioMixBus* bus : buses_)
    if (bus->GetId() == id) return bus;
  return nullptr;
}

int32_t AudioBusManager::CreateEffect(int32_t type, const double* params, int32_t count) {
  std::shared_ptr<AudioEffect> effect =
      AudioEffect_Create(type, params, count, TdAL_GetOutputFormat());
  if (!effect) return -1;
  // Read before the move below, which leaves `effect` empty.
  const int32_t id = effect->GetId();
  registry_[id] = std::move(effect);
  return id;
}

std::shared_ptr<AudioEffect> AudioBusManager::FindEffect(int32_t id) {
  auto it = registry_.find(id);
  return it == registry_.end() ? nullptr : it->second;
}

void AudioBusManager::DestroyEffect(int32_t id) { registry_.erase(id); }

void AudioBusManager::SetFormat(const AudioFormat& format) {
  std::lock_guard<std::mutex> hold(AudioBus_Mutex());
  for (auto& entry : registry_) entry.second->SetFormat(format);
}

// Moving to the bus the emitter is already on puts it last in the list; a null bus leaves it on
// none. The duplicate check keeps an emitter from being listed twice.
void AudioBusManager::MoveEmitter(AudioEmitterRoute* emitter, AudioMixBus* bus) {
  if (AudioMixBus* old = emitter->bus_) {
    auto& list = old->Emitters();
    auto it = std::find(list.begin(), list.end(), emitter);
    if (it != list.end()) list.erase(it);
  }
  if (bus) {
    auto& list = bus->Emitters();
    if (std::find(list.begin(), list.end(), emitter) == list.end()) list.push_back(emitter);
  }
  emitter->bus_ = bus;
}

void AudioBusManager::PrepareBuffers(int32_t sourceChannels, int32_t deviceChannels,
                                     int32_t frames) {
  output_.Resize(sourceChannels, frames);
  main_->Input().Resize(deviceChannels, frames);
  for (AudioMixBus* bus : buses_) bus->Input().Resize(deviceChannels, frames);
}

void AudioBusManager::MixBuses(AudioBuffer& output, int32_t deviceChannels, int32_t frames) {
  const size_t samples = size_t(deviceChannels) * size_t(frames);
  float* mainInput = main_->Input().Data();
  for (AudioMixBus* bus : buses_) {
    // Skipping RunEffects skips the gain stage too, but the input is still added below, so sources
    // that play on a bus without emitters stay audible.
    if (!bus->IsBypassed() && !bus->Emitters().empty()) bus->RunEffects(deviceChannels, frames);
    AddInto(mainInput, bus->Input().Data(), samples);
  }
  if (!main_->IsBypassed()) main_->RunEffects(deviceChannels, frames);
  AddInto(output.Data(), mainInput, samples);
}

AudioBusManager* AudioBusManager_Create() {
  AudioBusManager* m = g_manager.load(std::memory_order_acquire);
  if (!m) {
    m = new AudioBusManager();
    g_manager.store(m, std::memory_order_release);
  }
  return m;
}

AudioBusManager* AudioBusManager_Get() { return g_manager.load(std::memory_order_acquire); }

void AudioBusManager_Free() {
  // The pointer is cleared before the delete, so an emitter destroyed later finds no manager and
  // leaves its old bus pointer alone.
  AudioBusManager* m = g_manager.exchange(nullptr, std::memory_order_acq_rel);
  delete m;
}
