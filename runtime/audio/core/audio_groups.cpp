/*
 * Moves audio groups through loading and unloading and prepares the data of their sounds.
 * Audio_LoadGroup takes a data block and starts LoadSounds on a thread; a later Audio_UpdateGroups
 * sees loaderDone and marks the group loaded. Audio_UnloadGroup only stops voices, and the same
 * update frees the buffers once the user count reaches zero. Results leave through two queues in
 * the core state, loadedGroups and freedGroupData, which the Pop functions drain oldest first.
 */
#include "runtime/audio/core/audio_groups.h"

#include <cstring>

#include "platform/threads/threads.h"
#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/sound_decoders.h"
#include "runtime/audio/core/sound_tables.h"
#include "runtime/audio/core/voices.h"
#include "runtime/audio/mixer/al.h"
#include "runtime/core/console.h"

namespace {

const char* const kStateNames[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};

std::vector<AudioGroup*>& Groups() { return AudioCore().groups; }

// The state is also the index into kStateNames, so the state constants and that table must keep
// the same order. An unchanged state prints nothing.
void SetState(AudioGroup* g, int32_t state) {
  if (g->state == state) return;
  g->state = state;
  StdoutConsole().Output("Audio group %d -> %s\n", g->index, kStateNames[state]);
}

bool SoundInGroup(const AudioSound* s, int32_t group) { return s && s->group == group; }

// The loader body: prepares every listed sound of the group, publishing progress as it goes.
void LoadSounds(void* arg) {
  auto* g = static_cast<AudioGroup*>(arg);
  int32_t loaded = 0;
  for (AudioSound* s : g->sounds) {
    Audio_LoadSoundData(s, g->index);
    ++loaded;
    g->soundsLoaded.store(loaded, std::memory_order_relaxed);
    // Whole percent, rounded down: three sounds publish 33, 66 and 100. The test for a zero count
    // guards the division.
    g->progress.store(g->soundCount > 0 ? loaded * 100 / g->soundCount : 100,
                      std::memory_order_relaxed);
  }
  // The release store pairs with the acquire load in Audio_UpdateGroups: a main thread that reads
  // true also sees the buffers and pointers written to the sounds above.
  g->loaderDone.store(true, std::memory_order_release);
}

// Blocks until the loader body has returned. Clearing the handle makes a second call do nothing.
void JoinLoader(AudioGroup* g) {
  if (!g->loaderThread) return;
  plat::Thread_Wait(g->loaderThread);
  g->loaderThread = nullptr;
}

// Deletes the live AL buffers of the group's sounds and forgets their data, which lies in the
// block about to be handed back.
void DropSoundData(AudioGroup* g) {
  for (AudioSound* s : g->sounds) {
    if (s->alBuffer > 0 && alIsBuffer(ALuint(s->alBuffer))) {
      ALuint b = ALuint(s->alBuffer);
      alDeleteBuffers(1, &b);
    }
    s->alBuffer = -1;
    // With data null, Audio_LoadSoundData skips the sound, so its data must be bound again before
    // the group's next load.
    s->data = nullptr;
    s->dataSize = 0;
    s->compressedData = nullptr;
    s->compressedSize = 0;
  }
}

void HandBackBlock(AudioGroup* g) {
  // A null block is not queued, so a null from Audio_PopFreedGroupData means that the queue is
  // empty.
  if (g->dataBlock) AudioCore().freedGroupData.push_back(g->dataBlock);
  g->dataBlock = nullptr;
  g->dataSize = 0;
}

}  // namespace

void Audio_AddGroup(const char* name) {
  auto* g = new AudioGroup();
  g->index = int32_t(Groups().size());
  g->name = name ? name : "";
  g->gain.Init(1.0f);
  Groups().push_back(g);
}

// Counts first, so that each list is reserved once before it is filled. Counts and lists are reset
// at the start, which keeps a repeated call from listing a sound twice. A sound whose group has no
// record is not listed anywhere.
void Audio_PrepareGroups() {
  std::vector<AudioSound*>& assets = AudioCore().assets;
  if (!Groups().empty()) {
    for (AudioGroup* g : Groups()) {
      g->soundCount = 0;
      g->sounds.clear();
    }
    for (AudioSound* s : assets)
      if (AudioGroup* g = s ? Audio_FindGroup(s->group) : nullptr) ++g->soundCount;
    for (AudioGroup* g : Groups()) g->sounds.reserve(size_t(g->soundCount));
    for (AudioSound* s : assets)
      if (AudioGroup* g = s ? Audio_FindGroup(s->group) : nullptr) g->sounds.push_back(s);
    for (AudioGroup* g : Groups()) g->soundsListed = int32_t(g->sounds.size());
  }
  for (AudioSound* s : assets)
    if (s) Audio_LoadSoundData(s, 0);
}

