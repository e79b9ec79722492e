// The font table: FONT records, glyph and kerning lookup, widths, sprite fonts and font files.
#include <algorithm>

#include "font_fixture.h"
#include "runtime/graphics/gpu_texture.h"

namespace {

// Fonts a and b use the newer record layout, which SetUp selects with format 17; the last part
// lowers the format to 16 and loads again, since the loader picks its layout from that global.
TEST_F(FontTest, RecordsOfBothLayouts) {
  datafile::FontSpec a;
  a.assetName = "fnt_a";
  a.faceName = "Face A";
  a.size = -12;
  // The antialias byte 3 is expected back as 2, so the stored byte and the field differ by one.
  a.first = 32, a.charset = 1, a.antialiasByte = 3, a.last = 127;
  a.sdfSpread = 4;
  a.scaleX = 2, a.scaleY = 0.5f;
  a.ascender = 9, a.ascenderOffset = 3;
  // Out of order on purpose; B kerns after A and after V.
  a.glyphs = {{'B', 0, 0, 8, 14, 9, 0, {{'A', -2}, {'V', 1}}},
              {'A', 10, 0, 8, 10, 9, 0, {}},
              {0x25AF, 20, 0, 6, 12, 7, 1, {}}};
  // An absent record still takes a slot: it counts in Font_Count but not in Font_CountLoaded, and
  // fnt_b therefore lands at index 2, not 1.
  datafile::FontSpec absent;
  absent.absent = true;
  datafile::FontSpec b = Fixed("fnt_b", 'a', 'c', 10);
  b.lineHeight = 30;
  ASSERT_TRUE(LoadFonts({a, absent, b}));
  EXPECT_EQ(Font_Count(), 3);
  EXPECT_EQ(Font_CountLoaded(), 2);
  EXPECT_FALSE(Font_Exists(1));
  EXPECT_STREQ(Font_GetName(1), "<undefined>");
  EXPECT_EQ(Font_FindByName("fnt_b"), 2);
  std::vector<int32_t> ids;
  Font_CollectIds(ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 2}));

  CFontBd* f = Font_Get(0);
  EXPECT_STREQ(f->name, "Face A");
  EXPECT_EQ(f->size, 12) << "a negative size reads as its size";
  EXPECT_EQ(f->first, 32);
  EXPECT_EQ(f->charset, 1);
  EXPECT_EQ(f->antialias, 2);
  EXPECT_EQ(f->lineHeight, 14) << "no line height: the tallest glyph";
  // The tallest of the heights 14, 10 and 12 gives 14, and GetLineHeight applies scaleY: 14 x 0.5
  // = 7.
  EXPECT_EQ(f->GetLineHeight(), 7);
  EXPECT_TRUE(f->sdfEnabled);
  EXPECT_EQ(f->ascenderOffset, 3);
  ASSERT_EQ(f->glyphs.size(), 3u);
  EXPECT_EQ(f->glyphs[0]->ch, 'A') << "records out of order are sorted";
  // 'Z' lies within first..last but has no glyph, so the lookup falls back to 0x25AF, which this
  // font holds. fnt_b has no such glyph and returns null instead.
  EXPECT_EQ(f->FindGlyph('Z')->ch, 0x25AF);
  EXPECT_EQ(f->FindGlyph(0x1F600)->ch, 0x25AF) << "past the plane always falls back";
  const FontGlyph* B = f->FindGlyph('B');
  // Pairs are stored on the second glyph and searched by the code before it. The result points at
  // a pair: [0] is the preceding code, [1] the adjustment.
  ASSERT_NE(f->FindKerning('A', B), nullptr);
  EXPECT_EQ(f->FindKerning('A', B)[1], -2);
  EXPECT_EQ(f->FindKerning('V', B)[1], 1);
  EXPECT_EQ(f->FindKerning('C', B), nullptr);
  EXPECT_EQ(Font_Get(2)->FindGlyph('z'), nullptr) << "no fallback glyph";
  EXPECT_EQ(Font_Get(2)->GetLineHeight(), 30);

  // Before format 17: an integer size, no ascender or distance field, the tallest glyph's height.
  GeneralInfo_Get().formatVersion = 16;
  datafile::FontSpec old = Fixed("fnt_old", 'a', 'b', 6, 13);
  old.newerLayout = false;
  old.size = 9;
  // Set although the older layout carries no distance field, so that sdfEnabled staying false
  // below shows the spread was not taken up.
  old.sdfSpread = 4;
  ASSERT_TRUE(LoadFonts({old}));
  EXPECT_EQ(Font_Count(), 1) << "a new chunk replaces the table";
  EXPECT_EQ(Font_Get(0)->size, 9);
  EXPECT_EQ(Font_Get(0)->lineHeight, 13);
  EXPECT_FALSE(Font_Get(0)->sdfEnabled);
  EXPECT_EQ(Font_Get(0)->FindGlyph('b')->shift, 6);
}

