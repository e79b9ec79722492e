#include "runtime/audio/core/audio_chunks.h"

#include <cstring>
#include <string>
#include <vector>

#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_groups.h"
#include "runtime/audio/core/sound_tables.h"
#include "runtime/code/error.h"
#include "runtime/core/stdout_console.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/files/save_area.h"

namespace {

constexpr uint32_t kSoundEntryBytes = 36;
constexpr int32_t kStreamedKind = 100;
constexpr int kPathCapacity = 1024;

uint32_t U32At(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

// The count of the counted list at `at`; false when its offsets run past `end`.
bool ListCount(const uint8_t* base, uint32_t at, uint32_t end, uint32_t* count) {
  if (at > end || end - at < 4) return false;
  *count = U32At(base + at);
  return *count <= (end - at - 4) / 4;
}

// A data entry (u32 byte count, then the bytes) at `offset` lies wholly within `size` bytes.
bool DataEntryFits(const uint8_t* base, uint32_t size, uint32_t offset) {
  if (!DataImage_InRange(size, offset, 4)) return false;
  return U32At(base + offset) <= size - offset - 4;
}

bool AudioOff() { return Runner_StartupFlags().noAudio; }

// Raises the message; a raise that unwinds is caught so the next entry is read.
void RaiseAndGoOn(const char* format, const char* text) {
  try {
    Error_Report(format, text);
  } catch (TdBDLException& e) {
    RValue::FreeIfOwningNoThrow(e.value);
  }
}

}  // namespace

bool Audio_LoadSOND(const DataChunk& c) {
  if (AudioOff()) return true;
  uint32_t count;
  if (!ListCount(c.image, c.start, c.End(), &count)) {
    LoadGame_ChunkError(c, "the sound count does not fit in the chunk");
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = U32At(c.image + c.start + 4 + 4 * i);
    if (offset == 0) continue;
    if (!DataImage_InRange(c.imageSize, offset, kSoundEntryBytes)) {
      LoadGame_ChunkError(c, "sound %u: the entry at offset %u lies outside the file", i, offset);
      return false;
    }
    const uint8_t* e = c.image + offset;
    bool ok = true;
    const char* fileName = DataImage_String(c.image, c.imageSize, U32At(e + 12), &ok);
    if (!ok) {
      LoadGame_ChunkError(c, "sound %u: the name at offset %u lies outside the file", i, U32At(e + 12));
      return false;
    }
    AudioSoundEntry entry{};
    entry.fileName = fileName;
    entry.kind = int32_t(U32At(e + 4));
    memcpy(&entry.volume, e + 20, 4);
    entry.group = int32_t(U32At(e + 28));
    entry.groupEntry = int32_t(U32At(e + 32));
    char path[kPathCapacity] = {};
    if (entry.kind == kStreamedKind) {
      LoadSave_ResolveBundlePath(path, kPathCapacity, fileName);
      if (!LoadSave_FileExists(fileName)) {
        RaiseAndGoOn("Failed to find streamed sound with path '%s'\n", path);
        continue;
      }
      entry.filePath = path;
    }
    Audio_AddSoundAsset(entry);
  }
  return true;
}

bool Audio_LoadAUDO(const DataChunk& c) {
  if (AudioOff()) return true;
  uint32_t count;
  if (!ListCount(c.image, c.start, c.End(), &count)) {
    LoadGame_ChunkError(c, "the audio data count does not fit in the chunk");
    return false;
  }
  // Everything is checked before anything is bound.
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = U32At(c.image + c.start + 4 + 4 * i);
    if (offset != 0 && !DataEntryFits(c.image, c.imageSize, offset)) {
      LoadGame_ChunkError(c, "audio data %u: the entry at offset %u does not fit in the file", i, offset);
      return false;
    }
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = U32At(c.image + c.start + 4 + 4 * i);
    Audio_AttachAudioData(0, int32_t(i), offset ? c.image + offset : nullptr);
  }
  return true;
}

bool Audio_LoadAGRP(const DataChunk& c) {
  if (AudioOff()) return true;
  uint32_t count;
  if (!ListCount(c.image, c.start, c.End(), &count)) {
    LoadGame_ChunkError(c, "the audio group count does not fit in the chunk");
    return false;
  }
  std::vector<const char*> names(count, nullptr);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = U32At(c.image + c.start + 4 + 4 * i);
    if (offset == 0) continue;  // no entry: the group keeps its place, unnamed
    if (!DataImage_InRange(c.imageSize, offset, 4)) {
      LoadGame_ChunkError(c, "audio group %u: the entry at offset %u lies outside the file", i, offset);
      return false;
    }
    bool ok = true;
    names[i] = DataImage_String(c.image, c.imageSize, U32At(c.image + offset), &ok);
    if (!ok) {
      LoadGame_ChunkError(c, "audio group %u: the name at offset %u lies outside the file", i,
                          U32At(c.image + offset));
      return false;
    }
  }
  for (const char* name : names) Audio_AddGroup(name);
  return true;
}

void Audio_InstallChunkReaders() {
  LoadGame_SetChunkReader("SOND", Audio_LoadSOND);
  LoadGame_SetChunkReader("AUDO", Audio_LoadAUDO);
  LoadGame_SetChunkReader("AGRP", Audio_LoadAGRP);
}

void Audio_AttachAudioData(int32_t group, int32_t index, const uint8_t* entry) {
  for (AudioSound* s : AudioCore().assets) {
    if (!s || s->group != group || s->groupEntry != index) continue;
    s->data = entry;
    s->dataSize = entry ? U32At(entry) : 0;
    return;
  }
}

bool Audio_ReadGroupFile(const char* fileName, int32_t group, uint8_t* bytes, uint32_t size) {
  uint8_t header[16] = {};
  memcpy(header, bytes, size < 16 ? size : 16);
  const uint32_t tag = U32At(header + 8);
  const uint32_t length = U32At(header + 12);
  bool good = size >= 16 && memcmp(header + 8, "AUDO", 4) == 0 && length != 0 && length <= size - 16;
  uint32_t count = 0;
  good = good && ListCount(bytes, 16, 16 + length, &count);
  for (uint32_t i = 0; good && i < count; ++i) {
    const uint32_t offset = U32At(bytes + 20 + 4 * i);
    good = offset == 0 || DataEntryFits(bytes, size, offset);
  }
  if (!good) {
    Console_StdoutPrintf("Format error loading %s, id=%08x, size=%08x\n", fileName, tag, length);
    return false;
  }
  if (!Audio_CanLoadGroup(group)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = U32At(bytes + 20 + 4 * i);
    Audio_AttachAudioData(group, int32_t(i), offset ? bytes + offset : nullptr);
  }
  return Audio_LoadGroup(group, bytes, size);
}
