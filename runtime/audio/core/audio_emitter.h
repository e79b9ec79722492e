// An emitter: a point in space that voices play from, with its falloff, gain, pitch, listener
// mask and the mix bus its voices go to. This file holds the record and its routing; the bus
// manager moves emitters between buses (mix_bus.h).
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/core/memory.h"

class AudioMixBus;
struct AudioVoice;

// The listener mask new and reset emitters take (main thread only).
extern uint32_t g_AudioDefaultListenerMask;

class AudioEmitter {
 public:
  SW_ENGINE_ALLOC
  // Defaults, then routed to the main bus (when the bus manager exists).
  AudioEmitter();
  // Leaves its bus's emitter list.
  ~AudioEmitter();
  AudioEmitter(const AudioEmitter&) = delete;
  AudioEmitter& operator=(const AudioEmitter&) = delete;

  // Back to the defaults with an empty voice list, routed to the main bus.
  void Reset();
  AudioMixBus* GetBus() const { return bus_; }
  // Stores the bus and moves the source of every voice in the list to it. The bus manager
  // calls it (bus lock held); it does not touch the buses' emitter lists.
  void SetBus(AudioMixBus* bus);
  // The voice takes the first slot that is empty or holds an inactive voice, else a new one
  // at the end; answers the slot.
  int32_t AddVoice(AudioVoice* voice);
  // Empties the voice's slot; the voice forgets its emitter.
  void RemoveVoice(AudioVoice* voice);
  const std::vector<AudioVoice*>& Voices() const { return voices_; }

  float x, y, z;
  float vx, vy, vz;
  uint8_t active = 0;
  float falloffReference;
  float falloffMaximum;
  float falloffFactor;
  float gain;
  float pitch;
  uint32_t listenerMask;

 private:
  void SetDefaults();
  std::vector<AudioVoice*> voices_;
  AudioMixBus* bus_ = nullptr;
};
