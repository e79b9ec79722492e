// The program's built-in image table: fifteen 64x64 "RAW " images (one unused, then the
// fourteen particle shapes), the 256x128 sheet of the built-in font and a 64x64 PNG particle
// texture. The shapes are white with the shape in the alpha channel, drawn here at first use.
// The font sheet is left transparent: its glyph layout belongs to the font code, which fills
// the sheet when it is built.
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/images/image_decode.h"
#include "runtime/graphics/texture_page.h"

namespace {

constexpr int kSize = 64;

// Alpha 0..1 of shape n at (x, y), coordinates -1..1 from the centre.
float ShapeAlpha(int n, float x, float y) {
  const float r = sqrtf(x * x + y * y);
  const float angle = atan2f(y, x);
  auto clamp01 = [](float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
  switch (n) {
    case 1: return r < 0.08f ? 1.0f : 0.0f;                             // pixel
    case 2: return r < 0.95f ? 1.0f : 0.0f;                             // disk
    case 3: return fabsf(x) < 0.9f && fabsf(y) < 0.9f ? 1.0f : 0.0f;    // square
    case 4: return fabsf(y) < 0.06f && fabsf(x) < 0.95f ? 1.0f : 0.0f;  // line
    case 5: return r < 0.35f + 0.6f * powf(fabsf(cosf(2.5f * angle)), 8.0f) ? 1.0f : 0.0f;  // star
    case 6: return fabsf(r - 0.85f) < 0.08f ? 1.0f : 0.0f;              // circle
    case 7: return clamp01(1.0f - fabsf(r - 0.6f) / 0.3f);              // ring
    case 8: return clamp01(sqrtf(clamp01(1.0f - r * r)));               // sphere
    case 9: return clamp01(powf(clamp01(1.0f - r), 3.0f));              // flare
    case 10: return clamp01(1.0f - fabsf(x * y) * 40.0f) * clamp01(1.0f - r);  // spark
    case 11: return clamp01((1.0f - r) * (0.7f + 0.3f * sinf(7.0f * angle)) * 1.5f);  // explosion
    case 12: return clamp01((1.0f - r) * (0.6f + 0.4f * sinf(5.0f * x) * cosf(4.0f * y)) * 1.4f);  // cloud
    case 13: return clamp01((1.0f - r) * 0.8f);                         // smoke
    case 14: {                                                           // snow
      const float arm = fabsf(sinf(3.0f * angle));
      return r < 0.95f && (arm < 0.12f || r < 0.15f) ? 1.0f : 0.0f;
    }
    default: return 0.0f;
  }
}

void PutU32(std::vector<uint8_t>& v, size_t at, uint32_t x) { memcpy(&v[at], &x, 4); }

std::vector<uint8_t> Raw(int w, int h, int shape) {
  std::vector<uint8_t> b(16 + size_t(w) * size_t(h) * 4, 0);
  PutU32(b, 0, kImageMagicRaw);
  PutU32(b, 4, uint32_t(w));
  PutU32(b, 8, uint32_t(h));
  PutU32(b, 12, 0);
  if (shape > 0)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float fx = (x + 0.5f) / (w / 2.0f) - 1.0f, fy = (y + 0.5f) / (h / 2.0f) - 1.0f;
        uint8_t* p = &b[16 + (size_t(y) * size_t(w) + size_t(x)) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = uint8_t(ShapeAlpha(shape, fx, fy) * 255.0f + 0.5f);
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
