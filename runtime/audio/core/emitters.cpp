/*
 * Keeps the emitter table in AudioCore().emitters, where an emitter's index is its slot, and
 * carries emitter settings to the sources of the voices playing on it. Setters resolve the index
 * and store the value; falloff, gain, pitch and listener mask also go at once to the sources of
 * live voices, while position and velocity wait for Audio_UpdateEmitters. That tick step also
 * takes finished voices off their emitter. Freed slots are reused, not erased, so the indices of
 * other emitters hold until Audio_FreeEmitters clears the table.
 */
#include "runtime/audio/core/emitters.h"

#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_emitter.h"
#include "runtime/audio/core/sound_properties.h"
#include "runtime/audio/core/voices.h"
#include "runtime/audio/mixer/al.h"
#include "runtime/audio/mixer/mix_bus.h"
#include "runtime/core/console.h"

namespace {

float NotBelowZero(float v) { return v > 0.0f ? v : 0.0f; }  // NaN gives 0

// Calls f(voice, source) for each voice of the emitter that is active, not stopping and has a
// source.
template <class F>
void ForLiveVoices(AudioEmitter* e, F&& f) {
  for (AudioVoice* v : e->Voices()) {
    // Null entries are normal: a voice that leaves its emitter empties its slot and the list keeps
    // its length.
    if (!v || !v->active || v->stopCountdown != 0) continue;
    if (ALuint src = Audio_GetVoiceSource(v)) f(v, src);
  }
}

// Null while there is no bus manager.
AudioMixBus* MainBus() {
  AudioBusManager* m = AudioBusManager_Get();
  return m ? m->GetMainBus() : nullptr;
}

}  // namespace

// ---- emitters --------------------------------------------------------------------------------

int32_t Audio_CreateEmitter() {
  std::vector<AudioEmitter*>& table = AudioCore().emitters;
  // The lowest inactive slot goes first: with 0 and 2 active and 1 freed, the new emitter gets 1.
  // An index kept from before the free then names the new emitter.
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i]->active) continue;
    // Audio_FreeEmitter leaves position, gain, pitch and the rest as they were, so the defaults
    // are restored here, on reuse.
    table[i]->Reset();
    table[i]->active = 1;
    return int32_t(i);
  }
  auto* e = new AudioEmitter();
  if (!e) return -1;
  e->active = 1;
  table.push_back(e);
  return int32_t(table.size() - 1);
}

bool Audio_EmitterExists(int32_t index) { return Audio_GetEmitter(index) != nullptr; }

int32_t Audio_FreeEmitter(int32_t index) {
  AudioEmitter* e = Audio_GetEmitter(index);
  if (!e) return 1;
  std::vector<int32_t> fading;
  // The ids are gathered first and the voices stopped afterwards, so the voice list is not being
  // walked while Audio_StopSound runs. Voices already stopping are passed over and finish their
  // own countdown.
  ForLiveVoices(e, [&](AudioVoice* v, ALuint) { fading.push_back(int32_t(v->voiceId)); });
  for (int32_t id : fading) Audio_StopSound(id);
  // Audio_ClearBusEmitters passes over inactive emitters, so one that kept its bus here would not
  // be moved off it later.
  e->SetBus(MainBus());
  e->active = 0;
  return 0;
}

int32_t Audio_SetEmitterPosition(int32_t index, float x, float y, float z) {
  AudioEmitter* e = Audio_GetEmitter(index);
  if (!e) return 1;
  // Only stored: playing sources get it at the next Audio_UpdateEmitters, so of several moves
  // within one tick the last one counts.
  e->x = x, e->y = y, e->z = z;
  return 0;
}

int32_t Audio_SetEmitterVelocity(int32_t index, float x, float y, float z) {
  AudioEmitter* e = Audio_GetEmitter(index);
  if (!e) return 1;
  e->vx = x, e->vy = y, e->vz = z;
  return 0;
}

