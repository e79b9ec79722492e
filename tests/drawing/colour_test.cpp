// The colour builtins: channel accessors, the RGB and HSV constructors with their clamping and
// rounding, HSV readings, and merges with ties to even and extrapolation.
#include <cmath>
#include <cstdlib>

#include "drawing_fixture.h"
#include "runtime/graphics/colour.h"

namespace {

using drawtest::DrawingBuiltinsTest;
using ColourBuiltins = DrawingBuiltinsTest;

TEST_F(ColourBuiltins, ConstructorsAccessorsAndMerges) {
  struct Case {
    const char* name;
    std::vector<Arg> args;
    double expected;
  };
  const Case cases[] = {
      {"make_colour_rgb", {255, 128, 0}, 0x0080FF},
      {"make_colour_rgb", {300, 0, 0}, 300},  // no clamping: red spills into green
      {"make_color_rgb", {0, 0, 1}, 0x010000},
      {"make_colour_hsv", {255, 255, 255}, 0x0000FF},   // hue 255 is a full turn: red
      {"make_colour_hsv", {300, 400, 255}, 0x0000FF},   // clamped to 255 first
      {"make_colour_hsv", {85, 255, 255}, 0x00FF00},
      {"make_colour_hsv", {170, 255, 255}, 0xFF0000},
      {"make_colour_hsv", {0, 0, 128}, 0x808080},       // no saturation: grey at the value
      {"make_colour_hsv", {-20, -1, -5}, 0},
      {"colour_get_red", {0x123456}, 0x56},
      {"color_get_green", {0x123456}, 0x34},
      {"colour_get_blue", {0x7F123456}, 0x12},          // the top byte is ignored
      {"colour_get_hue", {0x0000FF}, 0},
      {"colour_get_hue", {0x00FF00}, 85},
      {"color_get_hue", {0xFF0000}, 170},
      {"colour_get_saturation", {0x808080}, 0},
      {"colour_get_saturation", {0x0000FF}, 255},
      {"colour_get_value", {0x808080}, 128},
      {"merge_colour", {0x000000, 0x0000FF, 0.5}, 0x000080},  // 127.5 goes to the even 128
      {"merge_colour", {0x000002, 0x000003, 0.5}, 0x000002},  // 2.5 goes to the even 2
      {"merge_color", {0x000000, 0x0000FF, 2}, 0x0000FE},     // 510 keeps its low byte
      {"merge_colour", {0x00FF00, 0x000000, 0.25}, 0x00BF00}, // 191.25
      // Past the int32 range a channel is held at its ends before its low byte is kept; not a
      // number is 0.
      {"merge_colour", {0x000000, 0x0000FF, 1e30}, 0x0000FF},
      {"merge_colour", {0x000000, 0x0000FF, -1e30}, 0},
      {"merge_colour", {0x0000FF, 0x0000FF, NAN}, 0},
      {"make_colour_hsv", {NAN, 255, 255}, 0x0000FF},
      {"make_colour_hsv", {0, NAN, 255}, 0xFFFFFF},
      {"make_colour_hsv", {1e30, 1e30, NAN}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CallReal(c.name, c.args), c.expected) << c.name;
  // Hue and saturation are not rounded.
  EXPECT_NEAR(CallReal("colour_get_hue", {0x0080FF}), 30.0 * 255 / 360 + 0.06, 0.1);
  EXPECT_NE(CallReal("colour_get_hue", {0x0080FF}), std::round(CallReal("colour_get_hue", {0x0080FF})));
}

TEST_F(ColourBuiltins, HsvRoundTripStaysWithinOneStep) {
  for (uint32_t r = 0; r < 256; r += 17)
    for (uint32_t g = 0; g < 256; g += 17)
      for (uint32_t b = 0; b < 256; b += 17) {
        const uint32_t c = r | g << 8 | b << 16;
        const uint32_t back = ColourHSV_ToColour(Colour_ToHSV(c));
        for (int s = 0; s < 24; s += 8)
          ASSERT_LE(std::abs(int((back >> s) & 0xFF) - int((c >> s) & 0xFF)), 1) << std::hex << c << " -> " << back;
      }
}

TEST(ColourRoutines, MultiplyAndByteRecords) {
  EXPECT_EQ(Colour_Multiply(0x80FF40, 0xFF8080), 0x808020u);  // 128*255/255, 255*128/255, 64*128/255
  ColourBytes rec;
  ColourBytes_Set(&rec, 0x11, 0x22, 0x33);
  EXPECT_EQ(rec.b, 0x33);
  EXPECT_EQ(rec.r, 0x11);
  EXPECT_EQ(ColourBytes_Pack(rec), 0x332211u);  // blue byte first, so blue lands at bits 16-23
  EXPECT_EQ(Graphics_MakeColourRGB(300, 0, 0), 300);
  EXPECT_EQ(Graphics_MakeColourRGB(0x10, 0x20, 0x30), 0x302010);
}

}  // namespace
