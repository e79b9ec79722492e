// Text layout and drawing: the text state (font and alignment), the splitting of a UTF-8 string
// into lines at line breaks and (with a wrap width) at spaces, the measures, the drawing variants
// with one textured quad per glyph through the vertex builder, the passes of distance-field
// fonts, and the block layout of sequence text tracks.
//
// A laid-out string lives in a TextLineList: the string decoded into code points with a
// terminating 0, and the lines as NUL-terminated pieces of that buffer (splitting writes 0 over
// the break characters). Every call builds its own list and clears it before returning.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "runtime/fonts/font.h"

// Made by TextLineList::Append from the memory manager, which may fail (the list then ends).
struct TextLine {
  TextLine* next = nullptr;
  uint32_t* text = nullptr;
  float xOffset = 0, yOffset = 0;
  float gapSpace = 0;  // extra space per word gap (justified block lines)
  float width = 0;
  bool paragraphEnd = false;
  int32_t words = 0;
};

struct TextLineList {
  TextLine* head = nullptr;
  TextLine* tail = nullptr;
  int32_t count = 0;
  uint32_t* buffer = nullptr;  // owned
  ~TextLineList() { Clear(); }
  void Clear();
  // The new last line, or null when no memory is left for it.
  TextLine* Append(uint32_t* text);
};

enum { TEXT_ALIGN_LEFT = 0, TEXT_ALIGN_CENTRE = 1, TEXT_ALIGN_RIGHT = 2, TEXT_ALIGN_JUSTIFY = 3 };
enum { TEXT_ALIGN_TOP = 0, TEXT_ALIGN_MIDDLE = 1, TEXT_ALIGN_BOTTOM = 2 };

void Text_SetFont(int32_t index);
int32_t Text_GetFont();
void Text_SetHAlign(int32_t align);
void Text_SetVAlign(int32_t align);
int32_t Text_GetHAlign();
int32_t Text_GetVAlign();
void Text_ResetState();
// The font the next call draws with: the current one when valid, else the built-in font.
CFontBd* Text_SelectFont();

// ---- unwrapped text read as it is drawn ----
//
// An unwrapped text needs no layout: its lines are the pieces between line breaks, read from the
// UTF-8 where the drawers walk them, so its cost is what its walks reach, and nothing is
// allocated. The code points are exactly those a laid-out list holds: the text decoded by the
// lead-length rule and cut at as many code points as it has sequence starts (the two agree for
// any text whose sequences are whole; a malformed sequence makes the count known, at the cost of
// one scan of the text), then zeros up to that count when the decode met the terminator first.

// Where a walk of a text stands: the byte and the code points read before it.
struct TextCursor {
  const char* p = nullptr;
  int64_t k = 0;
};

// The text's code points, one a step. Step returns kTextEnd past the last (and does not move).
struct TextCodes {
  static constexpr uint32_t kEnd = 0xFFFFFFFFu;  // above every decoded value (at most 21 bits)
  const char* text = nullptr;
  int64_t limit = -1;  // the count of code points, once a malformed sequence has made it matter
  uint32_t Step(TextCursor* at);
  bool AtEnd(const TextCursor& at) const;
};

// The unwrapped lines in order, each given by where it starts: the same lines, empty ones
// included, that Text_SplitLines makes without a wrap width. The walk between lines goes a word
// at a time over runs of ASCII.
struct TextLineWalk {
  explicit TextLineWalk(TextCodes* c) : codes(c) { at.p = c->text; }
  bool Next(TextCursor* lineStart);
  // The lines left, each found by the same walk.
  int32_t CountRest();
  TextCodes* codes;
  TextCursor at;
  uint32_t last = 0;  // the break that ended the last line with code points
  bool started = false;
};

// One line's code points for a drawer or a measure (see CodePoints): 0 at the line's break, at a
// zero code point and at the text's end, and 0 from then on.
struct TextLineCodes {
  TextCodes* codes = nullptr;
  TextCursor at;
  uint32_t Next();
};

