/*
 * Holds the single listener and the chosen falloff model in AudioCore() and passes them on to the
 * audio library. Position, velocity and orientation setters only change the stored listener, which
 * Audio_UpdateListener sends; the master gain and a known falloff model go out at once.
 * Audio_CreateListener has to run before the listener setters, which do nothing without a
 * listener.
 */
#include "runtime/audio/core/listener.h"

#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/mixer/al.h"
#include "runtime/core/console.h"
#include "runtime/core/game_resets.h"

namespace {

// The model number is the index here, so the order is part of the interface: 4 picks
// AL_LINEAR_DISTANCE_CLAMPED. Reordering would change what stored numbers mean.
constexpr ALenum kDistanceModels[] = {
    AL_NONE,
    AL_INVERSE_DISTANCE,
    AL_INVERSE_DISTANCE_CLAMPED,
    AL_LINEAR_DISTANCE,
    AL_LINEAR_DISTANCE_CLAMPED,
    AL_EXPONENT_DISTANCE,
    AL_EXPONENT_DISTANCE_CLAMPED,
    AL_INVERSE_DISTANCE_SCALED,
    AL_EXPONENT_DISTANCE_SCALED,
};
constexpr int32_t kModelCount = int32_t(sizeof kDistanceModels / sizeof kDistanceModels[0]);

// The falloff model a game chose (the device's distance model is set afresh as audio starts).
const GameReset kNoFalloffModel("audio falloff model", [] { AudioCore().falloffModel = 0; });

}  // namespace

// ---- falloff ---------------------------------------------------------------------------------

void Audio_SetFalloffModel(int32_t model) {
  // Stored before the range check, so an unknown model is kept: after 9, Audio_GetFalloffModel
  // answers 9 and Audio_GetALDistanceModel -1, while the library stays on its earlier model.
  AudioCore().falloffModel = model;
  if (model < 0 || model >= kModelCount) {
    StdoutConsole().Output("Attempting to set audio falloff to unknown model\n");
    return;
  }
  alDistanceModel(kDistanceModels[model]);
}

int32_t Audio_GetFalloffModel() { return AudioCore().falloffModel; }

int32_t Audio_GetALDistanceModel() {
  const int32_t model = AudioCore().falloffModel;
  if (model < 0 || model >= kModelCount) {
    StdoutConsole().Output("Audio falloff is an unknown model\n");
    return -1;
  }
  return kDistanceModels[model];
}

// ---- the listener ----------------------------------------------------------------------------

void Audio_CreateListener() {
  AudioCoreState& core = AudioCore();
  // A second call keeps the existing listener and its settings.
  if (core.listener) return;
  core.listener = new AudioListener();
  core.listener->atZ = 1.0f;
  core.listener->upY = 1.0f;
  core.listener->gain = 1.0f;
}

void Audio_FreeListener() {
  delete AudioCore().listener;
  // With the pointer null, later setters do nothing and Audio_CreateListener can make a fresh
  // listener.
  AudioCore().listener = nullptr;
}

void Audio_SetListenerPosition(float x, float y, float z) {
  if (AudioListener* l = AudioCore().listener) l->x = x, l->y = y, l->z = z;
}

void Audio_SetListenerVelocity(float x, float y, float z) {
  if (AudioListener* l = AudioCore().listener) l->vx = x, l->vy = y, l->vz = z;
}

void Audio_SetListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ) {
  AudioListener* l = AudioCore().listener;
  if (!l) return;
  l->atX = atX, l->atY = atY, l->atZ = atZ;
  l->upX = upX, l->upY = upY, l->upZ = upZ;
}

void Audio_SetMasterGain(int32_t listener, float gain) {
  AudioListener* l = AudioCore().listener;
  if (listener != 0 || !l) return;
  l->gain = gain > 0.0f ? gain : 0.0f;  // NaN gives 0
  // Audio_UpdateListener does not send the gain, so it has to be written here.
  alListenerf(AL_GAIN, l->gain);
}

float Audio_GetMasterGain(int32_t listener) {
  const AudioListener* l = AudioCore().listener;
  return listener == 0 && l ? l->gain : 0.0f;
}

int32_t Audio_GetListenerData(int32_t listener, float out[12]) {
  const AudioListener* l = AudioCore().listener;
  if (listener != 0 || !l) return 1;
  const float v[12] = {l->x,   l->y,   l->z,   l->vx,  l->vy,  l->vz,
                       l->atX, l->atY, l->atZ, l->upX, l->upY, l->upZ};
  for (int i = 0; i < 12; ++i) out[i] = v[i];
  return 0;
}

int32_t Audio_GetListenerCount() { return 1; }

int32_t Audio_GetListenerInfo(int32_t listener, const char** name, uint32_t* mask, int32_t* index) {
  if (listener != 0) return 1;
  *name = "default";
  *mask = 1u << 0;
  *index = 0;
  return 0;
}

void Audio_UpdateListener() {
  const AudioListener* l = AudioCore().listener;
  // Without a current context the values stay stored and go out at the first update that has one.
  if (!l || !alcGetCurrentContext()) return;
  alListener3f(AL_POSITION, l->x, l->y, l->z);
  // Checked after each call, so the message names the property that failed and the error does not
  // carry over into the next check.
  if (const ALenum e = alGetError()) StdoutConsole().Output("Error setting listener position %d\n", e);
  alListener3f(AL_VELOCITY, l->vx, l->vy, l->vz);
  if (const ALenum e = alGetError()) StdoutConsole().Output("Error setting listener velocity %d\n", e);
  // AL_ORIENTATION takes six floats in this order: the at vector, then up.
  const float orientation[6] = {l->atX, l->atY, l->atZ, l->upX, l->upY, l->upZ};
  alListenerfv(AL_ORIENTATION, orientation);
  if (const ALenum e = alGetError()) StdoutConsole().Output("Error setting listener orientation %d\n", e);
}
