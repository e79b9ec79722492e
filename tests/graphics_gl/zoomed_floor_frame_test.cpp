// An arena through the frame loop on headless OpenGL, seen through view 0 at the zooms the play
// camera takes with one to four players and at positions its easing passes through:
// - a room whose background layer tiles a 64 x 64 floor frame (with clear texels all round it on
//   its page) shows only the frame's own greys, never the clear texels blended in (a dark line at
//   each seam, 64 / zoom pixels apart), also after the game restarts itself (game_restart), whose
//   render-state reset must sample as the first start did;
// - walls laid edge to edge over a tiled floor, both from pages the packer lays out, show only
//   their own colours, under point sampling (a seam on a pixel centre samples just past its
//   frame) and under filtering (which weighs the texel beside the frame in at every edge).
#include <sstream>

#include "game_frame_fixture.h"
#include "tests/support/builtin_call.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"
#include "tools/datafile/writer_sprites.h"
#include "tools/pack/page_atlas.h"

namespace {

using testcall::Call;
using testcall::Val;

// The zooms of the play camera (the view 1280 x 720 times the zoom): 1 + 0.002 x the followed
// players' mean distance from their centre.
struct Zoom {
  const char* what;
  double zoom;
};
constexpr Zoom kZooms[] = {
    {"one player (and Car Mode's Quick Play)", 1.0},
    {"two players at their starts", 1.128},
    {"three players at their starts", 1.1991},
    {"four players at their starts", 1.288},
    {"players a little apart (seams 46 pixels apart)", 1.3913},
    {"the whole arena's width", 1.6},
    {"players across the arena", 2.0},
    {"four players in the arena's corners", 2.45},
    {"the spread at its widest (the room's diagonal)", 3.9},
};
constexpr int kPositions = 4;
// View position i: whole, half and odd fractions of a pixel, as the easing passes through them.
double Left(int i) { return 613.3 + i * 0.375 + (i % 3) * 0.0039; }
double Top(int i) { return 407.7 + i * 0.29; }

// One room of 2048 x 2048 with views on, its background layer tiling sprite 0, on a writer the
// test fills; `instances` go on its instance layer.
datafile::RoomSpec Arena(const std::vector<datafile::PlacedInstanceSpec>& instances) {
  datafile::RoomSpec room;
  room.name = "rm_arena";
  room.width = room.height = 2048;
  room.colour = 0x202020;
  room.flags = 1;  // views on
  room.views = {datafile::RoomViewSpec{}};
  datafile::LayerSpec inst, back;
  inst.name = "Instances", inst.id = 1, inst.type = 2, inst.depth = 0;
  for (const auto& p : instances) inst.instances.push_back(p.id);
  back.name = "Background", back.id = 2, back.type = 1, back.depth = 2000000000;
  back.bgSprite = 0, back.bgHTiled = back.bgVTiled = 1;
  room.layers = {inst, back};
  room.instances = instances;
  return room;
}

datafile::SpriteSpec Sprite(const char* name, int32_t side, int32_t origin, int32_t frame) {
  datafile::SpriteSpec s;
  s.name = name;
  s.width = s.height = side, s.bboxRight = s.bboxBottom = side - 1;
  s.xorigin = s.yorigin = origin;
  s.frames = {frame};
  return s;
}

class ArenaFrames : public GameFrameGL {
 protected:
  int AddRoutine(datafile::DataFileWriter& w, const char* name, void (*routine)(CInstance*, CInstance*)) {
    datatest::RoutineTable().push_back(GeneratedFunction{name, reinterpret_cast<void*>(routine), nullptr});
    return w.AddCode(name);
  }
  // The next frame with view 0 showing 640 x 480 times `zoom` from (left, top): its pixels as
  // 0xRRGGBB, row by row (empty when it was not saved).
  std::vector<uint32_t> Frame(double zoom, double left, double top) {
    const Val camera = Call("view_get_camera", {0});
    Call("camera_set_view_pos", {camera, left, top});
    Call("camera_set_view_size", {camera, 640 * zoom, 480 * zoom});
    const int64_t next = Run_LoopState().framesRun + 1;
    const std::string shot = (dir / ("frame" + std::to_string(next) + ".png")).string();
    Run_TestAids().screenshots = {{next, shot}};
    Run_Frame();
    const std::string png = ReadWholeFile(shot);
    int width = 0, height = 0;
    uint8_t* px = ReadPNG(reinterpret_cast<const uint8_t*>(png.data()), uint32_t(png.size()), &width, &height, false);
    std::vector<uint32_t> out;
    if (!px || width != 640 || height != 480) return out;
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
      out.push_back(uint32_t(px[i * 4]) << 16 | uint32_t(px[i * 4 + 1]) << 8 | px[i * 4 + 2]);
    ReadPNG_Free(px);
    return out;
  }
  // What the frame shows wrongly ("" when nothing): how many pixels `wrong` picks out, and the
  // columns and rows that hold 32 or more of them (the seams).
  template <class Wrong>
  static std::string Lines(const std::vector<uint32_t>& px, Wrong&& wrong) {
    if (px.empty()) return "the frame was not saved";
    std::vector<int> columns(640, 0), rows(480, 0);
    int n = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (wrong(x, y, px[size_t(y) * 640 + size_t(x)])) ++n, ++columns[size_t(x)], ++rows[size_t(y)];
    if (n == 0) return "";
    std::ostringstream out;
    out << n << " pixels;";
    auto lines = [&](const char* axis, const std::vector<int>& counts) {
      out << " " << axis << "s";
      for (size_t i = 0; i < counts.size(); ++i)
        if (counts[i] >= 32) out << " " << i;
    };
    lines("column", columns);
    lines("row", rows);
    return out.str();
  }
};

// ---- a restarted game -------------------------------------------------------------------------

// The floor's greys, as the arena floor's tiles are (the darkest 51): a pixel darker than this
// has the clear texels beside the frame in it.
constexpr uint32_t kLight = 0x373737, kDark = 0x333333;
constexpr uint32_t kSeamBelow = 45;

// The room's one instance: its Create counts the game's starts; its Step asks for a restart once
// the test wants one, as the credits page's Backspace or "Exit To Title" does.
int g_starts = 0;
bool g_restartWanted = false;
void CountStart(CInstance*, CInstance*) { ++g_starts; }
void RestartWhenWanted(CInstance*, CInstance*) {
  if (!g_restartWanted) return;
  g_restartWanted = false;
  Call("game_restart");
}

class ZoomedFloor : public ArenaFrames {
 protected:
  void SetUp() override {
    ArenaFrames::SetUp();
    if (!backend_) return;
    g_starts = 0;
    g_restartWanted = false;
    datafile::DataFileWriter w;
    // The frame at (1, 1) of its page, clear texels all round.
    TestPage page(128);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) page.Fill(1 + x, 1 + y, 1, 1, (x / 16 + y / 16) % 2 ? kDark : kLight);
    w.AddTexture(datafile::PngPage(page.px, 128, 128));
    datafile::AddSprites(w, {Sprite("spr_arena_floor", 64, 0, w.AddTexturePageEntry({1, 1, 64, 64, 0, 0, 64, 64, 64, 64, 0}))});
    datafile::ObjectSpec restarter;
    restarter.name = "obj_restarter";
    restarter.events = {{0, 0, AddRoutine(w, "bdl_Object_obj_restarter_Create_0", CountStart)},
                        {3, 0, AddRoutine(w, "bdl_Object_obj_restarter_Step_0", RestartWhenWanted)}};
    datafile::AddObjects(w, {restarter});
    datafile::AddRooms(w, {Arena({{0, 0, 0, 100001}})});
    w.GeneralInfo().lastInstanceId = 100001;
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  }
  void ExpectNoSeams(const char* pass) {
    for (const Zoom& z : kZooms)
      for (int i = 0; i < kPositions; ++i)
        EXPECT_EQ(Lines(Frame(z.zoom, Left(i), Top(i)), [](int, int, uint32_t c) { return (c & 0xFF) < kSeamBelow; }),
                  "")
            << pass << ", " << z.what << " (zoom " << z.zoom << "), view at " << Left(i) << ", " << Top(i);
  }
};

