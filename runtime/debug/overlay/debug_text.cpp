/*
 * Draws small text and plain rectangles as batched Vertex24 vertices, using a glyph sheet
 * rasterised once through FreeType. LayOut assigns each code its cell on the sheet and runs on
 * first use, so text can be measured before a texture exists. DebugText_Init then paints the
 * glyphs into those cells and uploads the sheet. The drawing calls look up cells through
 * DebugText_Glyph and write quads into space reserved from the vertex builder. Layout and texture
 * pointer live in g_font, and forgetting the texture leaves the layout in place.
 */
#include "runtime/debug/overlay/debug_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/fonts/font.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/vertex_builder.h"

namespace {

constexpr int kSheetW = 256, kSheetH = 128;
constexpr int kCellW = 8, kCellH = 16;  // 32 glyphs a row
constexpr int kAdvance = 7, kGlyphHeight = 13;

struct DebugFont {
  DebugGlyph glyphs[kDebugLastGlyph - kDebugFirstGlyph + 1];
  GPUTexture* texture = nullptr;
  bool laidOut = false;
};
DebugFont g_font;

void LayOut() {
  if (g_font.laidOut) return;
  for (int code = kDebugFirstGlyph; code <= kDebugLastGlyph; ++code) {
    const int i = code - kDebugFirstGlyph;
    // Cells fill the sheet left to right, 32 to a row. 'A' (65) gives i = 33 and so x = 8, y = 16.
    // The last code, 136, lands at x = 64, y = 48, so the positions fit the uint8_t fields.
    g_font.glyphs[i] = {uint8_t((i % 32) * kCellW), uint8_t((i / 32) * kCellH), kAdvance, kGlyphHeight};
  }
  g_font.laidOut = true;
}

// The glyphs of the monospaced face drawn white on the sheet, their coverage as alpha.
void Rasterise(std::vector<uint8_t>& rgba) {
  int32_t size = 0;
  uint8_t* bytes = SystemFont_Read("DejaVuSansMono-Bold", &size);
  if (!bytes) return;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) == 0 && FT_New_Memory_Face(library, bytes, size, 0, &face) == 0 &&
      FT_Set_Pixel_Sizes(face, 0, 11) == 0) {
    const int baseline = int(face->size->metrics.ascender >> 6);
    // The space has nothing to paint, and the codes from 127 up keep a transparent cell although
    // they have a layout entry and advance the pen.
    for (int code = kDebugFirstGlyph + 1; code < 127; ++code) {
      if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER) != 0) continue;
      const FT_Bitmap& b = face->glyph->bitmap;
      const DebugGlyph& g = g_font.glyphs[code - kDebugFirstGlyph];
      for (unsigned row = 0; row < b.rows; ++row)
        for (unsigned col = 0; col < b.width; ++col) {
          // bitmap_top counts upwards from the baseline, so it is subtracted: with a baseline of
          // 11 and a top of 8, the bitmap's first row lands 3 pixels below the cell's top. The
          // test that follows stops an overhanging glyph from spilling into its neighbour's cell.
          const int x = g.x + face->glyph->bitmap_left + int(col), y = g.y + baseline - face->glyph->bitmap_top + int(row);
          if (x < g.x || x >= g.x + kCellW || y < g.y || y >= g.y + kCellH) continue;
          uint8_t* p = &rgba[(size_t(y) * kSheetW + size_t(x)) * 4];
          p[0] = p[1] = p[2] = 255;
          p[3] = b.buffer[int(row) * b.pitch + int(col)];
        }
    }
  }
  // The order matters: the face goes before the library that owns it, and the file bytes go last
  // because FreeType reads a memory face from them without copying. Either handle is still null if
  // its step failed.
  if (face) FT_Done_Face(face);
  if (library) FT_Done_FreeType(library);
  MM_FREE(bytes);
}

}  // namespace

const DebugGlyph* DebugText_Glyph(int code) {
  if (code < kDebugFirstGlyph || code > kDebugLastGlyph) return nullptr;
  LayOut();
  return &g_font.glyphs[code - kDebugFirstGlyph];
}

