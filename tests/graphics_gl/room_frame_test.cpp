// A writer-built room (a tiled background, a tilemap, three sprite instances drawn by the default
// draw and a line of text in the GUI pass) run through the frame loop on headless OpenGL, its
// first frame saved by the screenshot testing aid and compared with the stored image.
//
// SW_UPDATE_IMAGES=1 writes the stored image from this run instead (look at it before keeping it).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game_frame_fixture.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/fonts/text.h"
#include "runtime/graphics/images/image_decode.h"
#include "tools/datafile/writer_backgrounds.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"
#include "tools/datafile/writer_sprites.h"

namespace {

void DrawLabel(CInstance*, CInstance*) { Text_Draw(16, 440, "STONEWAKE 123", -1, -1); }

// A Draw GUI event that maps the GUI layer onto the window at 1.575 GUI pixels a unit, as the
// game's camera does in every room it is in (display_set_gui_maximize), and writes a line there.
void DrawScaledGuiText(CInstance*, CInstance*) {
  FrameDrawState& f = FrameDraw_State();
  f.guiMaximise = true;
  f.guiScaleX = f.guiScaleY = 1.575f;
  f.guiOffsetX = f.guiOffsetY = kGuiNoOffset;
  f.guiWidth = f.guiHeight = -1;
  Display_ApplyGUISize();
  Text_Draw(100, 100, "PROGRESS SAVED", -1, -1);
}

class RoomFrame : public GameFrameGL {
 protected:
  // The page: a 26 x 37 sprite (orange above, blue below), a tileset of 8 x 8 tiles (green,
  // yellow, red after the empty first) and an 8 x 8 checker for the background.
  static std::vector<uint8_t> Page() {
    std::vector<uint8_t> px(64 * 64 * 4, 0);
    auto put = [&](int x, int y, uint32_t rgb) {
      uint8_t* p = &px[(size_t(y) * 64 + size_t(x)) * 4];
      p[0] = uint8_t(rgb >> 16), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb), p[3] = 255;
    };
    for (int y = 0; y < 37; ++y)
      for (int x = 0; x < 26; ++x) put(x, y, y < 18 ? 0xFF8000 : 0x2040FF);
    const uint32_t tiles[4] = {0x000000, 0x20C020, 0xF0E020, 0xD02020};
    for (int t = 0; t < 4; ++t)
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) put(32 + (t % 2) * 8 + x, (t / 2) * 8 + y, tiles[t]);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) put(48 + x, y, ((x / 4) + (y / 4)) % 2 ? 0x505050 : 0x303030);
    return px;
  }

  void LoadRoom() {
    datafile::DataFileWriter w;
    w.AddTexture(datafile::PngPage(Page(), 64, 64));
    const int guy = w.AddTexturePageEntry({0, 0, 26, 37, 0, 0, 26, 37, 26, 37, 0});
    const int tiles = w.AddTexturePageEntry({32, 0, 16, 16, 0, 0, 16, 16, 16, 16, 0});
    const int checker = w.AddTexturePageEntry({48, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0});
    datafile::SpriteSpec s;
    s.name = "spr_guy";
    s.width = 26, s.height = 37, s.bboxRight = 25, s.bboxBottom = 36;
    s.frames = {guy};
    datafile::SpriteSpec bg;
    bg.name = "spr_checker";
    bg.width = bg.height = 8, bg.bboxRight = bg.bboxBottom = 7;
    bg.frames = {checker};
    datafile::AddSprites(w, {s, bg});
    datafile::BackgroundSpec ts = datafile::TilesetSpec("ts_blocks", 4, 8, 8, 2);
    ts.pageEntry = tiles;
    datafile::AddBackgrounds(w, {ts});
    datatest::RoutineTable().push_back(GeneratedFunction{"bdl_Object_obj_label_Draw_64",
                                                        reinterpret_cast<void*>(DrawLabel), nullptr});
    const int label = w.AddCode("bdl_Object_obj_label_Draw_64");
    datafile::ObjectSpec guyObject, labelObject;
    guyObject.name = "obj_guy";
    guyObject.sprite = 0;
    labelObject.name = "obj_label";
    labelObject.events = {{8, 64, label}};
    datafile::AddObjects(w, {guyObject, labelObject});

    datafile::RoomSpec room;
    room.name = "rm_shot";
    room.flags = 4;
    room.colour = 0x102040;
    datafile::LayerSpec back, map, inst;
    back.name = "Background", back.id = 1, back.type = 1, back.depth = 300;
    back.bgSprite = 1, back.bgHTiled = back.bgVTiled = 1;
    map.name = "Tiles", map.id = 2, map.type = 4, map.depth = 200, map.yOffset = 300;
    map.tileset = 0, map.tilemapWidth = 40, map.tilemapHeight = 3;
    for (int i = 0; i < 40 * 3; ++i) map.cells.push_back(i % 5 == 4 ? 0 : uint32_t(1 + i % 3) | (i % 7 == 0 ? 0x10000000u : 0));
    inst.name = "Instances", inst.id = 3, inst.type = 2, inst.depth = 0;
    inst.instances = {100001, 100002, 100003, 100004};
    room.layers = {back, map, inst};
    for (int i = 0; i < 3; ++i) room.instances.push_back({100 + 150 * i, 100 + 40 * i, 0, 100001 + i});
    room.instances.push_back({0, 0, 1, 100004});
    datafile::AddRooms(w, {room});
    w.GeneralInfo().lastInstanceId = 100004;
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  }
};

