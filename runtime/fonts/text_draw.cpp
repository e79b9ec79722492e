// Drawing laid-out text: one textured quad (six vertices of the 24-byte layout) per glyph on the
// font's page or glyph-cache texture, or the frames of a sprite font.
#include <cmath>

#include "runtime/core/convert.h"
#include "runtime/fonts/text.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/sprites/sprite.h"

namespace {

constexpr float kDegToRad = 3.1415927f / 180.0f;

struct Page {
  GPUTexture* texture = nullptr;
  float texelW = 1, texelH = 1;
  float px = 0, py = 0;  // the entry's source position (0 for an own texture)
  bool own = false;
};

// The texture the font's glyphs are on, made resident; false when there is none.
bool FontPage(CFontBd* f, Page* out) {
  int32_t id = f->entry ? f->entry->page : f->ownTexture;
  if (id < 0) return false;
  TexturePage* page = Texture_Acquire(id);
  if (!page || !page->texture) return false;
  out->texture = page->texture;
  out->texelW = page->texelWidth;
  out->texelH = page->texelHeight;
  out->own = !f->entry;
  if (f->entry) {
    out->px = f->entry->sourceX;
    out->py = f->entry->sourceY;
  }
  return true;
}

uint32_t Vertex(uint32_t colour, float alpha) {
  return (colour & 0xFFFFFFu) | (uint32_t(Colour_AlphaToByte(alpha)) << 24);
}

// Corner colours top-left, top-right, bottom-right, bottom-left, with the corner bits when
// shader_enable_corner_id is on.
void Corners(const uint32_t c[4], float alpha, uint32_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = Vertex(c[i], alpha);
  if (g_ShaderCornerId) {
    const uint32_t bits[4] = {0x000000, 0x000001, 0x010000, 0x010001};
    for (int i = 0; i < 4; ++i) out[i] = (out[i] & ~0x010001u) | bits[i];
  }
}

// The corners of a glyph quad, top-left, top-right, bottom-right, bottom-left.
struct Quad {
  float x[4], y[4];
};

// Six vertices of the quad; false when the vertex builder has no room.
bool Emit(const Page& p, const Quad& q, const FontGlyph* g, float bias, const uint32_t colours[4]) {
  auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, p.texture, 24, 6));
  if (!v) return false;
  float u0, v0, u1, v1;
  if (p.own) {
    u0 = float(g->x - 1), v0 = float(g->y - 1), u1 = float(g->x + g->w + 1), v1 = float(g->y + g->h + 1);
  } else {
    u0 = p.px + float(g->x) - 1 - bias, v0 = p.py + float(g->y) - 1 - bias;
    u1 = p.px + float(g->x) - 1 + float(g->w) + 2 + bias, v1 = p.py + float(g->y) - 1 + float(g->h) + 2 + bias;
  }
  u0 *= p.texelW, u1 *= p.texelW, v0 *= p.texelH, v1 *= p.texelH;
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  const int order[6] = {0, 1, 2, 2, 3, 0};
  for (int k = 0; k < 6; ++k) {
    int c = order[k];
    v[k] = {us[c], vs[c], colours[c], q.x[c], q.y[c], g_GraphicsDepth};
  }
  return true;
}

float Spread(const CFontBd* f) { return f->sdfEnabled ? float(f->sdfSpread) : 0.0f; }

TextDrawStats& g_stats = g_TextDrawStats;

// The world rectangle that can show what is drawn now, widened by a margin for rounding, when the
// matrices map the world plainly onto the clip volume and the built-in vertex shaders place the
// vertices (a game's shader may move them anywhere, so none is known then). A quad wholly outside
// it fills no pixel.
struct Shown {
  bool known = false;
  float left = 0, top = 0, right = 0, bottom = 0;
};
Shown ShownArea() {
  Shown out;
  if (Shader_Current() && Text_ActiveSDFPass() == -1) return out;
  VisibleArea a;
  if (!Graphics_PlainViewArea(&a)) return out;
  const float mx = 1.0f + (a.right - a.left) * 1e-3f, my = 1.0f + (a.bottom - a.top) * 1e-3f;
  out = {true, a.left - mx, a.top - my, a.right + mx, a.bottom + my};
  return out;
}
bool Outside(const Shown& a, const float x[4], const float y[4]) {
  auto all = [](const float v[4], auto test) { return test(v[0]) && test(v[1]) && test(v[2]) && test(v[3]); };
  return all(x, [&](float v) { return v < a.left; }) || all(x, [&](float v) { return v > a.right; }) ||
         all(y, [&](float v) { return v < a.top; }) || all(y, [&](float v) { return v > a.bottom; });
}

