// The shown virtual keys drawn over the frame on the recording device: one batch of white
// rectangles mapped from the GUI layer onto the window.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gpu/null/null_gpu.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/drawing/virtual_key_draw.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/input/virtual_keys.h"

namespace {

class VirtualKeyDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::gpu::SetBackend(&rec);
    g_RunnerWindow = {};
    g_RunnerFrame = {};
    ASSERT_TRUE(Graphics_Init(nullptr, 640, 480, 0));
    FrameDraw_Reset();
    VirtualKey_DeleteAll();
    rec.Clear();
  }
  void TearDown() override {
    VirtualKey_DeleteAll();
    Graphics_Shutdown();
    plat::gpu::SetBackend(nullptr);
  }
  std::vector<Vertex24> Drawn() {
    std::vector<Vertex24> out;
    for (const plat::gpu::RecEvent* e : rec.All(plat::gpu::Rec::Draw)) {
      const size_t n = e->bytes.size() / sizeof(Vertex24);
      const size_t at = out.size();
      out.resize(at + n);
      std::memcpy(out.data() + at, e->bytes.data(), n * sizeof(Vertex24));
    }
    return out;
  }
  plat::gpu::RecordingBackend rec;
};

TEST_F(VirtualKeyDrawTest, ShownKeysAreWhiteRectanglesOnTheWindow) {
  const int32_t hidden = VirtualKey_Add(0, 0, 10, 10, 'A');
  const int32_t shown = VirtualKey_Add(40, 30, 20, 10, 'B');
  VirtualKey_DrawAll();
  EXPECT_EQ(rec.Count(plat::gpu::Rec::Draw), 0u);  // nothing shown: nothing drawn
  VirtualKey_FromHandle(shown)->flags |= VKEY_VISIBLE;
  // A GUI layer of half the window's size: the key doubles on the window.
  FrameDraw_State().guiWidth = 320;
  FrameDraw_State().guiHeight = 240;
  VirtualKey_DrawAll();
  const std::vector<Vertex24> v = Drawn();
  ASSERT_EQ(v.size(), 6u);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const Vertex24& p : v) {
    EXPECT_EQ(p.colour, 0xFFFFFFFFu);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  EXPECT_EQ(minX, 80);
  EXPECT_EQ(maxX, 120);
  EXPECT_EQ(minY, 60);
  EXPECT_EQ(maxY, 80);
  (void)hidden;
}

}  // namespace
