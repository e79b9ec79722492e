/*
 * Converts packed colours to and from HSV and blends, multiplies and packs them. Both HSV
 * directions pass through channels on a 0-1 scale and a hue in degrees, and they share the clamps
 * at the top, so no result leaves the 0-255 scale. The remaining functions are integer or
 * per-channel arithmetic and keep no state.
 */
#include "runtime/graphics/colour.h"

#include <cmath>

#include "runtime/core/convert.h"

namespace {
// Not a number as 0.
float Clamp255(float x) { return !(x > 0) ? 0 : x > 255 ? 255 : x; }

// truncate(c * 255 + 0.5), then 255 above 254 and 0 below 0.
uint32_t ToByte(float c) {
  const int32_t v = Real_ClampInt32(c * 255.0f + 0.5f);
  return uint32_t(v > 254 ? 255 : v < 0 ? 0 : v);
}
}  // namespace

ColourHSV Colour_ToHSV(uint32_t colour) {
  const float r = float(Colour_GetRed(colour)) / 255.0f;
  const float g = float(Colour_GetGreen(colour)) / 255.0f;
  const float b = float(Colour_GetBlue(colour)) / 255.0f;
  const float max = fmaxf(r, fmaxf(g, b)), min = fminf(r, fminf(g, b)), delta = max - min;
  const float s = max != 0 ? delta / max : 0;
  float h = 0;
  if (s != 0) {
    if (r == max) h = 60.0f * (g - b) / delta;
    else if (g == max) h = 60.0f * (b - r) / delta + 120.0f;
    else h = 60.0f * (r - g) / delta + 240.0f;
    // Red as the maximum with blue above green gives a negative angle: red 255, green 0, blue 128
    // yields about -30 degrees, stored as about 330.
    if (h < 0) h += 360.0f;
  }
  return {Clamp255(h * 255.0f / 360.0f), Clamp255(s * 255.0f), Clamp255(max * 255.0f)};
}

ColourHSV ColourHSV_Make(float h, float s, float v) { return {Clamp255(h), Clamp255(s), Clamp255(v)}; }

uint32_t ColourHSV_ToColour(const ColourHSV& hsv) {
  float h = hsv.h * 360.0f / 255.0f;
  // A hue of 255 is a full turn, the same as 0. Left at 360 it would give sector 6 and take the
  // default case, turning pure red into magenta.
  if (h == 360.0f) h = 0;
  const float s = hsv.s / 255.0f, v = hsv.v / 255.0f;
  float r = v, g = v, b = v;
  if (s != 0) {
    h /= 60.0f;
    const int32_t i = int32_t(h);
    const float f = h - float(i);
    const float p = (1 - s) * v, q = (1 - f * s) * v, t = (1 - (1 - f) * s) * v;
    switch (i) {
      case 0: r = v, g = t, b = p; break;
      case 1: r = q, g = v, b = p; break;
      case 2: r = p, g = v, b = t; break;
      case 3: r = p, g = q, b = v; break;
      case 4: r = t, g = p, b = v; break;
      default: r = v, g = p, b = q; break;
    }
  }
  return ToByte(r) | ToByte(g) << 8 | ToByte(b) << 16;
}

uint32_t Colour_Merge(uint32_t a, uint32_t b, float amount) {
  uint32_t out = 0;
  for (int s = 0; s < 24; s += 8) {
    const float v = float((a >> s) & 0xFF) * (1.0f - amount) + float((b >> s) & 0xFF) * amount;
    out |= (uint32_t(Real_ClampInt32(nearbyintf(v))) & 0xFF) << s;  // the default rounding: ties to even
  }
  return out;
}

uint32_t Colour_Multiply(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  // The loop ends at bit 24, so the top byte of the result is 0. Channels 200 and 100 give 20000 /
  // 255 = 78.
  for (int s = 0; s < 24; s += 8) out |= (((a >> s) & 0xFF) * ((b >> s) & 0xFF) / 255) << s;
  return out;
}

void ColourBytes_Set(ColourBytes* record, int32_t red, int32_t green, int32_t blue) {
  record->b = uint8_t(blue), record->g = uint8_t(green), record->r = uint8_t(red);
}
uint32_t ColourBytes_Pack(const ColourBytes& record) {
  return uint32_t(record.b) << 16 | uint32_t(record.g) << 8 | uint32_t(record.r);
}

int32_t Graphics_MakeColourRGB(int32_t red, int32_t green, int32_t blue) {
  // The sum runs in unsigned arithmetic, so negative or huge channels wrap instead of overflowing
  // a signed integer.
  return int32_t((uint32_t(blue) << 16) + uint32_t(green) * 256u + uint32_t(red));
}