// Walks the glyphs of a line (a code source, see CodePoints): kerning against the previous glyph,
// the callback for each glyph with its pen position, then the advance. The callback returns false
// to drop the rest, and nothing after it is read.
template <class Codes, class Fn>
void WalkGlyphs(CFontBd* f, Codes text, float xs, float letterSpacing, float wordSpacing, Fn fn) {
  float pen = 0;
  const FontGlyph* prev = nullptr;
  for (uint32_t ch = text.Next(); ch; ch = text.Next()) {
    FontGlyph* g = f->FindGlyph(ch);
    if (!g) {
      prev = nullptr;
      continue;
    }
    if (prev && g->kerningCount > 0)
      if (const int16_t* k = f->FindKerning(prev->ch, g)) pen += float(k[1]) * xs;
    ++g_stats.glyphsWalked;
    if (!fn(g, pen)) return;
    pen += float(g->shift) * xs + letterSpacing + (ch == 32 ? wordSpacing : 0.0f);
    prev = g;
  }
}

// Draws a line at the origin with the baseline direction (c, -s) and down direction (s, c). True
// when the line is unturned and wholly below the shown area, so that a line further down is too.
template <class Codes>
bool DrawLineGeneral(CFontBd* f, float x, float y, Codes text, float xs, float ys, float angle,
                     const uint32_t colours[4], float alpha, bool gradient, float bias, float letterSpacing,
                     float wordSpacing, bool plain) {
  const float t = Spread(f);
  const float rad = angle * kDegToRad;
  const float s = std::fabs(angle) < 0.001f ? 0.0f : std::sin(rad);
  const float c = std::fabs(angle) < 0.001f ? 1.0f : std::cos(rad);
  float total = 0;
  if (gradient) {
    Codes all = text;
    for (uint32_t ch = all.Next(); ch; ch = all.Next())
      if (const FontGlyph* g = f->FindGlyph(ch)) total = float(Real_TruncInt32(double(total + float(g->shift) * xs)));
  }
  uint32_t one[4];
  if (!gradient) Corners(colours, alpha, one);
  if (f->spriteIndex >= 0) {
    CSprite* sprite = Sprite_Get(f->spriteIndex);
    if (!sprite) return false;
    WalkGlyphs(f, text, xs, letterSpacing, wordSpacing, [&](const FontGlyph* g, float pen) {
      if (g->ch == 32) return true;
      float gx = pen + float(g->offset) * xs;
      float px = x + gx * c, py = y - gx * s;
      const float ox = float(sprite->xorigin) * xs, oy = float(sprite->yorigin) * ys;
      if (gradient) {
        // The whole frame through the part drawing, placed so that its origin lands on the pen.
        float a = pen / (total > 0 ? total : 1), b = (pen + float(g->shift) * xs) / (total > 0 ? total : 1);
        uint32_t k[4] = {Colour_Merge(colours[0], colours[1], a), Colour_Merge(colours[0], colours[1], b),
                         Colour_Merge(colours[3], colours[2], b), Colour_Merge(colours[3], colours[2], a)};
        sprite->DrawGeneral(g->w, 0, 0, float(sprite->width), float(sprite->height), px - ox * c - oy * s,
                            py + ox * s - oy * c, xs, ys, angle, k[0], k[1], k[2], k[3], alpha);
      } else if (s != 0.0f) {
        // Turned lines put the frame's top-left on the pen.
        sprite->DrawExt(float(g->w), px + ox * c + oy * s, py - ox * s + oy * c, xs, ys, angle, colours[0], alpha);
      } else {
        sprite->DrawExt(float(g->w), px, py, xs, ys, angle, colours[0], alpha);
      }
      return true;
    });
    return false;
  }
  // What can show bounds the work of a long line: a glyph whose quad lies wholly outside the
  // shown area is not emitted, an unturned line wholly above or below it is not walked, and one
  // whose pen only moves right stops at the first glyph that starts past the right edge. The
  // pixels are those of drawing every glyph.
  const Shown shown = ShownArea();
  const CFontBd::GlyphExtent& extent = f->Extent();
  const float absBias = std::fabs(bias);
  const bool unturned = shown.known && s == 0.0f && c == 1.0f && extent.known;
  if (unturned && extent.heightsKnown) {
    const float top = plain ? -1 - t : -(t + 1) * ys;
    const float a = y + top + float(extent.minTop) * ys, b = y + top + float(extent.maxBottom) * ys;
    if (std::min(a, b) - absBias > shown.bottom) return true;
    if (std::max(a, b) + absBias < shown.top) return false;
  }
  // The least a quad's left lies from the pen, and the pen past which no later glyph can show.
  // Where a negative kerning takes part in a step, the pen is trusted only below 2^20 scaled
  // units, where a float still grows by each whole step despite its two roundings.
  const bool stops = unturned && extent.penOnlyAdvances && xs > 0 && letterSpacing >= 0 && wordSpacing >= 0;
  const float fromPen = (float(extent.minLeft) - t) * xs - std::max(1.0f, xs) - absBias;
  const float stopPen = shown.right - x - fromPen;
  const float trustedPen = extent.kerningPullsBack ? xs * 1048576.0f : INFINITY;
  // The page is made resident once per line, except for a FreeType font's cache, which a glyph
  // rendered on first use may change.
  Page page;
  bool paged = false;
  WalkGlyphs(f, text, xs, letterSpacing, wordSpacing, [&](const FontGlyph* g, float pen) {
    if (stops && pen > stopPen && pen < trustedPen) return false;
    if (g->w * g->h <= 0) return true;
    // Top-left corner in the line's own axes, then turned onto the screen. Plain lines inset the
    // quad by one unscaled pixel; scaled and turned ones by one pixel times the scale.
    const float lx = plain ? pen + (float(g->offset) - t) * xs - 1 : pen + (float(g->offset) - t - 1) * xs;
    const float ty = plain ? -1 - t : -(t + 1) * ys;
    const float w = float(g->w + 2) * xs, h = float(g->h + 2) * ys;
    const float ax[4] = {lx, lx + w, lx + w, lx}, ay[4] = {ty, ty, ty + h, ty + h};
    Quad q;
    for (int i = 0; i < 4; ++i) {
      // Unturned quads widen outwards on every side; turned ones move the top corners up-left
      // and the bottom ones down-right.
      float bx = s == 0.0f ? (i == 0 || i == 3 ? -bias : bias) : (i < 2 ? -bias : bias);
      float by = i < 2 ? -bias : bias;
      q.x[i] = x + ax[i] * c + ay[i] * s + bx;
      q.y[i] = y - ax[i] * s + ay[i] * c + by;
    }
    if (shown.known && Outside(shown, q.x, q.y)) return true;
    uint32_t k[4];
    if (gradient) {
      float a = pen / (total > 0 ? total : 1), b = (pen + float(g->shift) * xs) / (total > 0 ? total : 1);
      const uint32_t mixed[4] = {Colour_Merge(colours[0], colours[1], a), Colour_Merge(colours[0], colours[1], b),
                                 Colour_Merge(colours[3], colours[2], b), Colour_Merge(colours[3], colours[2], a)};
      Corners(mixed, alpha, k);
    }
    if (!paged || f->glyphCache) {
      if (!FontPage(f, &page)) return false;
      paged = true;
    }
    if (!Emit(page, q, g, page.own ? 0.0f : bias, gradient ? k : one)) return false;
    ++g_stats.glyphsEmitted;
    return true;
  });
  return false;
}

