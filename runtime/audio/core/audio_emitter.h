// An emitter: a point in space that voices play from, with its falloff, gain, pitch, listener
// mask and the mix bus its voices go to. This file holds the record, its lookup by index and its
// routing; the operations behind the emitter builtins are in emitters.h. The bus manager keeps
// the emitter's place in the buses' lists (its route, mix_bus.h) and the emitter moves its
// voices' sources along with it.
//
// Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/audio/mixer/mix_bus.h"
#include "runtime/core/memory/memory.h"

struct AudioVoice;

// The listener mask new and reset emitters take (main thread only).
extern uint32_t g_AudioDefaultListenerMask;

class AudioEmitter : public AudioEmitterRoute {
 public:
  SW_ENGINE_ALLOC
  // Defaults, then routed to the main bus (when the bus manager exists). Destroyed, it leaves
  // its bus's emitter list.
  AudioEmitter();

  // Back to the defaults with an empty voice list, routed to the main bus.
  void Reset();
  // Moves the emitter to the bus, with the source of every voice in its list; nothing when it
  // is there already or there is no bus manager.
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
};

// The active emitter at an index of the emitter table (audio_core_state.h); null for -1, an
// inactive emitter, or an index outside the table (which prints "Warning: Invalid audio emitter
// index (%d)").
AudioEmitter* Audio_GetEmitter(int32_t index);
