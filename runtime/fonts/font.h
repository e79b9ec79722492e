// Fonts: the font table and CFontBd, which answers what text layout and drawing ask of a font
// (the glyph of a character, the pen advance, kerning, line height, widths).
//
// A font comes from a FONT record of the data file (its glyph records are used in place and its
// sheet lies on a texture page), from a sprite whose frames are the characters, from a font file
// rasterised with FreeType into a glyph cache texture, or is the built-in default font.
//
// Glyph records (FontGlyph) have one layout in the data file and in memory: eight little-endian
// 16-bit fields, then `kerningCount` pairs {previous character, adjustment}, sorted by the
// previous character. Code points are the Basic Multilingual Plane only; anything else falls back
// to U+25AF, the white vertical rectangle, when the font has it.
//
// Table slots are never reused: a deleted font leaves a null slot and the count never shrinks.
// Main thread only; the FreeType library and its SDF spread property are process-wide.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/core/convert.h"
#include "runtime/core/memory/memory.h"

struct DataChunk;
struct TexturePageEntry;
struct GPUTexture;
class TdObjectBase;

#pragma pack(push, 1)
struct FontGlyph {
  uint16_t ch;
  int16_t x, y;   // place on the sheet; -1 for a FreeType glyph not in the cache
  int16_t w, h;   // size in pixels (h from the top of the line); a sprite font's w is its frame
  int16_t shift;  // pen advance
  int16_t offset; // horizontal offset of the image from the pen
  int16_t kerningCount;
  // The pairs follow the record: {previous character, adjustment} x kerningCount.
  const int16_t* Kerning() const { return reinterpret_cast<const int16_t*>(this + 1); }
  int16_t* Kerning() { return reinterpret_cast<int16_t*>(this + 1); }
};
#pragma pack(pop)
static_assert(sizeof(FontGlyph) == 16);

// Effect parameters of distance-field fonts; colours are engine colours (R in the low byte).
struct FontEffectParams {
  bool effectsEnabled = false;
  float thickness = 0;
  uint32_t coreColour = 0xFFFFFFFF;
  float coreAlpha = 1;
  bool glowEnable = false;
  float glowStart = 0, glowEnd = 32;
  uint32_t glowColour = 0xFFFFFFFF;
  float glowAlpha = 1;
  bool outlineEnable = false;
  float outlineDistance = 1;
  uint32_t outlineColour = 0xFFFFFFFF;
  float outlineAlpha = 1;
  bool dropShadowEnable = false;
  float dropShadowSoftness = 0, dropShadowOffsetX = 0, dropShadowOffsetY = 0;
  uint32_t dropShadowColour = 0xFF000000;
  float dropShadowAlpha = 1;
};

struct GlyphCacheSlot {
  SW_ENGINE_ALLOC
  GlyphCacheSlot* next = nullptr;
  GlyphCacheSlot* prev = nullptr;
  FontGlyph* glyph = nullptr;
  int32_t x = 0, y = 0;  // the cell's top-left, inside its padding
  int32_t lastFrame = -1;
};

class CFontBd;

// The code points of a NUL-terminated code-point string, one per Next() and then 0 for good: the
// shape of every code source a font measures or a line drawer walks.
struct CodePoints {
  const uint32_t* p = nullptr;
  uint32_t Next() { return p && *p ? *p++ : 0; }
};

// The glyph store of a FreeType font: equal cells on one RGBA texture, least recently used
// replaced first. The cell size follows the largest glyph rendered so far; growing it rebuilds
// the cells (and drops every cached glyph).
class GlyphCache {
 public:
  ~GlyphCache();
  // Makes the cache texture for the face; false when the texture cannot be made.
  bool Init(CFontBd* font, void* face, int32_t charCount);
  void Reset();
  // Renders the glyph into a cell; its x and y become the cell's.
  GlyphCacheSlot* RenderGlyph(FontGlyph* glyph, int32_t frame, bool antialias);
  void Clear();

  GlyphCacheSlot* head = nullptr;
  GlyphCacheSlot* tail = nullptr;
  int32_t textureId = -1;
  void* face = nullptr;  // FT_Face
  int32_t slotCount = 0;
  int32_t maxWidth = -1, maxHeight = -1;
  int32_t pageWidth = 0, pageHeight = 0;
  int32_t padX = 2, padY = 2;
  bool sdf = false;
  int32_t spread = 0;
  CFontBd* font = nullptr;
};

class CFontBd {
 public:
  SW_ENGINE_ALLOC
  CFontBd();
  virtual ~CFontBd();
  CFontBd(const CFontBd&) = delete;
  CFontBd& operator=(const CFontBd&) = delete;

