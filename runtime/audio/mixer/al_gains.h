// Source gains and panning. Each period the mixer asks TdAL_CalcSourceGains for every playing
// source: one overall gain from distance model, cone, limits and listener gain; its spread
// over the device's output channels through a 512-entry panning table; and a Doppler ratio
// the mixer multiplies into the pitch. The panning table, speaker list and output channel
// order are built once per device by TdAL_InitPanning when the device opens.
//
// Directions are in the listener's space: x right, y up, z behind (the listener looks down
// −z). Panning entry 0 is straight ahead, 128 right, 256 behind, 384 left.
#pragma once
#include <cstdint>

#include "runtime/audio/mixer/al.h"

struct ALsource;

// Fills the device's output channel count, channel list and panning table for its format.
void TdAL_InitPanning(ALCdevice* device);
// Applies the configuration's layout text for `key` to the first `count` speakers (angles in
// radians, moved with their speakers), then sorts them by angle. An empty text changes
// nothing.
void TdAL_SetSpeakerLayout(const char* key, float* angles, int32_t* speakers, int32_t count);
// Writes 9 channel gains (by output channel) and, tenth, the Doppler ratio. Without `spatial`
// or with AL_NO_PANNING every output channel gets the overall gain and the ratio is 1.
void TdAL_CalcSourceGains(const ALsource* source, const ALCcontext* context,
                          const ALCdevice* device, float gain, float* out, bool spatial);
// The panning entry (0 .. 511) for a direction in the horizontal plane.
int32_t TdAL_PanPosition(float forward, float right);
// Scales a 3-vector to length 1 in place; a zero vector stays zero.
void TdAL_Normalize(float* v);

// The configuration lookup the speaker layout reads: answers the value for a key, or the
// default. The default lookup answers every key with its default; tests may replace it.
typedef const char* (*TdAL_ConfigLookup)(const char* key, const char* fallback);
void TdAL_SetConfigLookup(TdAL_ConfigLookup lookup);