void Audio_LoadSoundData(AudioSound* sound, int32_t group) {
  if (!sound->data) return;
  if (Groups().empty())
    sound->group = 0;
  else if (sound->group != group)
    return;
  // Tested before the compressed flag because InitFromEntry sets both for kinds 1 to 100, and a
  // streamed sound needs no preparation here.
  if (sound->streamed) return;
  if (sound->decompressOnLoad) {
    sound->compressedData = sound->DataBytes();
    sound->compressedSize = sound->dataSize;
    // The decoded block belongs to the buffer, which frees it when it is deleted.
    sound->alBuffer = int32_t(DecompressOgg(sound));
    return;
  }
  if (sound->compressed) {
    sound->compressedData = sound->DataBytes();
    sound->compressedSize = sound->dataSize;
    return;
  }
  const ALuint buffer = Audio_LoadWav(sound->DataBytes(), sound->dataSize);
  // On failure alBuffer keeps its earlier value, such as 0 from InitFromEntry or -1 after an
  // unload, both of which mean no buffer.
  if (alGetError() == AL_NO_ERROR && buffer != 0) sound->alBuffer = int32_t(buffer);
}

bool Audio_CanLoadGroup(int32_t group) {
  const AudioGroup* g = Audio_FindGroup(group);
  return group > 0 && g && g->soundCount > 0 && g->state == kAudioGroupUnloaded;
}

bool Audio_LoadGroup(int32_t group, uint8_t* block, uint32_t size) {
  if (!Audio_CanLoadGroup(group)) return false;
  AudioGroup* g = Audio_FindGroup(group);
  g->dataBlock = block;
  g->dataSize = size;
  SetState(g, kAudioGroupLoading);
  g->soundsLoaded.store(0, std::memory_order_relaxed);
  g->progress.store(0, std::memory_order_relaxed);
  // The join comes before loaderDone is cleared, since a loader still running could set it to true
  // again. The flag must in turn be cleared before the new thread starts.
  JoinLoader(g);
  g->loaderDone.store(false, std::memory_order_relaxed);
  int error = 0;
  g->loaderStarted = plat::Thread_Create(&g->loaderThread, LoadSounds, g, &error);
  if (!g->loaderStarted) {
    g->loaderThread = nullptr;
    StdoutConsole().Output("%s\n", strerror(error));
    // Without a thread the sounds are prepared during this call. LoadSounds still sets loaderDone,
    // so the next Audio_UpdateGroups finishes the load in the usual way.
    LoadSounds(g);
  }
  return true;
}

bool Audio_UnloadGroup(int32_t group) {
  AudioGroup* g = Audio_FindGroup(group);
  if (group <= 0 || !g || g->state != kAudioGroupLoaded) return false;
  SetState(g, kAudioGroupUnloading);
  Audio_StopGroup(group);
  return true;
}

void Audio_StopGroup(int32_t group) {
  for (AudioVoice* v : AudioCore().voices)
    if (v->active && SoundInGroup(Audio_GetSound(v->soundId), group)) Audio_StopVoice(v, false);
}

// Two active voices on the group's sounds plus one sound with dataUsers 3 give 5. Unloading waits
// until this is 0, because the data block is handed back right after.
int32_t Audio_CountGroupDataUsers(int32_t group) {
  int32_t users = 0;
  for (const AudioVoice* v : AudioCore().voices)
    if (v->active && SoundInGroup(Audio_GetSound(v->soundId), group)) ++users;
  if (const AudioGroup* g = Audio_FindGroup(group))
    for (const AudioSound* s : g->sounds) users += s->dataUsers;
  return users;
}

int32_t Audio_PopLoadedGroup() {
  std::deque<int32_t>& q = AudioCore().loadedGroups;
  if (q.empty()) return -1;
  const int32_t g = q.front();
  q.pop_front();
  return g;
}

uint8_t* Audio_PopFreedGroupData() {
  std::deque<uint8_t*>& q = AudioCore().freedGroupData;
  if (q.empty()) return nullptr;
  uint8_t* block = q.front();
  q.pop_front();
  return block;
}

void Audio_UpdateGroups(int64_t now) {
  // Starts at 1 because group 0 is never loaded or unloaded; its gain still moves in the loop at
  // the end.
  for (size_t i = 1; i < Groups().size(); ++i) {
    AudioGroup* g = Groups()[i];
    if (g->state == kAudioGroupUnloading && Audio_CountGroupDataUsers(g->index) == 0) {
      // The sounds must drop their pointers into the block before it is queued, as its owner may
      // free it as soon as it is popped.
      DropSoundData(g);
      HandBackBlock(g);
      SetState(g, kAudioGroupUnloaded);
    } else if (g->state == kAudioGroupLoading && g->loaderDone.load(std::memory_order_acquire)) {
      SetState(g, kAudioGroupLoaded);
      JoinLoader(g);
      AudioCore().loadedGroups.push_back(g->index);
    }
  }
  for (AudioGroup* g : Groups()) g->gain.Update(now);
}

// Blocks queued in freedGroupData are kept, so their owner can still collect them after the table
// is gone.
void Audio_FreeGroups() {
  for (AudioGroup* g : Groups()) {
    // The loader may still be making buffers: it ends first.
    JoinLoader(g);
    if (g->dataBlock) {
      DropSoundData(g);
      HandBackBlock(g);
    }
    delete g;
  }
  Groups().clear();
  AudioCore().loadedGroups.clear();
}
