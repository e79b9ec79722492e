// The font table, the FONT chunk, glyph and kerning lookup, widths and effect parameters.
#include "runtime/fonts/font.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/core/convert.h"
#include "runtime/core/objects/object.h"
#include "runtime/data/data_image.h"
#include "runtime/data/general_info.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/fonts/font_internal.h"

namespace {

// Keeps the table of fonts by index, fills it from the data file's font chunk and answers the
// glyph, kerning and width questions of text layout. Loading checks each record against the
// chunk's image, then points the font at glyph records inside that image, so the image must
// outlive those fonts. Lookups go from a code to an index in the sorted glyph list and, for a font
// with a glyph cache, may render the glyph on the way. Fonts and names sit in two parallel vectors
// that grow together; a null font marks an empty slot, and indices stay stable until the whole
// table is cleared.
std::vector<CFontBd*> g_fonts;
std::vector<char*> g_names;
CFontBd* g_default = nullptr;

// Null is copied as an empty string. The copy comes from MM_ALLOC, so it must go back through
// MM_FREE; null means the allocation failed.
char* CopyText(const char* s) {
  size_t n = strlen(s ? s : "");
  auto* p = static_cast<char*>(MM_ALLOC(n + 1, false));
  if (p) memcpy(p, s ? s : "", n + 1);
  return p;
}

// The sort is stable, so glyphs with the same character keep their order from the list.
void SortGlyphs(std::vector<FontGlyph*>& g) {
  std::stable_sort(g.begin(), g.end(), [](const FontGlyph* a, const FontGlyph* b) { return a->ch < b->ch; });
}

// A glyph record at `offset` with its kerning pairs inside the image, or null. Records lie on
// 16-bit boundaries (their kerning pairs are read as 16-bit words).
FontGlyph* GlyphAt(const DataChunk& c, uint32_t offset) {
  if (offset == 0 || (offset & 1)) return nullptr;
  auto* g = reinterpret_cast<FontGlyph*>(c.Record(offset, sizeof(FontGlyph)));
  // The negative test must come before the cast, which would turn -1 into a huge count. Each pair
  // takes 4 bytes after the 16-byte record: 3 pairs at offset 100 need bytes 116 to 127 inside the
  // image.
  if (!g || g->kerningCount < 0 || !c.Reference(uint64_t(offset) + sizeof(FontGlyph), 4u * uint32_t(g->kerningCount)))
    return nullptr;
  return g;
}

// Copies the bits rather than converting the value: 0x3F800000 gives 1.0, not 1065353216.
float F32(uint32_t w) {
  float f;
  memcpy(&f, &w, 4);
  return f;
}

// Reads one record; false when a field, name or glyph lies outside the image.
bool LoadRecord(CFontBd* f, const DataChunk& c, uint32_t at, bool v17) {
  // The newer layout has 15 words and the older 11, with the glyph count in the last word and the
  // list of glyph offsets right behind it, at byte 60 or 44.
  uint32_t w[15] = {};
  const int words = v17 ? 15 : 11;
  const uint8_t* record = c.Record(at, 4u * uint32_t(words));
  if (!record) return false;
  memcpy(w, record, 4u * uint32_t(words));
  bool ok = false;
  const char* faceName = c.String(w[1], &ok);
  if (!ok) return false;
  // Zero means that the font has no texture page entry, which is allowed; the sheet size then
  // keeps its default of 0.
  if (w[7] != 0) {
    f->entry = reinterpret_cast<TexturePageEntry*>(c.Reference(w[7], sizeof(TexturePageEntry)));
    if (!f->entry) return false;
  }
  // The size is a float in the newer layout, its sign dropped, and a whole number in the older
  // one. Reading one as the other would give nonsense.
  f->size = v17 ? std::fabs(F32(w[2])) : float(int32_t(w[2]));
  f->bold = w[3] != 0;
  f->italic = w[4] != 0;
  f->first = int32_t(w[5] & 0xFFFF);
  // One word packs three fields: 0x02010020 gives first 0x20, charset 1 and a top byte of 2. That
  // byte holds the antialias level plus one, so 2 becomes 1, and 0 (no level stored) becomes 0.
  uint32_t charset = (w[5] >> 16) & 0xFF, aa = w[5] >> 24;
  f->charset = int32_t(charset);
  f->antialias = aa ? int32_t(aa) - 1 : 0;
  f->last = int32_t(w[6]);
  f->scaleX = F32(w[8]);
  f->scaleY = F32(w[9]);
  uint32_t count, list;
  if (v17) {
    f->ascenderOffset = int32_t(w[10]);
    f->ascender = int32_t(w[11]);
    f->sdfSpread = int32_t(w[12]);
    f->sdfEnabled = f->sdfSpread > 0;
    f->lineHeight = int32_t(w[13]);
    count = w[14];
    list = at + 60;
  } else {
    count = w[10];
    list = at + 44;
  }
  // The cap of 0x10000 is one glyph for each 16-bit character, and it also bounds the reserve
  // below, whatever count the record claims.
  const uint8_t* offsets = count <= 0x10000 ? c.Record(list, 4 * uint64_t(count)) : nullptr;
  if (!offsets) return false;
  f->name = CopyText(faceName);
  f->glyphs.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t off = 0;
    memcpy(&off, offsets + 4 * i, 4);
    FontGlyph* g = GlyphAt(c, off);
    if (!g) return false;
    f->glyphs.push_back(g);
  }
  // Records out of order are sorted (the lookup is a binary search).
  SortGlyphs(f->glyphs);
  f->GlyphsChanged();
  if (f->entry) {
    f->sheetWidth = f->entry->sourceWidth;
    f->sheetHeight = f->entry->sourceHeight;
  }
  // A record without a line height takes that of its tallest glyph.
  if (f->lineHeight == 0)
    for (const FontGlyph* g : f->glyphs) f->lineHeight = std::max<int32_t>(f->lineHeight, g->h);
  return true;
}

}  // namespace

