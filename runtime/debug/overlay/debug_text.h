// The overlay's own small text and rectangles, drawn straight onto the frame in window pixels
// between DebugOverlay_BeginScreenDraw and DebugOverlay_EndScreenDraw (the audio voice list and
// the texture-group display use them).
//
// The font is the built-in image 15, a 256 x 128 sheet filled at start-up with the system's
// monospaced bold face at 11 pixels (left transparent when the face is missing: texts then
// measure and lay out the same and draw nothing visible). Codes 32 to 136 have glyphs; any other
// code draws and measures as nothing. A tab moves the pen to the next multiple of 64.
//
// Threads: main thread only.
#pragma once
#include <cstdint>

struct GPUTexture;

struct DebugGlyph {
  uint8_t x, y, advance, height;  // pixels on the sheet
};
constexpr int kDebugFirstGlyph = 32, kDebugLastGlyph = 136;
// Null outside kDebugFirstGlyph..kDebugLastGlyph.
const DebugGlyph* DebugText_Glyph(int code);
// The height of "@" plus 2: the distance between stacked lines.
int DebugOverlay_LineHeight();
// Fills the sheet and makes its texture (once; again after DebugText_ForgetTexture).
void DebugText_Init();
GPUTexture* DebugText_Texture();
void DebugText_ForgetTexture();

// Up to maxChars characters at (x, y) scaled; the width drawn in pixels.
int DebugOverlay_DrawText(float x, float y, float scaleX, float scaleY, uint32_t colour, const char* text,
                          int maxChars);
// printf-style text with a one-pixel outline (cut to 2,047 characters); its width + 2, 0 for a
// null format.
int DebugOverlay_DrawOutlinedText(float x, float y, uint32_t outlineColour, uint32_t textColour, const char* format,
                                  ...) __attribute__((format(printf, 5, 6)));
void DebugOverlay_FillRect(float x, float y, float width, float height, uint32_t colour);
// The advances of up to maxChars characters, unscaled, tabs counted as characters.
int DebugOverlay_TextWidth(const char* text, int maxChars);