int32_t Audio_SetEmitterFalloff(int32_t index, float reference, float maximum, float factor) {
  AudioEmitter* e = Audio_GetEmitter(index);
  if (!e) return 1;
  e->falloffReference = reference;
  e->falloffMaximum = maximum;
  e->falloffFactor = factor;
  // The tick sends only position and velocity, so voices already playing would keep the old
  // falloff without this.
  ForLiveVoices(e, [&](AudioVoice*, ALuint src) {
    alSourcef(src, AL_REFERENCE_DISTANCE, reference);
    alSourcef(src, AL_MAX_DISTANCE, maximum);
    alSourcef(src, AL_ROLLOFF_FACTOR, factor);
  });
  return 0;
}

int32_t Audio_SetEmitterGain(int32_t index, float gain) {
  AudioEmitter* e = Audio_GetEmitter(index);
  if (!e) return 1;
  // A negative gain is stored as 0, and Audio_GetEmitterGain then answers 0, not the value passed
  // in.
  e->gain = NotBelowZero(gain);
  // The source gets the voice's gain from Audio_VoiceGain, not the bare emitter gain. The field is
  // stored before this, so a computation that reads it sees the new value.
  ForLiveVoices(e, [](AudioVoice* v, ALuint src) { alSourcef(src, AL_GAIN, Audio_VoiceGain(v)); });
  return 0;
}

int32_t Audio_SetEmitterPitch(int32_t index, float pitch) {
  AudioEmitter* e = Audio_GetEmitter(index);
  if (!e) return 1;
  e->pitch = NotBelowZero(pitch);
  ForLiveVoices(e, [](AudioVoice* v, ALuint src) { alSourcef(src, AL_PITCH, Audio_VoicePitch(v)); });
  return 0;
}

int32_t Audio_SetEmitterListenerMask(int32_t index, uint32_t mask) {
  AudioEmitter* e = Audio_GetEmitter(index);
  if (!e) return 1;
  e->listenerMask = mask;
  ForLiveVoices(e, [mask](AudioVoice* v, ALuint src) {
    // The voice's own copy has to follow, because COggAudio::ResumeVoice applies the voice's mask,
    // not the emitter's, when it restarts a paused source.
    v->listenerMask = mask;
    alSourceListenerMask(src, mask);
  });
  return 0;
}

int32_t Audio_SetEmitterBus(int32_t index, uint32_t busId) {
  AudioEmitter* e = Audio_GetEmitter(index);
  AudioBusManager* m = AudioBusManager_Get();
  AudioMixBus* bus = m ? m->FindBus(busId) : nullptr;
  // Answers 1 for an unknown bus or a missing bus manager too; the emitter then keeps the bus it
  // had.
  if (!e || !bus) return 1;
  e->SetBus(bus);
  return 0;
}

int32_t Audio_GetEmitterPosition(int32_t index, float out[3]) {
  const AudioEmitter* e = Audio_GetEmitter(index);
  if (!e) return 1;
  out[0] = e->x, out[1] = e->y, out[2] = e->z;
  return 0;
}

int32_t Audio_GetEmitterVelocity(int32_t index, float out[3]) {
  const AudioEmitter* e = Audio_GetEmitter(index);
  if (!e) return 1;
  out[0] = e->vx, out[1] = e->vy, out[2] = e->vz;
  return 0;
}

int32_t Audio_GetEmitterGain(int32_t index, float* out) {
  const AudioEmitter* e = Audio_GetEmitter(index);
  if (!e) return 1;
  *out = e->gain;
  return 0;
}

int32_t Audio_GetEmitterPitch(int32_t index, float* out) {
  const AudioEmitter* e = Audio_GetEmitter(index);
  if (!e) return 1;
  *out = e->pitch;
  return 0;
}