// The lines of a drawing variant and the measures shared by them: a wrapped text is laid out, an
// unwrapped one is read line by line as it is drawn.
struct Layout {
  TextLineList lines;
  bool laidOut = false;
  TextCodes codes;
  CFontBd* font = nullptr;
  float h = 0, sep = 0;

  int32_t Count() {
    if (laidOut) return lines.count;
    return TextLineWalk(&codes).CountRest();
  }
  // fn(codes, k) for each line k in order, its codes a CodePoints or a TextLineCodes; fn returns
  // false to leave the lines after it undrawn.
  template <class Fn>
  void EachLine(Fn fn) {
    int32_t k = 0;
    if (laidOut) {
      for (TextLine* line = lines.head; line; line = line->next, ++k)
        if (!fn(CodePoints{line->text}, k)) return;
      return;
    }
    TextLineWalk walk(&codes);
    for (TextCursor line; walk.Next(&line); ++k)
      if (!fn(TextLineCodes{&codes, line}, k)) return;
  }
};

void Prepare(Layout& l, const char* text, float separation, float wrapWidth) {
  l.font = Text_SelectFont();
  l.laidOut = wrapWidth >= 0;
  if (l.laidOut) Text_SplitLines(text, wrapWidth, &l.lines);
  else l.codes.text = text ? text : "";
  l.h = float(l.font->GetLineHeight());
  l.sep = separation < 0 ? l.h : separation;
}

