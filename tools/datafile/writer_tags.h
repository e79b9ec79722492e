// TAGS: the asset tags. u32 version 1, u32 tag count, the tag texts (string references), u32
// asset count, that many u32 offsets of asset records; a record is {i32 asset key (kind << 24 |
// index), u32 n, n string references}. The tag list holds every distinct tag in order of first
// use; the string pool gives a text one reference, so the records' references are the list's.
#pragma once
#include <string>
#include <vector>

#include "tools/datafile/writer.h"

namespace datafile {

struct AssetTagSpec {
  int32_t kind = 0;  // the asset kinds of the resource builtins (0 object, 1 sprite, ...)
  int32_t index = 0;
  std::vector<std::string> tags;
};

Chunk BuildTagChunk(const std::vector<AssetTagSpec>& assets, uint32_t version = 1);
void AddTags(DataFileWriter& w, const std::vector<AssetTagSpec>& assets);

}  // namespace datafile
