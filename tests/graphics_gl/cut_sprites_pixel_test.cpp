// A sprite's quad is cut to the texels of alpha above 0 it shows where leaving the rest out
// changes no pixel; the pixels must be those of the same entry drawn whole (the general routine,
// which never cuts). Each case draws the entry one way in a frame and the other way in the next
// over the same background and compares the two frames byte for byte; it also says whether the
// cut must have been made.
#include "gl_fixture.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/surfaces/texture_readback.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/textured_quads.h"

namespace {

class CutSprites : public HeadlessGL {
 protected:
  void SetUp() override {
    HeadlessGL::SetUp();
    if (!backend_) return;
    ResetDrawing();
    // A 32 x 16 page: in columns 0-15 a figure in rows 4-11, columns 5-12 (alpha from 40 to 255,
    // varied colours), the rest alpha 0 with colour; columns 16-31 all alpha 0.
    id_ = TexturePageOf(32, 16, [](int x, int y) {
      const bool drawn = x >= 5 && x <= 12 && y >= 4 && y <= 11;
      const uint32_t alpha = drawn ? uint32_t(40 + 215 * ((x + y) % 4) / 3) : 0u;
      return alpha << 24 | uint32_t(15 * x) << 16 | uint32_t(15 * y) << 8 | 0x70u;
    });
    ASSERT_GE(id_, 0);
  }
  void TearDown() override {
    if (backend_) {
      ResetSamplingAndBlend();
      Texture_Free(id_);
    }
    HeadlessGL::TearDown();
  }
  struct Draw {
    float x, y, xs, ys, angle, alpha;
  };
  std::vector<uint8_t> Frame(bool whole, TexturePageEntry* e, const Draw& d) {
    EXPECT_TRUE(Graphics_BeginFrame());
    Graphics_Clear(0xFF402060u);
    if (whole) {
      const uint32_t c = 0xC0E0FF;
      EXPECT_TRUE(Graphics_TPEDrawGeneral(e, 0, 0, e->frameWidth, e->frameHeight, d.x, d.y, d.xs, d.ys, d.angle, c,
                                          c, c, c, d.alpha));
    } else {
      EXPECT_TRUE(Graphics_TPEDraw(e, 0, 0, d.x, d.y, d.xs, d.ys, d.angle, 0xC0E0FF, d.alpha));
    }
    return Finish();
  }
  int32_t id_ = -1;
};

TEST_F(CutSprites, CutOnlyWhereTheLeftOutTexelsChangeNothing) {
  struct Case {
    const char* what;
    int16_t sourceX;  // the entry's 16 x 16 texels start at this column
    Draw draw;
    int32_t src, dst;  // blend factors
    bool linear, writeTexel, cut;
    int16_t size = 16;  // the entry's size as drawn (its texels are 16 x 16)
  };
  const Draw plain{20, 30, 1, 1, 0, 1};
  const Case cases[] = {
      {"at a whole pixel", 0, plain, 5, 6, false, false, true},
      {"between pixels", 0, {20.3f, 30.7f, 1, 1, 0, 1}, 5, 6, false, false, true},
      {"mirrored both ways", 0, {40.2f, 50, -1, -1, 0, 1}, 5, 6, false, false, true},
      {"at alpha 0.6", 0, {20, 30, 1, 1, 0, 0.6f}, 5, 6, false, false, true},
      {"filtered", 0, {20.3f, 30.4f, 1, 1, 0, 1}, 5, 6, true, false, false},
      {"an additive blend", 0, plain, 5, 2, false, false, true},
      {"nothing drawn in the entry", 16, plain, 5, 6, false, false, true},
      {"at a half pixel, pixel centres on texel edges", 0, {20.5f, 30, 1, 1, 0, 1}, 5, 6, false, false, false},
      {"scaled", 0, {20, 30, 2, 1.5f, 0, 1}, 5, 6, false, false, false},
      {"rotated", 0, {40, 40, 1, 1, 0.5f, 1}, 5, 6, false, false, false},
      {"the source whole, the target by zero", 0, plain, 2, 1, false, false, false},
      {"a texel written after the texture was made", 0, plain, 5, 6, false, true, false},
      {"an entry drawn at half its stored size", 0, plain, 5, 6, false, false, false, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TexturePageEntry e{c.sourceX, 0, 16, 16, 0, 0, c.size, c.size, c.size, c.size, int16_t(id_)};
    Frame(true, &e, plain);  // made resident, so that its texels are known
    if (c.writeTexel) {
      const uint32_t drawn = 0xFF20A0E0u;
      GPUTexture_WritePixels(reinterpret_cast<const uint8_t*>(&drawn), Texture_GetGPUTexture(id_), 1, 1, 1, 1);
    }
    SetSamplingAndBlend(c.linear, c.src, c.dst);
    const int64_t before = Graphics_CutSpriteDraws();
    const std::vector<uint8_t> cut = Frame(false, &e, c.draw);
    EXPECT_EQ(Graphics_CutSpriteDraws() - before, c.cut ? 1 : 0);
    const std::vector<uint8_t> whole = Frame(true, &e, c.draw);
    EXPECT_EQ(FirstDifference(cut, whole), "");
    // The figure shows (these are not two empty frames): some pixel is not the background.
    if (c.sourceX == 0) {
      bool shown = false;
      for (size_t i = 0; i + 3 < whole.size(); i += 4)
        shown = shown || whole[i] != 0x60 || whole[i + 1] != 0x20 || whole[i + 2] < 0x40 || whole[i + 2] > 0x41;
      EXPECT_TRUE(shown);
    }
    ResetSamplingAndBlend();
  }
}

}  // namespace
