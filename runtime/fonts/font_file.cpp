// Fonts from font files: FreeType faces with their glyph metrics and kerning read when the font
// is added, and the glyph cache their bitmaps are rendered into on first use.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "runtime/core/console.h"
#include "platform/fs/fs.h"
#include "runtime/core/error_report.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/files/save_area.h"
#include "runtime/fonts/font_internal.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"

namespace {

FT_Library g_library = nullptr;
int32_t g_spread = 8;           // the bsdf spread last set (or read)
int32_t g_pageSize = 1024;
bool g_addAntialias = true;
const GameReset kAntialiasedAddedFonts("added fonts' antialiasing", [] { g_addAntialias = true; });
std::vector<std::string> g_systemFolders;

constexpr uint32_t kBlankPixel = 0x00FFFFFFu;  // white, alpha 0 (bytes FF FF FF 00)

int32_t Up(FT_Pos v) { return int32_t((v + 63) >> 6); }

// Every folder that holds system fonts: the roots and their direct subfolders.
std::vector<std::string> SystemFolders() {
  std::vector<std::string> roots = g_systemFolders;
  if (roots.empty()) roots = {"/usr/share/fonts/truetype", "/usr/share/fonts/opentype"};
  std::vector<std::string> out;
  for (const std::string& r : roots) {
    out.push_back(r);
    if (DIR* d = opendir(r.c_str())) {
      std::vector<std::string> subs;
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') subs.push_back(r + "/" + e->d_name);
      closedir(d);
      std::sort(subs.begin(), subs.end());
      out.insert(out.end(), subs.begin(), subs.end());
    }
  }
  return out;
}

// A system font's path, or "" (names with a separator or ".." never leave the folders).
std::string SystemFontPath(const char* name) {
  if (!name || !*name || strchr(name, '/') || strchr(name, '\\') || strstr(name, "..")) return "";
  for (const std::string& folder : SystemFolders()) {
    for (const char* ext : {"", ".ttf"}) {
      char path[2048];
      int n = snprintf(path, sizeof path, "%s/%s%s", folder.c_str(), name, ext);
      if (n < 0 || n >= int(sizeof path)) continue;
      if (LoadSave_PathExists(path)) {
        FILE* f = plat::Fs_OpenReadFile(path);  // a regular file only, never waited on
        if (f) {
          fclose(f);
          return path;
        }
      }
    }
  }
  return "";
}

FontGlyph* NewGlyph(uint16_t ch, int32_t pairs) {
  auto* g = static_cast<FontGlyph*>(MM_ALLOC(sizeof(FontGlyph) + 4 * size_t(pairs), true));
  if (!g) return nullptr;
  g->ch = ch;
  g->x = g->y = -1;
  g->kerningCount = int16_t(pairs);
  return g;
}

// Builds the face's glyph records (a leading space, then every character of its map in the
// plane) with kerning among first..last. False, with none kept, without memory for a record, or
// when the allocation meter refuses the lists (charged first) or stops the metered code: loading
// every glyph of a large face is long work, and each glyph is a step of the meter's poll.
bool ReadFace(CFontBd* f, FT_Face face, int32_t first, int32_t last, int32_t chars) {
  if (!MeteredWork_ChargeElements<FontGlyph*>(2 * (size_t(chars) + 1))) return false;  // glyphs and their slots
  std::vector<FontGlyph*> glyphs;
  glyphs.reserve(size_t(chars) + 1);
  struct Release {  // the records made, unless the font takes them
    std::vector<FontGlyph*>& glyphs;
    ~Release() {
      for (FontGlyph* g : glyphs) MM_FREE(g);
    }
  } release{glyphs};
  FT_Load_Glyph(face, FT_Get_Char_Index(face, 0x20), FT_LOAD_DEFAULT);
  FontGlyph* space = NewGlyph(0x20, 0);
  if (!space) return false;
  space->shift = int16_t(Up(face->glyph->advance.x));
  glyphs.push_back(space);
  const FT_Pos ascender = face->size->metrics.ascender;
  std::vector<FT_ULong> inRange;
  FT_UInt gi;
  for (FT_ULong c = FT_Get_First_Char(face, &gi); gi != 0; c = FT_Get_Next_Char(face, c, &gi))
    if (c >= FT_ULong(first) && c <= FT_ULong(last)) inRange.push_back(c);
  const bool kerning = FT_HAS_KERNING(face);
  MeteredWorkPoll poll;
  for (FT_ULong c = FT_Get_First_Char(face, &gi); gi != 0; c = FT_Get_Next_Char(face, c, &gi)) {
    if (poll.Stopped()) return false;
    if (c >= 0x10000) continue;
    std::vector<int16_t> pairs;
    if (kerning && c >= FT_ULong(first) && c <= FT_ULong(last)) {
      for (FT_ULong d : inRange) {
        FT_Vector k{0, 0};
        FT_Get_Kerning(face, FT_Get_Char_Index(face, d), gi, FT_KERNING_DEFAULT, &k);
        if (k.x != 0) {
          pairs.push_back(int16_t(d));
          pairs.push_back(int16_t(Up(k.x)));
        }
      }
    }
    if (FT_Load_Glyph(face, gi, FT_LOAD_DEFAULT) != 0) continue;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    FontGlyph* g = NewGlyph(uint16_t(c), int32_t(pairs.size() / 2));
    if (!g) return false;
    g->w = int16_t(Up(m.width));
    g->h = int16_t(Up(ascender + m.height - m.horiBearingY));
    g->shift = int16_t(Up(m.horiAdvance));
    g->offset = int16_t(Up(m.horiBearingX));
    if (!pairs.empty()) memcpy(g->Kerning(), pairs.data(), pairs.size() * 2);
    if (glyphs.size() == glyphs.capacity()) {  // a face with more characters than it counted
      MM_FREE(g);
      continue;
    }
    glyphs.push_back(g);
  }
  font_internal::Sort(glyphs);
  f->glyphs = std::move(glyphs);
  glyphs.clear();
  f->GlyphsChanged();
  f->ownsGlyphs = true;
  f->glyphSlots.assign(f->glyphs.size(), nullptr);
  f->lineHeight = Up(face->size->metrics.height);
  return true;
}

// Opens the bytes as a FreeType font into `f`; false (printed) on a FreeType error.
bool OpenFace(CFontBd* f, uint8_t* bytes, int32_t size, const char* name, int32_t first, int32_t last) {
  f->fileBytes = bytes;
  FT_Face face = nullptr;
  FT_Error e = FT_New_Memory_Face(g_library, bytes, size, 0, &face);
  if (e) {
    OutputConsole().Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", unsigned(e), e, name);
    return false;
  }
  f->glyphCache = new GlyphCache;
  if (!f->glyphCache) {
    FT_Done_Face(face);
    return false;
  }
  f->glyphCache->face = face;
  f->glyphCache->font = f;
  // FreeType keeps the face's tables in its own heap: about as much as the file holds, charged
  // to the allocation meter (as the face is made, since only then is it known to be a font).
  if (!MemoryManager_ChargeMeter(uint64_t(size))) return false;
  e = FT_Set_Char_Size(face, 0, FT_F26Dot6(f->size * 64), 96, 96);
  if (e) {
    OutputConsole().Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", unsigned(e), e);
    return false;
  }
  e = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  if (e) {
    OutputConsole().Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n",
                           unsigned(e), e);
    return false;
  }
  FT_UInt gi;
  int32_t chars = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &gi); gi != 0; c = FT_Get_Next_Char(face, c, &gi)) ++chars;
  if (!ReadFace(f, face, first, last, chars)) return false;
  f->edgeBias = 0;
  if (!f->glyphCache->Init(f, face, chars)) {
    Error_Report("Couldn't initialise glyph cache due to missing texture");
    return false;
  }
  f->ownTexture = f->glyphCache->textureId;
  return true;
}

