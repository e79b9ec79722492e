// Fonts on the recording display: FONT chunks from writer-built files, sprites made in the table
// for sprite fonts, and the font table emptied around each test.
#pragma once
#include <cstring>
#include <vector>

#include "tests/support/data_chunks.h"
#include "runtime/data/general_info.h"
#include "runtime/fonts/font.h"
#include "runtime/fonts/text.h"
#include "runtime/sprites/sprite.h"
#include "tests/graphics/drawing_fixture.h"
#include "tools/datafile/writer_fonts.h"

class FontTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    Font_Init();
    Text_ResetState();
    GeneralInfo_Get().formatVersion = 17;
    OutputConsole().StartCapture();
  }
  void TearDown() override {
    OutputConsole().TakeCapture();
    Font_Shutdown();
    Sprite_Shutdown();
    DrawingTest::TearDown();
  }
  // Reads the FONT chunk of a file built from `fonts`; the file stays alive in `image`.
  // `patch` may change the built file (given the FONT payload's offset) before it is read.
  template <class Patch>
  bool LoadFonts(const std::vector<datafile::FontSpec>& fonts, datafile::DataFileWriter& w, Patch patch) {
    datafile::AddFonts(w, fonts);
    image = w.Build();
    DataChunk c = DataFile_Chunk(image, "FONT");
    if (c.start == 0) return false;
    patch(image, c.start);
    return Font_LoadChunk(c);
  }
  bool LoadFonts(const std::vector<datafile::FontSpec>& fonts) {
    datafile::DataFileWriter w;
    return LoadFonts(fonts, w, [](std::vector<uint8_t>&, size_t) {});
  }
  // A font whose every glyph in first..last advances by `advance` pixels, `height` tall.
  static datafile::FontSpec Fixed(const char* name, uint16_t first, uint16_t last, int16_t advance,
                                  int16_t height = 20) {
    datafile::FontSpec f;
    f.assetName = name;
    f.faceName = "Fixed";
    for (uint32_t c = first; c <= last; ++c)
      f.glyphs.push_back({uint16_t(c), int16_t(c % 16 * 12), int16_t(c / 16 * 24), int16_t(advance - 2), height,
                          advance, 1, {}});
    return f;
  }
  // A bitmap sprite of n frames of w x h in the table; frame i's image covers columns
  // targetX = i % w .. w - 1 (so proportional fonts see frames of different widths).
  int32_t StripSprite(int32_t n, int32_t w, int32_t h, int32_t page) {
    int32_t index = Sprite_AddEmpty();
    CSprite* s = Sprite_Get(index);
    s->width = w, s->height = h;
    s->frameCount = n;
    s->frames = static_cast<TexturePageEntry**>(MM_ALLOC(sizeof(TexturePageEntry*) * size_t(n), true));
    s->ownsFrameList = true;
    s->ownedEntryCount = n;
    for (int32_t i = 0; i < n; ++i) {
      auto* e = static_cast<TexturePageEntry*>(MM_ALLOC(sizeof(TexturePageEntry), true));
      int16_t left = int16_t(i % w);
      *e = TexturePageEntry{0, 0, int16_t(w - left), int16_t(h), left, 0, int16_t(w - left), int16_t(h),
                            int16_t(w), int16_t(h), int16_t(page)};
      s->frames[i] = e;
    }
    return index;
  }
  static std::string OutputText() {
    std::string s = OutputConsole().TakeCapture();
    OutputConsole().StartCapture();
    return s;
  }
  std::vector<uint8_t> image;
};
