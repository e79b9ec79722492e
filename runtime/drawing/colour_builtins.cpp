// colour_get_*, make_colour_*, merge_colour, each also under its "color" spelling.
#include "runtime/code/arguments.h"
#include "runtime/drawing/drawing_builtins.h"
#include "runtime/graphics/colour.h"

namespace {

// The argument is converted as a signed integer and its bits are then taken as unsigned, so -1
// reaches the colour routine as 0xFFFFFFFF.
void F_GetRed(RValue& r, CInstance*, CInstance*, int, RValue* a) { r.SetReal(Colour_GetRed(uint32_t(TdGI32(a, 0)))); }
void F_GetGreen(RValue& r, CInstance*, CInstance*, int, RValue* a) {
  r.SetReal(Colour_GetGreen(uint32_t(TdGI32(a, 0))));
}
void F_GetBlue(RValue& r, CInstance*, CInstance*, int, RValue* a) { r.SetReal(Colour_GetBlue(uint32_t(TdGI32(a, 0)))); }
// Hue, saturation and value each convert the whole colour again and keep one component, so a
// script asking for all three pays for three conversions.
void F_GetHue(RValue& r, CInstance*, CInstance*, int, RValue* a) { r.SetReal(Colour_ToHSV(uint32_t(TdGI32(a, 0))).h); }
void F_GetSaturation(RValue& r, CInstance*, CInstance*, int, RValue* a) {
  r.SetReal(Colour_ToHSV(uint32_t(TdGI32(a, 0))).s);
}
void F_GetValue(RValue& r, CInstance*, CInstance*, int, RValue* a) { r.SetReal(Colour_ToHSV(uint32_t(TdGI32(a, 0))).v); }

void F_MakeRGB(RValue& r, CInstance*, CInstance*, int, RValue* a) {
  r.SetReal(Graphics_MakeColourRGB(TdGI32(a, 0), TdGI32(a, 1), TdGI32(a, 2)));
}
void F_MakeHSV(RValue& r, CInstance*, CInstance*, int, RValue* a) {
  // The components are read as floats, so fractions reach the conversion; the RGB form above reads
  // whole numbers.
  const float h = TdGF(a, 0), s = TdGF(a, 1), v = TdGF(a, 2);
  r.SetReal(ColourHSV_ToColour(ColourHSV_Make(h, s, v)));
}
void F_Merge(RValue& r, CInstance*, CInstance*, int, RValue* a) {
  // Declarators are initialised left to right, so the first colour is converted before the second.
  // Inside the call's argument list the order would be unspecified.
  const int32_t c1 = TdGI32(a, 0), c2 = TdGI32(a, 1);
  r.SetReal(Colour_Merge(uint32_t(c1), uint32_t(c2), TdGF(a, 2)));
}

// Each row gives the script name, the handler and the argument count. Both spellings share one
// handler, so a change to a count has to be made in both rows.
const BuiltinFunctionEntry kColour[] = {
    {"colour_get_red", F_GetRed, 1},
    {"color_get_red", F_GetRed, 1},
    {"colour_get_green", F_GetGreen, 1},
    {"color_get_green", F_GetGreen, 1},
    {"colour_get_blue", F_GetBlue, 1},
    {"color_get_blue", F_GetBlue, 1},
    {"colour_get_hue", F_GetHue, 1},
    {"color_get_hue", F_GetHue, 1},
    {"colour_get_saturation", F_GetSaturation, 1},
    {"color_get_saturation", F_GetSaturation, 1},
    {"colour_get_value", F_GetValue, 1},
    {"color_get_value", F_GetValue, 1},
    {"make_colour_rgb", F_MakeRGB, 3},
    {"make_color_rgb", F_MakeRGB, 3},
    {"make_colour_hsv", F_MakeHSV, 3},
    {"make_color_hsv", F_MakeHSV, 3},
    {"merge_colour", F_Merge, 3},
    {"merge_color", F_Merge, 3},
};

}  // namespace

BuiltinTable Drawing_ColourBuiltins() { return BuiltinTable_Of(kColour); }
