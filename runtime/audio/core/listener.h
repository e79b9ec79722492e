// Positional sound: the one listener and the falloff model.
//
// The listener (index 0, "default", mask bit 1) has position, velocity, orientation and the
// master gain; setters reach the audio library at the next tick, except the master gain,
// written at once. The falloff model (0 .. 8) picks the audio library's distance model for
// positional voices and globally.
//
// Main thread only.
#pragma once
#include <cstdint>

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
