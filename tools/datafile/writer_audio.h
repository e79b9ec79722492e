// Writes the audio chunks of a game data file (SOND, AUDO, AGRP) and the audio group files
// beside it.
//
// Layouts (every offset absolute from the file's first byte, 0 = none):
// - SOND: u32 count, count u32 entry offsets (0 = empty slot); an entry is nine words: word 0
//   (not read), kind, word 2 (not read), file name, word 4 (not read), volume (f32), word 6
//   (not read), audio group, data index.
// - AUDO: u32 count, count u32 entry offsets; an entry is a u32 byte length and the bytes
//   (each entry starts on a 4-byte boundary).
// - AGRP: u32 count, count u32 entry offsets; an entry is the offset of the group's name.
// - Group file "audiogroup<N>.dat": "FORM", u32 length of the rest, then one chunk "AUDO" with
//   its u32 length and an AUDO payload whose offsets count from the group file's first byte.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/writer.h"

namespace datafile {

struct SoundSpec {
  bool present = true;
  std::string fileName;
  int32_t kind = 0;  // 100 streamed from its own file; 102 decoded while playing; 103 on load
  float volume = 1.0f;
  int32_t group = 0;
  int32_t dataIndex = 0;
};

struct AudioDataSpec {
  bool present = true;
  std::vector<uint8_t> bytes;
};

Chunk BuildSoundChunk(const std::vector<SoundSpec>& sounds);
Chunk BuildAudioDataChunk(const std::vector<AudioDataSpec>& entries);
// Group names in index order ("" writes an empty entry slot).
Chunk BuildAudioGroupChunk(const std::vector<std::string>& names);
std::vector<uint8_t> BuildAudioGroupFile(const std::vector<AudioDataSpec>& entries);

void AddSounds(DataFileWriter& w, const std::vector<SoundSpec>& sounds);
void AddAudioData(DataFileWriter& w, const std::vector<AudioDataSpec>& entries);
void AddAudioGroups(DataFileWriter& w, const std::vector<std::string>& names);
// Writes "audiogroup<group>.dat" into the folder of the data file at `dataFilePath`.
bool WriteAudioGroupFile(const std::string& dataFilePath, int32_t group,
                         const std::vector<AudioDataSpec>& entries);

}  // namespace datafile