// ---- CFontBd ----

CFontBd::CFontBd() = default;

CFontBd::~CFontBd() {
  delete glyphCache;
  glyphCache = nullptr;  // closes the face before its bytes go
  // Only fonts that own their glyph records free them; the records of a font from the data file
  // are part of the image.
  if (ownsGlyphs)
    for (FontGlyph* g : glyphs) MM_FREE(g);
  if (fileBytes) MM_FREE(fileBytes);
  if (name) MM_FREE(name);
  ReleaseTexture();
}

// Can be called repeatedly: the id becomes -1 after the first release. The cache's id is cleared
// too, so that it does not go on naming a freed texture.
void CFontBd::ReleaseTexture() {
  if (ownTexture >= 0) Texture_Free(ownTexture);
  ownTexture = -1;
  if (glyphCache) glyphCache->textureId = -1;
}

int32_t CFontBd::GlyphIndex(uint32_t code) {
  auto search = [&](uint32_t c) -> int32_t {
    int32_t lo = 0, hi = int32_t(glyphs.size()) - 1;
    while (lo <= hi) {
      int32_t mid = lo + (hi - lo) / 2;
      uint32_t ch = glyphs[size_t(mid)]->ch;
      if (ch == c) return mid;
      if (ch < c) lo = mid + 1;
      else hi = mid - 1;
    }
    return -1;
  };
  if (code >= kDirectCodes) return search(code);
  // Misses are stored as -1 as well, so a missing low code costs one search per rebuild of the
  // table. GlyphsChanged() clears the flag; without it, stale indices would survive a change of
  // the glyph list.
  if (!directMade) {
    for (uint32_t c = 0; c < kDirectCodes; ++c) directIndex[c] = search(c);
    directMade = true;
  }
  return directIndex[code];
}

FontGlyph* CFontBd::FindGlyph(uint32_t code) {
  int32_t i = GlyphIndex(code);
  // The test on the code avoids looking up the fallback twice when the fallback itself is what was
  // asked for.
  if (i < 0 && code != 0x25AF) i = GlyphIndex(0x25AF);
  if (i < 0) return nullptr;
  FontGlyph* g = glyphs[size_t(i)];
  if (glyphCache) {
    // Position -1, -1 marks a glyph that is not in the cache. Glyphs without an area, such as a
    // space, are never rendered and still give their advance.
    if (g->w > 0 && g->h > 0 && g->x == -1 && g->y == -1)
      glyphSlots[size_t(i)] = glyphCache->RenderGlyph(g, g_FrameCounter, antialias != 0);
    // A cell can be taken over by another glyph, so the stamp is set only while the slot still
    // belongs to this one. The slots are indexed like the glyphs, so the two lists must stay in
    // step.
    if (GlyphCacheSlot* s = glyphSlots[size_t(i)]; s && s->glyph == g) s->lastFrame = g_FrameCounter;
  }
  return g;
}

