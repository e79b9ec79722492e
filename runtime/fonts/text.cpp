// The text state, line splitting, measures, the block layout of text tracks and the passes of
// distance-field fonts.
#include "runtime/fonts/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "runtime/code/code_call.h"
#include "runtime/core/console.h"
#include "runtime/core/convert.h"
#include "runtime/core/utf8.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/shader.h"

namespace {

int32_t g_font = -1;
int32_t g_halign = 0, g_valign = 0;

struct SDFState {
  int32_t active = -1;
  int32_t savedMag = 0, savedMin = 0;
  int32_t stage = 0;
  CShader* shaders[3] = {nullptr, nullptr, nullptr};
  int32_t glowOn = -1, glowMinMax = -1, glowCol = -1, outlineOn = -1, outlineThresh = -1,
          outlineCol = -1, coreThresh = -1, coreCol = -1, blurMinMax = -1, blurCol = -1;
} g_sdf;

std::string CallStackText() {
  std::string out;
  for (StackTraceFrame* f = StackTrace_Top(); f; f = f->previous) {
    out += f->functionName ? f->functionName : "";
    if (f->currentLine >= 0) out += " (line " + std::to_string(f->currentLine) + ")";
    out += "\n";
  }
  return out;
}

// Decodes the UTF-8 text into the list's buffer; the number of code points, or -1 (with a
// console line, and no buffer) when the buffer cannot be had: the text is then not laid out.
int32_t Decode(const char* text, TextLineList* list) {
  const int64_t n = text ? UTF8_Length(text) : 0;
  // Positions in the buffer are 32-bit.
  if (n < INT32_MAX) list->buffer = static_cast<uint32_t*>(MM_ALLOC(uint64_t(n + 1) * 4, false));
  if (!list->buffer) {
    OutputConsole().Output("a text of %lld characters cannot be laid out: no memory for it\n",
                           static_cast<long long>(n));
    return -1;
  }
  const char* p = text;
  for (int64_t i = 0; i < n; ++i) list->buffer[i] = UTF8_DecodeChar(&p);
  list->buffer[n] = 0;
  g_TextDrawStats.codesRead += n;
  return int32_t(n);
}

// The text as the "unable to fit" line quotes it: whole up to 256 bytes, else its start (at a
// character's edge) and how much was left out, so that a long text does not flood the console.
std::string Quoted(const char* text) {
  constexpr int64_t kWhole = 256;
  const size_t length = strlen(text);
  if (length <= size_t(kWhole)) return text;
  const char* end = UTF8_Skip(text, 64);
  return std::string(text, size_t(end - text)) + "... (" + std::to_string(length - size_t(end - text)) +
         " more bytes)";
}

bool IsBreak(uint32_t c) { return c == 10 || c == 13; }

}  // namespace

TextDrawStats g_TextDrawStats;

// ---- unwrapped text read as it is drawn ----

bool TextCodes::AtEnd(const TextCursor& at) const {
  return limit >= 0 ? at.k >= limit : *at.p == 0;
}

uint32_t TextCodes::Step(TextCursor* at) {
  if (limit >= 0 && at->k >= limit) return kEnd;
  const unsigned char b = static_cast<unsigned char>(*at->p);
  if (b < 0x80) {
    if (b == 0) {
      if (limit < 0) return kEnd;
      ++at->k;  // the zeros a laid-out list holds past a decode that met the terminator early
      ++g_TextDrawStats.codesRead;
      return 0;
    }
    ++at->p, ++at->k;
    ++g_TextDrawStats.codesRead;
    return b;
  }
  const char* next = at->p;
  const uint32_t c = UTF8_DecodeChar(&next);
  if (limit < 0) {
    // A sequence whose lead is a continuation byte, or which takes a byte that is not one, makes
    // the code points and the sequence starts differ: from here the count cuts the text.
    bool malformed = UTF8_IsContinuation(b);
    for (const char* q = at->p + 1; q < next; ++q) malformed |= !UTF8_IsContinuation(static_cast<unsigned char>(*q));
    if (malformed) {
      limit = UTF8_Length(text);
      if (at->k >= limit) return kEnd;
    }
  }
  at->p = next, ++at->k;
  ++g_TextDrawStats.codesRead;
  return c;
}