TEST_F(FontTest, DamagedRecordsFailTheLoad) {
  // Each case has its own writer because LoadFonts adds its fonts to the one it is given.
  datafile::DataFileWriter w;
  // The first glyph offset of the only record points past the end of the file.
  EXPECT_FALSE(LoadFonts({Fixed("fnt", 'a', 'b', 6)}, w, [](std::vector<uint8_t>& img, size_t payload) {
    // The payload starts with the record count, followed by the record offsets, so the first
    // offset is at payload + 4. In this layout a record's first glyph offset is at byte 60.
    uint32_t record;
    memcpy(&record, &img[payload + 4], 4);
    // Four bytes are left at this offset, fewer than a glyph record needs, so the start is inside
    // the file but the record's end is not.
    uint32_t far = uint32_t(img.size()) - 4;
    memcpy(&img[record + 60], &far, 4);
  }));
  datafile::DataFileWriter odd;
  EXPECT_FALSE(LoadFonts({Fixed("fnt", 'a', 'b', 6)}, odd, [](std::vector<uint8_t>& img, size_t payload) {
    uint32_t record, glyph;
    memcpy(&record, &img[payload + 4], 4);
    memcpy(&glyph, &img[record + 60], 4);
    ++glyph;  // off the 16-bit grid its kerning pairs are read on
    memcpy(&img[record + 60], &glyph, 4);
  }));
  datafile::DataFileWriter w2;
  EXPECT_FALSE(LoadFonts({Fixed("fnt", 'a', 'b', 6)}, w2, [](std::vector<uint8_t>& img, size_t payload) {
    // At four bytes an offset, this count would need 1 GiB of offsets alone.
    uint32_t huge = 0x10000000;
    memcpy(&img[payload], &huge, 4);  // more records than the chunk holds
  }));
}

TEST_F(FontTest, WidthsTruncatePerStepAndSkipMissingGlyphs) {
  datafile::FontSpec f = Fixed("fnt", 'a', 'c', 10);
  f.scaleX = 1.5f;
  ASSERT_TRUE(LoadFonts({f}));
  CFontBd* font = Font_Get(0);
  // StringWidth takes zero-terminated code points, not UTF-8. 'Z' is outside the font and there is
  // no fallback glyph, so it adds nothing to the width.
  const uint32_t abc[] = {'a', 'b', 'c', 0}, aZc[] = {'a', 'Z', 'c', 0};
  // The advance is 10 x 1.5 = 15. The total is cut to an integer after each addition (17.5 to 17,
  // 34.5 to 34), and no spacing follows the last glyph.
  EXPECT_EQ(font->StringWidth(abc, 2.5f), 49);  // 15, 17, 32, 34, 49
  EXPECT_EQ(font->StringWidth(aZc, 0), 30);
  // StringWidthN keeps its fractions: 15 + 2.5 + 15 + 2.5 = 35. Asked for 9 code points, it stops
  // at the terminator after 3.
  EXPECT_FLOAT_EQ(font->StringWidthN(abc, 2, 2.5f), 35.0f) << "spacing follows the n-th code point too";
  EXPECT_FLOAT_EQ(font->StringWidthN(abc, 9, 0), 45.0f);
  EXPECT_EQ(font->GetAdvance('Z'), 0);
}

