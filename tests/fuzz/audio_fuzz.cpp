// Fuzz entry for the sound decoders and the audio group-file reader. The first byte picks the
// reader, the rest is its input, copied to a block of exactly its size (so any read past the
// end is caught): 0 the WAV reader, 1 the Ogg Vorbis decoder and stream information, 2 a group
// file of a group with a PCM sound, an Ogg decoded on load and an Ogg decoded while playing,
// loaded, measured and unloaded again. Nothing may crash, hang or read outside the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/audio/core/audio_chunks.h"
#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_groups.h"
#include "runtime/audio/core/sound_decoders.h"
#include "runtime/audio/core/sound_properties.h"
#include "runtime/audio/core/sound_tables.h"
#include "runtime/audio/mixer/al.h"
#include "runtime/core/memory/memory.h"

namespace {

bool Init() {
  static bool done = false;
  if (done) return true;
  done = true;
  // The decoders print a line per file; the fuzzer's own output is on stderr.
  if (!freopen("/dev/null", "w", stdout)) return false;
  alcMakeContextCurrent(alcCreateContext(nullptr, nullptr));
  Audio_AddGroup("audiogroup_default");
  Audio_AddGroup("fuzz");
  const int32_t kinds[] = {0, 103, 102};
  for (int32_t i = 0; i < 3; ++i) {
    AudioSoundEntry e{"snd_fuzz.ogg", nullptr, kinds[i], 1.0f, 1, i};
    Audio_AddSoundAsset(e);
  }
  Audio_PrepareGroups();
  // Freed before the tables' own destructors run at exit, so the leak check at exit sees
  // nothing left behind.
  atexit([] {
    Audio_FreeGroups();
    Audio_FreeSounds();
    ALCcontext* c = alcGetCurrentContext();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(c);
  });
  return true;
}

void DeleteAllBuffers() {
  // Whatever a reader made and nothing kept is deleted, so each input starts empty.
  for (ALuint id = 1; id < 64; ++id)
    if (alIsBuffer(id)) alDeleteBuffers(1, &id);
}

void FuzzGroupFile(uint8_t* block, uint32_t size) {
  if (!Audio_ReadGroupFile("audiogroup1.dat", 1, block, size)) {
    MemoryManager_Free(block);
    return;
  }
  while (!Audio_IsGroupLoaded(1)) Audio_UpdateGroups(0);
  Audio_PopLoadedGroup();
  for (int32_t s = 0; s < 3; ++s) {
    Audio_GetLength(s);
    Audio_GetSound(s)->length = -1.0f;  // measured afresh by the next input
  }
  Audio_UnloadGroup(1);
  Audio_UpdateGroups(0);
  while (uint8_t* freed = Audio_PopFreedGroupData()) MemoryManager_Free(freed);
}

}  // namespace

// The tables live for the whole run; they are made before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = Init();
  if (!once || size < 1 || size > (1u << 22)) return 0;
  const uint8_t which = data[0] % 3;
  const uint32_t n = uint32_t(size - 1);
  auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(n ? n : 1, __FILE__, __LINE__, false));
  if (n) memcpy(block, data + 1, n);
  switch (which) {
    case 0:
      Audio_LoadWav(block, n);
      MemoryManager_Free(block);
      break;
    case 1: {
      AudioSound sound;
      sound.name = "fuzz";
      sound.compressed = 1;
      sound.compressedData = block;
      sound.compressedSize = n;
      ALuint b = DecompressOgg(&sound);
      if (b) alDeleteBuffers(1, &b);
      Audio_SoundLength(&sound);
      MemoryManager_Free(block);
      break;
    }
    default: FuzzGroupFile(block, n); break;
  }
  DeleteAllBuffers();
  alGetError();
  return 0;
}