namespace {
// Moves the cursor past the next line break, or to the end; the break (0 at the end), and
// whether a code point came before it. While no count cuts the text every byte below 0x80 is a
// code point of its own, so runs of them go without decoding, a word at a time.
uint32_t PastBreak(TextCodes* codes, TextCursor* at, bool* any) {
  for (;;) {
    if (codes->limit < 0) {
      const char* p = UTF8_SkipAsciiExcept(at->p, 10, 13);
      if (p != at->p) *any = true;
      const uint32_t brk = *p == 10 || *p == 13 ? uint32_t(*p) : 0;
      if (brk) ++p;
      g_TextDrawStats.bytesScanned += p - at->p;
      at->k += p - at->p;
      at->p = p;
      if (brk) return brk;
    }
    TextCursor next = *at;
    const uint32_t c = codes->Step(&next);
    if (c == TextCodes::kEnd) return 0;
    *at = next;
    if (IsBreak(c)) return c;
    *any = true;
  }
}
}  // namespace

// As Text_SplitLines without a wrap width: a line ends at each CR or LF, and an empty piece that
// follows a break of the other kind than the one that ended the last line with code points (the
// first code point of the text standing for it at first) is the second half of a pair.
bool TextLineWalk::Next(TextCursor* lineStart) {
  if (!started) {
    started = true;
    TextCursor first = at;
    const uint32_t c = codes->Step(&first);
    last = c == TextCodes::kEnd ? 0 : c;
  }
  for (;;) {
    if (codes->AtEnd(at)) return false;
    const TextCursor start = at;
    bool any = false;
    const uint32_t end = PastBreak(codes, &at, &any);
    if (any) last = end;
    if ((last == 10 && end == 13) || (last == 13 && end == 10)) continue;
    *lineStart = start;
    return true;
  }
}

int32_t TextLineWalk::CountRest() {
  int32_t n = 0;
  for (TextCursor line; Next(&line);) ++n;
  return n;
}

uint32_t TextLineCodes::Next() {
  TextCursor next = at;
  const uint32_t c = codes->Step(&next);
  if (c == TextCodes::kEnd || c == 0 || IsBreak(c)) return 0;
  at = next;
  return c;
}

// ---- lines ----

void TextLineList::Clear() {
  for (TextLine* l = head; l;) {
    TextLine* next = l->next;
    l->~TextLine();
    MM_FREE(l);
    l = next;
  }
  head = tail = nullptr;
  count = 0;
  if (buffer) MM_FREE(buffer);
  buffer = nullptr;
}

TextLine* TextLineList::Append(uint32_t* text) {
  void* block = MM_ALLOC(sizeof(TextLine), true);
  if (!block) return nullptr;
  auto* l = new (block) TextLine;
  l->text = text;
  if (tail) tail->next = l;
  else head = l;
  tail = l;
  ++count;
  return l;
}

int32_t UTF32_Length(const uint32_t* t) {
  int32_t n = 0;
  while (t && t[n]) ++n;
  return n;
}

bool Text_IsWhitespace(uint32_t c) {
  return c == 0 || (c >= 9 && c <= 13) || c == 32 || c == 0x85 || c == 0x1680 || c == 0x180E ||
         (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200D) || c == 0x2028 || c == 0x2029 ||
         c == 0x205F || c == 0x3000;
}

// ---- state ----

void Text_SetFont(int32_t index) {
  g_font = Font_Exists(index) ? index : -1;
  if (g_font < 0) Font_GetDefault();
}
int32_t Text_GetFont() { return g_font; }
void Text_SetHAlign(int32_t a) { g_halign = a >= 0 && a <= 2 ? a : 0; }
void Text_SetVAlign(int32_t a) { g_valign = a >= 0 && a <= 2 ? a : 0; }
int32_t Text_GetHAlign() { return g_halign; }
int32_t Text_GetVAlign() { return g_valign; }
void Text_ResetState() {
  g_font = -1;
  g_halign = g_valign = 0;
  Graphics_ResetDrawState();
}
CFontBd* Text_SelectFont() {
  CFontBd* f = Font_Get(g_font);
  return f ? f : Font_GetDefault();
}

// ---- splitting ----

