// One particle of each built-in shape drawn through headless OpenGL, compared with the stored
// picture (tests/graphics_gl/data/particle_shapes.png) within a tolerance. With
// SW_UPDATE_PICTURES=1 the test writes the picture instead (review it before keeping it).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "runtime/data/general_info.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/images/image_decode.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/particles/particles.h"
#include "runtime/particles/particles_hooks.h"

namespace {

// Draws one particle per shape index into a grid of 64-pixel cells, seven to a row, and reads back
// just the 448 x 128 corner that the grid fills. The fixture supplies the device. The pixels are
// copied out before the particle state and hooks are put back, and then either become the new
// stored picture or are compared with the old one. The same cell arithmetic serves the drawing and
// the later check of each cell, so the two must change together.
constexpr int kW = 7 * 64, kH = 2 * 64;

// The folder comes from the path the compiler was given for this source, so a relative path
// resolves against the working directory of the run.
std::string PicturePath() {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/data/particle_shapes.png";
}

// A file that cannot be opened gives an empty vector, which the caller's assertion reports along
// with the path.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    uint8_t buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
  }
  return bytes;
}

class ParticlePixels : public HeadlessGL {};

TEST_F(ParticlePixels, EachBuiltInShapeMatchesTheStoredPicture) {
  if (!backend_) return;
  const bool saved = GeneralInfo_Get().newerBehaviour;
  GeneralInfo_Get().newerBehaviour = true;
  // The stub sets depth 0 and returns 0, whatever it is asked for.
  Particle_Hooks().addElement = [](int32_t, int32_t, int32_t* depth) {
    *depth = 0;
    return 0;
  };
  Particle_FreeAll();
  Particle_CreateShapeTextures();
  Graphics_ResetDrawState();
  ASSERT_TRUE(Graphics_BeginFrame());
  Graphics_Clear(0xFF000000u);
  const int32_t s = ParticleSystem_Create(-1, true);
  for (int32_t shape = 0; shape < kParticleShapeCount; ++shape) {
    const int32_t t = ParticleType_Create();
    ParticleType_SetShape(t, shape);
    // The particle sits at its cell's centre: shape 9 has column 2 and row 1, so it goes to (160,
    // 96).
    ParticleSystem_CreateParticlesDefault(s, float(32 + 64 * (shape % 7)), float(32 + 64 * (shape / 7)), t, 1);
  }
  ParticleSystem_Draw(s, 0xFFFFFF, 1);
  VertexBuilder_Flush();
  ASSERT_TRUE(Graphics_EndFrame(true));
  std::vector<uint8_t> px(size_t(kW) * kH * 4);
  ASSERT_TRUE(Graphics_ReadBackBufferPixels(0, 0, kW, kH, px.data()));
  Particle_Shutdown();
  Particle_Hooks() = ParticleHooks{};
  GeneralInfo_Get().newerBehaviour = saved;

  if (const char* update = getenv("SW_UPDATE_PICTURES"); update && std::string(update) == "1") {
    std::vector<uint8_t> png;
    ASSERT_TRUE(Image_EncodePNG(px.data(), kW, kH, &png));
    FILE* f = fopen(PicturePath().c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(png.data(), 1, png.size(), f);
    fclose(f);
    // Skipping keeps a run that compared nothing from counting as a pass.
    GTEST_SKIP() << "picture written to " << PicturePath();
  }
  const std::vector<uint8_t> stored = ReadFile(PicturePath());
  ASSERT_FALSE(stored.empty()) << PicturePath();
  int w = 0, h = 0;
  uint8_t* want = ReadPNG(stored.data(), uint32_t(stored.size()), &w, &h, false);
  ASSERT_TRUE(want);
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  // Every shape left a mark, and no more than 1% of the pixels differ by more than 24 in a channel.
  int differing = 0, lit = 0;
  for (size_t i = 0; i < size_t(kW) * kH; ++i) {
    bool differs = false;
    // Alpha is ignored, and a pixel counts once however many channels are off; a gap of exactly 24
    // still passes.
    for (int c = 0; c < 3; ++c) differs |= std::abs(int(px[i * 4 + size_t(c)]) - int(want[i * 4 + size_t(c)])) > 24;
    differing += differs ? 1 : 0;
    lit += px[i * 4] > 128 ? 1 : 0;
  }
  ReadPNG_Free(want);
  // The limit is 57344 / 100, so 573 pixels.
  EXPECT_LE(differing, kW * kH / 100);
  // A small shape could vanish within that limit, so each cell must itself hold a pixel with red
  // above 128.
  for (int32_t shape = 0; shape < kParticleShapeCount; ++shape) {
    int mark = 0;
    const int x0 = 64 * (shape % 7), y0 = 64 * (shape / 7);
    for (int y = y0; y < y0 + 64; ++y)
      for (int x = x0; x < x0 + 64; ++x) mark += px[(size_t(y) * kW + size_t(x)) * 4] > 128 ? 1 : 0;
    EXPECT_GT(mark, 0) << "shape " << shape;
  }
  EXPECT_GT(lit, 0);
}

}  // namespace
