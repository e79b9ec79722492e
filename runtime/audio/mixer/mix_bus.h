// Mix buses. Every source mixes into a bus: an input buffer, eight effect slots and a gain
// stage. Each period the buses run in creation order and sum into the main bus, whose result
// feeds the device. The bus manager owns the buses, the registry of effects by id and the
// output buffer the mixer works in.
//
// A bus's effects run only while at least one emitter is routed to it (a reverb tail on a bus
// without emitters stops); a bypassed bus passes its input on unchanged. The main bus always
// runs. Emitters are the audio core's; what the buses know of one is its route (the bus it is
// on), and its voices' sources are routed to that bus one by one (alSourceBus).
//
// Threads: the main thread creates, routes and configures; the mixer runs the buses for a
// whole period holding the bus lock (AudioBus_Mutex), so CreateBus, DestroyBus, SetEffect,
// MoveEmitter and SetFormat wait for the period to end and the mixer never sees a half-made
// change. Bypass and gain are single atomic values the mixer reads without the lock. The
// effect registry and the bus counter are main-thread only. Lock order: the bus lock before
// the audio library's context lock.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "runtime/audio/mixer/audio_buffer.h"
#include "runtime/audio/mixer/audio_effect.h"
#include "runtime/audio/mixer/level_effects.h"

class AudioMixBus;

constexpr int32_t kAudioBusEffectSlots = 8;

// The bus lock: guards every bus's effect slots and emitter list and the manager's bus array
// against the mixer.
std::mutex& AudioBus_Mutex();

// An emitter's route: the bus it is on, set by the bus manager. An emitter starts on no bus
// and leaves its bus's list when it is destroyed.
class AudioEmitterRoute {
 public:
  AudioEmitterRoute() = default;
  AudioEmitterRoute(const AudioEmitterRoute&) = delete;
  AudioEmitterRoute& operator=(const AudioEmitterRoute&) = delete;
  ~AudioEmitterRoute();

  AudioMixBus* GetBus() const { return bus_; }

 private:
  friend class AudioBusManager;
  AudioMixBus* bus_ = nullptr;
};

class AudioMixBus {
 public:
  SW_ENGINE_ALLOC
  explicit AudioMixBus(uint32_t id);
  AudioMixBus(const AudioMixBus&) = delete;
  AudioMixBus& operator=(const AudioMixBus&) = delete;

  uint32_t GetId() const { return id_; }
  bool IsBypassed() const { return bypass_.load(std::memory_order_relaxed); }
  void SetBypass(bool bypass) { bypass_.store(bypass, std::memory_order_relaxed); }
  // The gain stage's gain, at once (no glide); limited to 0 .. FLT_MAX, NaN gives 0.
  void SetGain(float value) { gainStage_.SetGain(value); }
  float GetGain() const { return gainStage_.GetGain(); }
  // Empty for a slot outside 0 .. 7.
  std::shared_ptr<AudioEffect> GetEffect(int32_t slot) const;
  // Under the bus lock; a slot outside 0 .. 7 changes nothing.
  void SetEffect(int32_t slot, std::shared_ptr<AudioEffect> effect);

  AudioBuffer& Input() { return input_; }
  // The emitters routed here, in the order they were moved here (bus lock).
  std::vector<AudioEmitterRoute*>& Emitters() { return emitters_; }

  // Runs the occupied slots in order, then the gain stage, on the input (mixer, bus lock).
  void RunEffects(int32_t channels, int32_t frames);

 private:
  const uint32_t id_;
  std::atomic<bool> bypass_{false};
  GainEffect gainStage_;
  std::shared_ptr<AudioEffect> slots_[kAudioBusEffectSlots];
  AudioBuffer input_;
  std::vector<AudioEmitterRoute*> emitters_;
};

class AudioBusManager {
 public:
  SW_ENGINE_ALLOC
  AudioBusManager();
  ~AudioBusManager();
  AudioBusManager(const AudioBusManager&) = delete;
  AudioBusManager& operator=(const AudioBusManager&) = delete;

  // A new bus at the end of the array; its id (ids count every bus ever made, from 0), kNoBus
  // without memory for it.
  static constexpr uint32_t kNoBus = UINT32_MAX;
  uint32_t CreateBus();
  // Routes the bus's emitters to the main bus (without joining its list) and the sources routed
  // to it back to the main bus, then destroys it (a bus not in the array, the main bus included,
  // is left alone).
  void DestroyBus(AudioMixBus* bus);
  // The main bus for its id, else the first bus with the id, else null.
  AudioMixBus* FindBus(uint32_t id);
  AudioMixBus* GetMainBus() { return main_; }
  // Makes an effect at the current output format and registers it under its id (replacing an
  // entry with that id); the id, or -1 when no effect was made.
  int32_t CreateEffect(int32_t type, const double* params, int32_t count);
  std::shared_ptr<AudioEffect> FindEffect(int32_t id);
  // Forgets the effect; bus slots holding it keep it alive.
  void DestroyEffect(int32_t id);
  // The effects registered (main thread).
  size_t EffectCount() const { return registry_.size(); }
  // Hands every registered effect the new output format (after the device was re-opened).
  void SetFormat(const AudioFormat& format);
  // Moves an emitter from its bus's list to the end of this bus's. The caller holds the bus
  // lock and moves the emitter's sources to the bus in the same step, so no period sees the
  // one without the other.
  void MoveEmitter(AudioEmitterRoute* emitter, AudioMixBus* bus);
  AudioBuffer& GetOutputBuffer() { return output_; }

  // Mixer side, bus lock held: the output buffer as the fetch scratch (source channels x
  // frames), every bus input as device channels x frames, all cleared.
  void PrepareBuffers(int32_t sourceChannels, int32_t deviceChannels, int32_t frames);
  // Runs the buses in creation order into the main bus, then the main bus into `output`.
  void MixBuses(AudioBuffer& output, int32_t deviceChannels, int32_t frames);

 private:
  AudioMixBus* main_;
  std::vector<AudioMixBus*> buses_;
  AudioBuffer output_;
  std::unordered_map<int32_t, std::shared_ptr<AudioEffect>> registry_;
};

// The process-wide bus manager, from audio start-up to shutdown. Create makes one when there
// is none; Free destroys it (after the output device is closed).
AudioBusManager* AudioBusManager_Create();
AudioBusManager* AudioBusManager_Get();
void AudioBusManager_Free();
