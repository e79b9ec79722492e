// The image codecs' own memory under the allocation meter (what a debugger's watch runs under):
// libpng's encoded bytes grow in a container charged as it grows, and libjpeg's coefficients for
// a whole progressive image are charged before the library takes them, so a bound far below them
// refuses the work without the process growing past it. Unmetered, the same calls give the same
// images as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/images/image_decode.h"
#include "tests/images/image_files.h"
#include "tests/support/resident_peak.h"

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;

// Runs `work` under an allocation meter bounded to `bound` bytes: how much the process's peak
// resident set grew (MiB), and whether the meter refused anything.
template <class Work>
double GrowthUnderBound(uint64_t bound, bool* refused, Work work) {
  ResidentPeak_Reset();
  const long before = ResidentPeak_Kb();
  MemoryManager_StartMeter(UINT64_MAX, nullptr);
  MemoryManager_SetMeterBound(bound);
  work();
  *refused = MemoryManager_MeterRefusals() > 0;
  MemoryManager_StopMeter();
  return double(ResidentPeak_Kb() - before) / 1024.0;
}

// Pixels no compressor makes much smaller.
Bytes Noise(size_t n) {
  Bytes b(n);
  uint32_t s = 12345;
  for (uint8_t& v : b) v = uint8_t((s = s * 1103515245u + 12345u) >> 24);
  return b;
}

TEST(BoundedCodecs, PngEncodingIsHeldToTheBound) {
  constexpr int kSide = 2048;
  const Bytes rgba = Noise(size_t(kSide) * kSide * 4);
  std::vector<uint8_t> png;
  bool refused = false;
  const double grew = GrowthUnderBound(kMiB, &refused, [&] { EXPECT_FALSE(Image_EncodePNG(rgba.data(), kSide, kSide, &png)); });
  EXPECT_TRUE(refused);
  EXPECT_LT(grew, 8.0);
  // Unmetered: the whole image, which reads back as it was.
  png.clear();
  ASSERT_TRUE(Image_EncodePNG(rgba.data(), kSide, kSide, &png));
  int w = 0, h = 0;
  uint8_t* back = ReadPNG(png.data(), uint32_t(png.size()), &w, &h, false);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(w, kSide);
  EXPECT_EQ(h, kSide);
  EXPECT_TRUE(std::equal(rgba.begin(), rgba.end(), back));
  MemoryManager_Free(back);
}

TEST(BoundedCodecs, ProgressiveJpegIsRefusedBeforeLibjpegTakesItsBuffers) {
  constexpr int kSide = 4000;
  const Bytes samples(size_t(kSide) * kSide * 3, 0x80);
  const Bytes jpeg = MakeJpeg(kSide, kSide, 3, samples, true);
  int w = 0, h = 0;
  bool refused = false;
  const double grew = GrowthUnderBound(4 * kMiB, &refused, [&] {
    EXPECT_EQ(ReadJPEG(jpeg.data(), uint32_t(jpeg.size()), &w, &h), nullptr);
  });
  EXPECT_TRUE(refused);
  EXPECT_LT(grew, 16.0);
  uint8_t* px = ReadJPEG(jpeg.data(), uint32_t(jpeg.size()), &w, &h);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, kSide);
  EXPECT_EQ(h, kSide);
  EXPECT_NEAR(px[(size_t(kSide) * 2000 + 2000) * 4], 0x80, 2);
  ReadJPEG_Free(px);
}

}  // namespace