TEST_F(RoomFrame, TheFirstFrameMatchesTheStoredImage) {
  LoadRoom();
  ExpectMatchesStoredImage(RunFirstFrame("frame1.png"), "room_frame.png");
}

// A tileset whose page entry is trimmed (the page holds only its second tile; the first, clear,
// was cut away) draws its cells one by one through the texture pages, as the runner's start-up
// wires backgrounds to them: the cells show the tile's colour.
TEST_F(RoomFrame, ATrimmedTilesetDrawsItsCells) {
  datafile::DataFileWriter w;
  TestPage page(16);
  page.Fill(0, 0, 8, 8, 0x20C020);
  AddTwoTileTileset(w, page, {0, 0, 8, 8, 8, 0, 8, 8, 16, 8, 0});
  datafile::RoomSpec room;
  room.name = "rm_tiles";
  room.colour = 0x102040;
  datafile::LayerSpec map;
  map.name = "Tiles", map.id = 1, map.type = 4, map.depth = 100;
  map.tileset = 0, map.tilemapWidth = 4, map.tilemapHeight = 2;
  map.cells = {1, 1, 0, 1, 1, 1, 1, 1};
  room.layers = {map};
  datafile::AddRooms(w, {room});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  const std::string png = ReadWholeFile(RunFirstFrame("tiles.png"));
  int width = 0, height = 0;
  uint8_t* px = ReadPNG(reinterpret_cast<const uint8_t*>(png.data()), uint32_t(png.size()), &width, &height, false);
  ASSERT_NE(px, nullptr) << "the frame was not saved";
  const auto rgb = [&](int x, int y) {
    const uint8_t* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  };
  EXPECT_EQ(rgb(4, 4), 0x20C020u) << "cell (0, 0)";
  EXPECT_EQ(rgb(28, 12), 0x20C020u) << "cell (3, 1)";
  EXPECT_EQ(rgb(20, 4), 0x402010u) << "cell (2, 0) is empty";
  EXPECT_EQ(rgb(36, 4), 0x402010u) << "right of the map";
  ReadPNG_Free(px);
}

// Text drawn in a Draw GUI event is in the presented frame (the screenshot is the frame the
// window shows), where the GUI mapping puts it: at 1.575 window pixels a GUI unit, so GUI
// (100, 100) lands at window (157, 157) and nothing of it at the unmapped place. (A GUI line at
// y 648 meant for a 720-pixel room therefore lies at window y 1020, below a 720-pixel window.)
TEST_F(RoomFrame, DrawGuiTextIsInThePresentedFrameWhereTheGuiMappingPutsIt) {
  datafile::DataFileWriter w;
  AddGuiDrawingRoom(w, "obj_notice", "bdl_Object_obj_notice_Draw_64", DrawScaledGuiText, "rm_notice", 0x102040);
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  const std::string png = ReadWholeFile(RunFirstFrame("gui_text.png"));
  int width = 0, height = 0;
  uint8_t* px = ReadPNG(reinterpret_cast<const uint8_t*>(png.data()), uint32_t(png.size()), &width, &height, false);
  ASSERT_NE(px, nullptr) << "the frame was not saved";
  // Text pixels: near white, where the room is dark blue.
  const auto textIn = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1 && y < height; ++y)
      for (int x = x0; x < x1 && x < width; ++x) {
        const uint8_t* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
        n += p[0] > 200 && p[1] > 200 && p[2] > 200;
      }
    return n;
  };
  EXPECT_GT(textIn(157, 157, 157 + 160, 157 + 30), 100) << "the line at its mapped place";
  EXPECT_EQ(textIn(0, 0, 150, 150), 0) << "nothing at the unmapped place";
  ReadPNG_Free(px);
}

}  // namespace
