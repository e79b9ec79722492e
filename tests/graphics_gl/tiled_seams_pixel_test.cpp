// Copies of one frame laid edge to edge (a tiled background, the cells of a tilemap) drawn
// through views at scales and positions that put their seams near pixel centres: every pixel
// shows the frame's own texels, never one of the page beside the frame (a one-pixel line the
// height of the view where a rasteriser's snapping extrapolates the texture coordinate just past
// the frame's edge).
#include <cmath>
#include <functional>

#include "game_frame_fixture.h"
#include "gl_fixture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/drawing/frame_draw.h"
#include "tools/datafile/writer_rooms.h"

namespace {

constexpr uint32_t kNeighbour = 0xFFFFFFFFu;  // the page around the frame: opaque white

// A 16 x 16 page: an 8 x 8 frame at (4, 4) in two greys, white all round it.
uint32_t PageTexel(int x, int y) {
  if (x < 4 || y < 4 || x >= 12 || y >= 12) return kNeighbour;
  return (x + y) % 2 ? 0xFF303030u : 0xFF505050u;
}

// One 640 x 480 frame of `draw` seen through a view of the window's aspect, `scale` window
// pixels a room unit, its left edge at room x `left`: the number of pixels showing the page's
// white.
int NeighbourPixels(float left, float scale, const std::function<void(const VisibleArea&)>& draw) {
  EXPECT_TRUE(Graphics_BeginFrame());
  Graphics_Clear(0xFF000000u);
  const float w = 640 / scale, h = 480 / scale, top = left * 0.75f;
  Graphics_Set2DView(left, top, w, h, 0);
  g_VisibleArea = {left, top, left + w, top + h};
  draw(g_VisibleArea);
  VertexBuilder_Flush();
  EXPECT_TRUE(Graphics_EndFrame(true));
  std::vector<uint8_t> px(640 * 480 * 4);
  EXPECT_TRUE(Graphics_ReadBackBufferPixels(0, 0, 640, 480, px.data()));
  int n = 0;
  for (size_t i = 0; i < px.size(); i += 4) n += px[i] == 255 && px[i + 1] == 255 && px[i + 2] == 255;
  return n;
}

// Views at the scales a camera zooms through and at positions it passes while easing towards its
// target (whole, half and odd parts): none may show the page's white.
void ExpectNoSeamShowsThePage(const std::function<void(const VisibleArea&)>& draw) {
  for (float scale : {0.97f, 1.0f, 1.03f, 1.5f, 0.61f}) {
    int worst = 0;
    float at = 0;
    for (int i = 0; i < 64; ++i) {
      const float left = 613.3f + float(i) * 0.0625f + float(i % 7) * 0.00390625f;
      const int n = NeighbourPixels(left, scale, draw);
      if (n > worst) worst = n, at = left;
    }
    EXPECT_EQ(worst, 0) << "scale " << scale << ": " << worst << " pixels of the page's white with the view at " << at;
  }
}

class TiledSeams : public HeadlessGL {};

TEST_F(TiledSeams, NoPixelOfATiledBackgroundShowsThePageBesideTheFrame) {
  ResetDrawing();
  const int32_t page = TexturePageOf(16, 16, PageTexel);
  ASSERT_GE(page, 0);
  TexturePageEntry entry{4, 4, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(page)};
  ExpectNoSeamShowsThePage([&](const VisibleArea&) {
    EXPECT_TRUE(Graphics_TPEDrawTiled(&entry, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
  });
  Texture_Free(page);
}

class TilemapSeams : public GameFrameGL {};

// A tileset of two 8 x 8 tiles side by side (no separators), on the page at (0, 4): the first,
// and the rows above and below, white; the second, drawn cell by cell over the view by the tile
// drawing, in the two greys.
TEST_F(TilemapSeams, NoPixelOfATilemapShowsThePageBesideTheTile) {
  datafile::DataFileWriter w;
  TestPage page(16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) page.Fill(x, y, 1, 1, x >= 8 && y >= 4 && y < 12 ? ((x + y) % 2 ? 0x303030 : 0x505050) : 0xFFFFFF);
  AddTwoTileTileset(w, page, {0, 4, 16, 8, 0, 0, 16, 8, 16, 8, 0});
  datafile::RoomSpec room;
  room.name = "rm_tiles";
  datafile::AddRooms(w, {room});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  RenderStateManager::SetTexFilterAll(false);
  ExpectNoSeamShowsThePage([&](const VisibleArea& view) {
    for (float y = std::floor(view.top / 8) * 8; y < view.bottom; y += 8)
      for (float x = std::floor(view.left / 8) * 8; x < view.right; x += 8) Graphics_DrawTile(&view, 0, 1, 0, x, y, 0);
  });
}

}  // namespace
