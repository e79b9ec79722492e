// Fonts whose characters are the frames of a sprite.
#include <algorithm>
#include <string>

#include "runtime/core/convert.h"
#include "runtime/core/utf8.h"
#include "runtime/fonts/font_internal.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/sprites/sprite.h"

namespace {

// The font, or null without memory for it (one missing a glyph's memory is made not valid).
CFontBd* MakeSpriteFont(int32_t spriteIndex, const char* map, bool proportional, int32_t separation) {
  auto* f = new CFontBd;
  if (!f) return nullptr;
  f->ownsGlyphs = true;
  CSprite* s = Sprite_Get(spriteIndex);
  // Without a sprite or frames the font comes back marked not valid rather than null, and the
  // table functions delete it instead of storing it.
  if (!s || s->frameCount <= 0) {
    f->valid = false;
    return f;
  }
  f->name = font_internal::Copy(s->name ? s->name : "");
  f->spriteIndex = spriteIndex;
  std::vector<uint32_t> codes;
  // Character k of the map takes frame k, so the shorter of the two sets the count: a map of 5
  // characters over 3 frames gives 3 codes. The mask fits a code to the 16-bit ch, so 0x1F600 is
  // kept as 0xF600.
  for (const char* p = map ? map : ""; *p && int32_t(codes.size()) < s->frameCount;)
    codes.push_back(UTF8_DecodeChar(&p) & 0xFFFF);
  const int32_t n = int32_t(codes.size());
  const bool hasSpace = std::find(codes.begin(), codes.end(), 0x20u) != codes.end();
  int32_t widest = 0;
  for (int32_t j = 0; j < n; ++j) {
    auto* g = static_cast<FontGlyph*>(MM_ALLOC(sizeof(FontGlyph), true));
    if (!g) {
      f->valid = false;
      return f;
    }
    g->ch = uint16_t(codes[size_t(j)]);
    // For a sprite font w holds the frame index, not a width, so the link to the frame survives
    // the sort below.
    g->w = int16_t(j);
    g->h = int16_t(s->height);
    float left = 0, right = float(s->width);
    if (proportional && j < s->frameCount) {
      // The frame's opaque area: where its image lies inside the sprite's frame.
      const TexturePageEntry* e = s->frames ? s->frames[j] : nullptr;
      if (e && s->kind != SPRITE_KIND_VECTOR) {
        left = e->targetX;
        right = float(e->targetX + e->targetWidth);
      } else {
        SpriteBox box = s->GetFrameRect(j);
        left = box.left;
        right = box.right;
      }
    }
    // With an opaque area from 5 to 20 and a separation of 2, shift is 20 - 5 + 2 = 17 and offset
    // is -5, which cancels the empty left margin. Without proportional, a 32 wide sprite gives 34
    // and 0.
    g->shift = int16_t(Real_ClampInt32(right - left + float(separation)));
    g->offset = int16_t(Real_ClampInt32(-left));
    if (g->ch != 0x20) widest = std::max<int32_t>(widest, g->shift);
    f->glyphs.push_back(g);
  }
  // A map without a space gets one that advances as far as the widest character, separation
  // included.
  if (!hasSpace) {
    auto* g = static_cast<FontGlyph*>(MM_ALLOC(sizeof(FontGlyph), true));
    if (!g) {
      f->valid = false;
      return f;
    }
    g->ch = 0x20;
    g->h = int16_t(s->height);
    g->w = int16_t(n);  // a frame past the characters' own: never drawn (spaces are skipped)
    g->shift = int16_t(widest);
    f->glyphs.push_back(g);
  }
  font_internal::Sort(f->glyphs);
  f->GlyphsChanged();
  f->first = f->glyphs.empty() ? 0 : f->glyphs.front()->ch;
  f->last = f->first + int32_t(f->glyphs.size());
  f->lineHeight = s->height;
  f->entry = nullptr;
  return f;
}

// One character per frame, counting up from first: 48 with 10 frames gives "0123456789". Without a
// sprite the map is empty.
std::string CharacterMap(int32_t spriteIndex, int32_t first) {
  CSprite* s = Sprite_Get(spriteIndex);
  std::string map;
  if (!s) return map;
  for (int32_t i = 0; i < s->frameCount; ++i) {
    char buf[8];
    char* p = buf;
    UTF8_EncodeChar(&p, uint32_t(first + i));
    map.append(buf, p);
  }
  return map;
}

}  // namespace

int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  // The temporary map string lives until the whole call returns, so the pointer from c_str() stays
  // good while the font is built.
  return Font_AddSpriteExt(sprite, CharacterMap(sprite, first).c_str(), proportional, separation);
}

int32_t Font_AddSpriteExt(int32_t sprite, const char* map, bool proportional, int32_t separation) {
  return font_internal::AddToTable(MakeSpriteFont(sprite, map, proportional, separation));
}

bool Font_ReplaceSprite(int32_t font, int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  return Font_ReplaceSpriteExt(font, sprite, CharacterMap(sprite, first).c_str(), proportional, separation);
}

bool Font_ReplaceSpriteExt(int32_t font, int32_t sprite, const char* map, bool proportional,
                           int32_t separation) {
  // The new font is built completely before the table is touched, and the table call then owns it
  // whether or not it is stored.
  return font_internal::ReplaceInTable(font, MakeSpriteFont(sprite, map, proportional, separation));
}
