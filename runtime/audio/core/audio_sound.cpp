/*
 * Fills sound records from data-file entries, with the measured properties marked as unknown, and
 * deletes a record's AL buffer along with it.
 */
#include "runtime/audio/core/audio_sound.h"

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
  // Kind 50 sets streamed and compressed, 102 compressed alone, 103 decompressOnLoad alone, and 0
  // or 101 none of them.
  streamed = (k >= 1 && k <= 100) ? 1 : 0;
  compressed = (k >= 1 && k <= 100) || k == 102 ? 1 : 0;
  decompressOnLoad = k == 103 ? 1 : 0;
  compressedData = nullptr;
  compressedSize = 0;
}
