// The overlay's own text: glyph quads laid out in window pixels with tab stops every 64 pixels,
// the character limit, the five copies of an outlined text and the measuring of texts, read back
// from the vertex builder's batch on the recording GPU back end.
#include "runtime/debug/overlay/debug_text.h"

#include "runtime/graphics/vertex_builder.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

class DebugText : public RecordingDisplay {
 protected:
  void SetUp() override {
    RecordingDisplay::SetUp();
    DebugText_Init();
  }
  void TearDown() override {
    VertexBuilder_Flush();
    DebugText_ForgetTexture();
    RecordingDisplay::TearDown();
  }
  // A fresh batch with room for what a test draws (so the staging does not move), and a
  // one-vertex mark in it: the text's vertices follow the mark.
  static Vertex24* Start() {
    VertexBuilder_Flush();
    VertexBuilder_Alloc(PR_TRIANGLELIST, DebugText_Texture(), 24, 1024);
    VertexBuilder_Unreserve(1024);
    return Mark();
  }
  static Vertex24* Mark() {
    return static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, DebugText_Texture(), 24, 1));
  }
};

TEST_F(DebugText, TabsMoveToTheNextStopAndQuadsFollowThePen) {
  Vertex24* start = Start();
  EXPECT_EQ(DebugOverlay_DrawText(10, 20, 1, 1, 0xff00ff00u, "a\tb", 99), 61);
  const int used = int(Mark() - start) - 1;
  ASSERT_EQ(used, 12) << "two quads: the tab draws none";
  const Vertex24* a = start + 1;
  const Vertex24* b = start + 7;
  const DebugGlyph* g = DebugText_Glyph('a');
  EXPECT_EQ(a[0].x, 10);
  EXPECT_EQ(a[0].y, 20);
  EXPECT_EQ(a[2].x, 10 + g->advance);
  EXPECT_EQ(a[2].y, 20 + g->height);
  EXPECT_FLOAT_EQ(a[0].u, g->x / 256.0f);
  EXPECT_FLOAT_EQ(a[2].v, (g->y + g->height) / 128.0f);
  EXPECT_EQ(a[0].colour, 0xff00ff00u);
  EXPECT_EQ(b[0].x, 64) << "b starts at the tab stop";
  EXPECT_EQ(a[5].x, a[0].x);  // the second triangle closes on the first corner
}

TEST_F(DebugText, LimitsEmptyTextsOutlinesAndWidths) {
  Vertex24* start = Start();
  EXPECT_EQ(DebugOverlay_DrawText(0, 0, 1, 1, ~0u, "", 99), 0);
  EXPECT_EQ(DebugOverlay_DrawText(0, 0, 1, 1, ~0u, "abcdef", 3), 3 * DebugText_Glyph('a')->advance);
  EXPECT_EQ(int(Mark() - start) - 1, 18) << "three quads for the limit, none for the empty text";
  start = Start();
  EXPECT_EQ(DebugOverlay_DrawOutlinedText(5, 5, 0xff000000u, ~0u, "%s", "abc"), 3 * DebugText_Glyph('a')->advance + 2);
  EXPECT_EQ(int(Mark() - start) - 1, 15 * 6) << "three letters, five copies";
  EXPECT_EQ(DebugOverlay_DrawOutlinedText(0, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(DebugOverlay_TextWidth("ab cd", 3), 3 * DebugText_Glyph(' ')->advance);
  EXPECT_EQ(DebugOverlay_TextWidth("a\x01\xff", 9), DebugText_Glyph('a')->advance) << "codes without glyphs measure 0";
  EXPECT_EQ(DebugOverlay_LineHeight(), DebugText_Glyph('@')->height + 2);
}

}  // namespace
