/*
 * Builds the TAGS chunk in two passes: the first gathers the distinct tags, so that assets tagged
 * {a, b} and {b, c} list a, b, c, and the second writes the asset records and patches their
 * offsets.
 */
#include "tools/datafile/writer_tags.h"

#include <algorithm>

namespace datafile {

Chunk BuildTagChunk(const std::vector<AssetTagSpec>& assets, uint32_t version) {
  std::vector<std::string> tags;
  for (const AssetTagSpec& a : assets)
    for (const std::string& t : a.tags)
      if (std::find(tags.begin(), tags.end(), t) == tags.end()) tags.push_back(t);
  Chunk c("TAGS");
  c.PutU32(version);
  c.PutU32(uint32_t(tags.size()));
  for (const std::string& t : tags) c.PutString(t);
  c.PutU32(uint32_t(assets.size()));
  const uint32_t table = c.Size();
  c.Grow(assets.size() * 4);
  for (size_t i = 0; i < assets.size(); ++i) {
    const AssetTagSpec& a = assets[i];
    c.SetLocal(table + uint32_t(i) * 4, c.Size());
    // Kind 1 with index 5 gives 0x01000005; the mask keeps a negative index from spilling into the
    // kind byte.
    c.PutU32((uint32_t(a.kind) << 24) | (uint32_t(a.index) & 0xFFFFFFu));
    c.PutU32(uint32_t(a.tags.size()));
    for (const std::string& t : a.tags) c.PutString(t);
  }
  return c;
}

void AddTags(DataFileWriter& w, const std::vector<AssetTagSpec>& assets) { w.AddChunk(BuildTagChunk(assets)); }

}  // namespace datafile
