// Writes the texture-group chunk (TGIN) of a game data file.
//
// Layout (offsets absolute from the file's first byte, 0 = none): u32 version (1), u32 count,
// count u32 record offsets. A record is eight u32: name, directory, extension (string
// references), type (0 default, 1 dynamic), then the offsets of four lists {u32 n; u32 item[n]}:
// pages (TXTR indices), sprites, fonts, tilesets.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/writer.h"

namespace datafile {

struct TextureGroupSpec {
  std::string name;
  std::string directory;  // empty: none
  std::string extension = ".png";
  uint32_t type = 0;
  std::vector<uint32_t> pages, sprites, fonts, tilesets;
};

Chunk BuildTextureGroupChunk(const std::vector<TextureGroupSpec>& groups, uint32_t version = 1);
inline void AddTextureGroups(DataFileWriter& w, const std::vector<TextureGroupSpec>& groups) {
  w.AddChunk(BuildTextureGroupChunk(groups));
}

}  // namespace datafile
