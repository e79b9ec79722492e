// TexturePageEntry: where a frame lies on a texture page, as the data file's TPAG records store
// it (22 bytes, 16-bit fields). Data-file frame lists point at the records in the loaded image, so
// the struct is packed: an entry may sit at any offset the file gives.
#pragma once
#include <cstdint>

struct __attribute__((packed)) TexturePageEntry {
  uint16_t sourceX, sourceY, sourceWidth, sourceHeight;
  uint16_t targetX, targetY, targetWidth, targetHeight;
  uint16_t frameWidth, frameHeight;  // the frame's full (untrimmed) size
  uint16_t page;                     // texture id once the pages are loaded
};
static_assert(sizeof(TexturePageEntry) == 22, "TPAG record layout");