TEST_F(FontTest, SpriteFonts) {
  int32_t page = MakePage(64, 16);
  // Frame i is blank in its first i columns, so frame 3 has 9 opaque columns of the 12.
  int32_t sprite = StripSprite(10, 12, 16, page);
  Sprite_Get(sprite)->name = "spr_digits";
  int32_t fixed = Font_AddSprite(sprite, '0', false, 2);
  ASSERT_GE(fixed, 0);
  CFontBd* f = Font_Get(fixed);
  EXPECT_STREQ(f->name, "spr_digits");
  // The table's name for the font and the font's own name differ: the first is generated from the
  // index, the second comes from the sprite.
  EXPECT_EQ(std::string(Font_GetName(fixed)), "__newfont" + std::to_string(fixed));
  ASSERT_EQ(f->glyphs.size(), 11u) << "ten digits and an appended space";
  EXPECT_EQ(f->first, 32);
  EXPECT_EQ(f->last, 43);
  EXPECT_EQ(f->lineHeight, 16);
  for (uint32_t c = '0'; c <= '9'; ++c) {
    EXPECT_EQ(f->FindGlyph(c)->shift, 14) << "the sprite's width and the separation";
    EXPECT_EQ(f->FindGlyph(c)->w, int16_t(c - '0')) << "w is the frame";
  }
  EXPECT_EQ(f->FindGlyph(' ')->shift, 14);

  int32_t proportional = Font_AddSprite(sprite, '0', true, 2);
  CFontBd* p = Font_Get(proportional);
  EXPECT_EQ(p->FindGlyph('3')->shift, 12 - 3 + 2) << "the frame's opaque width";
  // The negative offset cancels the frame's 3 blank columns, so the image starts at the pen.
  EXPECT_EQ(p->FindGlyph('3')->offset, -3);
  // Frame 0 is opaque across all 12 columns, which with the separation of 2 makes 14.
  EXPECT_EQ(p->FindGlyph(' ')->shift, 14) << "the widest digit";

  int32_t mapped = Font_AddSpriteExt(sprite, "A\xC3\xA9 xyz", false, 0);
  CFontBd* m = Font_Get(mapped);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->glyphs.size(), 6u) << "the map holds a space: none appended";
  // The two bytes C3 A9 are one code point, the second in the map, hence frame 1. Read as bytes,
  // the map would give seven glyphs, not six.
  EXPECT_EQ(m->FindGlyph(0xE9)->w, 1) << "the map is UTF-8";

  int32_t count = Font_Count();
  EXPECT_EQ(Font_AddSprite(999, '0', false, 0), -1);
  EXPECT_EQ(Font_Count(), count) << "a failed add takes no slot";
  EXPECT_TRUE(Font_ReplaceSprite(fixed, sprite, 'a', false, 0));
  EXPECT_NE(Font_Get(fixed)->FindGlyph('a'), nullptr);
  EXPECT_FALSE(Font_ReplaceSprite(1234, sprite, 'a', false, 0));
  EXPECT_TRUE(Font_Delete(fixed));
  EXPECT_FALSE(Font_Delete(fixed));
  // Font_Count counts slots, so the deleted font is still included and the other indices stay
  // valid.
  EXPECT_EQ(Font_Count(), count) << "slots are never reused or dropped";
}

