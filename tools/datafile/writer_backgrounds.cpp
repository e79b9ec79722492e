/*
 * Turns background and tileset descriptions into one chunk: a slot table, then variable-length
 * records whose positions are noted as they are appended. Absent backgrounds keep a zero slot, so
 * indices stay stable.
 */
#include "tools/datafile/writer_backgrounds.h"

namespace datafile {

BackgroundSpec TilesetSpec(const std::string& name, int32_t count, int32_t w, int32_t h, int32_t columns) {
  BackgroundSpec b;
  b.name = name;
  b.tileCount = count;
  b.tileWidth = w;
  b.tileHeight = h;
  b.tileColumns = columns;
  return b;
}

Chunk BuildBackgroundChunk(const std::vector<BackgroundSpec>& backgrounds) {
  Chunk c("BGND");
  c.PutU32(uint32_t(backgrounds.size()));
  const uint32_t table = c.Size();
  c.Grow(4 * backgrounds.size());
  for (size_t i = 0; i < backgrounds.size(); ++i) {
    const BackgroundSpec& b = backgrounds[i];
    if (!b.present) continue;
    const uint32_t at = c.Size();
    c.SetLocal(uint32_t(table + 4 * i), at);
    c.PutString(b.name);
    c.PutU32(b.transparent);
    c.PutU32(b.smooth);
    c.PutU32(b.preload);
    if (b.pageEntry >= 0) c.SetPageEntry(c.Size(), uint32_t(b.pageEntry));
    else c.PutU32(0);
    c.PutU32(uint32_t(b.layoutVersion));
    // Such a record ends here at 24 bytes; the next one follows directly.
    if (b.layoutVersion < 2) continue;
    for (int32_t v : {b.tileWidth, b.tileHeight, b.tileHSeparator, b.tileVSeparator, b.tileColumns,
                      b.framesPerTile, b.tileCount, b.collisionSprite})
      c.PutU32(uint32_t(v));
    // Writing at the current end appends the eight bytes, which puts them at record byte 56.
    c.SetU64(c.Size(), uint64_t(b.frameLength));
    if (!b.frames.empty()) {
      for (uint32_t f : b.frames) c.PutU32(f);
    } else {
      // Each tile number is repeated once per frame: 3 tiles with 2 frames give 0, 0, 1, 1, 2, 2.
      // A supplied table is written as given, so its length must match the two counts.
      for (int32_t t = 0; t < b.tileCount; ++t)
        for (int32_t f = 0; f < b.framesPerTile; ++f) c.PutU32(uint32_t(t));
    }
  }
  return c;
}

void AddBackgrounds(DataFileWriter& w, const std::vector<BackgroundSpec>& backgrounds) {
  w.AddChunk(BuildBackgroundChunk(backgrounds));
}

}  // namespace datafile