int DebugOverlay_LineHeight() { return DebugText_Glyph('@')->height + 2; }

void DebugText_Init() {
  LayOut();
  if (g_font.texture) return;
  std::vector<uint8_t> rgba(size_t(kSheetW) * kSheetH * 4, 0);
  Rasterise(rgba);
  g_font.texture = GPUTexture_CreateFromPixels(rgba.data(), uint32_t(rgba.size()), kSheetW, kSheetH, nullptr, 6);
}

GPUTexture* DebugText_Texture() { return g_font.texture; }
void DebugText_ForgetTexture() { g_font.texture = nullptr; }

int DebugOverlay_DrawText(float x, float y, float scaleX, float scaleY, uint32_t colour, const char* text,
                          int maxChars) {
  if (!text) return 0;
  int n = 0;
  while (n < maxChars && text[n]) ++n;
  if (n == 0) return 0;
  // Space for the worst case, six vertices per byte, is taken up front. Spaces, tabs and codes
  // without a glyph use none of it, and the remainder is handed back after the loop.
  auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, g_font.texture, 24, 6 * n));
  if (!v) return 0;
  int used = 0;
  float px = float(int(x));
  const float py = float(int(y));
  for (int i = 0; i < n; ++i) {
    const int c = static_cast<unsigned char>(text[i]);
    if (c == '\t') {
      // Rounds up to a multiple of 64 measured from the window's left edge, not from x. A pen at
      // 10 goes to 64, while a pen already at 64 stays there.
      px = float(int((px + 63) * (1.0f / 64))) * 64;
      continue;
    }
    const DebugGlyph* g = DebugText_Glyph(c);
    if (!g) continue;
    const float w = float(g->advance) * scaleX;
    if (c != ' ') {
      const float h = float(g->height) * scaleY;
      const float u0 = float(g->x) / 256, v0 = float(g->y) / 128;
      const float u1 = float(g->x + g->advance) / 256, v1 = float(g->y + g->height) / 128;
      Vertex24* q = v + used;
      q[0] = {u0, v0, colour, px, py, 0.7f};
      q[1] = {u1, v0, colour, px + w, py, 0.7f};
      q[2] = {u1, v1, colour, px + w, py + h, 0.7f};
      q[3] = q[2];
      q[4] = {u0, v1, colour, px, py + h, 0.7f};
      q[5] = q[0];
      used += 6;
    }
    px += w;
  }
  if (used < 6 * n) VertexBuilder_Unreserve(6 * n - used);
  // Measured from the unrounded x, although the pen started on a whole pixel: one unscaled glyph
  // at 10.5 ends at 17 and returns 6.
  return int(px - x);
}

int DebugOverlay_DrawOutlinedText(float x, float y, uint32_t outlineColour, uint32_t textColour, const char* format,
                                  ...) {
  if (!format) return 0;
  char text[2048];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  const float offsets[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  // The outline is four copies shifted diagonally by a pixel. The text follows so that it lies on
  // top, and the added 2 covers the outline's left and right pixels, so an empty text still
  // returns 2.
  for (const auto& o : offsets) DebugOverlay_DrawText(x + o[0], y + o[1], 1, 1, outlineColour, text, 0x7fffffff);
  return DebugOverlay_DrawText(x, y, 1, 1, textColour, text, 0x7fffffff) + 2;
}

void DebugOverlay_FillRect(float x, float y, float width, float height, uint32_t colour) {
  auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLESTRIP, nullptr, 24, 4));
  if (!v) return;
  v[0] = {0, 0, colour, x, y + height, 0};
  v[1] = {0, 0, colour, x, y, 0};
  v[2] = {0, 0, colour, x + width, y + height, 0};
  v[3] = {0, 0, colour, x + width, y, 0};
}

int DebugOverlay_TextWidth(const char* text, int maxChars) {
  int width = 0;
  // A code without a glyph adds nothing, and that includes a tab, which DebugOverlay_DrawText
  // would turn into a jump.
  for (int i = 0; text && text[i] && i < maxChars; ++i)
    if (const DebugGlyph* g = DebugText_Glyph(static_cast<unsigned char>(text[i]))) width += g->advance;
  return width;
}