// A line with no code point before its break (or a zero one first) is not drawn.
template <class Codes>
bool Empty(Codes codes) {
  return codes.Next() == 0;
}

template <class Fn>
void Passes(CFontBd* f, const FontEffectParams* params, Fn pass) {
  if (Text_NeedsShadowPass(f, params)) {
    if (f->sdfEnabled) Text_BeginSDFPass(f, true, params);
    pass(true);
    if (f->sdfEnabled) Text_EndSDFPass();
  }
  if (f->sdfEnabled) Text_BeginSDFPass(f, false, params);
  pass(false);
  if (f->sdfEnabled) Text_EndSDFPass();
}

template <class Codes>
float AlignX(CFontBd* f, Codes line) {
  const int32_t align = Text_GetHAlign();
  if (align != TEXT_ALIGN_CENTRE && align != TEXT_ALIGN_RIGHT) return 0;  // no width to measure
  const int32_t w = f->StringWidthOf(line, 0);
  return align == TEXT_ALIGN_CENTRE ? float(-(w / 2)) : float(-w);
}

template <class Codes>
bool DrawLine(CFontBd* f, float x, float y, Codes text, uint32_t colour, float alpha) {
  const uint32_t c[4] = {colour, colour, colour, colour};
  return DrawLineGeneral(f, x, y - float(f->ascenderOffset) * f->scaleY, text, f->scaleX, f->scaleY, 0, c,
                         alpha, false, f->edgeBias, 0, 0, true);
}

template <class Codes>
bool DrawLineColour(CFontBd* f, float x, float y, Codes text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                    float alpha) {
  const uint32_t c[4] = {c1, c2, c3, c4};
  float sx = f->entry || f->spriteIndex >= 0 ? f->scaleX : 1, sy = f->entry || f->spriteIndex >= 0 ? f->scaleY : 1;
  return DrawLineGeneral(f, x, y - float(f->ascenderOffset) * f->scaleY, text, sx, sy, 0, c, alpha, true, 0, 0,
                         0, true);
}

template <class Codes>
bool DrawLineTransformed(CFontBd* f, float x, float y, Codes text, float xs, float ys, float angle,
                         const uint32_t colours[4], float alpha, bool gradient) {
  const float rad = angle * kDegToRad;
  const float s = std::sin(rad), c = std::cos(rad);
  x -= float(f->ascenderOffset) * s * ys;
  y -= float(f->ascenderOffset) * c * ys;
  return DrawLineGeneral(f, x, y, text, xs, ys, angle, colours, alpha, gradient, gradient ? 0 : f->edgeBias, 0,
                         0, false);
}

}  // namespace

