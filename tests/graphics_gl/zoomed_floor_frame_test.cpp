// An arena's floor through the frame loop on headless OpenGL: a room whose background layer
// tiles a 64 x 64 floor frame (packed as the packer packs it, one clear texel all round), seen
// through view 0 at the zooms the play camera takes with one to four players and positions it
// eases through. Every pixel shows one of the frame's own greys, never the clear texels beside it
// blended in: a dark line at each seam, 64 / zoom pixels apart. The same holds after the game
// restarts itself (game_restart), whose render-state reset must sample as the first start did.
#include <sstream>

#include "game_frame_fixture.h"
#include "tests/support/builtin_call.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"
#include "tools/datafile/writer_sprites.h"

namespace {

using testcall::Call;
using testcall::Val;

// The frame's greys, as the arena floor's tiles are (the darkest 51); a pixel darker than this
// has the clear texels beside the frame in it.
constexpr uint32_t kLight = 0x373737, kDark = 0x333333;
constexpr int kSeamBelow = 45;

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

class ZoomedFloor : public GameFrameGL {
 protected:
  void SetUp() override {
    GameFrameGL::SetUp();
    if (!backend_) return;
    g_starts = 0;
    g_restartWanted = false;
    datafile::DataFileWriter w;
    // The page as the packer lays it out: the frame at (1, 1), clear texels all round.
    TestPage page(128);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) page.Fill(1 + x, 1 + y, 1, 1, (x / 16 + y / 16) % 2 ? kDark : kLight);
    w.AddTexture(datafile::PngPage(page.px, 128, 128));
    const int frame = w.AddTexturePageEntry({1, 1, 64, 64, 0, 0, 64, 64, 64, 64, 0});
    datafile::SpriteSpec floor;
    floor.name = "spr_arena_floor";
    floor.width = floor.height = 64, floor.bboxRight = floor.bboxBottom = 63;
    floor.frames = {frame};
    datafile::AddSprites(w, {floor});
    datafile::ObjectSpec restarter;
    restarter.name = "obj_restarter";
    restarter.events = {{0, 0, AddRoutine(w, "bdl_Object_obj_restarter_Create_0", CountStart)},
                        {3, 0, AddRoutine(w, "bdl_Object_obj_restarter_Step_0", RestartWhenWanted)}};
    datafile::AddObjects(w, {restarter});
    datafile::RoomSpec room;
    room.name = "rm_arena";
    room.width = room.height = 2048;
    room.colour = 0x202020;
    room.flags = 1;  // views on
    room.views = {datafile::RoomViewSpec{}};
    datafile::LayerSpec inst, back;
    inst.name = "Instances", inst.id = 1, inst.type = 2, inst.depth = 0;
    inst.instances = {100001};
    back.name = "Background", back.id = 2, back.type = 1, back.depth = 2000000000;
    back.bgSprite = 0, back.bgHTiled = back.bgVTiled = 1;
    room.layers = {inst, back};
    room.instances.push_back({0, 0, 0, 100001});
    datafile::AddRooms(w, {room});
    w.GeneralInfo().lastInstanceId = 100001;
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  }
  int AddRoutine(datafile::DataFileWriter& w, const char* name, void (*routine)(CInstance*, CInstance*)) {
    datatest::RoutineTable().push_back(GeneratedFunction{name, reinterpret_cast<void*>(routine), nullptr});
    return w.AddCode(name);
  }

  // The next frame with view 0 showing 640 x 480 times `zoom` from (left, top), saved; what in it
  // is darker than the frame ("" when nothing): how many pixels, and the columns and rows dark
  // over most of their length (the seam lines).
  std::string SeamsInFrame(double zoom, double left, double top) {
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
    if (!px) return "the frame was not saved";
    std::vector<int> columns(size_t(width), 0), rows(size_t(height), 0);
    int dark = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (px[(size_t(y) * size_t(width) + size_t(x)) * 4] < kSeamBelow) ++dark, ++columns[size_t(x)], ++rows[size_t(y)];
    ReadPNG_Free(px);
    if (dark == 0) return "";
    // The lines: columns and rows dark over most of their length.
    std::ostringstream out;
    out << dark << " dark pixels;";
    auto lines = [&](const char* axis, const std::vector<int>& counts, int length) {
      out << " " << axis << "s";
      for (size_t i = 0; i < counts.size(); ++i)
        if (counts[i] > length / 2) out << " " << i;
    };
    lines("column", columns, height);
    lines("row", rows, width);
    return out.str();
  }
  // Every zoom at a few positions the easing passes through (whole, half and odd fractions).
  void ExpectNoSeams(const char* pass) {
    for (const Zoom& z : kZooms)
      for (int i = 0; i < 4; ++i) {
        const double left = 613.3 + i * 0.375 + (i % 3) * 0.0039, top = 407.7 + i * 0.29;
        EXPECT_EQ(SeamsInFrame(z.zoom, left, top), "")
            << pass << ", " << z.what << " (zoom " << z.zoom << "), view at " << left << ", " << top;
      }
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

}  // namespace