void Text_SplitLines(const char* text, float wrapWidth, TextLineList* out) {
  out->Clear();
  if (!text) return;
  const int32_t n = Decode(text, out);
  if (n <= 0) return;
  uint32_t* b = out->buffer;
  CFontBd* font = Text_SelectFont();
  const bool wrapping = wrapWidth >= 0;
  const float W = wrapping ? wrapWidth : 10000000.0f;
  int32_t s = 0, i = 0;
  uint32_t t = b[0];
  while (s < n) {
    float w = 0;
    if (wrapping)
      while (i < n && b[i] == 32 && w < W) {
        w += float(font->GetAdvance(32));
        ++i;
      }
    const int32_t from = i;
    while (i < n && !IsBreak(b[i]) && w < W) {
      if (wrapping) w += float(font->GetAdvance(b[i]));
      ++i;
    }
    if (i > from) t = b[i];
    // The second half of a CR-LF or LF-CR pair makes no line.
    if ((t == 10 && b[i] == 13) || (t == 13 && b[i] == 10)) {
      s = i = i + 1;
      continue;
    }
    if (wrapping && w > W) --i;
    if (!IsBreak(b[i]) && wrapping) {
      if (i == s) {
        OutputConsole().Output("string \"%s\" with width %d - unable to fit\ncallstack - %s\n", Quoted(text).c_str(),
                               int32_t(wrapWidth), CallStackText().c_str());
        return;
      }
      if (i != n && !Text_IsWhitespace(b[i])) {
        int32_t j = i - 1;
        while (j > s && b[j] != 32) --j;
        if (j > s) {
          i = j;
        } else {
          while (i < n && !Text_IsWhitespace(b[i])) ++i;
        }
      }
      int32_t end = i;
      while (end > s && Text_IsWhitespace(b[end - 1])) --end;
      b[end] = 0;
    }
    b[i] = 0;
    if (!out->Append(b + s)) return;  // no memory for the line: the text ends with the lines so far
    s = i = i + 1;
  }
}

int32_t Text_StringWidth(const char* text, float wrapWidth) {
  if (!text) return 0;
  if (wrapWidth < 0) {
    CFontBd* font = Text_SelectFont();
    TextCodes codes{text};
    TextLineWalk walk(&codes);
    int32_t w = 0;
    for (TextCursor line; walk.Next(&line);) w = std::max(w, font->StringWidthOf(TextLineCodes{&codes, line}, 0));
    return w;
  }
  TextLineList list;
  Text_SplitLines(text, wrapWidth, &list);
  CFontBd* font = Text_SelectFont();
  int32_t w = 0;
  for (TextLine* l = list.head; l; l = l->next) w = std::max(w, font->StringWidth(l->text, 0));
  return w;
}

int32_t Text_StringHeight(const char* text, float separation, float wrapWidth) {
  if (!text) return 0;
  int32_t count = 0;
  if (wrapWidth < 0) {
    TextCodes codes{text};
    count = TextLineWalk(&codes).CountRest();
  } else {
    TextLineList list;
    Text_SplitLines(text, wrapWidth, &list);
    count = list.count;
  }
  if (count == 0) return 0;
  int32_t h = Text_SelectFont()->GetLineHeight();
  float sep = separation < 0 ? float(h) : separation;
  return Real_ClampInt32(float(h) + sep * float(count - 1));
}

// ---- block layout ----

