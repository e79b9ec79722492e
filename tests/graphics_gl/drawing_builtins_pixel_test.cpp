// The drawing builtins through headless OpenGL: draw_clear, draw_rectangle, draw_sprite_ext and
// draw_text as scripts call them, read back from the presented frame (and through draw_getpixel).
#include <cstdlib>

#include "gl_fixture.h"
#include "runtime/drawing/draw_state.h"
#include "runtime/drawing/drawing_builtins.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/fonts/font.h"
#include "runtime/fonts/text.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/surfaces/texture_readback.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/resources/resources.h"
#include "runtime/sprites/sprite.h"
#include "runtime/world/cameras/view_mapping.h"
#include "tests/graphics/builtin_calls.h"

namespace {

class DrawingBuiltinPixels : public HeadlessGL {
 protected:
  void SetUp() override {
    HeadlessGL::SetUp();
    if (!backend_) return;
    BuiltinFunction_Clear();
    Drawing_RegisterBuiltins();
    Font_Init();
    Drawing_ResetState();
    RenderStateManager::SetTexFilterAll(false);
    ASSERT_TRUE(Graphics_BeginFrame());
  }
  void TearDown() override {
    if (backend_) {
      Font_Shutdown();
      Sprite_Shutdown();
      BuiltinFunction_Clear();
    }
    HeadlessGL::TearDown();
  }
};

TEST_F(DrawingBuiltinPixels, ClearAndRectangles) {
  if (!backend_) return;
  CallReal("draw_clear", {0x402010});  // blue 0x40, green 0x20, red 0x10
  CallReal("draw_set_colour", {0x00FF00});
  CallReal("draw_rectangle", {10, 10, 20, 30, false});
  CallReal("draw_rectangle_colour", {40, 10, 50, 20, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, true});
  CallReal("draw_rectangle", {70, 30, 60, 10, false});  // reversed: columns 61..69, rows 11..29
  auto px = Finish();
  EXPECT_TRUE(Near(px, 61, 11, 0x00FF00));
  EXPECT_TRUE(Near(px, 69, 29, 0x00FF00));
  EXPECT_TRUE(Near(px, 60, 20, 0x102040)) << "the corner given second is moved in by one";
  EXPECT_TRUE(Near(px, 65, 10, 0x102040));
  EXPECT_TRUE(Near(px, 70, 20, 0x102040)) << "the corner given first is not moved out";
  EXPECT_TRUE(Near(px, 65, 30, 0x102040));
  EXPECT_TRUE(Near(px, 5, 5, 0x102040));
  EXPECT_TRUE(Near(px, 10, 10, 0x00FF00));
  EXPECT_TRUE(Near(px, 20, 30, 0x00FF00)) << "the far corner is inside";
  EXPECT_TRUE(Near(px, 21, 20, 0x102040));
  EXPECT_TRUE(Near(px, 40, 10, 0xFF0000)) << "outline corner";
  EXPECT_TRUE(Near(px, 39, 15, 0xFF0000) || Near(px, 40, 15, 0xFF0000) || Near(px, 41, 15, 0xFF0000))
      << "outline edge";
  EXPECT_TRUE(Near(px, 45, 15, 0x102040)) << "outline inside";
  // What was presented reads back through draw_getpixel: the colour alone, or with its alpha.
  EXPECT_EQ(CallReal("draw_getpixel", {15.4, 20.4}), 0x00FF00);
  EXPECT_EQ(CallReal("draw_getpixel_ext", {5, 5}), double(0xFF402010u));
  EXPECT_EQ(CallReal("draw_getpixel", {-5, 700}), 0) << "outside the frame";
  // Through the current view: a 320 x 240 view at (100, 50) on a 640 x 480 port doubles the
  // room's distances from the view's corner.
  ViewPortRecord view;
  view.active = true;
  view.viewX = 100, view.viewY = 50, view.viewW = 320, view.viewH = 240;
  view.portW = 640, view.portH = 480;
  View_SetPortRecord(0, view);
  FrameDraw_State().viewCurrent = 0;
  EXPECT_EQ(CallReal("draw_getpixel", {107.7, 60.2}), 0x00FF00) << "port pixel (15, 20)";
  EXPECT_EQ(CallReal("draw_getpixel_ext", {102.5, 52.5}), double(0xFF402010u)) << "port pixel (5, 5)";
  EXPECT_EQ(CallReal("draw_getpixel", {15.4, 20.4}), 0) << "left of the view: outside the frame";
  View_ClearPortRecord(0);
  EXPECT_EQ(CallReal("draw_getpixel", {15.4, 20.4}), 0x00FF00) << "without a record the position is rounded";
}

TEST_F(DrawingBuiltinPixels, SpriteExtScaledTintedAndHalfTransparent) {
  if (!backend_) return;
  // An 8 x 8 white frame on its own page, origin at its centre.
  std::vector<uint32_t> white(64, 0xFFFFFFFFu);
  const int32_t page = Texture_CreateFromPixels(8, 8, reinterpret_cast<const uint8_t*>(white.data()), 256, 6);
  const int32_t index = Sprite_AddEmpty();
  CSprite* s = Sprite_Get(index);
  s->width = 8, s->height = 8, s->xorigin = 4, s->yorigin = 4, s->boundingRadius = 6;
  s->frameCount = 1;
  s->frames = static_cast<TexturePageEntry**>(MM_ALLOC(sizeof(TexturePageEntry*), true));
  s->ownsFrameList = true;
  s->ownedEntryCount = 1;
  s->frames[0] = static_cast<TexturePageEntry*>(MM_ALLOC(sizeof(TexturePageEntry), true));
  *s->frames[0] = TexturePageEntry{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(page)};
  Graphics_Set2DView(0, 0, 640, 480, 0);
  g_SkipVisibleAreaTest = true;

  CallReal("draw_clear", {0});
  CallReal("draw_sprite_ext", {index, 0, 100, 100, 2, 3, 0, 0x0000FF, 1});  // 16 x 24 red
  CallReal("draw_sprite_ext", {index, 0, 200, 100, 1, 1, 0, 0xFFFFFF, 0.5});
  auto px = Finish();
  EXPECT_TRUE(Near(px, 92, 88, 0xFF0000));
  EXPECT_TRUE(Near(px, 107, 111, 0xFF0000));
  EXPECT_TRUE(Near(px, 108, 100, 0x000000));
  EXPECT_TRUE(Near(px, 100, 112, 0x000000));
  EXPECT_TRUE(Near(px, 200, 100, 0x808080) || Near(px, 200, 100, 0x7F7F7F)) << "half white over black";
  g_SkipVisibleAreaTest = false;
}

// A sprite made from a surface draws the surface's colours: the surface's bytes pass into the
// sprite's texture as they are (red stays red, 0x204080 stays itself, blue first).
TEST_F(DrawingBuiltinPixels, ASpriteMadeFromASurfaceDrawsItsColours) {
  if (!backend_) return;
  Resource_RegisterBuiltins();
  // Left half red, right half the engine colour 0x204080 (red 0x80, green 0x40, blue 0x20):
  // bytes R, G, B, A in memory.
  const int32_t surface = Surface_Create(8, 4, -1, 6);
  ASSERT_GE(surface, 0);
  std::vector<uint32_t> px(32);
  for (int32_t i = 0; i < 32; ++i) px[size_t(i)] = i % 8 < 4 ? 0xFF0000FFu : 0xFF204080u;
  GPUTexture_WritePixels(reinterpret_cast<const uint8_t*>(px.data()),
                         Texture_GetGPUTexture(Surface_GetTexture(surface)), 0, 0, 8, 4);
  const double made = CallReal("sprite_create_from_surface", {surface, 0, 0, 8, 4, 0, 0, 0, 0});
  ASSERT_TRUE(Sprite_Exists(int32_t(made)));
  Graphics_Set2DView(0, 0, 640, 480, 0);
  g_SkipVisibleAreaTest = true;
  CallReal("draw_clear", {0});
  CallReal("draw_sprite_ext", {made, 0, 100, 100, 4, 4, 0, 0xFFFFFF, 1});  // 32 x 16
  auto drawn = Finish();
  g_SkipVisibleAreaTest = false;
  EXPECT_TRUE(Near(drawn, 105, 105, 0xFF0000)) << std::hex << At(drawn, 105, 105);
  EXPECT_TRUE(Near(drawn, 125, 110, 0x804020)) << std::hex << At(drawn, 125, 110);
  EXPECT_TRUE(Near(drawn, 140, 105, 0x000000)) << "right of the sprite";
  Surface_Free(surface, true);
}

TEST_F(DrawingBuiltinPixels, TextInTheDrawColourInsideItsMeasuredBox) {
  if (!backend_) return;
  CallReal("draw_clear", {0});
  CallReal("draw_set_colour", {0x00FFFF});  // yellow
  CallReal("draw_set_halign", {1});  // centred on x
  CallReal("draw_text", {320, 200, "HHHH"});
  const double w = CallReal("string_width", {"HHHH"}), h = CallReal("string_height", {"HHHH"});
  ASSERT_GT(w, 0);
  auto px = Finish();
  int lit = 0, outside = 0;
  for (int y = 190; y < 250; ++y)
    for (int x = 250; x < 390; ++x) {
      const uint8_t* p = &px[(size_t(y) * 640 + size_t(x)) * 4];
      if (p[0] + p[1] + p[2] == 0) continue;
      ++lit;
      EXPECT_LE(int(p[2]), int(std::min(p[0], p[1]))) << "no blue in yellow text";
      if (x < 320 - w / 2 - 1 || x > 320 + w / 2 + 1 || y < 199 || y > 200 + h + 1) ++outside;
    }
  EXPECT_GT(lit, 20);
  EXPECT_EQ(outside, 0) << "centred glyphs stay inside string_width x string_height";
}

}  // namespace
