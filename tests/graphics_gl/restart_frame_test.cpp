// A restarted game draws as its first start did, through the frame loop on headless OpenGL: the
// frame presented after game_restart equals the first one. The writer-built game's start-up runner
// sets the draw colour (as a game's start-up script does) and its room's Draw GUI fills a square in
// the current colour, draws a two-by-two checker sprite sixteen times its size, which shows every
// texel as a hard-edged block while textures are not filtered (the display's interpolation option
// is off) and a grey ramp where they are, and then scales the GUI layer for the frames after.
#include "game_frame_fixture.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/graphics/primitives.h"
#include "runtime/sprites/sprite.h"
#include "tools/datafile/writer_sprites.h"

namespace {

RValue& StartColour(CInstance*, CInstance*, RValue& r, int, RValue**) {
  Graphics_SetColour(0x0000E0);  // red (0xBBGGRR)
  return r;
}

// Then maps the GUI layer onto the window at twice its size for the frames that follow, as the
// game's camera does in its rooms (display_set_gui_maximize): the rest of the run draws larger.
void DrawSquareAndChecker(CInstance*, CInstance*) {
  Graphics_DrawRectangle(10, 10, 60, 60, false);
  if (CSprite* checker = Sprite_Get(0)) checker->DrawStretched(0, 100, 100, 32, 32, 0xFFFFFF, 1.0f);
  FrameDrawState& f = FrameDraw_State();
  f.guiMaximise = true;
  f.guiScaleX = f.guiScaleY = 2;
  f.guiOffsetX = f.guiOffsetY = kGuiNoOffset;
  f.guiWidth = f.guiHeight = -1;
}

class RestartFrame : public GameFrameGL {
 protected:
  void LoadGame() {
    datafile::DataFileWriter w;
    TestPage page(8);
    page.Fill(0, 0, 2, 2, 0x000000);
    page.Fill(0, 0, 1, 1, 0xFFFFFF);
    page.Fill(1, 1, 1, 1, 0xFFFFFF);
    w.AddTexture(datafile::PngPage(page.px, page.side, page.side));
    datafile::SpriteSpec s;
    s.name = "spr_checker";
    s.width = s.height = 2, s.bboxRight = s.bboxBottom = 1;
    s.frames = {w.AddTexturePageEntry({0, 0, 2, 2, 0, 0, 2, 2, 2, 2, 0})};
    datafile::AddSprites(w, {s});
    datatest::RoutineTable().push_back(GeneratedFunction{"bdl_GlobalScript_start_colour",
                                                        reinterpret_cast<void*>(StartColour), nullptr});
    w.SetGlobalInit({w.AddCode("bdl_GlobalScript_start_colour")});
    AddGuiDrawingRoom(w, "obj_board", "bdl_Object_obj_board_Draw_64", DrawSquareAndChecker, "rm_board", 0x402010);
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  }
  // The presented frame's pixel at (x, y) as 0xRRGGBB.
  static uint32_t Pixel(int x, int y) {
    uint8_t p[4] = {};
    EXPECT_TRUE(Graphics_ReadBackBufferPixels(x, y, 1, 1, p));
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
  }
  struct Frame {
    uint32_t square, beside;  // in the square, and just past its corner at the GUI's own size
    int blocks = 0, between = 0;  // checker pixels black or white, and any other
  };
  static Frame Look() {
    Frame f{Pixel(35, 35), Pixel(80, 80)};
    for (int y = 100; y < 132; ++y)
      for (int x = 100; x < 132; ++x) {
        const uint32_t p = Pixel(x, y);
        (p == 0 || p == 0xFFFFFF ? f.blocks : f.between) += 1;
      }
    return f;
  }
};

TEST_F(RestartFrame, TheFrameAfterARestartIsTheFirstStartsFrame) {
  LoadGame();
  Run_Start();
  ASSERT_TRUE(Runner_State().running);
  Run_Frame();
  const Frame first = Look();
  EXPECT_EQ(first.square, 0xE00000u) << "the start-up runner's colour";
  EXPECT_EQ(first.between, 0) << "unfiltered texels";
  Run_Frame();
  ASSERT_EQ(Pixel(80, 80), first.square) << "the run's later frames draw at twice the size";
  for (int restart = 1; restart <= 2; ++restart) {
    SCOPED_TRACE(restart);
    Game_RequestRestart();
    Run_Frame();  // drawn, then the restart
    ASSERT_TRUE(Runner_State().running);
    Run_Frame();
    const Frame again = Look();
    EXPECT_EQ(again.square, first.square) << "draw colour";
    EXPECT_EQ(again.beside, first.beside) << "GUI layer size";
    EXPECT_EQ(again.between, 0) << "texture filtering";
    EXPECT_EQ(again.blocks, first.blocks);
  }
}

}  // namespace
