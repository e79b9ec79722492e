// Tiled draws of opaque texels are made with blending off; the pixels must be those of the same
// tiles drawn one quad at a time with blending on. Each case draws a whole-screen tiling over a
// background in one frame and the same tiles as separate quads in the next, and compares the
// two frames byte for byte; it also says whether the unblended path must have been taken. The
// sprite batches of the vertex builder are checked the same way against its general fill.
#include <cmath>
#include <cstring>

#include "gl_fixture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/surfaces/texture_readback.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/graphics/vertex_builder.h"

namespace {

class OpaqueTiles : public HeadlessGL {
 protected:
  void SetUp() override {
    HeadlessGL::SetUp();
    if (!backend_) return;
    ResetDrawing();
    // An 8 x 6 page: columns 0-4 opaque in varied colours, columns 5-7 at alpha 0x80.
    id_ = TexturePageOf(8, 6, Texel);
    ASSERT_GE(id_, 0);
  }
  void TearDown() override {
    if (backend_) {
      VertexBuilder_SetPlainFills(true);
      ResetSamplingAndBlend();
      Texture_Free(id_);
    }
    HeadlessGL::TearDown();
  }
  static uint32_t Texel(int x, int y) {
    return (x < 5 ? 0xFF000000u : 0x80000000u) | uint32_t(30 * x + 20) << 16 | uint32_t(40 * y + 10) << 8 | 0x90u;
  }
  std::vector<uint8_t> Frame(bool tiled, TexturePageEntry* e, float alpha) {
    EXPECT_TRUE(Graphics_BeginFrame());
    Graphics_Clear(0xFF402060u);
    g_VisibleArea = {0, 0, 640, 480};
    const float xs = 4, ys = 4, W = e->frameWidth * xs, H = e->frameHeight * ys;
    if (tiled) {
      EXPECT_TRUE(Graphics_TPEDrawTiled(e, 0, 0, 0, 0, xs, ys, true, true, 0, 0, 640, 480, 0xFFFFFF, alpha));
    } else {
      // The cells the tiling lays: from one tile before the view's corner to past its far edge,
      // by the general fill (blended).
      VertexBuilder_SetPlainFills(false);
      for (float y = -H; y < 480 + H; y += H)
        for (float x = -W; x < 640 + W; x += W) Graphics_TPEDraw(e, 0, 0, x, y, xs, ys, 0, 0xFFFFFF, alpha);
      VertexBuilder_Flush();
      VertexBuilder_SetPlainFills(true);
    }
    return Finish();
  }
  struct Drawn {
    std::vector<uint8_t> frame;
    int64_t copied, unblended;  // batches drawn by each of the vertex builder's cheaper fills
  };
  // Forty sprites at fractional places, overlapping, of entry a (every other one of entry b),
  // by the vertex builder's cheaper fills or by its general one: at a scale of 4, or of 1 on
  // pixel edges and on half pixels (where a pixel centre falls on a texel edge).
  Drawn Sprites(bool plainFills, TexturePageEntry* a, TexturePageEntry* b, uint32_t colour, float alpha,
                bool scaleOne = false) {
    VertexBuilder_SetPlainFills(plainFills);
    EXPECT_TRUE(Graphics_BeginFrame());
    Graphics_Clear(0xFF402060u);
    const VertexBuilderStats before = VertexBuilder_Stats();
    for (int i = 0; i < 40; ++i) {
      const float x = 3.37f + float(i % 8) * 2.6f, y = 1.71f + float(i / 8) * 3.1f;
      if (scaleOne)
        Graphics_TPEDraw(i % 2 ? b : a, 0, 0, floorf(x * 4) + float(i % 3) * 0.5f, floorf(y * 4) + float(i % 5 % 2) * 0.5f,
                         1, 1, 0, colour, alpha);
      else
        Graphics_TPEDraw(i % 2 ? b : a, 0, 0, x * 4, y * 4, 4, 4, 0, colour, alpha);
    }
    VertexBuilder_Flush();
    const VertexBuilderStats& after = VertexBuilder_Stats();
    Drawn d{{}, after.copiedBatches - before.copiedBatches, after.unblendedBatches - before.unblendedBatches};
    d.frame = Finish();
    VertexBuilder_SetPlainFills(true);
    return d;
  }
  int32_t id_ = -1;
};

TEST_F(OpaqueTiles, UnblendedOnlyWhereBlendingChangesNothing) {
  struct Case {
    const char* what;
    int16_t sourceX;     // the entry's 4 x 4 texels start at this column of row 1
    float alpha;
    int32_t src, dst;    // blend factors
    bool linear;         // filtered sampling reaches a texel past the entry
    bool writeTexel;     // a translucent texel written into the entry after the texture was made
    bool unblended;
  };
  const Case cases[] = {
      {"opaque texels, alpha 1, the normal blend", 1, 1.0f, 5, 6, false, false, true},
      {"the source taken whole, the target by zero", 1, 1.0f, 2, 1, false, false, true},
      {"two translucent columns in the entry", 3, 1.0f, 5, 6, false, false, false},
      {"opaque texels at alpha 0.5", 1, 0.5f, 5, 6, false, false, false},
      {"an additive blend keeps the target", 1, 1.0f, 5, 2, false, false, false},
      {"linear filtering samples the translucent neighbour", 1, 1.0f, 5, 6, true, false, false},
      {"a texel written translucent later", 1, 1.0f, 5, 6, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TexturePageEntry e{c.sourceX, 1, 4, 4, 0, 0, 4, 4, 4, 4, int16_t(id_)};
    // Made resident by a first frame, so that its texels are known.
    Frame(false, &e, 1.0f);
    if (c.writeTexel) {
      const uint32_t clear = 0x10FFFFFFu;
      GPUTexture_WritePixels(reinterpret_cast<const uint8_t*>(&clear), Texture_GetGPUTexture(id_), 1, 2, 1, 1);
    }
    SetSamplingAndBlend(c.linear, c.src, c.dst);
    const int64_t before = Graphics_UnblendedTileDraws();
    const std::vector<uint8_t> tiled = Frame(true, &e, c.alpha);
    EXPECT_EQ(Graphics_UnblendedTileDraws() - before, c.unblended ? 1 : 0);
    const std::vector<uint8_t> quads = Frame(false, &e, c.alpha);
    EXPECT_EQ(FirstDifference(tiled, quads), "");
    // The background shows through wherever the tile is not opaque.
    const bool seeThrough = c.sourceX + 4 > 5 || c.alpha < 1 || c.dst == 2 || c.writeTexel;
    const uint32_t background = 0xFF402060u;
    bool differsFromOpaque = false;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint8_t* p = &tiled[(size_t(y) * 640 + size_t(x)) * 4];
        uint32_t v;
        memcpy(&v, p, 4);
        if (v == background) ADD_FAILURE() << "background untouched at " << x << ", " << y;
        if (v != (Texel(c.sourceX + x / 4, 1 + y / 4) | 0xFF000000u)) differsFromOpaque = true;
      }
    if (!c.linear) {
      EXPECT_EQ(differsFromOpaque, seeThrough);
    }
    ResetSamplingAndBlend();
  }
}

// Sprite batches: at a white vertex colour drawn through the pixel shader that takes the texel as
// it is, and with every quad vouched for as opaque, unblended. The same sprites drawn by the
// general fill (blended, multiplied by the colour) must give the same frame byte for byte.
TEST_F(OpaqueTiles, SpriteBatchesTakeTheCheaperFillsOnlyWhereTheyChangeNoPixel) {
  struct Case {
    const char* what;
    int16_t sourceX, otherX;  // the two entries' 4 x 4 texels start at these columns of row 1
    uint32_t colour;
    float alpha;
    int32_t src, dst;  // blend factors
    bool linear;       // filtered sampling reaches a texel past the entry
    bool writeTexel;   // a translucent texel written into the entry after the texture was made
    bool copied, unblended;
  };
  const Case cases[] = {
      {"opaque texels, white, the normal blend", 1, 1, 0xFFFFFF, 1.0f, 5, 6, false, false, true, true},
      {"the source taken whole, the target by zero", 1, 1, 0xFFFFFF, 1.0f, 2, 1, false, false, true, true},
      {"tinted opaque texels", 1, 1, 0x80C0FF, 1.0f, 5, 6, false, false, false, true},
      {"white at alpha 0.5", 1, 1, 0xFFFFFF, 0.5f, 5, 6, false, false, false, false},
      {"translucent columns in the entry", 3, 3, 0xFFFFFF, 1.0f, 5, 6, false, false, true, false},
      {"one translucent sprite in two in the batch", 1, 3, 0xFFFFFF, 1.0f, 5, 6, false, false, true, false},
      {"an additive blend keeps the target", 1, 1, 0xFFFFFF, 1.0f, 5, 2, false, false, true, false},
      {"linear filtering samples the translucent neighbour", 1, 1, 0xFFFFFF, 1.0f, 5, 6, true, false, true, false},
      {"a texel written translucent later", 1, 1, 0xFFFFFF, 1.0f, 5, 6, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TexturePageEntry a{c.sourceX, 1, 4, 4, 0, 0, 4, 4, 4, 4, int16_t(id_)};
    TexturePageEntry b{c.otherX, 1, 4, 4, 0, 0, 4, 4, 4, 4, int16_t(id_)};
    // Made resident by a first frame, so that its texels are known.
    Sprites(true, &a, &b, 0xFFFFFF, 1.0f);
    if (c.writeTexel) {
      const uint32_t clear = 0x10FFFFFFu;
      GPUTexture_WritePixels(reinterpret_cast<const uint8_t*>(&clear), Texture_GetGPUTexture(id_), 2, 2, 1, 1);
    }
    SetSamplingAndBlend(c.linear, c.src, c.dst);
    for (bool scaleOne : {false, true}) {
      SCOPED_TRACE(scaleOne ? "at a scale of 1" : "at a scale of 4");
      const Drawn cheap = Sprites(true, &a, &b, c.colour, c.alpha, scaleOne);
      const Drawn general = Sprites(false, &a, &b, c.colour, c.alpha, scaleOne);
      EXPECT_EQ(cheap.copied > 0, c.copied);
      EXPECT_EQ(cheap.unblended > 0, c.unblended);
      EXPECT_EQ(general.copied + general.unblended, 0);
      EXPECT_EQ(FirstDifference(cheap.frame, general.frame), "");
      // The sprites were drawn at all: the background is covered at the first one's middle.
      EXPECT_NE(At(cheap.frame, scaleOne ? 15 : 21, scaleOne ? 8 : 13), 0xFF602040u);
    }
    ResetSamplingAndBlend();
  }
}

}  // namespace
