// The displays drawn onto the frame at its end, read back as the quads the recording GPU back end
// was asked to draw: the texture-group panel's columns, the sync-group text with its buffer bars
// and state colours, and the frame end drawing them whether or not the overlay is shown.
#include <cstring>
#include <vector>

#include "runtime/core/overlay_switches.h"
#include "runtime/debug/overlay/debug_text.h"
#include "runtime/debug/overlay/frame_displays.h"
#include "runtime/debug/overlay/overlay_frame.h"
#include "runtime/graphics/vertex_builder.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

struct Quad {
  float x, y, w, h;
  uint32_t colour;
  bool textured;
};

class FrameDisplays : public RecordingDisplay {
 protected:
  void SetUp() override {
    RecordingDisplay::SetUp();
    DebugOverlay_ResetSwitches();
    DebugOverlay_ResetForTests();
    DebugText_Init();
    h = float(DebugOverlay_LineHeight());
  }
  void TearDown() override {
    VertexBuilder_Flush();
    DebugOverlay_ResetSwitches();
    DebugText_ForgetTexture();
    RecordingDisplay::TearDown();
  }
  // Every quad drawn since the last call: text glyphs come as triangle lists, rectangles as
  // four-vertex strips.
  std::vector<Quad> Drawn() {
    VertexBuilder_Flush();
    std::vector<Quad> quads;
    for (const plat::gpu::RecEvent* e : rec.All(plat::gpu::Rec::Draw)) {
      if (e->stride != sizeof(Vertex24)) continue;
      std::vector<Vertex24> v(e->bytes.size() / sizeof(Vertex24));
      memcpy(v.data(), e->bytes.data(), v.size() * sizeof(Vertex24));
      if (e->c == plat::gpu::kTopologyTriangleList) {
        for (size_t i = 0; i + 6 <= v.size(); i += 6)
          quads.push_back({v[i].x, v[i].y, v[i + 2].x - v[i].x, v[i + 2].y - v[i].y, v[i].colour, true});
      } else if (e->c == plat::gpu::kTopologyTriangleStrip && v.size() == 4) {
        quads.push_back({v[1].x, v[1].y, v[2].x - v[1].x, v[0].y - v[1].y, v[0].colour, false});
      }
    }
    rec.Clear();
    return quads;
  }
  static bool Has(const std::vector<Quad>& quads, float x, float y, uint32_t colour, bool textured = true) {
    for (const Quad& q : quads)
      if (q.x == x && q.y == y && q.colour == colour && q.textured == textured) return true;
    return false;
  }
  static int Count(const std::vector<Quad>& quads, uint32_t colour, bool textured) {
    int n = 0;
    for (const Quad& q : quads) n += q.colour == colour && q.textured == textured;
    return n;
  }
  float h = 0;
  static constexpr uint32_t kWhite = 0xffffffffu, kBlack = 0xff000000u;
};

TEST_F(FrameDisplays, TextureGroupPanelWidensItsNameColumnForLongNames) {
  struct Case {
    const char* longest;
    float statusX;
  };
  const std::string wide(40, 'w');
  const Case cases[] = {
      {"level1", 10 + 200},  // narrow names keep the 200-pixel column
      {wide.c_str(), 10 + float(DebugOverlay_TextWidth(wide.c_str(), 99) + 20)},
  };
  for (const Case& c : cases) {
    DebugOverlay_BeginScreenDraw();
    DebugOverlay_DrawTextureGroupPanel({{"menu", "Loaded"}, {c.longest, "Unloaded"}});
    DebugOverlay_EndScreenDraw();
    const std::vector<Quad> q = Drawn();
    SCOPED_TRACE(c.longest);
    EXPECT_TRUE(Has(q, 10, 100, kWhite)) << "title";
    EXPECT_TRUE(Has(q, 10, 100 + 2 * h, kWhite)) << "Name:";
    EXPECT_TRUE(Has(q, c.statusX, 100 + 2 * h, kWhite)) << "Status:";
    for (int row = 0; row < 2; ++row) {
      EXPECT_TRUE(Has(q, 10, 100 + (3 + row) * h, kWhite)) << "name of row " << row;
      EXPECT_TRUE(Has(q, c.statusX, 100 + (3 + row) * h, kWhite)) << "status of row " << row;
    }
    EXPECT_TRUE(Has(q, 9, 99, kBlack)) << "outlined";
    EXPECT_FALSE(Has(q, 10, 100 + 5 * h, kWhite)) << "no third row";
  }
}