const CFontBd::GlyphExtent& CFontBd::Extent() {
  if (extentMade) return extent;
  extentMade = true;
  extent = GlyphExtent{};
  if (glyphs.empty()) return extent;
  int32_t minShift = INT32_MAX, minKerning = 0;
  extent.minLeft = INT32_MAX;
  for (const FontGlyph* g : glyphs) {
    if (!g) continue;
    // Both edges are compared because a negative width puts the far edge on the left: offset 0
    // with width -5 gives min(0, -3) = -3.
    extent.minLeft = std::min({extent.minLeft, int32_t(g->offset), int32_t(g->offset) + g->w + 2});
    extent.minTop = std::min(extent.minTop, g->h + 2);
    extent.maxBottom = std::max(extent.maxBottom, g->h + 2);
    minShift = std::min<int32_t>(minShift, g->shift);
    const int16_t* k = g->Kerning();
    for (int32_t i = 0; i < g->kerningCount; ++i) minKerning = std::min<int32_t>(minKerning, k[2 * i + 1]);
  }
  // Still at its starting value, so there was no glyph to measure, and the extent stays unknown.
  if (extent.minLeft == INT32_MAX) return extent;
  extent.known = true;
  extent.heightsKnown = !glyphCache;
  // The smallest advance is paired with the strongest negative kerning of the whole font, whether
  // or not they ever meet. Advance 3 with kerning -2 leaves 1 and passes; with -3 it leaves 0 and
  // fails.
  extent.penOnlyAdvances = minShift >= 0 && (minKerning == 0 || minShift + minKerning >= 1);
  extent.kerningPullsBack = minKerning < 0;
  return extent;
}

// Returns the matching pair, so the adjustment is element 1 of the result, or null when there is
// none. The binary search compares keys as signed 16-bit values and relies on the pairs ascending
// in that order.
const int16_t* CFontBd::FindKerning(uint16_t previous, const FontGlyph* g) const {
  if (!g) return nullptr;
  const int16_t* k = g->Kerning();
  int32_t lo = 0, hi = g->kerningCount - 1;
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    int16_t key = k[2 * mid];
    if (key == int16_t(previous)) return &k[2 * mid];
    if (key < int16_t(previous)) lo = mid + 1;
    else hi = mid - 1;
  }
  return nullptr;
}

int32_t CFontBd::GetAdvance(uint32_t code) {
  FontGlyph* g = FindGlyph(code);
  return g ? g->shift : 0;
}

// The sum stays a float throughout, unlike StringWidth, which goes back to an integer at every
// step. Null text measures 0, and a missing glyph adds no advance.
float CFontBd::StringWidthN(const uint32_t* text, int32_t n, float spacing) {
  float w = 0;
  for (int32_t i = 0; text && i < n && text[i]; ++i) {
    FontGlyph* g = FindGlyph(text[i]);
    w += g ? float(g->shift) * scaleX : 0.0f;
    if (text[i + 1]) w += spacing;
  }
  return w;
}

void CFontBd::EnableSDF(bool on) {
  if (!glyphCache || sdfEnabled == on) return;
  sdfEnabled = on;
  glyphCache->sdf = on;
  // Cells already rendered hold the other kind of image, so they must be made again.
  glyphCache->Reset();
}

void CFontBd::SetSDFSpread(int32_t spread) {
  if (!glyphCache) return;
  sdfSpread = spread;
  if (glyphCache->spread != spread) {
    glyphCache->spread = spread;
    // With distance fields off, the new spread is only remembered; EnableSDF resets the cache when
    // it turns them on.
    if (glyphCache->sdf) glyphCache->Reset();
  }
}