const TextDrawStats& Text_DrawStats() { return g_stats; }
void Text_ResetDrawStats() { g_stats = {}; }

void Font_DrawLine(CFontBd* f, float x, float y, const uint32_t* text, uint32_t colour, float alpha) {
  DrawLine(f, x, y, CodePoints{text}, colour, alpha);
}

void Font_DrawLineColour(CFontBd* f, float x, float y, const uint32_t* text, uint32_t c1, uint32_t c2,
                         uint32_t c3, uint32_t c4, float alpha) {
  DrawLineColour(f, x, y, CodePoints{text}, c1, c2, c3, c4, alpha);
}

void Font_DrawLineTransformed(CFontBd* f, float x, float y, const uint32_t* text, float xs, float ys,
                              float angle, const uint32_t colours[4], float alpha, bool gradient) {
  DrawLineTransformed(f, x, y, CodePoints{text}, xs, ys, angle, colours, alpha, gradient);
}

void Font_DrawLineSpaced(CFontBd* f, float x, float y, const uint32_t* text, uint32_t colour, float alpha,
                         float letterSpacing, float wordSpacing) {
  const uint32_t c[4] = {colour, colour, colour, colour};
  float top = y + float(f->lineHeight - f->ascender - f->ascenderOffset) * f->scaleY;
  DrawLineGeneral(f, x, top, CodePoints{text}, f->scaleX, f->scaleY, 0, c, alpha, false, f->edgeBias,
                  letterSpacing, f->spriteIndex >= 0 ? 0 : wordSpacing, true);
}

void Text_Draw(float x, float y, const char* text, float separation, float wrapWidth) {
  Layout l;
  Prepare(l, text, separation, wrapWidth);
  const int32_t h = int32_t(l.h), sep = int32_t(l.sep);
  const int32_t valign = Text_GetVAlign();
  const int32_t n = valign == TEXT_ALIGN_MIDDLE || valign == TEXT_ALIGN_BOTTOM ? l.Count() : 0;
  if (valign == TEXT_ALIGN_MIDDLE) y -= float(h / 2) + float((n - 1) * sep / 2);
  if (valign == TEXT_ALIGN_BOTTOM) y -= float(h + (n - 1) * sep);
  const uint32_t colour = Graphics_GetColour() & 0xFFFFFF;
  const float alpha = Graphics_GetAlpha();
  CFontBd* f = l.font;
  // Lines go down the screen, so once one is wholly below what shows the rest are too.
  const bool down = l.sep >= 0;
  Passes(f, nullptr, [&](bool shadow) {
    float ox = shadow ? f->effects.dropShadowOffsetX : 0, oy = shadow ? f->effects.dropShadowOffsetY : 0;
    l.EachLine([&](auto line, int32_t k) {
      if (Empty(line)) return true;
      return !(DrawLine(f, x + ox + AlignX(f, line), y + oy + float(k) * l.sep, line, colour, alpha) && down);
    });
  });
}

void Text_DrawColour(float x, float y, const char* text, float separation, float wrapWidth, uint32_t c1,
                     uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  Layout l;
  Prepare(l, text, separation, wrapWidth);
  const int32_t sep = int32_t(l.sep);
  const int32_t valign = Text_GetVAlign();
  const int32_t n = valign == TEXT_ALIGN_MIDDLE || valign == TEXT_ALIGN_BOTTOM ? l.Count() : 0;
  if (valign == TEXT_ALIGN_MIDDLE) y -= float(n * sep / 2);
  if (valign == TEXT_ALIGN_BOTTOM) y -= float(n * sep);
  CFontBd* f = l.font;
  const bool down = l.sep >= 0;
  Passes(f, nullptr, [&](bool shadow) {
    float ox = shadow ? f->effects.dropShadowOffsetX : 0, oy = shadow ? f->effects.dropShadowOffsetY : 0;
    l.EachLine([&](auto line, int32_t k) {
      if (Empty(line)) return true;
      return !(DrawLineColour(f, x + ox + AlignX(f, line), y + oy + float(k) * l.sep, line, c1, c2, c3, c4, alpha) &&
               down);
    });
  });
}

