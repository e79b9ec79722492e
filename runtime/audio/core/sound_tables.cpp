/*
 * Holds the audio core's one state object and turns sound ids into records in its four tables. The
 * tables own their sounds through bare pointers, which Audio_FreeSounds deletes. Asset names sit
 * in a second vector under the same index as the assets, so the two have to grow and be cleared
 * together.
 */
#include "runtime/audio/core/sound_tables.h"

#include <cstring>

#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_voice.h"
#include "runtime/core/console.h"

namespace {

AudioCoreState g_core;

std::vector<AudioSound*>* TableOf(int32_t quotient) {
  switch (quotient) {
    case 1: return &g_core.bufferSounds;
    case 2: return &g_core.queues;
    case 3: return &g_core.streams;
    default: return &g_core.assets;
  }
}

// The asset name: the file name up to its last '.', or all of it.
std::string AssetName(const char* fileName) {
  if (!fileName) return std::string();
  const char* dot = strrchr(fileName, '.');
  return dot ? std::string(fileName, size_t(dot - fileName)) : std::string(fileName);
}

void FreeTable(std::vector<AudioSound*>& table) {
  for (AudioSound* s : table) delete s;
  table.clear();
}

}  // namespace

AudioCoreState& AudioCore() { return g_core; }

// Assigning over vectors of bare pointers deletes nothing they point to, so voices and sounds have
// to be freed before this.
void AudioCore_ResetState() { g_core = AudioCoreState(); }

AudioSound* Audio_GetSound(int32_t id) {
  if (id < 0) return nullptr;
  // The quotient picks the table and the remainder the slot: 200003 is slot 3 of the queues.
  const int32_t quotient = id / kAudioIdsPerTable;
  const std::vector<AudioSound*>& table = *TableOf(quotient);
  const int32_t slot = id % kAudioIdsPerTable;
  if (slot >= int32_t(table.size())) {
    StdoutConsole().Output("invalid vector subscript\n");
    return nullptr;
  }
  AudioSound* s = table[size_t(slot)];
  // A stream waiting for deletion still fills its slot, so lookups treat it as gone while the
  // count and the id list below still include it.
  if (s && quotient == 3 && s->destroyPending) return nullptr;
  return s;
}

int32_t Audio_AddSoundAsset(const AudioSoundEntry& entry) {
  auto* sound = new AudioSound();
  sound->InitFromEntry(entry);
  // The lowest empty slot; the slots below the mark are known to be taken, so filling the
  // table is linear.
  size_t slot = g_core.assetsTakenBelow;
  while (slot < g_core.assets.size() && g_core.assets[slot]) ++slot;
  if (slot == g_core.assets.size()) {
    g_core.assets.push_back(nullptr);
    g_core.assetNames.emplace_back();
  }
  g_core.assets[slot] = sound;
  // Every slot up to this one was found taken or has just been filled. Code that empties an asset
  // slot has to lower the mark, or the slot is not found again.
  g_core.assetsTakenBelow = slot + 1;
  g_core.assetNames[slot] = AssetName(entry.fileName);
  return int32_t(slot);
}

const char* Audio_GetAssetName(int32_t index) {
  if (index < 0 || index >= int32_t(g_core.assets.size()) || !g_core.assets[size_t(index)])
    return nullptr;
  return g_core.assetNames[size_t(index)].c_str();
}

const char* Audio_GetName(int32_t id) {
  if (Audio_IsVoiceId(id)) {
    const AudioVoice* v = Audio_FindVoice(id);
    if (!v) return nullptr;
    id = v->soundId;
  }
  return Audio_GetAssetName(id);
}

int32_t Audio_FindAssetByName(const char* name) {
  if (!name) return -1;
  for (size_t i = g_core.assets.size(); i-- > 0;)
    if (g_core.assets[i] && g_core.assetNames[i] == name) return int32_t(i);
  return -1;
}

int32_t Audio_GetAssetCount() { return int32_t(g_core.assets.size()); }

int32_t Audio_GetSoundCount() {
  int32_t n = 0;
  for (int32_t q = 0; q < 4; ++q)
    for (const AudioSound* s : *TableOf(q)) n += s != nullptr;
  return n;
}

void Audio_GetAllSoundIds(std::vector<int32_t>* out) {
  out->clear();
  for (int32_t q = 0; q < 4; ++q) {
    const std::vector<AudioSound*>& table = *TableOf(q);
    for (size_t i = 0; i < table.size(); ++i)
      if (table[i]) out->push_back(q * kAudioIdsPerTable + int32_t(i));
  }
}

void Audio_FreeSounds() {
  FreeTable(g_core.assets);
  // A mark left above the emptied table would start the next search past its end, where the append
  // test, which looks for equality, does not match.
  g_core.assetsTakenBelow = 0;
  FreeTable(g_core.bufferSounds);
  FreeTable(g_core.queues);
  FreeTable(g_core.streams);
  g_core.assetNames.clear();
}
