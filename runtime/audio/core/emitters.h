// Positional sound: the emitters (the listener and the falloff model are in listener.h).
//
// An emitter is a point with velocity, falloff settings, gain, pitch, a listener mask and a mix
// bus; voices played on it follow it (its position reaches their sources at each tick). Its
// index is its slot (Audio_GetEmitter, audio_emitter.h); freed emitters stay in the table,
// inactive, and are reused with their defaults.
//
// Operations answering 0/1 answer 0 on success and 1 when the emitter index does not resolve.
// Main thread only.
#pragma once
#include <cstdint>
#include <vector>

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