namespace {
// A missing, undefined or unset member leaves the output untouched, so callers keep the value they
// had.
bool ReadNumber(TdObjectBase* o, const char* key, double* out) {
  RValue* v = o->FindMemberByName(key);
  if (!v || v->Kind() == VALUE_UNDEFINED || v->Kind() == VALUE_UNSET) return false;
  *out = v->AsReal();
  return true;
}
void ReadFloat(TdObjectBase* o, const char* key, float* out, float lo, float hi) {
  double v;
  if (ReadNumber(o, key, &v)) *out = std::clamp(float(v), lo, hi);
}
void ReadBool(TdObjectBase* o, const char* key, bool* out) {
  double v;
  if (ReadNumber(o, key, &v)) *out = v > 0.5;
}
void ReadColour(TdObjectBase* o, const char* key, const char* alias, uint32_t* out) {
  double v;
  // The alias is read only when the first spelling gives no value. Going through int64_t makes
  // negative numbers wrap instead of being undefined in the conversion: -1 becomes 0xFFFFFFFF.
  if (ReadNumber(o, key, &v) || ReadNumber(o, alias, &v)) *out = uint32_t(int64_t(v));
}
}  // namespace

// Changes only the parameters whose keys are present, so repeated calls add up. The effectsEnabled
// switch is not among the keys read here.
void CFontBd::SetEffectParams(TdObjectBase* o) {
  if (!o) return;
  const float inf = INFINITY;
  FontEffectParams& e = effects;
  ReadFloat(o, "thickness", &e.thickness, -32, 32);
  ReadColour(o, "coreColour", "coreColor", &e.coreColour);
  ReadFloat(o, "coreAlpha", &e.coreAlpha, 0, 1);
  ReadBool(o, "glowEnable", &e.glowEnable);
  ReadFloat(o, "glowStart", &e.glowStart, 0, 64);
  ReadFloat(o, "glowEnd", &e.glowEnd, 0, 64);
  ReadColour(o, "glowColour", "glowColor", &e.glowColour);
  ReadFloat(o, "glowAlpha", &e.glowAlpha, 0, 1);
  ReadBool(o, "outlineEnable", &e.outlineEnable);
  ReadFloat(o, "outlineDistance", &e.outlineDistance, 0, 64);
  ReadColour(o, "outlineColour", "outlineColor", &e.outlineColour);
  ReadFloat(o, "outlineAlpha", &e.outlineAlpha, 0, 1);
  ReadBool(o, "dropShadowEnable", &e.dropShadowEnable);
  ReadFloat(o, "dropShadowSoftness", &e.dropShadowSoftness, 0, 64);
  // Infinite bounds leave the shadow offsets unclamped, in either direction.
  ReadFloat(o, "dropShadowOffsetX", &e.dropShadowOffsetX, -inf, inf);
  ReadFloat(o, "dropShadowOffsetY", &e.dropShadowOffsetY, -inf, inf);
  ReadColour(o, "dropShadowColour", "dropShadowColor", &e.dropShadowColour);
  ReadFloat(o, "dropShadowAlpha", &e.dropShadowAlpha, 0, 1);
}

// ---- the table ----

namespace font_internal {

// Takes ownership of the font in every case: a null or invalid font, or a failed name copy, ends
// in deletion and -1 with the table unchanged. The new index is the old table size, so with 5
// slots the font becomes "__newfont5" at index 5.
int32_t AddToTable(CFontBd* f) {
  const int32_t index = int32_t(g_fonts.size());
  char name[256];
  snprintf(name, sizeof name, "__newfont%d", index);
  char* copy = f && f->valid ? CopyText(name) : nullptr;
  if (!copy) {
    delete f;
    return -1;
  }
  g_fonts.push_back(f);
  g_names.push_back(copy);
  // A failed bounded run (a debugger's watch) takes back what it made, unless the game names it.
  Metered_NoteCreated([](int64_t made) { Font_Delete(int32_t(made)); }, index, MeteredName::Ref(REFTYPE_FONT, index),
                      [](int64_t made, MeteredCensus& census) {
                        if (const CFontBd* kept = Font_Get(int32_t(made))) census.Ref(REFTYPE_SPRITE, kept->spriteIndex);
                        return true;
                      });
  return index;
}

// Owns the new font in every case, too. On failure the old font stays in place; on success index
// and name stay, but pointers to the old font are dead.
bool ReplaceInTable(int32_t index, CFontBd* f) {
  if (!Font_Exists(index) || !f || !f->valid) {
    delete f;
    return false;
  }
  delete g_fonts[size_t(index)];
  g_fonts[size_t(index)] = f;
  return true;
}

char* Copy(const char* s) { return CopyText(s); }
void Sort(std::vector<FontGlyph*>& g) { SortGlyphs(g); }

}  // namespace font_internal

