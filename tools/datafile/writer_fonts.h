// FONT: u32 count, count record offsets (0 = no record). A record (format 17 on) is {asset name,
// face name, f32 size, bold, italic, range word (bits 0-15 first, 16-23 charset, 24-31 antialias
// + 1), last, TPAG entry offset (0 = none), f32 scale x, f32 scale y, ascender offset, ascender,
// SDF spread, line height (0 = the tallest glyph), glyph count n, n glyph offsets}; before format
// 17 the size is an i32 and the glyph count and offsets follow the scales. A glyph is eight i16
// {char, x, y, w, h, shift, offset, kerning count} and its {previous char, adjustment} pairs.
//
// RasteriseFont builds a record and its sheet from a font file with FreeType (pack time).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/writer.h"

namespace datafile {

struct FontGlyphSpec {
  uint16_t ch = 0;
  int16_t x = 0, y = 0, w = 0, h = 0, shift = 0, offset = 0;
  std::vector<std::pair<int16_t, int16_t>> kerning;  // sorted by the previous character
};

struct FontSpec {
  bool absent = false;
  bool newerLayout = true;  // format 17 on
  std::string assetName, faceName;
  float size = 12;
  bool bold = false, italic = false;
  uint16_t first = 32;
  uint8_t charset = 0, antialiasByte = 0;  // the stored byte (antialias + 1, 0 = none)
  uint32_t last = 127;
  int pageEntry = -1;  // writer TPAG index
  float scaleX = 1, scaleY = 1;
  int32_t ascenderOffset = 0, ascender = 0, sdfSpread = 0, lineHeight = 0;
  std::vector<FontGlyphSpec> glyphs;
};

Chunk BuildFontChunk(const std::vector<FontSpec>& fonts);
void AddFonts(DataFileWriter& w, const std::vector<FontSpec>& fonts);

// Rasterises characters first..last of the font file at `size` points (96 dpi) onto one RGBA
// sheet (white with the coverage as alpha), filling the record's glyphs, line height and
// ascender. False when the file cannot be read as a font.
bool RasteriseFont(const std::string& path, float size, uint16_t first, uint16_t last, FontSpec* out,
                   std::vector<uint8_t>* rgba, uint32_t* width, uint32_t* height);

}  // namespace datafile
