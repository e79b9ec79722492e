// The sound record: one per sound asset, buffer sound, play queue or stream. It holds what
// every voice of the sound starts from (gain, pitch, loop points, start offset) and where its
// sound comes from (an AL buffer, Ogg Vorbis bytes decoded while playing, or a file streamed
// from disk). Its length, rate and channels are measured on first use (sound_properties.h).
//
// Sound ids: a signed 32-bit id whose quotient by 100000 names the table (sound_tables.h);
// from 400000 on an id is a voice id (voices.h).
//
// Threads: main thread, except that the group loader fills the data fields (alBuffer,
// compressedData, compressedSize) of the sounds of the group it loads; a sound of a loading
// group is neither played nor measured until the group is loaded (audio_groups.h).
#pragma once
#include <cstdint>
#include <string>

#include "runtime/audio/core/gain_ramp.h"
#include "runtime/core/memory/memory.h"

constexpr int32_t kAudioIdsPerTable = 100000;
constexpr int32_t kAudioBufferSoundIdBase = 100000;
constexpr int32_t kAudioQueueIdBase = 200000;
constexpr int32_t kAudioStreamIdBase = 300000;
// Ids from here on are voice ids: the handles plays return.
constexpr int32_t kAudioVoiceIdBase = 400000;

inline bool Audio_IsVoiceId(int32_t id) { return id >= kAudioVoiceIdBase; }
inline bool Audio_IsQueueId(int32_t id) { return id >= kAudioQueueIdBase && id < kAudioStreamIdBase; }

// A sound entry of the data file, as the chunk reader hands it over.
struct AudioSoundEntry {
  const char* fileName;  // null: none
  const char* filePath;  // streamed sounds only: the file found in the bundle area, else null
  int32_t kind;          // the entry's flags word (see AudioSound::InitFromEntry)
  float volume;
  int32_t group;
  int32_t groupEntry;  // index of its data within its group's data
};

struct AudioSound {
  SW_ENGINE_ALLOC
  AudioSound();
  // Deletes its AL buffer when it holds a live one.
  ~AudioSound();
  AudioSound(const AudioSound&) = delete;
  AudioSound& operator=(const AudioSound&) = delete;

  // From a data-file entry. The kind sets the flags: 1 .. 100 streamed and compressed,
  // 102 compressed (decoded while playing), 103 decompressed when its group loads; every other
  // kind is plain PCM (a WAV file).
  void InitFromEntry(const AudioSoundEntry& entry);
  // Streamed for playing purposes: read from a file or decoded while playing, so it never has
  // an AL buffer on the voice's source.
  bool IsStreamed() const { return streamed || compressed; }

  // The bound data: the sound's entry in its group's data block, length-prefixed.
  const uint8_t* DataBytes() const { return data ? data + 4 : nullptr; }

  std::string name;  // assets: the file name as the data file gives it; streams: the path
  GainRamp gain;
  float pitch = 1.0f;
  double loopStart = 0.0;  // seconds
  double loopEnd = 0.0;    // seconds; 0 is the end of the sound
  const uint8_t* data = nullptr;  // u32 byte count, then the bytes (checked to fit its block)
  uint32_t dataSize = 0;          // the byte count at `data`
  int32_t bufferIndex = 0;        // buffer sounds: the binary buffer they were made from
  int32_t groupEntry = 0;
  int32_t alBuffer = -1;  // 0 or below: none
  uint8_t streamed = 0;
  uint8_t compressed = 0;
  uint8_t decompressOnLoad = 0;
  uint8_t destroyPending = 0;  // streams: deleted once no channel plays them
  const uint8_t* compressedData = nullptr;  // Ogg Vorbis bytes for the memory decoder
  uint32_t compressedSize = 0;
  std::string filePath;  // streamed sounds: the file they read
  float length = -1.0f;  // seconds; -1 or 0: not yet known
  int32_t sampleRate = 0;
  int32_t channels = 1;
  float startOffset = 0.0f;  // seconds: where new voices start
  int32_t group = 0;
  // Play queues.
  int32_t queueFormat = 0;    // 1 8-bit unsigned, 2 16-bit signed
  int32_t queueChannels = 0;  // 0 mono, 1 stereo, 2 three-dimensional (played as mono)
  struct AudioVoice* queueVoice = nullptr;
  uint8_t isQueue = 0;
  uint8_t queueNotify = 0;
  uint8_t queued = 0;  // a buffer sound a queue was given (audio_queue_sound): the queue's
  // Readers of the sound's data other than its voices (sync-group tracks), counted so that
  // unloading its group waits for them (audio_groups.h).
  int32_t dataUsers = 0;
};
