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

// Lays the string out with the drawing font; a wrap width below 0 means no wrapping. A line
// that cannot hold its first code point stops the layout with the "unable to fit" console line
// (the lines found so far are kept). When the memory for the decoded string cannot be had, the
// console says so and nothing is laid out; when a line cannot be had, the lines before it are
// kept (the text is drawn cut).
void Text_SplitLines(const char* text, float wrapWidth, TextLineList* out);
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

// What drawing laid-out lines has done since the last reset: the glyphs walked (each found in
// the font and placed on the pen) and the quads emitted. A glyph that cannot show (wholly outside
// what the matrices map onto the target) is not emitted, and a line's walk ends once nothing after
// it can show, so both stay bounded by what shows however long the text.
struct TextDrawStats {
  int64_t glyphsWalked = 0, glyphsEmitted = 0;
};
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
