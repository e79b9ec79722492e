// The colour model: colours are 0x00BBGGRR (red in the low byte; the top byte is ignored here),
// HSV triples are three floats on the 0-255 scale (hue 255 is a full turn), and the three-byte
// record of the particle system keeps blue, green, red in that order.
//
// Conversions and merges run in single precision, so their roundings are part of the contract:
// Colour_ToHSV leaves its floats unrounded, ColourHSV_ToColour rounds half up per channel, and
// Colour_Merge rounds to nearest with ties to even.
#pragma once
#include <cstdint>

struct ColourHSV {
  float h, s, v;
};

// The three bytes of a particle colour: blue, green, red.
struct ColourBytes {
  uint8_t b, g, r;
};

inline int32_t Colour_GetRed(uint32_t c) { return int32_t(c & 0xFF); }
inline int32_t Colour_GetGreen(uint32_t c) { return int32_t((c >> 8) & 0xFF); }
inline int32_t Colour_GetBlue(uint32_t c) { return int32_t((c >> 16) & 0xFF); }

ColourHSV Colour_ToHSV(uint32_t colour);
// Each component clamped to [0, 255].
ColourHSV ColourHSV_Make(float h, float s, float v);
uint32_t ColourHSV_ToColour(const ColourHSV& hsv);
// a * (1 - amount) + b * amount per channel; the amount is not clamped, so amounts outside 0-1
// extrapolate and each channel keeps its low 8 bits.
uint32_t Colour_Merge(uint32_t a, uint32_t b, float amount);
// a * b / 255 per channel, truncated.
uint32_t Colour_Multiply(uint32_t a, uint32_t b);
void ColourBytes_Set(ColourBytes* record, int32_t red, int32_t green, int32_t blue);
uint32_t ColourBytes_Pack(const ColourBytes& record);

// The typed entry of make_colour_rgb: (blue << 16) + green * 256 + red with no clamping, so an
// out-of-range channel spills into its neighbour.
int32_t Graphics_MakeColourRGB(int32_t red, int32_t green, int32_t blue);
