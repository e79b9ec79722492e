// The start-up splash on the recording device: five presented frames of the game folder's
// splash.png letterboxed in black, half a second apart, and nothing without the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/gpu/null/null_gpu.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/splash.h"
#include "runtime/shell/startup.h"
#include "tests/data/load_fixture.h"
#include "tools/datafile/writer.h"

namespace {

std::vector<int64_t>& Waits() {
  static std::vector<int64_t> waits;
  return waits;
}

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("sw_splash_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    LoadSave_SetBundleDirectory(folder.c_str());
    plat::gpu::SetBackend(&rec);
    g_RunnerWindow = {};
    g_RunnerFrame = {};
    ASSERT_TRUE(Graphics_Init(nullptr, 640, 320, 0));
    Waits().clear();
    Splash_SetSleep([](int64_t us) { Waits().push_back(us); });
    rec.Clear();
  }
  void TearDown() override {
    Splash_SetSleep(nullptr);
    Graphics_Shutdown();
    plat::gpu::SetBackend(nullptr);
    LoadSave_Reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  void WriteSplash(int32_t w, int32_t h) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0xFF), png;
    ASSERT_TRUE(Image_EncodePNG(rgba.data(), w, h, &png));
    std::ofstream(folder / "splash.png", std::ios::binary).write(reinterpret_cast<char*>(png.data()), std::streamsize(png.size()));
  }
  std::filesystem::path folder;
  plat::gpu::RecordingBackend rec;
};

TEST_F(SplashTest, TheImageKeepsItsAspectInsideBlackBars) {
  struct Case {
    float W, H, w, h, left, top, right, bottom;
  } const cases[] = {
      {640, 320, 100, 100, 160, 0, 480, 320},  // a wide window: bars at the sides
      {320, 640, 100, 100, 0, 160, 320, 480},  // a tall one: above and below
      {640, 320, 200, 100, 0, 0, 640, 320},    // equal aspects fill it
      {640, 0, 100, 100, 0, 0, 640, 0},        // nothing to fit
  };
  for (const Case& c : cases) {
    float r[4];
    Splash_Placement(c.W, c.H, c.w, c.h, r);
    EXPECT_EQ(r[0], c.left);
    EXPECT_EQ(r[1], c.top);
    EXPECT_EQ(r[2], c.right);
    EXPECT_EQ(r[3], c.bottom);
  }
}

TEST_F(SplashTest, FiveFramesAreShownHalfASecondApart) {
  EXPECT_FALSE(Splash_Available());
  Splash_Show();
  EXPECT_EQ(rec.Count(plat::gpu::Rec::Present), 0u);  // no file: no frame, no wait
  EXPECT_TRUE(Waits().empty());

  WriteSplash(64, 64);
  ASSERT_TRUE(Splash_Available());
  const int32_t before = Splash_FramesDrawn();
  Splash_Show();
  EXPECT_EQ(rec.Count(plat::gpu::Rec::Present), 5u);
  EXPECT_EQ(Splash_FramesDrawn(), before + 5);
  // The process's first splash frame does not wait; every later one waits 500 ms.
  EXPECT_EQ(Waits(), std::vector<int64_t>(before == 0 ? 4 : 5, 500000));
  // Each frame is cleared to black and draws one quad over the middle of the wide window.
  size_t quads = 0;
  for (const plat::gpu::RecEvent* e : rec.All(plat::gpu::Rec::Draw)) {
    const size_t n = e->bytes.size() / sizeof(Vertex24);
    std::vector<Vertex24> v(n);
    std::memcpy(v.data(), e->bytes.data(), n * sizeof(Vertex24));
    for (size_t i = 0; i + 6 <= n; i += 6) {
      float minX = 1e9f, maxX = -1e9f;
      for (size_t k = i; k < i + 6; ++k) minX = std::min(minX, v[k].x), maxX = std::max(maxX, v[k].x);
      EXPECT_EQ(minX, 160);
      EXPECT_EQ(maxX, 480);
      ++quads;
    }
  }
  EXPECT_EQ(quads, 5u);
  bool black = false;
  for (const plat::gpu::RecEvent* e : rec.All(plat::gpu::Rec::ClearTarget))
    black |= e->rgba[0] == 0 && e->rgba[1] == 0 && e->rgba[2] == 0 && e->rgba[3] == 1;
  EXPECT_TRUE(black);

  // A file that is no image draws nothing.
  std::ofstream(folder / "splash.png") << "not a picture";
  rec.Clear();
  Splash_Show();
  EXPECT_EQ(rec.Count(plat::gpu::Rec::Draw), 0u);
}

// The start-up shows the splash of the game it starts: one game after another in the process,
// each from its own folder, shows the one whose folder holds splash.png; a headless run none.
class SplashStartupTest : public datatest::LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    plat::gpu::SetBackend(&rec);
    g_RunnerWindow = {};
    g_RunnerFrame = {};
    Splash_SetSleep([](int64_t) {});
  }
  void TearDown() override {
    Splash_SetSleep(nullptr);
    Startup_DestroyWindow();
    if (g_Display.deviceReady) Graphics_Shutdown();
    plat::gpu::SetBackend(nullptr);
    LoadTest::TearDown();
  }
  // Starts the game of a folder below the test's (a splash in it when asked); frames drawn.
  int32_t Start(const char* folder, bool splash, bool headless = false) {
    Startup_UnloadGame();
    if (g_Display.deviceReady) Graphics_Shutdown();
    Runner_ExitCleanup();  // the end of a pass: the next game's folders are found afresh
    Reset();
    LoadSave_Reset();
    Startup_LoadWiring().registerBuiltins = Startup_RegisterBuiltins;  // which sets the game's folders
    Runner_StartupFlags().headless = headless;
    Startup_Steps().graphicsInit = [](int w, int h, uint32_t) {
      return Graphics_Init(nullptr, w > 0 ? w : 640, h > 0 ? h : 480, 0);
    };
    const std::filesystem::path game = dir / folder;
    std::filesystem::create_directories(game);
    if (splash) {
      std::vector<uint8_t> rgba(16 * 16 * 4, 0x80), png;
      EXPECT_TRUE(Image_EncodePNG(rgba.data(), 16, 16, &png));
      std::ofstream(game / "splash.png", std::ios::binary).write(reinterpret_cast<char*>(png.data()), std::streamsize(png.size()));
    }
    datafile::DataFileWriter w;
    EXPECT_TRUE(w.WriteFile((game / "data.win").string()));
    const int32_t before = Splash_FramesDrawn();
    EXPECT_TRUE(StartUp((game / "data.win").string())) << LoadGame_LastError();
    return Splash_FramesDrawn() - before;
  }
  plat::gpu::RecordingBackend rec;
};

TEST_F(SplashStartupTest, EachGameStartedShowsItsOwnFoldersSplash) {
  EXPECT_EQ(Start("first", false), 0);
  EXPECT_EQ(Start("second", true), 5);
  EXPECT_EQ(Start("third", true, true), 0);  // -headless: never
}

}  // namespace
