/*
 * Keeps an emitter's sound settings, its mix bus and the slots of the voices attached to it. A
 * change of bus is passed on to the source of each voice still in a slot, and other code reaches
 * emitters by index through the core's table.
 */
#include "runtime/audio/core/audio_emitter.h"

#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_voice.h"
#include "runtime/core/console.h"
#include "runtime/core/game_resets.h"

uint32_t g_AudioDefaultListenerMask = 1;
namespace {
// New sounds and emitters are heard by the first listener until a game says otherwise.
const GameReset kFirstListener("default listener mask", [] { g_AudioDefaultListenerMask = 1; });
}  // namespace

AudioEmitter::AudioEmitter() { Reset(); }

void AudioEmitter::SetDefaults() {
  x = y = z = 0.0f;
  vx = vy = vz = 0.0f;
  falloffReference = 100.0f;
  falloffMaximum = 100000.0f;
  falloffFactor = 1.0f;
  gain = 1.0f;
  pitch = 1.0f;
  listenerMask = g_AudioDefaultListenerMask;
}

void AudioEmitter::Reset() {
  SetDefaults();
  // Emptied before SetBus, whose loop then finds no sources to reroute.
  voices_.clear();
  if (AudioBusManager* m = AudioBusManager_Get()) SetBus(m->GetMainBus());
}

void AudioEmitter::SetBus(AudioMixBus* bus) {
  AudioBusManager* m = AudioBusManager_Get();
  if (!m || GetBus() == bus) return;
  // Held over both steps, so a holder of this mutex never sees the emitter moved but its sources
  // not.
  std::lock_guard<std::mutex> hold(AudioBus_Mutex());
  m->MoveEmitter(this, bus);
  for (AudioVoice* v : voices_)
    if (v) alSourceBus(Audio_GetVoiceSource(v), bus);
}

// Reuses the first null or inactive slot: with {active, null, active} it answers 1 and the list
// stays at three.
int32_t AudioEmitter::AddVoice(AudioVoice* voice) {
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (!voices_[i] || !voices_[i]->active) {
      voices_[i] = voice;
      return int32_t(i);
    }
  }
  voices_.push_back(voice);
  return int32_t(voices_.size() - 1);
}

void AudioEmitter::RemoveVoice(AudioVoice* voice) {
  for (AudioVoice*& slot : voices_)
    if (slot == voice) slot = nullptr;
  if (voice) voice->emitter = nullptr;
}

AudioEmitter* Audio_GetEmitter(int32_t index) {
  if (index == -1) return nullptr;
  std::vector<AudioEmitter*>& table = AudioCore().emitters;
  if (index < 0 || index >= int32_t(table.size())) {
    StdoutConsole().Output("Warning: Invalid audio emitter index (%d)\n", index);
    return nullptr;
  }
  AudioEmitter* e = table[size_t(index)];
  // A freed emitter keeps its place in the table, so its index gives null without a warning.
  return e && e->active ? e : nullptr;
}
