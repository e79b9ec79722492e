// A writer-built game run through the frame loop on headless OpenGL: the display made by
// Graphics_Init, the loader with the shell's hooks and the object, shader and font readers, the
// routine table the test fills, and the frame loop's state reset around each test.
#pragma once
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "runtime/graphics/images/image_decode.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/startup.h"
#include "runtime/shell/transitions.h"
#include "runtime/variables/builtin_variables.h"
#include "tests/data/game_fixture.h"
#include "tools/datafile/writer_backgrounds.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"

class GameFrameGL : public datatest::LoadTest {
 protected:
  void SetUp() override {
    const char* why = nullptr;
    backend_ = plat::gpu::CreateGLBackend(nullptr, &why);
    if (!backend_) GTEST_SKIP() << "no EGL display could be used: " << (why ? why : "unknown");
    plat::gpu::SetBackend(backend_);
    g_RunnerWindow = {};
    g_RunnerFrame = {};
    ASSERT_TRUE(Graphics_Init(nullptr, 640, 480, 0));
    LoadTest::SetUp();
    Startup_InstallHooks();
    Startup_LoadWiring().fillGameInfo = [](GameInfo* info) {
      info->generatedFunctionCount = int32_t(datatest::RoutineTable().size());
      info->generatedFunctions = datatest::RoutineTable().data();
    };
    GameData_InstallObjectReaders();
    GameData_InstallTextureReaders();  // TXTR makes the pages
    GameData_InstallShaderAndFontReaders();
    Runner_StartupFlags().noAudio = true;
    Run_TestAids() = FrameTestAids{};
    Run_TestAids().noPacing = true;
    Runner_State() = RunnerState{};
    Run_LoopState() = FrameLoopState{};
    Room_PendingRequest() = kRoomRequestNone;
  }
  void TearDown() override {
    if (!backend_) return;
    Run_EndGame();
    Room_PendingRequest() = kRoomRequestNone;
    Startup_UnloadGame();
    LoadTest::TearDown();
    datatest::RoutineTable().clear();
    BuiltinVariable_Clear();
    Run_TestAids() = FrameTestAids{};
    Graphics_Shutdown();
    plat::gpu::SetBackend(nullptr);
    delete backend_;
  }

  // Starts the loaded game and runs its first frame, which the screenshot aid saves as `file` in
  // the test's folder; the saved file's path.
  std::string RunFirstFrame(const char* file) {
    const std::string shot = (dir / file).string();
    Run_TestAids().screenshots = {{1, shot}};
    Run_Start();
    EXPECT_TRUE(Runner_State().running);
    Run_Frame();
    return shot;
  }

  plat::gpu::Backend* backend_ = nullptr;
};

// The bytes of a file ("" when it cannot be read).
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A w x w RGBA page (all clear) and the filling of its rectangles with opaque 0xRRGGBB colours.
struct TestPage {
  int32_t side;
  std::vector<uint8_t> px;
  explicit TestPage(int32_t w) : side(w), px(size_t(w) * size_t(w) * 4, 0) {}
  void Fill(int x0, int y0, int w, int h, uint32_t rgb) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        uint8_t* p = &px[(size_t(y) * size_t(side) + size_t(x)) * 4];
        p[0] = uint8_t(rgb >> 16), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb), p[3] = 255;
      }
  }
};

// The page in the writer and, on it through `entry`, tileset 0: two 8 x 8 tiles side by side.
inline void AddTwoTileTileset(datafile::DataFileWriter& w, const TestPage& page,
                              const datafile::TexturePageEntrySpec& entry) {
  w.AddTexture(datafile::PngPage(page.px, page.side, page.side));
  datafile::BackgroundSpec ts = datafile::TilesetSpec("ts_two", 2, 8, 8, 2);
  ts.pageEntry = w.AddTexturePageEntry(entry);
  datafile::AddBackgrounds(w, {ts});
}

// Compares the screenshot at `shot` with the stored image `name` of tests/graphics_gl/images:
// a channel may differ by up to 12, and at most 0.2 % of the pixels (filtering at edges, text
// rasterisation) by more. With SW_UPDATE_IMAGES=1 the stored image is written from the shot
// instead and the test is skipped (look at it before keeping it).
inline void ExpectMatchesStoredImage(const std::string& shot, const char* name) {
  const std::string got = ReadWholeFile(shot);
  ASSERT_FALSE(got.empty()) << "the frame was not saved";
  const std::string stored = std::string(SW_TEST_IMAGES) + "/" + name;
  if (const char* update = getenv("SW_UPDATE_IMAGES"); update && std::string(update) == "1") {
    std::ofstream(stored, std::ios::binary) << got;
    GTEST_SKIP() << "stored image written: " << stored;
  }
  const std::string want = ReadWholeFile(stored);
  ASSERT_FALSE(want.empty()) << stored;
  int gw = 0, gh = 0, ww = 0, wh = 0;
  uint8_t* a = ReadPNG(reinterpret_cast<const uint8_t*>(got.data()), uint32_t(got.size()), &gw, &gh, false);
  uint8_t* b = ReadPNG(reinterpret_cast<const uint8_t*>(want.data()), uint32_t(want.size()), &ww, &wh, false);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(gw, ww);
  ASSERT_EQ(gh, wh);
  size_t off = 0;
  for (size_t i = 0; i < size_t(gw) * size_t(gh); ++i)
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c])) > 12) {
        ++off;
        break;
      }
  ReadPNG_Free(a);
  ReadPNG_Free(b);
  EXPECT_LE(off, size_t(gw) * size_t(gh) / 500) << off << " pixels differ";
}

// Object 0, `object`, whose Draw GUI event is `draw` bound as the routine `routine` (a name that
// outlives the test, as the routine table keeps it), and the room `room`: one instance of it at
// (0, 0) on the room's one instance layer, over a clear in `colour` (0xBBGGRR).
inline void AddGuiDrawingRoom(datafile::DataFileWriter& w, const char* object, const char* routine,
                              void (*draw)(CInstance*, CInstance*), const char* room, uint32_t colour) {
  datatest::RoutineTable().push_back(GeneratedFunction{routine, reinterpret_cast<void*>(draw), nullptr});
  datafile::ObjectSpec o;
  o.name = object;
  o.events = {{8, 64, w.AddCode(routine)}};
  datafile::AddObjects(w, {o});
  datafile::RoomSpec r;
  r.name = room;
  r.colour = colour;
  r.flags = 4;
  datafile::LayerSpec inst;
  inst.name = "Instances", inst.id = 1, inst.type = 2, inst.depth = 0;
  inst.instances = {100001};
  r.layers = {inst};
  r.instances.push_back({0, 0, 0, 100001});
  datafile::AddRooms(w, {r});
  w.GeneralInfo().lastInstanceId = 100001;
}
