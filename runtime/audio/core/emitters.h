// Positional sound: emitters, the listener and the falloff model.
//
// An emitter is a point with velocity, falloff settings, gain, pitch, a listener mask and a mix
// bus; voices played on it follow it (its position reaches their sources at each tick). Its
// index is its slot; freed emitters stay in the table, inactive, and are reused with their
// defaults. The one listener (index 0, "default", mask bit 1) has position, velocity,
// orientation and the master gain; setters reach the audio library at the next tick, except the
// master gain, written at once. The falloff model (0 .. 8) picks the audio library's distance
// model for positional voices and globally.
//
// Operations answering 0/1 answer 0 on success and 1 when the emitter index does not resolve.
// Main thread only.
#pragma once
#include <cstdint>
#include <vector>

class AudioEmitter;

// The active emitter at an index; null for -1, an inactive emitter, or an index outside the
// table (which prints "Warning: Invalid audio emitter index (%d)").
AudioEmitter* Audio_GetEmitter(int32_t index);
int32_t Audio_CreateEmitter();
bool Audio_EmitterExists(int32_t index);
// Its voices stop softly; it moves to the main bus and becomes inactive.
int32_t Audio_FreeEmitter(int32_t index);
int32_t Audio_SetEmitterPosition(int32_t index, float x, float y, float z);
int32_t Audio_SetEmitterVelocity(int32_t index, float x, float y, float z);
int32_t Audio_SetEmitterFalloff(int32_t index, float reference, float maximum, float factor);
int32_t Audio_SetEmitterGain(int32_t index, float gain);
int32_t Audio_SetEmitterPitch(int32_t index, float pitch);
int32_t Audio_SetEmitterListenerMask(int32_t index, uint32_t mask);
int32_t Audio_SetEmitterBus(int32_t index, uint32_t busId);
int32_t Audio_GetEmitterPosition(int32_t index, float out[3]);
int32_t Audio_GetEmitterVelocity(int32_t index, float out[3]);
int32_t Audio_GetEmitterGain(int32_t index, float* out);
int32_t Audio_GetEmitterPitch(int32_t index, float* out);
int32_t Audio_GetEmitterListenerMask(int32_t index, uint32_t* out);
int32_t Audio_GetEmitterBus(int32_t index, uint32_t* busId);
// Active emitters on the bus move to the main bus (not for the main bus or a missing one).
void Audio_ClearBusEmitters(uint32_t busId);
int32_t Audio_GetBusEmitterCount(uint32_t busId);
void Audio_GetBusEmitters(uint32_t busId, std::vector<int32_t>* out);
// Non-empty slots; the last non-empty index (-1) and the table size.
int32_t Audio_GetEmitterCounts(int32_t* lastIndex, int32_t* tableSize);
// The tick's step: sources of playing voices follow their emitter; finished voices leave it.
void Audio_UpdateEmitters();
// Frees every emitter with its voice list.
void Audio_FreeEmitters();

// 0 .. 8 also set the audio library's global distance model; other values print "Attempting to
// set audio falloff to unknown model" and leave it.
void Audio_SetFalloffModel(int32_t model);
int32_t Audio_GetFalloffModel();
// The audio library's distance model for the stored model; -1 ("Audio falloff is an unknown
// model") for any other.
int32_t Audio_GetALDistanceModel();

// The listener exists from audio start-up (position 0, at (0, 0, 1), up (0, 1, 0), gain 1).
void Audio_CreateListener();
void Audio_FreeListener();
void Audio_SetListenerPosition(float x, float y, float z);
void Audio_SetListenerVelocity(float x, float y, float z);
void Audio_SetListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ);
// Listener 0 only: gain := max(gain, 0), written to the audio library at once.
void Audio_SetMasterGain(int32_t listener, float gain);
float Audio_GetMasterGain(int32_t listener);
// Listener 0: x, y, z, vx, vy, vz, at x, y, z, up x, y, z; 0. Other listeners: 1.
int32_t Audio_GetListenerData(int32_t listener, float out[12]);
int32_t Audio_GetListenerCount();
// Listener 0: "default", mask 1, index 0; 0. Other listeners: 1.
int32_t Audio_GetListenerInfo(int32_t listener, const char** name, uint32_t* mask, int32_t* index);
// The tick's step: position, velocity and orientation to the audio library.
void Audio_UpdateListener();
