// The program's built-in image table: fifteen 64x64 "RAW " images (one unused, then the
// fourteen particle shapes), the 256x128 sheet of the built-in font and a 64x64 PNG particle
// texture. The shapes are white with the shape in the alpha channel; their alpha is generated at
// build time (tools/shapes/main_particle_shapes.cpp) and the table is assembled at first use.
// The font sheet is left transparent: its glyph layout belongs to the font code, which fills
// the sheet when it is built.
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/images/image_decode.h"
#include "runtime/graphics/texture_page.h"

// The generated alpha of shapes 1..14, 64 x 64 bytes each.
extern const uint8_t kParticleShapeAlpha[14][64 * 64];

namespace {

constexpr int kSize = 64;

void PutU32(std::vector<uint8_t>& v, size_t at, uint32_t x) { memcpy(&v[at], &x, 4); }

std::vector<uint8_t> Raw(int w, int h, int shape) {
  std::vector<uint8_t> b(16 + size_t(w) * size_t(h) * 4, 0);
  PutU32(b, 0, kImageMagicRaw);
  PutU32(b, 4, uint32_t(w));
  PutU32(b, 8, uint32_t(h));
  PutU32(b, 12, 0);
  if (shape > 0)
    for (int i = 0; i < w * h; ++i) {
      uint8_t* p = &b[16 + size_t(i) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = kParticleShapeAlpha[shape - 1][i];
    }
  return b;
}

std::vector<uint8_t> BuildTable() {
  std::vector<std::vector<uint8_t>> images;
  for (int i = 0; i < 15; ++i) images.push_back(Raw(kSize, kSize, i));
  images.push_back(Raw(256, 128, 0));
  std::vector<uint8_t> soft(size_t(kSize) * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float fx = (x + 0.5f) / 32.0f - 1.0f, fy = (y + 0.5f) / 32.0f - 1.0f;
      float a = 1.0f - sqrtf(fx * fx + fy * fy);
      uint8_t* p = &soft[(size_t(y) * kSize + size_t(x)) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = uint8_t((a < 0 ? 0 : a * a) * 255.0f);
    }
  std::vector<uint8_t> png;
  Image_EncodePNG(soft.data(), kSize, kSize, &png);
  images.push_back(png);

  const size_t header = 4 + 8 * images.size();
  std::vector<uint8_t> table(header);
  PutU32(table, 0, uint32_t(images.size()));
  for (size_t i = 0; i < images.size(); ++i) {
    PutU32(table, 4 + 8 * i, uint32_t(images[i].size()));
    PutU32(table, 8 + 8 * i, uint32_t(table.size()));
    table.insert(table.end(), images[i].begin(), images[i].end());
  }
  return table;
}

}  // namespace

const uint8_t* BuiltinImages_Table() {
  static const std::vector<uint8_t> table = BuildTable();
  return table.data();
}