namespace {
// Invalidates every font pointer taken from the table, and numbering starts again at 0.
void ClearTable() {
  for (CFontBd* f : g_fonts) delete f;
  for (char* n : g_names)
    if (n) MM_FREE(n);
  g_fonts.clear();
  g_names.clear();
}
}  // namespace

void Font_Init() {
  font_internal::InitFreeType();
  ClearTable();
}

void Font_Shutdown() {
  for (CFontBd* f : g_fonts)
    if (f) f->ReleaseTexture();
  ClearTable();
  // The default font is not in the table, so clearing the table does not reach it.
  delete g_default;
  g_default = nullptr;
}

bool Font_LoadChunk(const DataChunk& chunk) {
  ClearTable();
  uint32_t count = 0;
  // A chunk of length 0 is a valid empty table; one too short for the count is an error.
  if (!chunk.ReadU32(0, &count)) return chunk.length == 0;
  // Dividing the length avoids the overflow that multiplying a huge count by 4 could cause. A
  // chunk of 12 bytes has room for (12 - 4) / 4 = 2 offsets.
  if (count > (chunk.length - 4) / 4) return false;
  const bool v17 = GeneralInfo_Get().formatVersion >= 17;
  g_fonts.assign(count, nullptr);
  g_names.assign(count, nullptr);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = 0;
    chunk.ReadU32(4 + 4 * i, &at);
    // A zero offset leaves an empty slot, so the fonts after it keep their indices.
    if (at == 0) continue;
    uint32_t nameRef = 0;
    bool ok = false;
    const char* asset = chunk.Word(at, &nameRef) ? chunk.String(nameRef, &ok) : nullptr;
    auto* f = new CFontBd;
    if (!ok || !asset || !LoadRecord(f, chunk, at, v17)) {
      delete f;
      // Fonts read before the bad record stay in the table, with null in the remaining slots.
      return false;
    }
    g_fonts[i] = f;
    g_names[i] = CopyText(asset);
  }
  return true;
}

bool Font_Delete(int32_t index) {
  if (!Font_Exists(index)) return false;
  delete g_fonts[size_t(index)];
  // The slot is emptied rather than erased, which would shift the index of every later font.
  g_fonts[size_t(index)] = nullptr;
  if (g_names[size_t(index)]) MM_FREE(g_names[size_t(index)]);
  g_names[size_t(index)] = nullptr;
  return true;
}

bool Font_Exists(int32_t i) { return i >= 0 && i < int32_t(g_fonts.size()) && g_fonts[size_t(i)]; }
CFontBd* Font_Get(int32_t i) { return Font_Exists(i) ? g_fonts[size_t(i)] : nullptr; }
const char* Font_GetName(int32_t i) {
  return Font_Exists(i) && g_names[size_t(i)] ? g_names[size_t(i)] : "<undefined>";
}
int32_t Font_Count() { return int32_t(g_fonts.size()); }

// Compares with case and returns the lowest index that matches, or -1.
int32_t Font_FindByName(const char* name) {
  if (!name) return -1;
  for (size_t i = 0; i < g_fonts.size(); ++i)
    if (g_fonts[i] && g_names[i] && strcmp(g_names[i], name) == 0) return int32_t(i);
  return -1;
}

void Font_ReportHeld(MeteredCensus& census) {
  // Fonts made by the run are skipped here because the callback registered in AddToTable reports
  // their sprites.
  for (size_t i = 0; i < g_fonts.size(); ++i)
    if (g_fonts[i] && !census.MadeByRun(REFTYPE_FONT, int32_t(i))) census.Ref(REFTYPE_SPRITE, g_fonts[i]->spriteIndex);
}

void Font_CollectIds(std::vector<int32_t>& out) {
  for (size_t i = 0; i < g_fonts.size(); ++i)
    if (g_fonts[i]) out.push_back(int32_t(i));
}

int32_t Font_CountLoaded() {
  return int32_t(std::count_if(g_fonts.begin(), g_fonts.end(), [](CFontBd* f) { return f != nullptr; }));
}

void Font_ReportTables(MeteredTables& tables) { tables.Table("fonts", size_t(Font_CountLoaded())); }

// Made once and kept until shutdown; if making it gives null, the next call tries again.
CFontBd* Font_GetDefault() {
  if (!g_default) {
    MemoryMeterGrant grant;  // the run's one default font, made when first drawn with
    g_default = font_internal::MakeDefaultFont();
  }
  return g_default;
}