CFontBd* MakeFileFont(const char* name, float size, bool bold, bool italic, int32_t first, int32_t last,
                      uint8_t* bytes, int32_t length) {
  std::unique_ptr<CFontBd> holder(new CFontBd);  // an error raised below frees it
  CFontBd* f = holder.get();
  if (!f) {
    MM_FREE(bytes);  // the font would have owned them
    return nullptr;
  }
  f->name = font_internal::Copy(name);
  f->size = size;
  f->bold = bold;
  f->italic = italic;
  f->first = std::max(first, 0);
  f->last = std::min(last, 255);
  f->antialias = g_addAntialias ? 3 : 0;
  f->sdfSpread = g_spread;
  if (!bytes) {
    OutputConsole().Output("FreeType :: unable to find font file %s\n", name ? name : "");
    f->valid = false;
    return holder.release();
  }
  font_internal::InitFreeType();
  if (!g_library || !OpenFace(f, bytes, length, name, f->first, f->last)) f->valid = false;
  return holder.release();
}

}  // namespace

// ---- glyph cache ----

GlyphCache::~GlyphCache() {
  Clear();
  if (face) FT_Done_Face(static_cast<FT_Face>(face));
}

bool GlyphCache::Init(CFontBd* f, void* faceHandle, int32_t charCount) {
  font = f;
  face = faceHandle;
  auto* ft = static_cast<FT_Face>(faceHandle);
  int64_t w = g_pageSize > 0 ? g_pageSize : 1024;
  int64_t cellW = Up(ft->size->metrics.max_advance) + 4, cellH = Up(ft->size->metrics.height) + 4;
  if (cellW < 1) cellW = 1;
  if (cellH < 1) cellH = 1;
  while (w > 1 && w * w / (cellW * cellH) > 4 * (1 + int64_t(charCount))) w /= 2;
  pageWidth = pageHeight = int32_t(w);
  if (!MeteredWork_ChargeElements<uint32_t>(size_t(w * w))) return false;  // the blank page's pixels
  std::vector<uint32_t> blank(size_t(w * w), kBlankPixel);
  textureId = Texture_CreateFromPixels(pageWidth, pageHeight, reinterpret_cast<const uint8_t*>(blank.data()),
                                       uint32_t(blank.size() * 4), 6);
  if (textureId < 0 || !Texture_Acquire(textureId)) return false;
  sdf = f->sdfEnabled;
  spread = f->sdfSpread;
  return true;
}

