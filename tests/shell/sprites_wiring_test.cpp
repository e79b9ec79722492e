// The composition root's side of sprites: the graphics start-up makes textures for sprites whose
// frames exist only as bitmaps, a real instance draws its sprite with its own state, and the
// game's end releases the sprites' textures.
#include "runtime/graphics/matrix.h"
#include "runtime/world/instances/instance.h"
#include "runtime/shell/startup.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/sprites/sprite.h"
#include "tests/graphics/drawing_fixture.h"
#include "runtime/code/object_model.h"
#include "tests/support/object_world.h"

namespace {

class SpritesWiringTest : public DrawingTest {
 protected:
  void SetUp() override {
    ObjectWorld_SetUp();
    ObjectModel_Install();  // the error structs' prototypes belong to this world
    DrawingTest::SetUp();
    Startup_InstallHooks();
    Startup_ResetSteps();
    Graphics_Set2DView(0, 0, 640, 480, 0);
  }
  void TearDown() override {
    Sprite_FreeAll();
    DrawingTest::TearDown();
    Startup_InstallHooks();
    ObjectWorld_TearDown();
    ObjectModel_Install();  // nothing of this world stays cached
  }
};

TEST_F(SpritesWiringTest, BitmapFramesGetTexturesAtGraphicsStartAndInstancesDrawWithTheirState) {
  const int32_t i = Sprite_AddEmpty();
  CSprite* s = Sprite_Get(i);
  s->width = s->height = 4;
  s->frameCount = s->bitmapCount = 2;
  s->bitmaps = static_cast<CBitmap32**>(MM_ALLOC(sizeof(CBitmap32*) * 2, true));
  s->bitmaps[0] = new CBitmap32(4, 4, 0x0000FF);
  s->bitmaps[1] = new CBitmap32(4, 4, 0x00FF00);
  s->ComputeCullRadius();

  // The start-up's graphics step: one texture a frame, and frame entries naming them.
  Startup_Steps().graphicsInit = nullptr;  // the display is the test's
  ASSERT_TRUE(Runner_InitGraphics());
  ASSERT_EQ(s->textureCount, 2);
  ASSERT_TRUE(s->ownsFrameList);
  const int32_t frame1Texture = s->textures[1];
  ASSERT_NE(Texture_Find(frame1Texture), nullptr);
  EXPECT_EQ(s->GetFrameTPE(-1).entry->page, frame1Texture);
  EXPECT_EQ(s->GetFrameTPE(3).entry->sourceWidth, 4);

  // An instance drawn by its fields: frame 1 at its place, its blend and alpha.
  auto* inst = new CInstance(50, 60, 100001, 0);
  GC_KeepAlive(inst);
  inst->spriteIndex = i;
  inst->image_index = 1.7f;
  inst->image_xscale = 2;
  inst->image_blend = 0x00FFFF;
  inst->image_alpha = 0.5f;
  inst->DrawSelf();
  auto d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0].Count(), 6u);
  EXPECT_FLOAT_EQ(d[0].v24[0].x, 50);
  EXPECT_FLOAT_EQ(d[0].v24[0].y, 60);
  EXPECT_FLOAT_EQ(d[0].v24[2].x, 58) << "twice as wide";
  EXPECT_EQ(d[0].v24[0].colour, 0x7F00FFFFu);
  GCObjectContainer_Remove(inst);

  // The game's end releases the textures with the sprites.
  Startup_UnloadGame();
  EXPECT_EQ(Sprite_Count(), 0);
  EXPECT_EQ(Texture_Find(frame1Texture), nullptr);
}

}  // namespace