TEST_F(FrameDisplays, SyncGroupTextShowsBuffersAndColoursTracksByState) {
  AudioSyncGroupDebugInfo info;
  info.groupCount = 3;
  info.group = 1;
  info.queuedBuffers = 2;
  info.playFraction = 0.5f;
  AudioSyncGroupDebugTrack loud, quiet;
  loud.index = 0;
  loud.name = "snd_drums";
  quiet.index = 1;
  quiet.silent = true;
  info.tracks = {loud, quiet};
  const float bars = 100 + 2 * h, tracks = bars + 2 * h;
  struct Case {
    int32_t state;
    uint32_t loudColour, quietColour;
  };
  const Case cases[] = {
      {1, 0xff0000ffu, 0xff00ff00u},  // playing: red when heard, green when silent
      {0, 0xff00ffffu, 0xff00ffffu},  // initial: yellow
      {2, 0xffff0000u, 0xffff0000u},  // paused: blue
      {3, 0xffff00ffu, 0xffff00ffu},  // stopped: magenta
  };
  for (const Case& c : cases) {
    info.state = c.state;
    DebugOverlay_BeginScreenDraw();
    DebugOverlay_DrawSyncGroupText(info, true);
    DebugOverlay_EndScreenDraw();
    const std::vector<Quad> q = Drawn();
    SCOPED_TRACE(c.state);
    EXPECT_TRUE(Has(q, 10, 100, kWhite)) << "the count line";
    EXPECT_TRUE(Has(q, 10, bars, kWhite, false)) << "first buffer";
    EXPECT_TRUE(Has(q, 115, bars, kWhite, false)) << "second buffer, 105 along";
    EXPECT_EQ(Count(q, kWhite, false), 2);
    EXPECT_TRUE(Has(q, 60, bars, 0xff0000ffu, false)) << "play position half-way through the first";
    EXPECT_TRUE(Has(q, 10, bars, kWhite)) << "buffers queued line";
    EXPECT_TRUE(Has(q, 10, tracks, c.loudColour));
    EXPECT_TRUE(Has(q, 10, tracks + h, c.quietColour));
  }
  // No watched group: the count alone.
  DebugOverlay_BeginScreenDraw();
  DebugOverlay_DrawSyncGroupText(info, false);
  DebugOverlay_EndScreenDraw();
  const std::vector<Quad> q = Drawn();
  EXPECT_TRUE(Has(q, 10, 100, kWhite));
  EXPECT_EQ(Count(q, kWhite, true), int(strlen("AudioSyncCount3")));
}

TEST_F(FrameDisplays, FrameEndDrawsTheDisplaysWithTheOverlayHidden) {
  struct Case {
    uint32_t flags;
    bool drawn;
  };
  const Case cases[] = {{0, false}, {OVERLAY_VOICE_TEXT, true}, {OVERLAY_TEXTURE_GROUPS, true}};
  for (const Case& c : cases) {
    DebugOverlayFlags = c.flags;  // the windows are hidden: the shown bit is clear
    DebugOverlay_BeginFrame();
    DebugOverlay_EndFrame();
    const std::vector<Quad> q = Drawn();
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(Has(q, 10, 100, kWhite), c.drawn);
    EXPECT_EQ(q.empty(), !c.drawn);
    EXPECT_GT(DebugOverlay_FpsReal(), 0.0f);
  }
}

}  // namespace
