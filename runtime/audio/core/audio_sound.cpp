#include "runtime/audio/core/audio_sound.h"

#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_groups.h"
#include "runtime/audio/core/ogg_audio.h"
#include "runtime/audio/mixer/al.h"

AudioSound::AudioSound() { gain.Init(1.0f); }

AudioSound::~AudioSound() {
  if (alBuffer > 0 && alIsBuffer(ALuint(alBuffer))) {
    ALuint b = ALuint(alBuffer);
    alDeleteBuffers(1, &b);
  }
}

void AudioSound::InitFromEntry(const AudioSoundEntry& e) {
  name = e.fileName ? e.fileName : "";
  filePath = e.filePath ? e.filePath : "";
  gain.Set(e.volume, 0, Audio_Now());
  pitch = 1.0f;
  groupEntry = e.groupEntry;
  data = nullptr;
  dataSize = 0;
  alBuffer = 0;
  length = -1.0f;
  sampleRate = 0;
  channels = 1;
  startOffset = 0.0f;
  group = e.group;
  const int32_t k = e.kind;
  streamed = (k >= 1 && k <= 100) ? 1 : 0;
  compressed = (k >= 1 && k <= 100) || k == 102 ? 1 : 0;
  decompressOnLoad = k == 103 ? 1 : 0;
  compressedData = nullptr;
  compressedSize = 0;
}

namespace {
// Size, bits, channels and rate of an AL buffer; false on an AL error or a buffer that has no
// length (no channels, no bits or no rate).
bool BufferShape(int32_t buffer, ALint* size, ALint* bits, ALint* channels, ALint* rate) {
  alGetError();
  alGetBufferi(ALuint(buffer), AL_SIZE, size);
  alGetBufferi(ALuint(buffer), AL_BITS, bits);
  alGetBufferi(ALuint(buffer), AL_CHANNELS, channels);
  alGetBufferi(ALuint(buffer), AL_FREQUENCY, rate);
  if (alGetError() != AL_NO_ERROR) return false;
  return *channels > 0 && *bits >= 8 && *rate > 0;
}
}  // namespace

float AudioSound::GetLength() {
  if (length > 0.0f) return length;
  // The loader is filling the sound's data: nothing to measure yet.
  if (Audio_IsGroupLoading(group)) return -1.0f;
  if (IsStreamed()) {
    COggAudio_Get().LoadStreamInfo(this);
  } else if (alBuffer > 0) {
    ALint size = 0, bits = 0, ch = 0, rate = 0;
    if (!BufferShape(alBuffer, &size, &bits, &ch, &rate)) return -1.0f;
    length = float(size / ch / (bits / 8)) / float(rate);
  }
  return length;
}

int32_t AudioSound::GetSampleRate() {
  if (sampleRate > 0) return sampleRate;
  if (Audio_IsGroupLoading(group)) return 0;
  if (IsStreamed()) {
    COggAudio_Get().LoadStreamInfo(this);
    return sampleRate > 0 ? sampleRate : 0;
  }
  ALint size = 0, bits = 0, ch = 0, rate = 0;
  if (alBuffer > 0 && BufferShape(alBuffer, &size, &bits, &ch, &rate)) return rate;
  return 0;
}

// The stored channel count counts once the stream has been measured (a new sound says 1).
int32_t AudioSound::GetChannels() {
  if (sampleRate > 0 && channels > 0) return channels;
  if (Audio_IsGroupLoading(group)) return 0;
  if (IsStreamed()) {
    COggAudio_Get().LoadStreamInfo(this);
    return sampleRate > 0 ? channels : 0;
  }
  ALint size = 0, bits = 0, ch = 0, rate = 0;
  if (alBuffer > 0 && BufferShape(alBuffer, &size, &bits, &ch, &rate)) return ch;
  return 0;
}

void AudioSound::SetLoopStart(double seconds) {
  const double upper = loopEnd > 0.0 ? loopEnd : double(GetLength());
  double v = seconds > 0.0 ? seconds : 0.0;
  loopStart = v < upper ? v : upper;
  if (loopStart < 0.0) loopStart = 0.0;  // an unknown length (-1) is no upper bound below 0
}

void AudioSound::SetLoopEnd(double seconds) {
  const double lower = seconds > 0.0 ? loopStart : 0.0;
  double v = seconds > lower ? seconds : lower;
  const double len = double(GetLength());
  loopEnd = v < len ? v : len;
  if (loopEnd < 0.0) loopEnd = 0.0;
}
