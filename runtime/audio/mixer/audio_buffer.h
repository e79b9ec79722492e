// AudioBuffer: interleaved 32-bit float frames, used by the buses, the mixer and the effects.
// Sample (channel c, frame f) is data[c + f x channels]. The storage only grows: a shape that
// fits the capacity reuses it, so steady periods allocate nothing.
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"

class AudioBuffer {
 public:
  SW_ENGINE_ALLOC
  AudioBuffer() = default;
  AudioBuffer(const AudioBuffer&) = delete;
  AudioBuffer& operator=(const AudioBuffer&) = delete;
  virtual ~AudioBuffer();

  // Counts below 1 become 1. Reallocates when the channels or the frames exceed the capacity
  // shape (which then becomes this shape); clears the first channels x frames samples. False
  // without memory for the samples: the buffer then has no data and no shape (0 x 0).
  virtual bool Resize(int32_t channels, int32_t frames);

  float* Data() { return data_; }
  const float* Data() const { return data_; }
  int32_t Channels() const { return channels_; }
  int32_t Frames() const { return frames_; }
  // 0 outside the current shape.
  float Get(int32_t channel, int32_t frame) const;
  // Nothing outside the current shape.
  void Set(int32_t channel, int32_t frame, float value);

 protected:
  float* data_ = nullptr;  // owned, from AudioAlloc
  int32_t capacityChannels_ = 0;
  int32_t capacityFrames_ = 0;
  int32_t channels_ = 0;
  int32_t frames_ = 0;
};
