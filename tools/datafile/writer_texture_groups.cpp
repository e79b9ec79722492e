/*
 * Builds the TGIN chunk by reserving offset words, appending the data they refer to and patching
 * them, first for the records and then for the four lists inside each record.
 */
#include "tools/datafile/writer_texture_groups.h"

namespace datafile {

Chunk BuildTextureGroupChunk(const std::vector<TextureGroupSpec>& groups, uint32_t version) {
  Chunk c("TGIN");
  c.PutU32(version);
  c.PutU32(uint32_t(groups.size()));
  const uint32_t table = c.Size();
  c.Grow(4 * groups.size());
  for (size_t i = 0; i < groups.size(); ++i) {
    const TextureGroupSpec& g = groups[i];
    const uint32_t record = c.Size();
    c.SetLocal(uint32_t(table + 4 * i), record);
    c.PutString(g.name);
    c.PutString(g.directory);
    c.PutString(g.extension);
    c.PutU32(g.type);
    const uint32_t lists = c.Size();
    c.Grow(16);
    const std::vector<uint32_t>* all[] = {&g.pages, &g.sprites, &g.fonts, &g.tilesets};
    for (int l = 0; l < 4; ++l) {
      // An empty list still gets an offset, to a count of 0. The order of `all` fixes which offset
      // word a list fills.
      c.SetLocal(lists + 4 * uint32_t(l), c.Size());
      c.PutU32(uint32_t(all[l]->size()));
      for (uint32_t v : *all[l]) c.PutU32(v);
    }
  }
  return c;
}

}  // namespace datafile
