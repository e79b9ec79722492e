// A frame the runner saved (STONEWAKE_SCREENSHOT), read back for the tests that start it: its
// pixels as 8-bit RGBA, top row first, and the pieces of it a test compares.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "runtime/graphics/images/image_decode.h"

struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  // False when the file is missing or is no PNG.
  bool Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    width = height = 0;
    rgba.clear();
    if (bytes.empty()) return false;
    uint8_t* pixels = ReadPNG(bytes.data(), uint32_t(bytes.size()), &width, &height, false);
    if (!pixels) return false;
    rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    ReadPNG_Free(pixels);
    return true;
  }
  // The pixels of the rectangle from (x0, y0) to (x1, y1), not included, clipped to the frame,
  // row by row.
  std::vector<uint8_t> Region(int x0, int y0, int x1, int y1) const {
    std::vector<uint8_t> out;
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        out.insert(out.end(), p, p + 4);
      }
    return out;
  }
  // Red, green and blue at (x, y), which lies in the frame.
  std::array<int, 3> Colour(int x, int y) const {
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
  }
};
