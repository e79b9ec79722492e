/*
 * Serialises sound records, audio bytes and group names into chunks for the main data file, and
 * audio bytes alone into separate group files. The chunk builders reserve a slot table, append
 * records and note their positions with SetLocal, to be resolved at layout time. A group file
 * bypasses DataFileWriter, so AudioPayload computes final offsets itself. Either way a skipped
 * entry keeps its zero slot, so later entries keep their indices.
 */
#include "tools/datafile/writer_audio.h"

#include <cstdio>
#include <cstring>

namespace datafile {
namespace {

// The AUDO payload with entry offsets relative to its own start (the caller makes them
// absolute); `base` is where the payload will start in its file.
std::vector<uint8_t> AudioPayload(const std::vector<AudioDataSpec>& entries, uint32_t base) {
  std::vector<uint8_t> b(4 + 4 * entries.size(), 0);
  const uint32_t count = uint32_t(entries.size());
  memcpy(b.data(), &count, 4);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].present) continue;
    while (b.size() % 4) b.push_back(0);
    // Adding base makes the offset count from the file's first byte. With base 16 and two 5-byte
    // entries, the first record follows the 12-byte table and gets 28; it ends at payload byte 21,
    // is padded to 24, and the second gets 40.
    const uint32_t at = base + uint32_t(b.size());
    memcpy(b.data() + 4 + 4 * i, &at, 4);
    const uint32_t len = uint32_t(entries[i].bytes.size());
    b.resize(b.size() + 4);
    memcpy(b.data() + b.size() - 4, &len, 4);
    b.insert(b.end(), entries[i].bytes.begin(), entries[i].bytes.end());
  }
  return b;
}

}  // namespace

Chunk BuildSoundChunk(const std::vector<SoundSpec>& sounds) {
  Chunk c("SOND");
  const uint32_t table = PutTable(c, sounds.size());
  for (size_t i = 0; i < sounds.size(); ++i) {
    const SoundSpec& s = sounds[i];
    if (!s.present) continue;
    c.SetLocal(uint32_t(table + 4 * i), c.Size());
    c.PutU32(0);
    c.PutU32(uint32_t(s.kind));
    c.PutU32(0);
    c.PutString(s.fileName);
    c.PutU32(0);
    uint32_t volume;
    memcpy(&volume, &s.volume, 4);
    c.PutU32(volume);
    c.PutU32(0);
    c.PutU32(uint32_t(s.group));
    c.PutU32(uint32_t(s.dataIndex));
  }
  return c;
}

Chunk BuildAudioDataChunk(const std::vector<AudioDataSpec>& entries) {
  Chunk c("AUDO");
  const uint32_t table = PutTable(c, entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].present) continue;
    while (c.Size() % 4) c.bytes.push_back(0);
    // Taken after the padding, so the slot points at the length word and not at the fill before
    // it.
    c.SetLocal(uint32_t(table + 4 * i), c.Size());
    c.PutU32(uint32_t(entries[i].bytes.size()));
    c.PutBytes(entries[i].bytes);
  }
  return c;
}

Chunk BuildAudioGroupChunk(const std::vector<std::string>& names) {
  Chunk c("AGRP");
  const uint32_t table = PutTable(c, names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    c.SetLocal(uint32_t(table + 4 * i), c.Size());
    c.PutString(names[i]);
  }
  return c;
}

std::vector<uint8_t> BuildAudioGroupFile(const std::vector<AudioDataSpec>& entries) {
  const std::vector<uint8_t> payload = AudioPayload(entries, 16);
  std::vector<uint8_t> file(16 + payload.size());
  // Counts all that follows the first 8 bytes. An empty entry list still gives a 4-byte payload,
  // so rest is 12 and the file 20 bytes.
  const uint32_t rest = uint32_t(8 + payload.size());
  const uint32_t length = uint32_t(payload.size());
  memcpy(file.data(), "FORM", 4);
  memcpy(file.data() + 4, &rest, 4);
  memcpy(file.data() + 8, "AUDO", 4);
  memcpy(file.data() + 12, &length, 4);
  if (!payload.empty()) memcpy(file.data() + 16, payload.data(), payload.size());
  return file;
}

void AddSounds(DataFileWriter& w, const std::vector<SoundSpec>& sounds) { w.AddChunk(BuildSoundChunk(sounds)); }
void AddAudioData(DataFileWriter& w, const std::vector<AudioDataSpec>& entries) {
  w.AddChunk(BuildAudioDataChunk(entries));
}
void AddAudioGroups(DataFileWriter& w, const std::vector<std::string>& names) {
  w.AddChunk(BuildAudioGroupChunk(names));
}

bool WriteAudioGroupFile(const std::string& dataFilePath, int32_t group,
                         const std::vector<AudioDataSpec>& entries) {
  const size_t slash = dataFilePath.find_last_of('/');
  // The slash is kept: "saves/game.dat" with group 2 gives "saves/audiogroup2.dat". A bare file
  // name leaves the folder empty.
  const std::string folder = slash == std::string::npos ? std::string() : dataFilePath.substr(0, slash + 1);
  const std::string path = folder + "audiogroup" + std::to_string(group) + ".dat";
  const std::vector<uint8_t> bytes = BuildAudioGroupFile(entries);
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; its result counts
  // because buffered bytes may fail only then.
  return fclose(f) == 0 && ok;
}

}  // namespace datafile