// Lays the string out with the drawing font; a wrap width below 0 means no wrapping. A line
// that cannot hold its first code point stops the layout with the "unable to fit" console line
// (the lines found so far are kept). When the memory for the decoded string cannot be had, the
// console says so and nothing is laid out; when a line cannot be had, the lines before it are
// kept (the text is drawn cut).
void Text_SplitLines(const char* text, float wrapWidth, TextLineList* out);
// Without a wrap width (below 0) the measures and the drawing variants read the text as it is
// drawn (see TextLineWalk) and allocate nothing; with one, they lay it out.
int32_t Text_StringWidth(const char* text, float wrapWidth);
int32_t Text_StringHeight(const char* text, float separation, float wrapWidth);

void Text_Draw(float x, float y, const char* text, float separation, float wrapWidth);
void Text_DrawColour(float x, float y, const char* text, float separation, float wrapWidth,
                     uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
void Text_DrawTransformed(float x, float y, const char* text, float separation, float wrapWidth,
                          float xscale, float yscale, float angle);
void Text_DrawTransformedColour(float x, float y, const char* text, float separation, float wrapWidth,
                                float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                                uint32_t c3, uint32_t c4, float alpha);

// Block layout of a text track: alignment word = horizontal (low byte: left, centre, right,
// justify) | vertical << 8 (top, middle, bottom).
void Text_LayoutBlock(const char* text, TextLineList* list, float frameWidth, float frameHeight,
                      int32_t alignment, bool wrap, float letterSpacing, float lineSpacing,
                      float paragraphSpacing, float* outWidth, float* outHeight);
void Text_DrawBlock(float x, float y, TextLineList* list, float letterSpacing,
                    const FontEffectParams* effects);

// The lines of one font, at (x, y) = the line's left and top.
void Font_DrawLine(CFontBd* font, float x, float y, const uint32_t* text, uint32_t colour, float alpha);
void Font_DrawLineColour(CFontBd* font, float x, float y, const uint32_t* text, uint32_t c1, uint32_t c2,
                         uint32_t c3, uint32_t c4, float alpha);
void Font_DrawLineTransformed(CFontBd* font, float x, float y, const uint32_t* text, float xscale,
                              float yscale, float angle, const uint32_t colours[4], float alpha,
                              bool gradient);
void Font_DrawLineSpaced(CFontBd* font, float x, float y, const uint32_t* text, uint32_t colour,
                         float alpha, float letterSpacing, float wordSpacing);

// What drawing text has done since the last reset: the glyphs walked (each found in
// the font and placed on the pen) and the quads emitted. A glyph that cannot show (wholly outside
// what the matrices map onto the target) is not emitted, and a line's walk ends once nothing after
// it can show, so both stay bounded by what shows however long the text.
// Code points read counts those taken from a text: decoded whole for a laid-out list, or one at
// a time as an unwrapped line is walked or measured (the word-at-a-time walk between lines over
// ASCII reads none; its bytes are the bytes scanned).
struct TextDrawStats {
  int64_t glyphsWalked = 0, glyphsEmitted = 0;
  int64_t codesRead = 0, bytesScanned = 0;
};
extern TextDrawStats g_TextDrawStats;
const TextDrawStats& Text_DrawStats();
void Text_ResetDrawStats();

// Distance-field passes.
void Text_FindSDFShaders();
bool Text_NeedsShadowPass(const CFontBd* font, const FontEffectParams* params);
void Text_BeginSDFPass(CFontBd* font, bool shadow, const FontEffectParams* params);
void Text_EndSDFPass();
int32_t Text_ActiveSDFPass();

int32_t UTF32_Length(const uint32_t* text);
// True for the code points line breaking treats as whitespace (the non-breaking spaces are not).
bool Text_IsWhitespace(uint32_t c);
