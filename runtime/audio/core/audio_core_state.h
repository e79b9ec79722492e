// The audio core's shared state: the sound tables, asset names, voices, emitters, listener,
// groups and the small globals beside them. Internal to the audio area: other areas use the
// operation headers (sound_tables.h, voices.h, sound_properties.h, emitters.h, listener.h,
// group_table.h, audio_groups.h, audio_tick.h).
//
// Threads: main thread only, except what audio_groups.h says of a group's loader.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "runtime/audio/core/audio_sound.h"

class AudioEmitter;
struct AudioGroup;
struct AudioVoice;

// The one listener: position, velocity, orientation (at and up) and the master gain.
struct AudioListener {
  SW_ENGINE_ALLOC
  float x, y, z;
  float vx, vy, vz;
  float atX, atY, atZ;
  float upX, upY, upZ;
  float gain;
};

// A buffer a play queue has finished with (or flushed): the interface layer posts one event per
// record.
struct AudioQueueEvent {
  int32_t queueId;
  int32_t bufferIndex;  // the binary buffer its data came from; -1 when none matched
  uint8_t shutdown;     // flushed by a stop or a free of the queue, not played to its end
};

struct AudioRecorder;

struct AudioCoreState {
  std::vector<AudioSound*> assets;  // null: an empty slot
  size_t assetsTakenBelow = 0;      // every asset slot below this is taken (empty it: lower this)
  std::vector<std::string> assetNames;
  std::vector<AudioSound*> bufferSounds;
  std::vector<AudioSound*> queues;
  std::vector<AudioSound*> streams;
  std::vector<AudioVoice*> voices;  // voice i uses source i
  int32_t maxVoices = 0;            // the source count once the sources exist
  uint32_t nextVoiceId = uint32_t(kAudioVoiceIdBase) + 1;
  std::vector<AudioEmitter*> emitters;  // never shrinks; freed emitters stay inactive
  AudioListener* listener = nullptr;
  int32_t falloffModel = 0;
  std::vector<AudioGroup*> groups;
  std::deque<int32_t> loadedGroups;    // groups that reached "Loaded", oldest first
  std::deque<uint8_t*> freedGroupData;  // data blocks no longer used, oldest first
  std::vector<AudioQueueEvent> queueEvents;  // oldest first
  std::vector<std::string> captureDevices;   // the capture device table
  std::string captureFirstName;              // the first name of the list the table was made from
  bool captureListed = false;                // the table has been made once
  std::vector<AudioRecorder*> recorders;     // null: an empty slot
};

AudioCoreState& AudioCore();
// Back to the state of a fresh process (tests): everything must have been freed before.
void AudioCore_ResetState();
