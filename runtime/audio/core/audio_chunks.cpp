#include "runtime/audio/core/audio_chunks.h"

#include <cstring>
#include <string>
#include <vector>

#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_groups.h"
#include "runtime/audio/core/audio_system.h"
#include "runtime/audio/core/sound_tables.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/data/counted_list.h"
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

// Binds data entry i (null: none) to the first sound (table order) of `group` whose data index
// is i, in one pass over the sounds and one over the entries (a sound per entry looked up by
// walking the table would make a big file's load quadratic).
void AttachEntries(int32_t group, const std::vector<const uint8_t*>& entries) {
  const size_t count = entries.size();
  std::vector<AudioSound*> first(count, nullptr);
  for (AudioSound* s : AudioCore().assets) {
    if (!s || s->group != group || s->groupEntry < 0 || uint32_t(s->groupEntry) >= count) continue;
    if (!first[size_t(s->groupEntry)]) first[size_t(s->groupEntry)] = s;
  }
  for (size_t i = 0; i < count; ++i) {
    AudioSound* s = first[i];
    if (!s) continue;
    s->data = entries[i];
    s->dataSize = entries[i] ? U32At(entries[i]) : 0;
  }
}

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
  if (Audio_IsOff()) return true;
  CountedList list;
  if (!list.Read(c, "sound")) return false;
  for (uint32_t i = 0; i < list.Count(); ++i) {
    if (list.Item(i) == 0) continue;
    // The entry's last word first: it fits, so the whole entry does.
    uint32_t kind, volume, group, groupEntry;
    const char* fileName = nullptr;
    if (!list.Word(i, kSoundEntryBytes - 4, &groupEntry) || !list.Word(i, 4, &kind) ||
        !list.Word(i, 20, &volume) || !list.Word(i, 28, &group) || !list.Name(i, &fileName, 12))
      return false;
    AudioSoundEntry entry{};
    entry.fileName = fileName;
    entry.kind = int32_t(kind);
    memcpy(&entry.volume, &volume, 4);
    entry.group = int32_t(group);
    entry.groupEntry = int32_t(groupEntry);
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
  if (Audio_IsOff()) return true;
  CountedList list;
  if (!list.Read(c, "audio data")) return false;
  // Everything is checked before anything is bound. The sounds keep their data in the image:
  // only the entries' byte counts are read.
  std::vector<const uint8_t*> entries(list.Count(), nullptr);
  for (uint32_t i = 0; i < list.Count(); ++i) {
    const uint32_t offset = list.Item(i);
    if (offset == 0) continue;
    entries[i] = c.Record(offset, 4);
    if (!entries[i] || !c.InImage(uint64_t(offset) + 4, U32At(entries[i]))) {
      LoadGame_ChunkError(c, "audio data %u: the entry at offset %u does not fit in the file", i, offset);
      return false;
    }
  }
  AttachEntries(0, entries);
  return true;
}

bool Audio_LoadAGRP(const DataChunk& c) {
  if (Audio_IsOff()) return true;
  CountedList list;
  if (!list.Read(c, "audio group")) return false;
  std::vector<const char*> names(list.Count(), nullptr);
  for (uint32_t i = 0; i < list.Count(); ++i) {
    // No entry: the group keeps its place, unnamed.
    if (list.Item(i) != 0 && !list.Name(i, &names[i])) return false;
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
    StdoutConsole().Output("Format error loading %s, id=%08x, size=%08x\n", fileName, tag, length);
    return false;
  }
  if (!Audio_CanLoadGroup(group)) return false;
  std::vector<const uint8_t*> entries(count, nullptr);
  for (uint32_t i = 0; i < count; ++i)
    if (const uint32_t offset = U32At(bytes + 20 + 4 * i)) entries[i] = bytes + offset;
  AttachEntries(group, entries);
  return Audio_LoadGroup(group, bytes, size);
}
