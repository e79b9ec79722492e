// Text on headless OpenGL: the pixels glyphs cover stay inside string_width x string_height from
// the drawing position, for a FreeType font (glyph cache) and for a font rasterised into a FONT
// record and its sheet at pack time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gl_fixture.h"
#include "runtime/data/general_info.h"
#include "runtime/fonts/font.h"
#include "runtime/fonts/text.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"
#include "tests/support/data_chunks.h"
#include "tools/datafile/writer_fonts.h"

namespace {

class TextPixels : public HeadlessGL {
 protected:
  void SetUp() override {
    HeadlessGL::SetUp();
    if (!backend_) return;
    Font_Init();
    Text_ResetState();
  }
  void TearDown() override {
    if (backend_) {
      Font_Shutdown();
      Texture_FreeAll();
    }
    HeadlessGL::TearDown();
  }
  struct Box {
    int left = 640, top = 480, right = -1, bottom = -1;
  };
  // Draws the text at (x, y) over black and returns the box of the pixels that changed.
  Box DrawAndFind(const char* text, float x, float y) {
    EXPECT_TRUE(Graphics_BeginFrame());
    Graphics_ClearTargets(0xFF000000u, 1.0f, 0, 3);
    Graphics_SetColour(0xFFFFFF);
    Graphics_SetAlpha(1);
    Text_Draw(x, y, text, -1, -1);
    EXPECT_TRUE(Graphics_EndFrame(true));
    std::vector<uint8_t> px = ReadAll();
    Box b;
    for (int py = 0; py < 480; ++py)
      for (int qx = 0; qx < 640; ++qx)
        if ((At(px, qx, py) & 0xFFFFFF) != 0) {
          b.left = std::min(b.left, qx), b.right = std::max(b.right, qx);
          b.top = std::min(b.top, py), b.bottom = std::max(b.bottom, py);
        }
    return b;
  }
  void ExpectInside(const char* text) {
    const int x = 100, y = 60;
    const int w = Text_StringWidth(text, -1), h = Text_StringHeight(text, -1, -1);
    Box b = DrawAndFind(text, float(x), float(y));
    ASSERT_LE(b.left, b.right) << "nothing was drawn";
    EXPECT_GE(b.left, x);
    EXPECT_GE(b.top, y);
    EXPECT_LT(b.right, x + w);
    EXPECT_LT(b.bottom, y + h);
    // The text fills most of its box (not a stray pixel inside it).
    EXPECT_GT(b.right - b.left, w / 2);
    EXPECT_GT(b.bottom - b.top, h / 2);
  }
};

TEST_F(TextPixels, FreeTypeGlyphsStayInsideTheMeasuredBox) {
  int32_t font = Font_AddFile("DejaVuSans", 24, false, false, 32, 127);
  ASSERT_GE(font, 0);
  Text_SetFont(font);
  ExpectInside("Hg\nWy Aj");
}

TEST_F(TextPixels, PackedFontSheetGlyphsStayInsideTheMeasuredBox) {
  datafile::FontSpec spec;
  std::vector<uint8_t> rgba;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(datafile::RasteriseFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 20, 32, 126, &spec,
                                      &rgba, &w, &h));
  spec.assetName = "fnt_serif";
  // The sheet becomes a texture page; the record's entry covers all of it.
  int32_t page = Texture_CreateFromPixels(int32_t(w), int32_t(h), rgba.data(), uint32_t(rgba.size()), 6);
  datafile::DataFileWriter writer;
  datafile::TexturePageEntrySpec e;
  e.sourceWidth = e.targetWidth = e.frameWidth = int16_t(w);
  e.sourceHeight = e.targetHeight = e.frameHeight = int16_t(h);
  spec.pageEntry = writer.AddTexturePageEntry(e);
  datafile::AddFonts(writer, {spec});
  std::vector<uint8_t> file = writer.Build();
  DataChunk c = DataFile_Chunk(file, "FONT");
  GeneralInfo_Get().formatVersion = 17;
  ASSERT_TRUE(Font_LoadChunk(c));
  CFontBd* f = Font_Get(0);
  ASSERT_NE(f->entry, nullptr);
  f->entry->page = int16_t(page);  // what the loader's page remapping does
  Text_SetFont(0);
  ExpectInside("Hg\nWy Aj");
}

}  // namespace
