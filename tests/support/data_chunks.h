// The chunk of a built data file as a loader hands it to a chunk reader.
#pragma once
#include <cstring>
#include <vector>

#include "runtime/data/data_image.h"

// The first chunk with the tag; start 0 when the file has none. The file must outlive the chunk.
inline DataChunk DataFile_Chunk(std::vector<uint8_t>& file, const char tag[4]) {
  DataChunk c{};
  c.image = file.data();
  c.imageSize = uint32_t(file.size());
  c.tag = DataImage_Tag(tag);
  memcpy(c.name, tag, 4);
  for (size_t at = 8; at + 8 <= file.size();) {
    uint32_t len;
    memcpy(&len, &file[at + 4], 4);
    if (memcmp(&file[at], tag, 4) == 0) {
      c.start = uint32_t(at + 8);
      c.length = len;
      break;
    }
    at += 8 + len;
  }
  return c;
}