TEST_F(FontTest, FontFilesFromTheSystemFolders) {
  int32_t count = Font_Count();
  // The separators are what is refused here: the plain name DejaVuSans loads below, which needs
  // that font installed on the machine.
  for (const char* refused : {"../dejavu/DejaVuSans", "dejavu/DejaVuSans", "dejavu\\DejaVuSans", "NoSuchFont"}) {
    EXPECT_EQ(Font_AddFile(refused, 12, false, false, 32, 127), -1) << refused;
    // OutputText restarts the capture, so each pass sees its own message and not an earlier one.
    EXPECT_NE(OutputText().find(std::string("FreeType :: unable to find font file ") + refused), std::string::npos);
  }
  EXPECT_EQ(Font_Count(), count);
  // Found in a subfolder of the system fonts with ".ttf" appended.
  int32_t index = Font_AddFile("DejaVuSans", 16, false, false, 32, 1000);
  ASSERT_GE(index, 0) << OutputText();
  CFontBd* f = Font_Get(index);
  EXPECT_TRUE(f->IsFreeType());
  // The requested end of 1000 is held to 255. That limit governs kerning, not which glyphs exist.
  EXPECT_EQ(f->last, 255);
  EXPECT_GT(f->glyphs.size(), 1000u) << "glyphs for the whole plane of the face";
  EXPECT_GT(f->lineHeight, 16);
  EXPECT_EQ(f->edgeBias, 0);
  for (const FontGlyph* g : f->glyphs) {
    if (g->ch > 255) { EXPECT_EQ(g->kerningCount, 0) << g->ch; }
    // Codes are stored as signed 16-bit values; without the cast one above 32767 would turn
    // negative and pass the check.
    for (int16_t k = 0; k < g->kerningCount; ++k) EXPECT_LE(uint16_t(g->Kerning()[2 * k]), 255);
  }
  // A glyph is rendered into the cache on first use.
  FontGlyph* A = f->FindGlyph('A');
  ASSERT_NE(A, nullptr);
  EXPECT_GE(A->x, 2);
  EXPECT_GT(A->w, 0);
  const GlyphCache* cache = f->glyphCache;
  // Looked up after FindGlyph, which is what renders 'A' into the page.
  TexturePage* page = Texture_Find(f->ownTexture);
  ASSERT_NE(page, nullptr);
  const auto* px = reinterpret_cast<const uint32_t*>(page->texture->cpuPixels);
  uint32_t alpha = 0;
  // Takes the highest alpha, the top byte of each pixel, over the glyph's cell. Rows are pageWidth
  // pixels apart, not the glyph's width.
  for (int32_t y = 0; y < A->h; ++y)
    for (int32_t x = 0; x < A->w; ++x) alpha = std::max(alpha, px[size_t(A->y + y) * size_t(cache->pageWidth) + size_t(A->x + x)] >> 24);
  EXPECT_EQ(alpha, 255u) << "the glyph's coverage is in the cell";
}

TEST_F(FontTest, GlyphLargerThanTheCachePageGrowsThePage) {
  Font_SetTexturePageSize(16);
  int32_t index = Font_AddFile("DejaVuSans", 40, false, false, 32, 127);
  // Put back before the first ASSERT, which returns from the test on failure and would leave later
  // tests with 16-pixel pages. The font keeps the size it was added with.
  Font_SetTexturePageSize(1024);
  ASSERT_GE(index, 0);
  CFontBd* f = Font_Get(index);
  ASSERT_EQ(f->glyphCache->pageWidth, 16);
  // This lookup makes the page grow, so the cache and texture are read only after it. W's position
  // is also checked before the loop over 'a' to 'z', which may give its cell to another glyph.
  FontGlyph* W = f->FindGlyph('W');
  ASSERT_NE(W, nullptr);
  const GlyphCache* cache = f->glyphCache;
  EXPECT_GE(cache->pageWidth, cache->maxWidth + 4);
  EXPECT_GE(cache->pageHeight, cache->maxHeight + 4);
  EXPECT_EQ(cache->pageWidth & (cache->pageWidth - 1), 0) << "a power of two";
  TexturePage* page = Texture_Find(f->ownTexture);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->texture->width, cache->pageWidth) << "the glyphs' texture is the grown page";
  EXPECT_GE(W->x + W->w, 0);
  EXPECT_LE(W->x + W->w, cache->pageWidth);
  EXPECT_LE(W->y + W->h, cache->pageHeight);
  // More glyphs than cells: the least recently used cell is taken over.
  for (uint32_t c = 'a'; c <= 'z'; ++c) ASSERT_NE(f->FindGlyph(c), nullptr);
  int32_t cached = 0;
  // A negative x marks a glyph that holds no cell.
  for (const FontGlyph* g : f->glyphs) cached += g->x >= 0;
  EXPECT_LE(cached, cache->slotCount);
}

}  // namespace
