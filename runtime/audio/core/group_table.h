// The audio groups' records and the queries on them: each group's state, loading progress,
// name, sounds and gain. Group 0 is the default group and always counts as loaded; the groups'
// lifecycle (loading, unloading, the tick's step) is audio_groups.h.
//
// Threads: main thread, except that a group's loader publishes soundsLoaded, progress and
// loaderDone while the group is "Loading..." (audio_groups.h).
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/audio/core/gain_ramp.h"
#include "runtime/core/memory/memory.h"

struct AudioSound;

enum AudioGroupState : int32_t {
  kAudioGroupUnloaded = 0,
  kAudioGroupLoading = 1,
  kAudioGroupLoaded = 2,
  kAudioGroupUnloading = 3,
};

struct AudioGroup {
  SW_ENGINE_ALLOC
  int32_t state = kAudioGroupUnloaded;
  int32_t index = 0;
  int32_t soundCount = 0;
  int32_t soundsListed = 0;
  std::atomic<int32_t> soundsLoaded{0};
  std::atomic<int32_t> progress{0};  // percent
  bool loaderStarted = false;
  std::atomic<bool> loaderDone{false};
  uint8_t* dataBlock = nullptr;  // the group file's bytes, the owner's until handed back
  uint32_t dataSize = 0;
  std::string name;
  void* loaderThread = nullptr;  // joinable until joined
  std::vector<AudioSound*> sounds;
  GainRamp gain;
};

// The group at an index of the group table (audio_core_state.h), or null.
AudioGroup* Audio_FindGroup(int32_t group);

bool Audio_IsGroupLoaded(int32_t group);
bool Audio_IsGroupLoading(int32_t group);
double Audio_GetGroupProgress(int32_t group);
// Its name, or "<undefined>" for a negative, unknown or unnamed group.
const char* Audio_GetGroupName(int32_t group);
int32_t Audio_GetGroupCount();
int32_t Audio_GetGroupSoundCount(int32_t group);
void Audio_GetGroupSounds(int32_t group, std::vector<int32_t>* assetIndices);
void Audio_SetGroupGain(int32_t group, float gain, int32_t milliseconds);
float Audio_GetGroupGain(int32_t group);
