#include "runtime/audio/core/audio_emitter.h"

#include <algorithm>

#include "runtime/audio/core/audio_voice.h"
#include "runtime/audio/mixer/mix_bus.h"

uint32_t g_AudioDefaultListenerMask = 1;
ALuint* g_AudioSourceNames = nullptr;
int32_t g_AudioSourceCount = 0;

ALuint Audio_GetVoiceSource(const AudioVoice* voice) {
  if (!voice || voice->sourceIndex < 0 || voice->sourceIndex >= g_AudioSourceCount ||
      !g_AudioSourceNames)
    return 0;
  return g_AudioSourceNames[voice->sourceIndex];
}

AudioEmitter::AudioEmitter() { Reset(); }

AudioEmitter::~AudioEmitter() {
  if (!bus_ || !AudioBusManager_Get()) return;
  std::lock_guard<std::mutex> hold(AudioBus_Mutex());
  auto& list = bus_->Emitters();
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) list.erase(it);
}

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
  voices_.clear();
  if (AudioBusManager* m = AudioBusManager_Get()) m->DetachEmitter(this);
}

void AudioEmitter::SetBus(AudioMixBus* bus) {
  bus_ = bus;
  for (AudioVoice* v : voices_)
    if (v) alSourceBus(Audio_GetVoiceSource(v), bus);
}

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