void GlyphCache::Clear() {
  for (GlyphCacheSlot* s = head; s;) {
    GlyphCacheSlot* next = s->next;
    if (s->glyph) s->glyph->x = s->glyph->y = -1;
    delete s;
    s = next;
  }
  head = tail = nullptr;
  slotCount = 0;
}

void GlyphCache::Reset() {
  VertexBuilder_Flush();
  Clear();
  if (font)
    for (GlyphCacheSlot*& s : font->glyphSlots) s = nullptr;
  if (maxWidth <= 0 || maxHeight <= 0) return;
  // Whole cells only, so a cell with its padding always lies inside the page.
  int32_t cols = pageWidth / (maxWidth + 4), rows = pageHeight / (maxHeight + 4);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      // With no memory for a cell the cache keeps the cells made so far.
      void* block = MM_ALLOC(sizeof(GlyphCacheSlot), true);
      if (!block) return;
      auto* s = new (block) GlyphCacheSlot;
      s->x = 2 + c * (maxWidth + 4);
      s->y = 2 + r * (maxHeight + 4);
      s->prev = tail;
      if (tail) tail->next = s;
      else head = s;
      tail = s;
      ++slotCount;
    }
}

GlyphCacheSlot* GlyphCache::RenderGlyph(FontGlyph* glyph, int32_t frame, bool antialias) {
  auto* ft = static_cast<FT_Face>(face);
  bool rendered = false;
  if (ft && FT_Load_Glyph(ft, FT_Get_Char_Index(ft, glyph->ch), FT_LOAD_DEFAULT) == 0 &&
      FT_Render_Glyph(ft->glyph, antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
    rendered = true;
    if (sdf) {
      if (spread != g_spread) Font_SetFreeTypeSpread(spread, font && font->name ? font->name : nullptr);
      rendered = FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_SDF) == 0;
    }
  }
  const FT_Bitmap* bm = rendered ? &ft->glyph->bitmap : nullptr;
  const int32_t ascender = ft ? int32_t(ft->size->metrics.ascender) : 0;
  const int32_t top = rendered ? std::max(0, (ascender - int32_t(ft->glyph->metrics.horiBearingY) + 63) >> 6) : 0;
  const int32_t needW = rendered ? int32_t(bm->width) : 0, needH = rendered ? top + int32_t(bm->rows) : 0;
  if (needW > maxWidth || needH > maxHeight || !head) {
    int32_t newW = std::max(maxWidth, needW), newH = std::max(maxHeight, needH);
    if (newW < 1) newW = 1;
    if (newH < 1) newH = 1;
    // A cell larger than the page grows the page to the next power of two that holds it; past
    // the largest texture the glyph is refused (drawn empty).
    if (newW + 4 > pageWidth || newH + 4 > pageHeight) {
      int32_t side = std::max(pageWidth, pageHeight);
      while (side < newW + 4 || side < newH + 4) side *= 2;
      int32_t limit = GPUTexture_MaxSize() > 0 ? GPUTexture_MaxSize() : 16384;
      if (side > limit) {
        glyph->w = glyph->h = 0;
        return nullptr;
      }
      VertexBuilder_Flush();
      if (!MeteredWork_ChargeElements<uint32_t>(size_t(side) * size_t(side))) {  // the blank page's pixels
        glyph->w = glyph->h = 0;
        return nullptr;
      }
      std::vector<uint32_t> blank(size_t(side) * size_t(side), kBlankPixel);
      int32_t id = Texture_CreateFromPixels(side, side, reinterpret_cast<const uint8_t*>(blank.data()),
                                            uint32_t(blank.size() * 4), 6);
      if (id < 0) {
        glyph->w = glyph->h = 0;
        return nullptr;
      }
      if (textureId >= 0) Texture_Free(textureId);
      textureId = id;
      if (font) font->ownTexture = id;
      pageWidth = pageHeight = side;
    }
    maxWidth = newW;
    maxHeight = newH;
    Reset();
  }
  GlyphCacheSlot* s = tail;
  if (!s) return nullptr;
  if (s != head) {  // to the front of the list
    tail = s->prev;
    tail->next = nullptr;
    s->prev = nullptr;
    s->next = head;
    head->prev = s;
    head = s;
  }
  if (s->glyph) {
    if (s->lastFrame == frame) VertexBuilder_Flush();
    s->glyph->x = s->glyph->y = -1;
  }
  s->glyph = glyph;
  s->lastFrame = frame;
  glyph->x = int16_t(s->x);
  glyph->y = int16_t(s->y);
  TexturePage* page = Texture_Find(textureId);
  GPUTexture* tex = page ? page->texture : nullptr;
  if (!tex || !tex->cpuPixels) return s;
  auto* px = reinterpret_cast<uint32_t*>(tex->cpuPixels);
  const int32_t cellX = s->x - 2, cellY = s->y - 2, cellW = maxWidth + 4, cellH = maxHeight + 4;
  for (int32_t y = 0; y < cellH; ++y)
    for (int32_t x = 0; x < cellW; ++x) px[size_t(cellY + y) * size_t(pageWidth) + size_t(cellX + x)] = kBlankPixel;
  if (rendered) {
    glyph->w = int16_t(bm->width);
    glyph->shift = int16_t(Up(ft->glyph->metrics.horiAdvance));
    glyph->offset = int16_t(Up(ft->glyph->metrics.horiBearingX));
    glyph->h = int16_t(top + int32_t(bm->rows));
    for (int32_t row = 0; row < int32_t(bm->rows) && top + row < maxHeight; ++row) {
      const uint8_t* src = bm->buffer + int64_t(row) * bm->pitch;
      uint32_t* dst = px + size_t(s->y + top + row) * size_t(pageWidth) + size_t(s->x);
      for (int32_t x = 0; x < int32_t(bm->width) && x < maxWidth; ++x) {
        uint32_t a;
        switch (bm->pixel_mode) {
          case FT_PIXEL_MODE_MONO: a = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0; break;
          case FT_PIXEL_MODE_GRAY: case FT_PIXEL_MODE_LCD: case FT_PIXEL_MODE_LCD_V: a = src[x]; break;
          case FT_PIXEL_MODE_GRAY2: a = ((src[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 255 / 3; break;
          case FT_PIXEL_MODE_GRAY4: a = ((src[x >> 1] >> (4 - 4 * (x & 1))) & 15) * 255 / 15; break;
          default: a = 0; break;
        }
        dst[x] = 0x00FFFFFFu | (a << 24);
      }
    }
  }
  GPUTexture_UpdateRegion(tex, cellX, cellY, cellW, cellH);
  return s;
}

// ---- the face, FreeType and the settings ----

namespace font_internal {

void InitFreeType() {
  if (g_library) return;
  FT_Error e = FT_Init_FreeType(&g_library);
  if (e) {
    OutputConsole().Output("Error while initialising FreeType %d\n", e);
    g_library = nullptr;
    return;
  }
  FT_Int spread = 0;
  if (FT_Property_Get(g_library, "bsdf", "spread", &spread) == 0)
    g_spread = spread;
  else
    OutputConsole().Output("Couldn't get SDF spread value from FreeType %d\n", 0);
}

CFontBd* MakeDefaultFont() {
  int32_t size = 0;
  uint8_t* bytes = SystemFont_Read("DejaVuSansMono-Bold", &size);
  CFontBd* f = MakeFileFont("DejaVuSansMono-Bold", 11, true, false, 32, 127, bytes, size);
  if (!f || !f->valid) {
    delete f;
    f = new CFontBd;
    if (!f) return nullptr;
    f->lineHeight = 21;
  }
  if (f->name) MM_FREE(f->name);
  f->name = Copy("Roboto Mono");
  f->antialias = 2;
  return f;
}

}  // namespace font_internal

bool Font_SetFreeTypeSpread(int32_t spread, const char* fontName) {
  if (!g_library || spread == g_spread) return true;
  FT_Int v = spread;
  if (FT_Property_Set(g_library, "bsdf", "spread", &v) != 0 ||
      FT_Property_Set(g_library, "sdf", "spread", &v) != 0) {
    OutputConsole().Output("Could not set spread value of %d for SDF rendering of font %s\n", spread,
                           fontName ? fontName : "unknown");
    return false;
  }
  g_spread = spread;
  return true;
}

void Font_SetTexturePageSize(int32_t size) { g_pageSize = size; }
void Font_SetAddAntialias(bool on) { g_addAntialias = on; }
bool Font_GetAddAntialias() { return g_addAntialias; }

void SystemFont_SetFolders(const std::vector<const char*>& folders) {
  g_systemFolders.assign(folders.begin(), folders.end());
}
bool SystemFont_Exists(const char* name) { return !SystemFontPath(name).empty(); }
uint8_t* SystemFont_Read(const char* name, int32_t* size) {
  std::string path = SystemFontPath(name);
  return path.empty() ? nullptr : LoadSave_ReadFile(path.c_str(), size);
}

int32_t Font_AddFile(const char* name, float size, bool bold, bool italic, int32_t first, int32_t last) {
  int32_t length = 0;
  uint8_t* bytes = nullptr;
  // The game's own areas first (their resolvers keep names inside them), then the system fonts.
  if (name && *name) bytes = LoadSave_ReadSaveOrBundleFile(name, &length);
  if (!bytes) bytes = SystemFont_Read(name, &length);
  return font_internal::AddToTable(MakeFileFont(name, size, bold, italic, first, last, bytes, length));
}