namespace {
void DrawTransformed(float x, float y, const char* text, float separation, float wrapWidth, float xs,
                     float ys, float angle, const uint32_t colours[4], float alpha, bool gradient) {
  Layout l;
  Prepare(l, text, separation, wrapWidth);
  CFontBd* f = l.font;
  const float rad = angle * kDegToRad, s = std::sin(rad), c = std::cos(rad);
  const float sep = l.sep * ys;
  const float stepX = s * sep, stepY = c * sep;
  const int32_t valign = Text_GetVAlign();
  const float n = valign == TEXT_ALIGN_MIDDLE || valign == TEXT_ALIGN_BOTTOM ? float(l.Count()) : 0.0f;
  if (valign == TEXT_ALIGN_MIDDLE) x -= n * stepX * 0.5f, y -= n * stepY * 0.5f;
  if (valign == TEXT_ALIGN_BOTTOM) x -= n * stepX, y -= n * stepY;
  // Unturned lines go down the screen (a turned one's place along the line moves with its width).
  const bool down = s == 0.0f && stepY >= 0;
  Passes(f, nullptr, [&](bool shadow) {
    float X = shadow ? f->effects.dropShadowOffsetX * xs * f->scaleX : 0;
    float Y = shadow ? f->effects.dropShadowOffsetY * ys * f->scaleY : 0;
    float ox = X * c + Y * s, oy = -X * s + Y * c;
    l.EachLine([&](auto line, int32_t k) {
      if (Empty(line)) return true;
      // Only a centred or right-aligned line is measured.
      const int32_t align = Text_GetHAlign();
      const bool measured = align == TEXT_ALIGN_CENTRE || align == TEXT_ALIGN_RIGHT;
      const float width = measured ? float(f->StringWidthOf(line, 0)) : 0.0f;
      float K = align == TEXT_ALIGN_CENTRE ? -(width * xs * 0.5f) : align == TEXT_ALIGN_RIGHT ? -(width * xs) : 0.0f;
      float lx = x + float(k) * stepX + K * c + ox, ly = y + float(k) * stepY - K * s + oy;
      return !(DrawLineTransformed(f, lx, ly, line, xs * f->scaleX, ys * f->scaleY, angle, colours, alpha, gradient) &&
               down);
    });
  });
}
}  // namespace

void Text_DrawTransformed(float x, float y, const char* text, float separation, float wrapWidth, float xs,
                          float ys, float angle) {
  uint32_t colour = Graphics_GetColour() & 0xFFFFFF;
  const uint32_t c[4] = {colour, colour, colour, colour};
  DrawTransformed(x, y, text, separation, wrapWidth, xs, ys, angle, c, Graphics_GetAlpha(), false);
}

void Text_DrawTransformedColour(float x, float y, const char* text, float separation, float wrapWidth,
                                float xs, float ys, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                uint32_t c4, float alpha) {
  const uint32_t c[4] = {c1, c2, c3, c4};
  DrawTransformed(x, y, text, separation, wrapWidth, xs, ys, angle, c, alpha, true);
}

void Text_DrawBlock(float x, float y, TextLineList* list, float letterSpacing, const FontEffectParams* effects) {
  if (!list) return;
  CFontBd* f = Text_SelectFont();
  const FontEffectParams& p = effects ? *effects : f->effects;
  const uint32_t colour = Graphics_GetColour() & 0xFFFFFF;
  const float alpha = Graphics_GetAlpha();
  Passes(f, effects, [&](bool shadow) {
    float ox = shadow ? p.dropShadowOffsetX : 0, oy = shadow ? p.dropShadowOffsetY : 0;
    for (TextLine* line = list->head; line; line = line->next)
      if (line->text[0])
        Font_DrawLineSpaced(f, x + line->xOffset + ox, y + line->yOffset + oy, line->text, colour, alpha,
                            letterSpacing, line->gapSpace);
  });
}
