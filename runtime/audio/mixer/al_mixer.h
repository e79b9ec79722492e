// The mixer: turns the playing sources of the current context into one period of device
// output. A device's mixing thread calls TdAL_MixPeriod with the block to fill, then
// TdAL_AdvanceSources with the same length.
//
// MixPeriod reads the sources without moving them: each is resampled from its position
// (fixed point, 14-bit fraction, linear interpolation), panned into its bus's input with
// gains ramped linearly from last period's, the buses run their effects into the main bus
// and the result is converted to the device's samples. AdvanceSources then moves every
// playing source on by the period, wrapping loops, walking buffer queues and stopping
// sources that ran out of data (reported to the playback-end tracker). The fetch and the
// advance follow the same position rules, so the frames mixed are exactly the frames the
// source moves over.
//
// Threads: both run on the mixing thread; MixPeriod takes the bus lock, then the context lock;
// AdvanceSources takes the context lock, then (after releasing it) the tracker's. The source
// is built without floating-point contraction so results are the same on every machine.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/audio/mixer/al.h"

// Mixes one period of `frames` frames into `block` in the device's format. `spatial` enables
// panning and gain ramps (both device threads pass it). Does nothing without a current
// context or bus manager.
void TdAL_MixPeriod(ALCdevice* device, void* block, int32_t frames, bool spatial);
// Moves every playing source on by `frames` frames of the device's rate.
void TdAL_AdvanceSources(ALCdevice* device, int32_t frames);

// The audio clock (ns): the output back end's clock, the monotonic clock without one.
int64_t TdAL_Now();
// Tick time: taken by the audio core at the start of each tick; alSourcePlay stamps sources
// with it, and a source played after the last mix starts that far into the next period.
void TdAL_SetTickTime(int64_t ns);
int64_t TdAL_TickTime();
// Last mix time: the clock at the end of the last period, 0 before the first. Start sets it
// to `now` while it is still 0 (the audio core does so at its tick).
int64_t TdAL_LastMixTime();
void TdAL_StartMixClock(int64_t now);
// Mix end time := last mix time + frames x 1e9 / frequency (integer ns).
void TdAL_SetMixEndTime(int32_t frames, int32_t frequency);
// Frames of real time since the last period's output ran out, less `frames`; the fraction
// left over carries to the next call. Used once after a device change to catch sources up.
int32_t TdAL_FramesSinceMix(int32_t frames, int32_t frequency);

// One period as mixed, for the debug overlay's audio window.
struct TdAL_MixLogEntry {
  const void* block;
  int32_t frames;
  int32_t channels;
  int32_t bytesPerSample;
};
// The periods mixed since the last advance, and the largest count ever reached.
void TdAL_GetMixLog(std::vector<TdAL_MixLogEntry>* out, int32_t* largestCount);
// The capture table: slot i holds a copy of the last block mixed as the i-th period since an
// advance (most periods are the only one, slot 0; a device that falls behind mixes several before
// it advances). Each copy is taken on the mixing thread under the log's lock, so the reader never
// sees a block being written. A slot that has mixed nothing yet has no samples.
struct TdAL_MixCapture {
  std::vector<uint8_t> bytes;
  int32_t samples = 0;  // all channels together
  int32_t channels = 0;
  int32_t bytesPerSample = 0;
};
// Copies of every slot, in slot order (empty before the first period).
void TdAL_CopyCaptures(std::vector<TdAL_MixCapture>* out);

// Gain of source channel j of a C-channel source on device channel c of a D-channel device.
float TdAL_ChannelMapGain(const ALCdevice* device, int32_t C, int32_t D, int32_t j, int32_t c);
// Adds the C-channel `input` into the D-channel `output` from frame F on, M frames, each
// channel ramped from `startGains` to `endGains` over R frames (R = 0: no ramp). The start
// gains are updated to the gains reached.
void TdAL_MixSourceChannels(const ALCdevice* device, int32_t C, const float* input, int32_t D,
                            float* output, float* startGains, const float* endGains, int32_t R,
                            int32_t F, int32_t M);

// Restores the process-wide mixer state of a fresh start: clocks, frame carry, mix log.
void TdAL_ResetMixer();
