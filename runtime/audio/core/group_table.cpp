/*
 * Finds group records by index in AudioCore().groups and answers queries on them. Audio_FindGroup
 * does the range check, and each query built on it supplies its own fallback for a null record.
 */
#include "runtime/audio/core/group_table.h"

#include "runtime/audio/core/audio_core_state.h"

AudioGroup* Audio_FindGroup(int32_t index) {
  const std::vector<AudioGroup*>& groups = AudioCore().groups;
  if (index < 0 || index >= int32_t(groups.size())) return nullptr;
  return groups[size_t(index)];
}

bool Audio_IsGroupLoaded(int32_t group) {
  // Needs no record, so group 0 counts as loaded even while the table is empty.
  if (group == 0) return true;
  const AudioGroup* g = Audio_FindGroup(group);
  return g && g->state == kAudioGroupLoaded;
}

bool Audio_IsGroupLoading(int32_t group) {
  const AudioGroup* g = Audio_FindGroup(group);
  return group > 0 && g && g->state == kAudioGroupLoading;
}

double Audio_GetGroupProgress(int32_t group) {
  const AudioGroup* g = Audio_FindGroup(group);
  if (group == 0) return 100.0;
  if (!g) return 0.0;
  if (g->state == kAudioGroupLoaded) return 100.0;
  // The loader thread writes this; relaxed order is enough, as no other data is read on the
  // strength of the percentage.
  if (g->state == kAudioGroupLoading) return double(g->progress.load(std::memory_order_relaxed));
  return 0.0;
}

const char* Audio_GetGroupName(int32_t group) {
  const AudioGroup* g = Audio_FindGroup(group);
  // Points into the record's string, so it holds only until the name changes or the record goes.
  return g && !g->name.empty() ? g->name.c_str() : "<undefined>";
}

int32_t Audio_GetGroupCount() { return int32_t(AudioCore().groups.size()); }

int32_t Audio_GetGroupSoundCount(int32_t group) {
  const AudioGroup* g = Audio_FindGroup(group);
  return g ? g->soundCount : 0;
}

void Audio_GetGroupSounds(int32_t group, std::vector<int32_t>* assetIndices) {
  assetIndices->clear();
  const std::vector<AudioSound*>& assets = AudioCore().assets;
  for (size_t i = 0; i < assets.size(); ++i)
    if (assets[i] && assets[i]->group == group) assetIndices->push_back(int32_t(i));
}

void Audio_SetGroupGain(int32_t group, float gain, int32_t milliseconds) {
  AudioGroup* g = Audio_FindGroup(group);
  if (!g) return;
  // With a duration, Audio_GetGroupGain answers the old gain until the ramp is updated; with 0 it
  // changes here. Negative and NaN gains become 0.
  g->gain.Set(gain > 0.0f ? gain : 0.0f, milliseconds > 0 ? milliseconds : 0, Audio_Now());
}

float Audio_GetGroupGain(int32_t group) {
  const AudioGroup* g = Audio_FindGroup(group);
  return g ? g->gain.Get() : 1.0f;
}
