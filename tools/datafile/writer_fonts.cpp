/*
 * Serialises font records into the FONT chunk, and builds such a record from a font file with
 * FreeType. BuildFontChunk reserves the offset slots first, then appends the records one after
 * another and patches their positions into the slots. RasteriseFont fills a FontSpec and a
 * separate RGBA sheet; it leaves assetName and pageEntry as they were, so the caller sets them
 * before handing the record to AddFonts.
 */
#include "tools/datafile/writer_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

namespace datafile {

namespace {
uint32_t F32Bits(float f) {
  uint32_t w;
  memcpy(&w, &f, 4);
  return w;
}
// Rounds a FreeType 26.6 value (64 units to a pixel) up to whole pixels: 64 gives 1 and 65 gives
// 2.
int32_t Up(FT_Pos v) { return int32_t((v + 63) >> 6); }
}  // namespace

Chunk BuildFontChunk(const std::vector<FontSpec>& fonts) {
  Chunk c("FONT");
  c.PutU32(uint32_t(fonts.size()));
  c.Grow(4 * fonts.size());
  for (size_t i = 0; i < fonts.size(); ++i) {
    const FontSpec& f = fonts[i];
    // The slot reserved for an absent font stays 0, and the fonts after it keep their index.
    if (f.absent) continue;
    uint32_t at = c.Size();
    c.SetLocal(4 + 4 * uint32_t(i), at);
    c.SetString(at, f.assetName.empty() ? " " : f.assetName);
    c.SetString(at + 4, f.faceName);
    // The older layout drops the fraction, so 12.5 is stored as the integer 12; the newer one
    // stores the float's bits.
    c.SetU32(at + 8, f.newerLayout ? F32Bits(f.size) : uint32_t(int32_t(f.size)));
    c.SetU32(at + 12, f.bold);
    c.SetU32(at + 16, f.italic);
    c.SetU32(at + 20, uint32_t(f.first) | uint32_t(f.charset) << 16 | uint32_t(f.antialiasByte) << 24);
    c.SetU32(at + 24, f.last);
    if (f.pageEntry >= 0) c.SetPageEntry(at + 28, uint32_t(f.pageEntry));
    else c.SetU32(at + 28, 0);
    c.SetU32(at + 32, F32Bits(f.scaleX));
    c.SetU32(at + 36, F32Bits(f.scaleY));
    uint32_t list;
    if (f.newerLayout) {
      c.SetU32(at + 40, uint32_t(f.ascenderOffset));
      c.SetU32(at + 44, uint32_t(f.ascender));
      c.SetU32(at + 48, uint32_t(f.sdfSpread));
      c.SetU32(at + 52, uint32_t(f.lineHeight));
      c.SetU32(at + 56, uint32_t(f.glyphs.size()));
      list = at + 60;
    } else {
      c.SetU32(at + 40, uint32_t(f.glyphs.size()));
      list = at + 44;
    }
    // The fixed fields end where the glyph offsets begin, so this adds exactly the offset slots:
    // three glyphs add 12 bytes.
    c.Grow(list + 4 * f.glyphs.size() - c.Size());
    for (size_t g = 0; g < f.glyphs.size(); ++g) {
      const FontGlyphSpec& s = f.glyphs[g];
      c.SetLocal(list + 4 * uint32_t(g), c.Size());
      // A glyph takes 16 bytes plus 4 for each kerning pair, so two pairs make 24.
      const int16_t words[8] = {int16_t(s.ch), s.x, s.y, s.w, s.h, s.shift, s.offset, int16_t(s.kerning.size())};
      for (int16_t w : words) c.SetU16(c.Size(), uint16_t(w));
      for (auto [prev, adj] : s.kerning) {
        c.SetU16(c.Size(), uint16_t(prev));
        c.SetU16(c.Size(), uint16_t(adj));
      }
    }
    while (c.Size() % 4) c.bytes.push_back(0);
  }
  return c;
}

void AddFonts(DataFileWriter& w, const std::vector<FontSpec>& fonts) { w.AddChunk(BuildFontChunk(fonts)); }

bool RasteriseFont(const std::string& path, float size, uint16_t first, uint16_t last, FontSpec* out,
                   std::vector<uint8_t>* rgba, uint32_t* width, uint32_t* height) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return false;
  FT_Face face;
  if (FT_New_Face(lib, path.c_str(), 0, &face) || FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 96, 96) ||
      FT_Select_Charmap(face, FT_ENCODING_UNICODE)) {
    // Closing the library also releases a face opened from it, so this covers all three failures.
    // Nothing has been written through the output pointers yet.
    FT_Done_FreeType(lib);
    return false;
  }
  const int32_t ascender = Up(face->size->metrics.ascender);
  const int32_t lineH = Up(face->size->metrics.height);
  const uint32_t W = 256;
  std::vector<std::vector<uint8_t>> bitmaps;
  // Place the glyphs row by row with one pixel between them (and one around the sheet).
  int32_t x = 1, y = 1, rowH = 0;
  out->glyphs.clear();
  // The counter is wider than `last`, so the loop still ends when `last` is 65535.
  for (uint32_t ch = first; ch <= last; ++ch) {
    FT_UInt gi = FT_Get_Char_Index(face, ch);
    // Characters the font lacks are left out, except the space, which is kept with glyph 0.
    if (gi == 0 && ch != 32) continue;
    if (FT_Load_Glyph(face, gi, FT_LOAD_RENDER)) continue;
    const FT_Bitmap& bm = face->glyph->bitmap;
    FontGlyphSpec g;
    g.ch = uint16_t(ch);
    // Blank rows above the bitmap become part of the glyph, so glyphs drawn at one y share a
    // baseline. With ascender 15 and bitmap_top 11, 4 rows are added. A glyph rising above the
    // ascender gets none.
    int32_t top = std::max(0, ascender - face->glyph->bitmap_top);
    g.w = int16_t(bm.width);
    g.h = int16_t(top + int32_t(bm.rows));
    g.shift = int16_t(Up(face->glyph->advance.x));
    g.offset = int16_t(face->glyph->bitmap_left);
    if (x + g.w + 1 > int32_t(W)) {
      x = 1;
      y += rowH + 2;
      rowH = 0;
    }
    g.x = int16_t(x);
    g.y = int16_t(y);
    // The next FT_Load_Glyph reuses the face's glyph slot, so the coverage is copied out now. The
    // sheet's height is not known until the last glyph is placed.
    std::vector<uint8_t> cov(size_t(g.w) * size_t(g.h), 0);
    for (uint32_t r = 0; r < bm.rows; ++r)
      for (uint32_t c = 0; c < bm.width; ++c)
        cov[size_t(top + int32_t(r)) * size_t(g.w) + c] = bm.buffer[int64_t(r) * bm.pitch + c];
    bitmaps.push_back(std::move(cov));
    // A 10 pixel wide glyph at x 1 covers columns 1 to 10 and the next starts at 13.
    x += g.w + 2;
    rowH = std::max<int32_t>(rowH, g.h);
    out->glyphs.push_back(g);
  }
  uint32_t H = 1;
  while (H < uint32_t(y + rowH + 2)) H *= 2;
  rgba->assign(size_t(W) * H * 4, 0);
  for (size_t i = 0; i < size_t(W) * H; ++i) (*rgba)[i * 4] = (*rgba)[i * 4 + 1] = (*rgba)[i * 4 + 2] = 255;
  // bitmaps and out->glyphs are filled together, so index i means the same glyph in both.
  for (size_t i = 0; i < out->glyphs.size(); ++i) {
    const FontGlyphSpec& g = out->glyphs[i];
    for (int32_t r = 0; r < g.h; ++r)
      for (int32_t c = 0; c < g.w; ++c)
        (*rgba)[(size_t(g.y + r) * W + size_t(g.x + c)) * 4 + 3] = bitmaps[i][size_t(r) * size_t(g.w) + size_t(c)];
  }
  *width = W;
  *height = H;
  // The name belongs to the face and must be copied before FT_Done_Face.
  out->faceName = face->family_name ? face->family_name : "";
  out->size = size;
  out->first = first;
  out->last = last;
  out->lineHeight = lineH;
  out->ascender = ascender;
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return true;
}

}  // namespace datafile