  // The glyph drawing `code` (U+25AF when missing, else null); renders FreeType glyphs into the
  // cache on first use and stamps their cell with the frame counter.
  FontGlyph* FindGlyph(uint32_t code);
  const int16_t* FindKerning(uint16_t previous, const FontGlyph* glyph) const;
  int32_t GetAdvance(uint32_t code);
  int32_t GetLineHeight() const { return int32_t(float(lineHeight) * scaleY); }
  // Width of a NUL-terminated code-point string: each advance x scale, truncated per step, with
  // `spacing` between code points; kerning is not counted.
  int32_t StringWidth(const uint32_t* text, float spacing) { return StringWidthOf(CodePoints{text}, spacing); }
  // The same over any code source (see CodePoints): the spacing goes where another code point
  // follows.
  template <class Codes>
  int32_t StringWidthOf(Codes codes, float spacing) {
    int32_t w = 0;
    for (uint32_t c = codes.Next(); c;) {
      FontGlyph* g = FindGlyph(c);
      w = Real_ClampInt32(float(w) + (g ? float(g->shift) * scaleX : 0.0f));
      c = codes.Next();
      if (c) w = Real_ClampInt32(float(w) + spacing);
    }
    return w;
  }
  float StringWidthN(const uint32_t* text, int32_t n, float spacing);
  void EnableSDF(bool on);
  void SetSDFSpread(int32_t spread);
  // Reads the keys present in the struct, with their clamps.
  void SetEffectParams(TdObjectBase* params);
  bool IsFreeType() const { return glyphCache != nullptr; }
  void ReleaseTexture();
  // The index in `glyphs` of the glyph of `code`, or -1: codes below kDirectCodes through a table
  // made from the sorted glyphs on first use, the rest by a binary search. Whatever fills or
  // reorders `glyphs` calls GlyphsChanged().
  int32_t GlyphIndex(uint32_t code);
  void GlyphsChanged() { directMade = extentMade = false; }

  // What every glyph record keeps within, in font units, so that drawing can tell which glyphs
  // of a long line cannot show without placing each. Worked out on first use after the glyphs
  // change. A FreeType glyph rendered into the cache takes the size of its bitmap, so a FreeType
  // font's heights are not known ahead; its advances, offsets and kerning are those its records
  // were made with (the same glyph load), and its widths are never negative.
  struct GlyphExtent {
    bool known = false;
    int32_t minLeft = 0;                // the least of offset and offset + w + 2: a quad's left from the pen
    bool heightsKnown = false;
    int32_t minTop = 0, maxBottom = 0;  // the least and most of 0 and h + 2: a quad's top and bottom
    // No step from one glyph to the next moves the pen left by the records alone: no negative
    // advance, and a negative kerning only where every advance outweighs it by at least one unit
    // (kerningPullsBack: there is such a kerning, so the step is a sum of signed parts).
    bool penOnlyAdvances = false;
    bool kerningPullsBack = false;
  };
  const GlyphExtent& Extent();

  char* name = nullptr;  // owned
  TexturePageEntry* entry = nullptr;
  std::vector<FontGlyph*> glyphs;  // sorted by ch
  bool ownsGlyphs = false;         // FreeType and sprite fonts own their records
  uint8_t* fileBytes = nullptr;    // owned, while the face lives
  GlyphCache* glyphCache = nullptr;
  std::vector<GlyphCacheSlot*> glyphSlots;
  static constexpr uint32_t kDirectCodes = 128;
  int32_t directIndex[kDirectCodes];
  bool directMade = false;
  bool extentMade = false;
  GlyphExtent extent;
  float size = 0;
  int32_t ascenderOffset = 0, ascender = 0, sdfSpread = 0;
  FontEffectParams effects;
  int32_t charset = 0, antialias = 0, first = 0, last = 0;
  int32_t spriteIndex = -1;
  int32_t sheetWidth = 0, sheetHeight = 0;
  int32_t lineHeight = 0;
  int32_t ownTexture = -1;
  float scaleX = 1, scaleY = 1;
  float edgeBias = 0.5f;
  bool bold = false, italic = false;
  bool valid = true;
  bool sdfEnabled = false;
};

// ---- the table ----
void Font_Init();
void Font_Shutdown();
bool Font_LoadChunk(const DataChunk& chunk);
int32_t Font_AddFile(const char* name, float size, bool bold, bool italic, int32_t first, int32_t last);
int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation);
int32_t Font_AddSpriteExt(int32_t sprite, const char* map, bool proportional, int32_t separation);
bool Font_ReplaceSprite(int32_t font, int32_t sprite, int32_t first, bool proportional, int32_t separation);
bool Font_ReplaceSpriteExt(int32_t font, int32_t sprite, const char* map, bool proportional,
                           int32_t separation);
bool Font_Delete(int32_t index);
CFontBd* Font_Get(int32_t index);
bool Font_Exists(int32_t index);
const char* Font_GetName(int32_t index);
int32_t Font_Count();
int32_t Font_FindByName(const char* name);
void Font_CollectIds(std::vector<int32_t>& out);
// Tells the census of a failed debugger run the sprite of every sprite font the run did not make
// (font_replace_sprite may have given an older font one the run made).
class MeteredCensus;
void Font_ReportHeld(MeteredCensus& census);
int32_t Font_CountLoaded();
// How many fonts the table holds (runtime/core/metering/metered_creations.h).
class MeteredTables;
void Font_ReportTables(MeteredTables& tables);
// The built-in font, made on first use (not in the table).
CFontBd* Font_GetDefault();

// Settings: the glyph cache's starting page size (font_texture_page_size, 1024) and whether
// font_add antialiases (on by default).
void Font_SetTexturePageSize(int32_t size);
void Font_SetAddAntialias(bool on);
bool Font_GetAddAntialias();

// Font files outside the game's areas come from the system fonts folders, searched one folder
// level deep; a name with a path separator or ".." is refused.
bool SystemFont_Exists(const char* name);
uint8_t* SystemFont_Read(const char* name, int32_t* size);
// The system fonts folders (tests point them elsewhere); the default list when empty.
void SystemFont_SetFolders(const std::vector<const char*>& folders);

// FreeType's process-wide SDF spread: set when it differs from the last value set.
bool Font_SetFreeTypeSpread(int32_t spread, const char* fontName);
