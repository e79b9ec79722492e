// A filled rectangle whose corners differ in colour is drawn from a texture made by the very draw
// it stands for, where the view maps a unit to a pixel at whole-pixel offsets. The pixels must be
// those of the draw itself: each case draws its rectangles over a backdrop once from textures and
// once directly, and compares the two frames: byte for byte at whole and within-pixel corners,
// else no channel more than one apart (the two draws' interpolations may round apart) and such
// pixels few.
#include <cstdlib>
#include <string>

#include "gl_fixture.h"
#include "runtime/graphics/gradient_rects.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/primitives.h"

namespace {

class GradientRects : public HeadlessGL {
 protected:
  void SetUp() override {
    HeadlessGL::SetUp();
    if (!backend_) return;
    ResetDrawing();
  }
  void TearDown() override {
    if (backend_) GradientRect_SetEnabled(true);
    HeadlessGL::TearDown();
  }
  // A frame of the draws over bands of colour, from textures (after a first frame of them, in
  // which each gradient is seen) or not; the textures held after it.
  template <class Draws>
  std::vector<uint8_t> Frame(bool fromTextures, Draws&& draws, int* held = nullptr) {
    GradientRect_SetEnabled(fromTextures);
    if (fromTextures) Once(draws);
    return Once(draws, held);
  }
  template <class Draws>
  std::vector<uint8_t> Once(Draws&& draws, int* held = nullptr) {
    EXPECT_TRUE(Graphics_BeginFrame());
    Graphics_Clear(0xFF402060u);
    Graphics_Set2DView(0, 0, 640, 480, 0);
    for (int band = 0; band < 8; ++band) {
      const uint32_t c = 0x203040u * uint32_t(band + 1) & 0xFFFFFFu;
      Graphics_DrawRectangleColour(0, float(band * 60), 640, float(band * 60 + 59), c, c, c, c, false);
    }
    draws();
    if (held) *held = GradientRect_Count();
    return Finish();
  }
  // "" when no byte of the two frames is more than one apart and at most `most` are apart at
  // all; else what differs.
  static std::string Apart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t most) {
    if (a.size() != b.size()) return "frames of different sizes";
    size_t apart = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] == b[i]) continue;
      if (std::abs(int(a[i]) - int(b[i])) > 1)
        return "pixel " + std::to_string(i / 4 % 640) + ", " + std::to_string(i / 4 / 640) + " differs by more than 1";
      ++apart;
    }
    return apart <= most ? "" : std::to_string(apart) + " bytes apart";
  }
};

TEST_F(GradientRects, TexturesDrawThePixelsOfTheDraw) {
  struct Case {
    const char* what;
    float x1, y1, x2, y2;
    uint32_t c1, c2, c3, c4;
    double alpha;
    bool fromTexture, exact;
  };
  const Case cases[] = {
      {"whole corners", 20, 30, 300, 90, 0xFF, 0xFF, 0xFFFFFF, 0xFF0000, 1, true, true},
      {"corners within pixels", 10.25f, 7.75f, 211.6f, 70.4f, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 1, true, true},
      {"given bottom-right first", 400.5f, 300.5f, 120.3f, 210.2f, 0x123456, 0xFEDCBA, 0x00FF00, 0x808080, 1, true,
       false},
      {"one pixel high", 5.5f, 400.2f, 630.5f, 401.1f, 0xFF, 0xFFFFFF, 0xFFFFFF, 0xFF, 1, true, false},
      // Drawn directly: translucent, or reaching past the view.
      {"half transparent over the bands", 33.3f, 100.6f, 600.2f, 379.9f, 0xFF, 0xFF00, 0xFF0000, 0xFFFF, 0.5, false,
       true},
      {"reaching past the view", -20.5f, 420.25f, 700.75f, 500, 0xFF0000, 0xFF, 0xFF00, 0xFFFFFF, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto draw = [&] {
      Graphics_SetAlpha(c.alpha);
      Graphics_DrawRectangleColour(c.x1, c.y1, c.x2, c.y2, c.c1, c.c2, c.c3, c.c4, false);
      Graphics_SetAlpha(1);
    };
    int held = 0;
    const std::vector<uint8_t> textured = Frame(true, draw, &held);
    EXPECT_EQ(held, c.fromTexture ? 1 : 0);
    const std::vector<uint8_t> direct = Frame(false, draw);
    if (c.exact)
      EXPECT_EQ(FirstDifference(textured, direct), "");
    else
      EXPECT_EQ(Apart(textured, direct, 64), "");
  }
}

// One texture serves every place a rectangle takes at whole pixels from another; a gradient drawn
// once, one in new colours every frame, and one under a view that does not map a unit to a pixel
// are drawn directly.
TEST_F(GradientRects, OneTextureForEachPlaceWithinAPixelAndDirectDrawsElsewhere) {
  int held = 0;
  auto rows = [] {
    for (int i = 0; i < 4; ++i)
      Graphics_DrawRectangleColour(10.5f + 100 * i, 20.25f + 50 * i, 90.5f + 100 * i, 60.75f + 50 * i, 0xFF, 0xFF00,
                                   0xFF0000, 0xFFFFFF, false);
  };
  const std::vector<uint8_t> textured = Frame(true, rows, &held);
  EXPECT_EQ(held, 1);
  EXPECT_EQ(FirstDifference(textured, Frame(false, rows)), "");
  auto scaled = [&] {
    Graphics_Set2DView(0, 0, 320, 240, 0);
    Graphics_DrawRectangleColour(10, 20, 90, 60, 0xFF, 0xFF00, 0xFF0000, 0xFFFFFF, false);
  };
  Frame(true, scaled, &held);
  EXPECT_EQ(held, 0);
  GradientRect_SetEnabled(true);
  auto once = [] { Graphics_DrawRectangleColour(10, 20, 90, 60, 0xFF, 0xFF00, 0xFF0000, 0xFFFFFF, false); };
  Once(once, &held);
  EXPECT_EQ(held, 0);
  for (uint32_t frame = 1; frame <= 3; ++frame) {
    Once([&] { Graphics_DrawRectangleColour(10, 20, 90, 60, frame, 0xFF00, 0xFF0000, 0xFFFFFF, false); }, &held);
    EXPECT_EQ(held, 0);
  }
}

}  // namespace