TEST_F(ZoomedFloor, TheTiledFloorShowsNoSeamAtAnyPlayersZoomBeforeOrAfterARestart) {
  Run_Start();
  ASSERT_TRUE(Runner_State().running);
  ExpectNoSeams("the first start");
  g_restartWanted = true;
  Run_Frame();  // the restart is made at the end of this frame
  ASSERT_EQ(g_starts, 2) << "the game did not restart";
  ExpectNoSeams("the restarted game");
}

// ---- walls over a floor, from the packer's pages ----------------------------------------------

constexpr uint32_t kWall = 0xC08040, kFloor = 0x373737, kBeside = 0xFFFFFF;
// The base: 12 x 8 walls of 32 x 32 (origin at their centre) edge to edge from (688, 752).
constexpr int kWallsX = 688, kWallsY = 752, kAcross = 12, kDown = 8;

pack::Image Solid(int32_t side, uint32_t rgb) {
  pack::Image im{side, side, {}};
  for (int32_t i = 0; i < side * side; ++i)
    im.rgba.insert(im.rgba.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255});
  return im;
}

class PackedArena : public ArenaFrames {
 protected:
  void SetUp() override {
    ArenaFrames::SetUp();
    if (!backend_) return;
    datafile::DataFileWriter w;
    // A white frame placed beside each, as other sprites lie on the game's pages.
    pack::PageAtlas atlas(w, 256);
    const int floor = atlas.Place(Solid(64, kFloor));
    atlas.Place(Solid(32, kBeside));
    const int wall = atlas.Place(Solid(32, kWall));
    atlas.Place(Solid(32, kBeside));
    atlas.Finish();
    datafile::AddSprites(w, {Sprite("spr_arena_floor", 64, 0, floor), Sprite("spr_wall_wood", 32, 16, wall)});
    datafile::ObjectSpec walls;
    walls.name = "obj_wallwood";
    walls.sprite = 1;
    datafile::AddObjects(w, {walls});
    std::vector<datafile::PlacedInstanceSpec> placed;
    for (int j = 0; j < kDown; ++j)
      for (int i = 0; i < kAcross; ++i)
        placed.push_back({kWallsX + 16 + 32 * i, kWallsY + 16 + 32 * j, 0, 100001 + int32_t(placed.size())});
    datafile::AddRooms(w, {Arena(placed)});
    w.GeneralInfo().lastInstanceId = 100000 + uint32_t(placed.size());
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  }
  // Every pixel is the wall's colour or the floor's, and the wall's wherever its centre lies in
  // the base (a pixel on the base's edge may go either way).
  void ExpectNoSeams(const char* sampling) {
    for (const Zoom& z : kZooms)
      for (int i = 0; i < kPositions; ++i) {
        const double s = 1 / z.zoom, left = Left(i), top = Top(i);
        const double x0 = (kWallsX - left) * s, x1 = (kWallsX + 32 * kAcross - left) * s;
        const double y0 = (kWallsY - top) * s, y1 = (kWallsY + 32 * kDown - top) * s;
        auto wrong = [&](int x, int y, uint32_t c) {
          const double cx = x + 0.5, cy = y + 0.5;
          const bool inside = cx > x0 + 0.01 && cx < x1 - 0.01 && cy > y0 + 0.01 && cy < y1 - 0.01;
          return inside ? c != kWall : c != kWall && c != kFloor;
        };
        EXPECT_EQ(Lines(Frame(z.zoom, left, top), wrong), "")
            << sampling << ", " << z.what << " (zoom " << z.zoom << "), view at " << left << ", " << top;
      }
  }
};

TEST_F(PackedArena, WallsAndFloorShowNoSeamAtAnyPlayersZoomPointSampledOrFiltered) {
  Run_Start();
  ASSERT_TRUE(Runner_State().running);
  ExpectNoSeams("point sampling");
  Call("gpu_set_texfilter", {Val::Bool(true)});
  ExpectNoSeams("filtering");
}

}  // namespace
