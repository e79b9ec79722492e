/*
 * Holds one block of interleaved float samples: Resize sets the shape that Get and Set check their
 * indices against, so before a successful Resize reads give 0 and writes do nothing.
 */
#include "runtime/audio/mixer/audio_buffer.h"

#include <cstring>

#include "runtime/audio/mixer/audio_memory.h"

AudioBuffer::~AudioBuffer() { AudioFree(data_); }

bool AudioBuffer::Resize(int32_t channels, int32_t frames) {
  if (channels < 1) channels = 1;
  if (frames < 1) frames = 1;
  const size_t samples = size_t(channels) * size_t(frames);
  // Both counts are compared, not their product: with a capacity of 2 x 512, asking for 1 x 600
  // allocates again.
  if (channels > capacityChannels_ || frames > capacityFrames_) {
    AudioFree(data_);
    data_ = static_cast<float*>(AudioAlloc(samples * sizeof(float)));
    capacityChannels_ = data_ ? channels : 0;
    capacityFrames_ = data_ ? frames : 0;
  }
  channels_ = data_ ? channels : 0;
  frames_ = data_ ? frames : 0;
  if (!data_) return false;
  memset(data_, 0, samples * sizeof(float));
  return true;
}

float AudioBuffer::Get(int32_t channel, int32_t frame) const {
  if (channel < 0 || frame < 0 || channel >= channels_ || frame >= frames_) return 0.0f;
  return data_[size_t(channel) + size_t(frame) * size_t(channels_)];
}

void AudioBuffer::Set(int32_t channel, int32_t frame, float value) {
  if (channel < 0 || frame < 0 || channel >= channels_ || frame >= frames_) return;
  data_[size_t(channel) + size_t(frame) * size_t(channels_)] = value;
}