int32_t Audio_GetEmitterListenerMask(int32_t index, uint32_t* out) {
  const AudioEmitter* e = Audio_GetEmitter(index);
  if (!e) return 1;
  *out = e->listenerMask;
  return 0;
}

int32_t Audio_GetEmitterBus(int32_t index, uint32_t* busId) {
  const AudioEmitter* e = Audio_GetEmitter(index);
  // An emitter without a bus also answers 1, with *busId untouched.
  if (!e || !e->GetBus()) return 1;
  *busId = e->GetBus()->GetId();
  return 0;
}

void Audio_ClearBusEmitters(uint32_t busId) {
  AudioBusManager* m = AudioBusManager_Get();
  AudioMixBus* bus = m ? m->FindBus(busId) : nullptr;
  // A bus is found only through a manager, so m is not null once bus is tested.
  if (!bus || bus == m->GetMainBus()) return;
  // Walks the emitter table, not bus->Emitters(), so the loop does not depend on that list staying
  // unchanged while SetBus moves emitters.
  for (AudioEmitter* e : AudioCore().emitters)
    if (e->active && e->GetBus() == bus) e->SetBus(m->GetMainBus());
}

int32_t Audio_GetBusEmitterCount(uint32_t busId) {
  AudioBusManager* m = AudioBusManager_Get();
  AudioMixBus* bus = m ? m->FindBus(busId) : nullptr;
  return bus ? int32_t(bus->Emitters().size()) : 0;
}

void Audio_GetBusEmitters(uint32_t busId, std::vector<int32_t>* out) {
  out->clear();
  AudioBusManager* m = AudioBusManager_Get();
  AudioMixBus* bus = m ? m->FindBus(busId) : nullptr;
  if (!bus) return;
  const std::vector<AudioEmitter*>& table = AudioCore().emitters;
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i]->active && table[i]->GetBus() == bus) out->push_back(int32_t(i));
}

int32_t Audio_GetEmitterCounts(int32_t* lastIndex, int32_t* tableSize) {
  const std::vector<AudioEmitter*>& table = AudioCore().emitters;
  int32_t count = 0, last = -1;
  // Counts slots that hold an emitter, active or not: after creating three and freeing the middle
  // one, the count is 3, the last index 2 and the table size 3.
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i]) ++count, last = int32_t(i);
  if (lastIndex) *lastIndex = last;
  if (tableSize) *tableSize = int32_t(table.size());
  return count;
}

void Audio_UpdateEmitters() {
  const std::vector<AudioEmitter*>& table = AudioCore().emitters;
  for (size_t i = 0; i < table.size(); ++i) {
    AudioEmitter* e = table[i];
    if (!e->active) continue;
    // Emptying a slot keeps the list's length, so the walk by index stays valid.
    for (size_t k = 0; k < e->Voices().size(); ++k) {
      AudioVoice* v = e->Voices()[k];
      if (!v) continue;
      if (Audio_IsVoicePlaying(v)) {
        const ALuint src = Audio_GetVoiceSource(v);
        alSource3f(src, AL_POSITION, e->x, e->y, e->z);
        alSource3f(src, AL_VELOCITY, e->vx, e->vy, e->vz);
        // Read for each voice, so an error is reported next to the update that met it and is
        // cleared before the next voice.
        if (const ALenum err = alGetError()) StdoutConsole().Output("Error updating audio emitter %d\n", err);
      } else {
        // Finished by itself: free again, and off the emitter.
        v->active = 0;
        v->stopCountdown = 0;
        v->stoppedByRequest = 0;
        e->RemoveVoice(v);
      }
    }
  }
}

void Audio_FreeEmitters() {
  for (AudioEmitter* e : AudioCore().emitters) {
    // Voices are not deleted with their emitter, so their pointer to it is cleared first and none
    // is left pointing at freed memory.
    for (AudioVoice* v : e->Voices())
      if (v) v->emitter = nullptr;
    delete e;
  }
  AudioCore().emitters.clear();
}