void Text_LayoutBlock(const char* text, TextLineList* list, float frameW, float frameH, int32_t alignment,
                      bool wrap, float letterSpacing, float lineSpacing, float paragraphSpacing,
                      float* outWidth, float* outHeight) {
  if (!text) return;
  list->Clear();
  const int32_t n = std::max(Decode(text, list), 0);  // a text that cannot be decoded lays out as empty
  uint32_t* b = list->buffer;
  CFontBd* font = Text_SelectFont();
  const float h = float(font->lineHeight);
  const float S = float(font->GetAdvance(32)) + letterSpacing;
  float y = 0;
  // Paragraphs: pieces between CR/LF (a CR-LF or LF-CR pair is one break), taken one at a time;
  // the last is the one after which nothing is left (a break at the very end starts none).
  int32_t next = 0;
  auto nextParagraph = [&](int32_t* ps, int32_t* pe) {
    for (int32_t i = next; i < n; ++i)
      if (IsBreak(b[i])) {
        *ps = next, *pe = i;
        const uint32_t c = b[i];
        b[i] = 0;
        if (i + 1 < n && IsBreak(b[i + 1]) && b[i + 1] != c) b[++i] = 0;
        next = i + 1;
        return true;
      }
    if (next >= n) return false;
    *ps = next, *pe = n;
    next = n;
    return true;
  };
  bool outOfMemory = false;
  for (int32_t ps = 0, pe = 0; !outOfMemory && nextParagraph(&ps, &pe);) {
    const bool last = next >= n;
    if (!wrap) {
      TextLine* l = list->Append(b + ps);
      if (!l) break;
      l->width = float(font->StringWidth(b + ps, letterSpacing));
      l->yOffset = y;
      y += h + lineSpacing;
      if (last) {
        l->paragraphEnd = true;
        y += paragraphSpacing;
      }
      continue;
    }
    int32_t i = ps;
    while (i < pe && b[i] == 32) ++i;
    if (i >= pe) {  // empty or spaces only
      y += h + lineSpacing + paragraphSpacing;
      continue;
    }
    // Words are collapsed to one space apart inside the buffer as they are taken.
    int32_t write = i, lineStart = i, words = 0;
    float lineW = 0;
    while (i < pe) {
      int32_t ws = i;
      while (i < pe && b[i] != 32) ++i;
      int32_t len = i - ws;
      while (i < pe && b[i] == 32) ++i;
      if (len == 0) break;
      uint32_t saved = b[ws + len];
      b[ws + len] = 0;
      float wordW = font->StringWidthN(b + ws, len, letterSpacing);
      b[ws + len] = saved;
      auto emit = [&](float width, int32_t count) {
        b[write - 1] = 0;  // over the space after the line's last word
        TextLine* l = list->Append(b + lineStart);
        if (!l) {
          outOfMemory = true;
          return;
        }
        l->width = width;
        l->words = count;
        l->yOffset = y;
        y += h + lineSpacing;
        lineStart = write;
      };
      auto take = [&]() {
        for (int32_t k = 0; k < len; ++k) b[write++] = b[ws + k];
        b[write++] = 32;
      };
      if (lineW + wordW > frameW) {
        if (words == 0) {  // a word wider than the frame is a line of its own
          take();
          emit(wordW, 1);
        } else {
          emit(lineW, words);
          take();
          lineW = wordW;
          words = 1;
        }
        if (outOfMemory) break;
      } else {
        take();
        lineW += (words > 0 ? S : 0) + wordW;
        ++words;
      }
    }
    if (outOfMemory) break;
    if (words > 0) {
      b[write - 1] = 0;
      TextLine* l = list->Append(b + lineStart);
      if (!l) break;
      l->width = font->StringWidthN(b + lineStart, UTF32_Length(b + lineStart), letterSpacing);
      l->words = words;
      l->yOffset = y;
      l->paragraphEnd = true;
      y += h + lineSpacing + paragraphSpacing;
    } else if (list->tail) {
      list->tail->paragraphEnd = true;
      y += paragraphSpacing;
    }
  }
  float blockW = 0;
  for (TextLine* l = list->head; l; l = l->next) blockW = std::max(blockW, l->width);
  const float H = y - lineSpacing - paragraphSpacing;
  const int32_t ha = alignment & 0xFF, va = (alignment >> 8) & 0xFF;
  const float R = wrap ? frameW : blockW;
  for (TextLine* l = list->head; l; l = l->next) {
    if (wrap && va == TEXT_ALIGN_MIDDLE) l->yOffset += (frameH - H) * 0.5f;
    if (wrap && va == TEXT_ALIGN_BOTTOM) l->yOffset += frameH - H;
    if (ha == TEXT_ALIGN_CENTRE) l->xOffset = (R - l->width) * 0.5f;
    else if (ha == TEXT_ALIGN_RIGHT) l->xOffset = R - l->width;
    else if (ha == TEXT_ALIGN_JUSTIFY && !l->paragraphEnd && l->words > 1)
      l->gapSpace = (R - l->width) / float(l->words - 1);
  }
  if (outWidth) *outWidth = blockW;
  if (outHeight) *outHeight = H;
}

// ---- distance-field passes ----

void Text_FindSDFShaders() {
  const char* names[3] = {"__td_sdf_shader", "__td_sdf_effect_shader", "__td_sdf_blur_shader"};
  for (int i = 0; i < 3; ++i) g_sdf.shaders[i] = Shader_Get(Shader_FindByName(names[i]));
  CShader* e = g_sdf.shaders[1];
  g_sdf.glowOn = Shader_GetUniformHandle(e, "bd_SDF_DrawGlow");
  g_sdf.glowMinMax = Shader_GetUniformHandle(e, "bd_SDF_Glow_MinMax");
  g_sdf.glowCol = Shader_GetUniformHandle(e, "bd_SDF_Glow_Col");
  g_sdf.outlineOn = Shader_GetUniformHandle(e, "bd_SDF_DrawOutline");
  g_sdf.outlineThresh = Shader_GetUniformHandle(e, "bd_SDF_Outline_Thresh");
  g_sdf.outlineCol = Shader_GetUniformHandle(e, "bd_SDF_Outline_Col");
  g_sdf.coreThresh = Shader_GetUniformHandle(e, "bd_SDF_Core_Thresh");
  g_sdf.coreCol = Shader_GetUniformHandle(e, "bd_SDF_Core_Col");
  g_sdf.blurMinMax = Shader_GetUniformHandle(g_sdf.shaders[2], "bd_SDF_Blur_MinMax");
  g_sdf.blurCol = Shader_GetUniformHandle(g_sdf.shaders[2], "bd_SDF_Blur_Col");
}

