// The text drawing, measuring and font builtins, and the typed font and alignment entries.
//
// Strings are read as text whatever their kind; in the drawing builtins positions, scales,
// angles and alphas are reals and colours, separation and width int32. Fonts are references or
// indices checked against the font table's length.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/utf8.h"
#include "runtime/drawing/array_routines.h"
#include "runtime/drawing/drawing_builtins.h"
#include "runtime/drawing/struct_results.h"
#include "runtime/fonts/font.h"
#include "runtime/fonts/text.h"
#include "runtime/graphics/texture_page.h"

namespace {

// Both ends are allowed: F_FontSDFSpread accepts 2 and 32 and refuses 1 and 33.
constexpr int32_t kMinSpread = 2, kMaxSpread = 32;

#define TEXT_FN(name) void name(RValue& r, CInstance*, CInstance*, int argc, RValue* a)

// ---- drawing ----

TEXT_FN(F_DrawText) {
  (void)r, (void)argc;
  const float x = TdGF(a, 0), y = TdGF(a, 1);
  // The two -1 values fill the separation and width that this form doesn't take; the Ext forms
  // pass the script's.
  Text_Draw(x, y, TdGS(a, 2), -1, -1);
}
TEXT_FN(F_DrawTextExt) {
  (void)r, (void)argc;
  const float x = TdGF(a, 0), y = TdGF(a, 1);
  const char* text = TdGS(a, 2);
  // Read as int32 and then widened, so only whole separations and widths reach the text layer.
  const int32_t sep = TdGI32(a, 3), w = TdGI32(a, 4);
  Text_Draw(x, y, text, float(sep), float(w));
}
// The four corner colours and the alpha from argument `first`.
struct Corners {
  uint32_t c[4];
  float alpha;
};
// Uses five arguments in a row. With first = 8, as in F_DrawTextExtTransformedColour, the colours
// are arguments 8 to 11 and the alpha is 12, the last of the 13 registered for it.
Corners ReadCorners(RValue* a, int first) {
  Corners k;
  for (int i = 0; i < 4; ++i) k.c[i] = uint32_t(TdGI32(a, first + i));
  k.alpha = TdGF(a, first + 4);
  return k;
}
TEXT_FN(F_DrawTextColour) {
  (void)r, (void)argc;
  const float x = TdGF(a, 0), y = TdGF(a, 1);
  const char* text = TdGS(a, 2);
  const Corners k = ReadCorners(a, 3);
  Text_DrawColour(x, y, text, -1, -1, k.c[0], k.c[1], k.c[2], k.c[3], k.alpha);
}
TEXT_FN(F_DrawTextExtColour) {
  (void)r, (void)argc;
  const float x = TdGF(a, 0), y = TdGF(a, 1);
  const char* text = TdGS(a, 2);
  const int32_t sep = TdGI32(a, 3), w = TdGI32(a, 4);
  const Corners k = ReadCorners(a, 5);
  Text_DrawColour(x, y, text, float(sep), float(w), k.c[0], k.c[1], k.c[2], k.c[3], k.alpha);
}
TEXT_FN(F_DrawTextTransformed) {
  (void)r, (void)argc;
  const float x = TdGF(a, 0), y = TdGF(a, 1);
  const char* text = TdGS(a, 2);
  const float xs = TdGF(a, 3), ys = TdGF(a, 4), angle = TdGF(a, 5);
  Text_DrawTransformed(x, y, text, -1, -1, xs, ys, angle);
}
TEXT_FN(F_DrawTextExtTransformed) {
  (void)r, (void)argc;
  const float x = TdGF(a, 0), y = TdGF(a, 1);
  const char* text = TdGS(a, 2);
  const int32_t sep = TdGI32(a, 3), w = TdGI32(a, 4);
  const float xs = TdGF(a, 5), ys = TdGF(a, 6), angle = TdGF(a, 7);
  Text_DrawTransformed(x, y, text, float(sep), float(w), xs, ys, angle);
}
TEXT_FN(F_DrawTextTransformedColour) {
  (void)r, (void)argc;
  const float x = TdGF(a, 0), y = TdGF(a, 1);
  const char* text = TdGS(a, 2);
  const float xs = TdGF(a, 3), ys = TdGF(a, 4), angle = TdGF(a, 5);
  const Corners k = ReadCorners(a, 6);
  Text_DrawTransformedColour(x, y, text, -1, -1, xs, ys, angle, k.c[0], k.c[1], k.c[2], k.c[3], k.alpha);
}
TEXT_FN(F_DrawTextExtTransformedColour) {
  (void)r, (void)argc;
  const float x = TdGF(a, 0), y = TdGF(a, 1);
  const char* text = TdGS(a, 2);
  const int32_t sep = TdGI32(a, 3), w = TdGI32(a, 4);
  const float xs = TdGF(a, 5), ys = TdGF(a, 6), angle = TdGF(a, 7);
  const Corners k = ReadCorners(a, 8);
  Text_DrawTransformedColour(x, y, text, float(sep), float(w), xs, ys, angle, k.c[0], k.c[1], k.c[2], k.c[3],
                             k.alpha);
}

// ---- measures ----

// A real clamped to the int32 range and rounded half away from zero.
int32_t ClampedWhole(double v) {
  // NaN has to go first: it fails both comparisons below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(v)) return 0;
  // The limits are tested as doubles before the cast, because converting an out-of-range double to
  // int32 is undefined. 1e12 gives INT32_MAX, 2.5 gives 3 and -2.5 gives -3.
  if (v <= -2147483648.0) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return int32_t(std::round(v));
}
TEXT_FN(F_StringWidth) {
  (void)argc;
  r.SetReal(0);
  const std::string text = TdGS(a, 0);  // measured on a private copy
  r.SetReal(Text_StringWidth(text.c_str(), -1));
}
TEXT_FN(F_StringWidthExt) {
  (void)argc;
  r.SetReal(0);
  const std::string text = TdGS(a, 0);
  (void)ClampedWhole(TdGR(a, 1));  // the separation is read but widths do not use it
  // Rounded the same way as in F_StringHeightExt, so both measure against the same width: 99.5
  // becomes 100 in each.
  const int32_t w = ClampedWhole(TdGR(a, 2));
  r.SetReal(Text_StringWidth(text.c_str(), float(w)));
}
TEXT_FN(F_StringHeight) {
  (void)argc;
  r.SetReal(0);
  const std::string text = TdGS(a, 0);
  r.SetReal(Text_StringHeight(text.c_str(), -1, -1));
}
TEXT_FN(F_StringHeightExt) {
  (void)argc;
  r.SetReal(0);
  const std::string text = TdGS(a, 0);
  // Unlike the width, the height is measured with the separation, so both numbers are passed on.
  const int32_t sep = ClampedWhole(TdGR(a, 1)), w = ClampedWhole(TdGR(a, 2));
  r.SetReal(Text_StringHeight(text.c_str(), float(sep), float(w)));
}

// ---- state ----

TEXT_FN(F_SetFont) {
  (void)r, (void)argc;
  // Any index is taken: one that names no font selects the built-in font (-1).
  Text_SetFont(Arg_GetRef(a, 0, REFTYPE_FONT, true));
}
TEXT_FN(F_GetFont) {
  (void)a, (void)argc;
  // The old value is released before the reference overwrites it; afterwards the payload would be
  // the font index and what r owned would be lost.
  RValue::FreeIfOwning(r);
  r.ConstructRefTyped(Text_GetFont(), REFTYPE_FONT);
  r.flags = 0;
}
TEXT_FN(F_SetHAlign) {
  (void)r, (void)argc;
  Text_SetHAlign(TdGI32(a, 0));
}
TEXT_FN(F_GetHAlign) {
  (void)a, (void)argc;
  r.SetReal(Text_GetHAlign());
}
TEXT_FN(F_SetVAlign) {
  (void)r, (void)argc;
  Text_SetVAlign(TdGI32(a, 0));
}
TEXT_FN(F_GetVAlign) {
  (void)a, (void)argc;
  r.SetReal(Text_GetVAlign());
}

// ---- fonts ----

int32_t FontArg(RValue* a, int i) { return Arg_GetAssetIndex(a, i, REFTYPE_FONT, Font_Count(), nullptr, false); }

// The font's page entry offset on its page (0, 0 without an entry).
void EntryOffset(const CFontBd* f, float* x, float* y) {
  *x = f->entry ? float(f->entry->sourceX) : 0;
  *y = f->entry ? float(f->entry->sourceY) : 0;
}

// Four bytes hold the longest UTF-8 sequence. The encoder moves end past what it wrote, so no
// terminator is needed: U+00E9 takes two bytes and gives a string of length 2.
std::string Utf8(uint32_t c) {
  char bytes[4];
  char* end = bytes;
  UTF8_EncodeChar(&end, c);
  return std::string(bytes, end);
}

// Colours are cut to their low 24 bits, since alpha has a member of its own: 0xFF0000FF is stored
// as 255. s may be null, as the setters then do nothing.
void FillEffectParams(TdObjectBase* s, const FontEffectParams& e) {
  StructResult_SetNumber(s, "thickness", e.thickness);
  StructResult_SetNumber(s, "coreColour", e.coreColour & 0xFFFFFF);
  StructResult_SetNumber(s, "coreAlpha", e.coreAlpha);
  StructResult_SetBool(s, "glowEnable", e.glowEnable);
  StructResult_SetNumber(s, "glowStart", e.glowStart);
  StructResult_SetNumber(s, "glowEnd", e.glowEnd);
  StructResult_SetNumber(s, "glowColour", e.glowColour & 0xFFFFFF);
  StructResult_SetNumber(s, "glowAlpha", e.glowAlpha);
  StructResult_SetBool(s, "outlineEnable", e.outlineEnable);
  StructResult_SetNumber(s, "outlineDistance", e.outlineDistance);
  StructResult_SetNumber(s, "outlineColour", e.outlineColour & 0xFFFFFF);
  StructResult_SetNumber(s, "outlineAlpha", e.outlineAlpha);
  StructResult_SetBool(s, "dropShadowEnable", e.dropShadowEnable);
  StructResult_SetNumber(s, "dropShadowSoftness", e.dropShadowSoftness);
  StructResult_SetNumber(s, "dropShadowOffsetX", e.dropShadowOffsetX);
  StructResult_SetNumber(s, "dropShadowOffsetY", e.dropShadowOffsetY);
  StructResult_SetNumber(s, "dropShadowColour", e.dropShadowColour & 0xFFFFFF);
  StructResult_SetNumber(s, "dropShadowAlpha", e.dropShadowAlpha);
}

void FillGlyph(TdObjectBase* g, const FontGlyph& glyph, bool spriteFont, float ex, float ey) {
  // A sprite font's glyph gets this one member; position, size and kerning are left out, so a
  // script has to expect them to be absent.
  if (spriteFont) {
    StructResult_SetNumber(g, "char", glyph.w);  // a sprite font's record keeps its frame in the width field
    return;
  }
  StructResult_SetNumber(g, "char", glyph.ch);
  // Glyph positions are relative to the font's image; adding the entry's corner turns them into
  // page positions. A glyph at x 10 in an entry with sourceX 64 is reported at 74.
  StructResult_SetNumber(g, "x", float(glyph.x) + ex);
  StructResult_SetNumber(g, "y", float(glyph.y) + ey);
  StructResult_SetNumber(g, "w", glyph.w);
  StructResult_SetNumber(g, "h", glyph.h);
  StructResult_SetNumber(g, "shift", glyph.shift);
  StructResult_SetNumber(g, "offset", glyph.offset);
  // Without pairs the struct gets no kerning member at all, rather than an empty array.
  if (glyph.kerningCount <= 0) return;
  // Each pair takes two values and they stay flat, one after the other: 3 pairs give an array of 6
  // reals. The vector gathers them as the doubles Array_CreateReals takes.
  std::vector<double> pairs(glyph.Kerning(), glyph.Kerning() + 2 * glyph.kerningCount);
  RValue list;
  list.ConstructUndefined();
  Array_CreateReals(list, int32_t(pairs.size()), pairs.data());
  Objects().setMember(g, "kerning", &list, 0);
  // The member now holds the array; this drops the local hold on it.
  RValue::FreeIfOwning(list);
}

TEXT_FN(F_FontGetInfo) {
  (void)argc;
  const int32_t index = FontArg(a, 0);
  CFontBd* f = Font_Get(index);
  // An unknown font leaves r as it came in, with no report from here.
  if (!f) return;
  // createStruct puts the new struct in r and returns it for filling. The root scopes keep each
  // struct alive while members are set on it, since that allocates and a collection could run in
  // between.
  TdObjectBase* info = Objects().createStruct(&r);
  GCRootScope root(info);
  StructResult_SetNumber(info, "ascenderOffset", f->ascenderOffset);
  StructResult_SetNumber(info, "ascender", f->ascender);
  StructResult_SetNumber(info, "size", f->size);
  StructResult_SetNumber(info, "spriteIndex", f->spriteIndex);
  // A font packed on a texture page reports the page; one without an entry reports its own
  // texture.
  StructResult_SetNumber(info, "texture", f->entry ? f->entry->page : f->ownTexture);
  StructResult_SetText(info, "name", f->name);
  StructResult_SetBool(info, "bold", f->bold);
  StructResult_SetBool(info, "italic", f->italic);
  StructResult_SetBool(info, "freetype", f->IsFreeType());
  StructResult_SetNumber(info, "sdfSpread", f->sdfSpread);
  StructResult_SetBool(info, "sdfEnabled", f->sdfEnabled);
  StructResult_SetBool(info, "effectsEnabled", f->effects.effectsEnabled);
  {
    TdObjectBase* params = StructResult_AddStruct(info, "effectParams");
    GCRootScope paramsRoot(params);
    FillEffectParams(params, f->effects);
  }
  TdObjectBase* glyphs = StructResult_AddStruct(info, "glyphs");
  GCRootScope glyphsRoot(glyphs);
  // A sprite index of 0 or more marks a font whose glyphs come from a sprite, and FillGlyph then
  // writes its short form.
  const bool spriteFont = f->spriteIndex >= 0;
  float ex, ey;
  EntryOffset(f, &ex, &ey);
  for (const FontGlyph* glyph : f->glyphs) {
    if (!glyph) continue;
    // The member name is the character itself in UTF-8, so the glyph of code 65 is stored as
    // glyphs.A.
    TdObjectBase* g = StructResult_AddStruct(glyphs, Utf8(glyph->ch).c_str());
    GCRootScope glyphRoot(g);
    FillGlyph(g, *glyph, spriteFont, ex, ey);
  }
}

// The font of the texture builtins, or null after the report.
CFontBd* TextureFont(RValue* a) {
  CFontBd* f = Font_Get(FontArg(a, 0));
  if (!f) Error_Report("trying to get texture from non-existing font");
  return f;
}

TEXT_FN(F_FontGetUVs) {
  (void)argc;
  CFontBd* f = TextureFont(a);
  if (!f) return;
  // The whole texture is the answer for a font without an entry, or whose page can't be acquired
  // or has no size; the size test also prevents a division by zero.
  double uvs[4] = {0, 0, 1, 1};
  const TexturePage* page = f->entry ? Texture_Acquire(f->entry->page) : nullptr;
  if (page && page->width > 0 && page->height > 0) {
    const TexturePageEntry& e = *f->entry;
    // As doubles, so the divisions below keep their fractions: an entry at sourceX 128 with
    // sourceWidth 64 on a page 256 wide gives 0.5 and 0.75.
    const double w = page->width, h = page->height;
    uvs[0] = e.sourceX / w, uvs[1] = e.sourceY / h;
    uvs[2] = (e.sourceX + e.sourceWidth) / w, uvs[3] = (e.sourceY + e.sourceHeight) / h;
  }
  Array_CreateReals(r, 4, uvs);
}
TEXT_FN(F_FontGetTexture) {
  (void)argc;
  CFontBd* f = TextureFont(a);
  if (!f) return;
  RValue::FreeIfOwning(r);
  // As in F_TilesetGetTexture, an entry handle or else a plain texture id, both marked VALUE_PTR.
  r.v64 = f->entry ? TPE_Handle(f->entry) : f->ownTexture;
  r.flags = 0;
  r.kind = VALUE_PTR;
}
TEXT_FN(F_FontCacheGlyph) {
  (void)argc;
  CFontBd* f = TextureFont(a);
  if (!f) return;
  const FontGlyph* glyph = f->FindGlyph(uint32_t(TdGI32(a, 1)));
  // A character the font has no glyph for ends the call with r unchanged.
  if (!glyph) return;
  float ex, ey;
  EntryOffset(f, &ex, &ey);
  TdObjectBase* s = Objects().createStruct(&r);
  GCRootScope root(s);
  // Page coordinates, computed just as in FillGlyph.
  StructResult_SetNumber(s, "x", float(glyph->x) + ex);
  StructResult_SetNumber(s, "y", float(glyph->y) + ey);
}
TEXT_FN(F_FontEnableEffects) {
  (void)r;
  CFontBd* f = Font_Get(TdGI32(a, 0));
  const bool enable = TdGB(a, 1);
  if (!f) {
    Error_Report("font_enable_effects() - font not found");
    return;
  }
  // The switch is set whether or not parameters come along; without a struct this call leaves the
  // current ones alone. argc is tested before a[2] is looked at, so a two-argument call reads
  // nothing past its end.
  f->effects.effectsEnabled = enable;
  if (argc > 2 && a[2].Kind() == VALUE_OBJECT) f->SetEffectParams(a[2].pObj);
}
TEXT_FN(F_FontEnableSDF) {
  (void)r, (void)argc;
  CFontBd* f = Font_Get(FontArg(a, 0));
  const bool enable = TdGB(a, 1);
  if (!f) {
    Error_Report("font_enable_sdf() - font not found");
    return;
  }
  if (!f->IsFreeType()) {
    Error_Report(
        "font_enable_sdf() - SDF rendering mode can only be dynamically enabled\\disabled for freetype fonts "
        "added using font_add()");
    return;
  }
  f->EnableSDF(enable);
}
TEXT_FN(F_FontGetSDFEnabled) {
  (void)argc;
  CFontBd* f = Font_Get(FontArg(a, 0));
  if (!f) {
    Error_Report("font_get_sdf_enabled() - font not found");
    return;
  }
  r.SetReal(f->sdfEnabled ? 1 : 0);
}
TEXT_FN(F_FontGetSDFSpread) {
  (void)argc;
  CFontBd* f = Font_Get(FontArg(a, 0));
  if (!f) {
    Error_Report("font_get_sdf_spread() - font not found");
    return;
  }
  r.SetReal(f->sdfSpread);
}
TEXT_FN(F_FontSDFSpread) {
  (void)r, (void)argc;
  CFontBd* f = Font_Get(FontArg(a, 0));
  const int32_t spread = TdGI32(a, 1);
  if (!f) {
    Error_Report("font_sdf_spread() - font not found");
    return;
  }
  if (!f->IsFreeType()) {
    Error_Report("font_sdf_spread() - SDF spread value can only be changed for freetype fonts added using font_add()");
    return;
  }
  // Out of range is only a console message, not an error report, and the font keeps the spread it
  // had.
  if (spread < kMinSpread || spread > kMaxSpread) {
    DebugConsole().Output("font_sdf_spread() - specified spread value %d out of range (must be between %d and %d)\n",
                          spread, kMinSpread, kMaxSpread);
    return;
  }
  f->SetSDFSpread(spread);
}
#undef TEXT_FN

// The colour and color spellings share one handler. The counts cover everything a handler reads:
// draw_text_ext_transformed_colour takes 8 values, then 4 colours and an alpha, 13 in all.
const BuiltinFunctionEntry kText[] = {
    {"draw_text", F_DrawText, 3},
    {"draw_text_ext", F_DrawTextExt, 5},
    {"draw_text_colour", F_DrawTextColour, 8},
    {"draw_text_color", F_DrawTextColour, 8},
    {"draw_text_ext_colour", F_DrawTextExtColour, 10},
    {"draw_text_ext_color", F_DrawTextExtColour, 10},
    {"draw_text_transformed", F_DrawTextTransformed, 6},
    {"draw_text_ext_transformed", F_DrawTextExtTransformed, 8},
    {"draw_text_transformed_colour", F_DrawTextTransformedColour, 11},
    {"draw_text_transformed_color", F_DrawTextTransformedColour, 11},
    {"draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13},
    {"draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13},
    {"string_width", F_StringWidth, 1},
    {"string_width_ext", F_StringWidthExt, 3},
    {"string_height", F_StringHeight, 1},
    {"string_height_ext", F_StringHeightExt, 3},
    {"draw_set_font", F_SetFont, 1},
    {"draw_get_font", F_GetFont, 0},
    {"draw_set_halign", F_SetHAlign, 1},
    {"draw_get_halign", F_GetHAlign, 0},
    {"draw_set_valign", F_SetVAlign, 1},
    {"draw_get_valign", F_GetVAlign, 0},
    {"font_get_info", F_FontGetInfo, 1},
    {"font_get_uvs", F_FontGetUVs, 2},
    {"font_get_texture", F_FontGetTexture, 1},
    {"font_cache_glyph", F_FontCacheGlyph, 2},
    {"font_enable_effects", F_FontEnableEffects, 2},
    {"font_enable_sdf", F_FontEnableSDF, 2},
    {"font_get_sdf_enabled", F_FontGetSDFEnabled, 1},
    {"font_get_sdf_spread", F_FontGetSDFSpread, 1},
    {"font_sdf_spread", F_FontSDFSpread, 2},
};

}  // namespace

BuiltinTable Drawing_TextBuiltins() { return BuiltinTable_Of(kText); }

// These set the same state as draw_set_font, draw_set_halign and draw_set_valign, so engine code
// that changes it also changes what scripts draw with next.
void Graphics_SetFont(int32_t font) { Text_SetFont(font); }
void Graphics_SetHAlign(int32_t align) { Text_SetHAlign(align); }
void Graphics_SetVAlign(int32_t align) { Text_SetVAlign(align); }
