// The chunk of a built data file as a loader hands it to a chunk reader.
#pragma once
#include <cstring>
#include <vector>

#include "runtime/data/data_image.h"

// The first chunk with the tag; start 0 when the file has none. The file must outlive the chunk.
inline DataChunk DataFile_Chunk(std::vector<uint8_t>& file, const char tag[4]) {
  for (size_t at = 8; at + 8 <= file.size();) {
    uint32_t len;
    memcpy(&len, &file[at + 4], 4);
    if (memcmp(&file[at], tag, 4) == 0) return DataChunk(file.data(), uint32_t(file.size()), tag, uint32_t(at + 8), len);
    at += 8 + len;
  }
  return DataChunk(file.data(), uint32_t(file.size()), tag, 0, 0);
}