bool Text_NeedsShadowPass(const CFontBd* font, const FontEffectParams* params) {
  if (!font) return false;
  const FontEffectParams& p = params ? *params : font->effects;
  return !Shader_Current() && font->sdfEnabled && p.effectsEnabled && p.dropShadowEnable;
}

namespace {
void SetColour(int32_t h, uint32_t c, float alpha) {
  Shader_SetUniformF(h, 4, float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                     float((c >> 16) & 0xFF) / 255.0f, alpha);
}
}  // namespace

void Text_BeginSDFPass(CFontBd* font, bool shadow, const FontEffectParams* params) {
  if (!font) return;
  if (font->IsFreeType()) Font_SetFreeTypeSpread(font->sdfSpread, font->name);
  if (Shader_Current()) return;  // the game's shader draws the glyphs, without effects
  const FontEffectParams& p = params ? *params : font->effects;
  int32_t kind = !p.effectsEnabled ? 0 : (shadow && p.dropShadowEnable ? 2 : 1);
  CShader* shader = g_sdf.shaders[kind];
  if (!shader || g_sdf.active != -1) return;
  Shader_SetPending(shader);
  Shader_Commit();
  const float f = 1.0f / (2.0f * float(font->sdfSpread > 0 ? font->sdfSpread : 1));
  auto T = [f](float d) { return std::clamp(1.0f - (d * f + 0.5f), 0.001f, 0.9999f); };
  if (kind == 1) {
    Shader_SetUniformI(g_sdf.glowOn, 1, p.glowEnable ? 1 : 0, 0, 0, 0);
    Shader_SetUniformF(g_sdf.glowMinMax, 2, T(p.thickness + p.glowEnd), T(p.thickness + p.glowStart), 0, 0);
    SetColour(g_sdf.glowCol, p.glowColour, p.glowAlpha);
    Shader_SetUniformI(g_sdf.outlineOn, 1, p.outlineEnable ? 1 : 0, 0, 0, 0);
    Shader_SetUniformF(g_sdf.outlineThresh, 1, T(p.thickness + p.outlineDistance), 0, 0, 0);
    SetColour(g_sdf.outlineCol, p.outlineColour, p.outlineAlpha);
    Shader_SetUniformF(g_sdf.coreThresh, 1, T(p.thickness), 0, 0, 0);
    SetColour(g_sdf.coreCol, p.coreColour, p.coreAlpha);
  } else if (kind == 2) {
    float e = p.dropShadowSoftness * 0.5f;
    Shader_SetUniformF(g_sdf.blurMinMax, 2, T(p.thickness + e), 1.0f - ((p.thickness - e) * f + 0.5f), 0, 0);
    SetColour(g_sdf.blurCol, p.dropShadowColour, p.dropShadowAlpha);
  }
  g_sdf.stage = g_BaseTextureStage >= 0 ? g_BaseTextureStage : 0;
  g_sdf.savedMag = RenderStateManager::GetSamplerState(g_sdf.stage, SS_MAGFILTER);
  g_sdf.savedMin = RenderStateManager::GetSamplerState(g_sdf.stage, SS_MINFILTER);
  RenderStateManager::SetSamplerState(g_sdf.stage, SS_MAGFILTER, 1);
  RenderStateManager::SetSamplerState(g_sdf.stage, SS_MINFILTER, 1);
  g_sdf.active = kind;
}

void Text_EndSDFPass() {
  if (g_sdf.active == -1) return;
  RenderStateManager::SetSamplerState(g_sdf.stage, SS_MAGFILTER, g_sdf.savedMag);
  RenderStateManager::SetSamplerState(g_sdf.stage, SS_MINFILTER, g_sdf.savedMin);
  Shader_SetPending(nullptr);
  Shader_Commit();
  g_sdf.active = -1;
}

int32_t Text_ActiveSDFPass() { return g_sdf.active; }
