// Writes the background chunk (BGND) of a game data file.
//
// Layout (every offset absolute from the file's first byte, 0 = none): u32 count, count u32 entry
// offsets (0 = empty slot). An entry: name, transparent, smooth, preload (u32), the texture page
// entry offset (u32), the tileset layout version (i32 at 20). With layout version 2 or more the
// tileset description follows: tile width, tile height, horizontal separator, vertical separator,
// columns, frames per tile, tile count, collision sprite (eight i32 at 24-52), the frame length in
// microseconds (i64 at 56) and the frame table at 64 (tile count x frames per tile u32). The
// description is written whatever the newer-behaviour switch says; the runtime reads it only in
// newer data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/writer.h"

namespace datafile {

struct BackgroundSpec {
  bool present = true;  // false: an empty slot (offset 0)
  std::string name;
  bool transparent = false, smooth = false, preload = false;
  int32_t pageEntry = -1;  // a TPAG entry index (DataFileWriter::AddTexturePageEntry); -1 none
  int32_t layoutVersion = 2;  // below 2: no tileset description
  int32_t tileWidth = 0, tileHeight = 0;
  int32_t tileHSeparator = 0, tileVSeparator = 0;
  int32_t tileColumns = 0;
  int32_t framesPerTile = 1;
  int32_t tileCount = 0;
  int32_t collisionSprite = -1;
  int64_t frameLength = 0;
  // tileCount x framesPerTile entries; left empty, each tile shows itself in every frame.
  std::vector<uint32_t> frames;
};

// A tileset of `count` tiles of w x h pixels in `columns` columns, each tile showing itself.
BackgroundSpec TilesetSpec(const std::string& name, int32_t count, int32_t w, int32_t h, int32_t columns);

Chunk BuildBackgroundChunk(const std::vector<BackgroundSpec>& backgrounds);
void AddBackgrounds(DataFileWriter& w, const std::vector<BackgroundSpec>& backgrounds);

}  // namespace datafile
