// The draw-state builtins, the clears, shapes through their builtins and the user primitives.
#include "drawing_fixture.h"
#include "runtime/drawing/array_routines.h"
#include "runtime/graphics/primitives.h"
#include "runtime/world/dispatch/draw_switch.h"

namespace {

using drawtest::CallAs;
using drawtest::DrawingBuiltinsTest;
using DrawStateBuiltins = DrawingBuiltinsTest;
using plat::gpu::Rec;

// Colour and alpha share one 32-bit word: the colour in the low 24 bits, the alpha in the top
// byte. The steps run on the state the earlier ones left, so moving a call changes what the later
// lines should expect.
TEST_F(DrawStateBuiltins, ColourAndAlphaPackTogether) {
  EXPECT_EQ(Graphics_GetColour(), 0xFFFFFFFFu) << "the game starts drawing in opaque white";
  CallReal("draw_set_colour", {0x0000FF});
  CallReal("draw_set_alpha", {0.5});
  EXPECT_EQ(Graphics_GetColour(), 0x7F0000FFu) << "alpha * 255 truncated, colour kept";
  EXPECT_EQ(CallReal("draw_get_colour"), 0x0000FF) << "the alpha byte never shows";
  // A half does not read back as a half: 0.5 * 255 is 127.5, stored as 127 (0x7F), so the getter
  // gives 127 / 255, about 0.498.
  EXPECT_FLOAT_EQ(float(CallReal("draw_get_alpha")), 127.0f / 255.0f);
  CallReal("draw_set_color", {0x123456});
  EXPECT_EQ(Graphics_GetColour(), 0x7F123456u) << "a new colour keeps the alpha";
  // Alphas outside 0 to 1 are held at the ends: 7 reads back as exactly 1, and -1 leaves a top
  // byte of 0.
  CallReal("draw_set_alpha", {7});
  EXPECT_EQ(CallReal("draw_get_alpha"), 1.0);
  CallReal("draw_set_alpha", {-1});
  EXPECT_EQ(Graphics_GetColour() >> 24, 0u);

  // The top byte expected below is 0x00 because the alpha of -1 above is still in force.
  Drawing_SetStartColour(0xFF00FF);  // the options' start colour leaves the alpha alone
  EXPECT_EQ(Graphics_GetColour(), 0x00FF00FFu);
  Drawing_ResetState();
  EXPECT_EQ(Graphics_GetColour(), 0xFFFFFFFFu);
}

// The precision goes down to a multiple of four and is held between 4 and 64: 30 gives 28 and 63
// gives 60, while 1 is lifted to 4 and 100 is cut to 64.
TEST_F(DrawStateBuiltins, CirclePrecisionRoundsToFoursAndShapesTheCircle) {
  const std::pair<double, double> cases[] = {{1, 4}, {2, 4}, {3, 4}, {30, 28}, {63, 60}, {64, 64}, {100, 64}};
  for (auto [given, kept] : cases) {
    CallReal("draw_set_circle_precision", {given});
    EXPECT_EQ(CallReal("draw_get_circle_precision"), kept) << given;
  }
  CallReal("draw_set_circle_precision", {12});
  CallReal("draw_circle", {50, 50, 10, false});
  auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 1u);
  // A precision of 12 gives 12 triangles of 3 vertices, so 36.
  EXPECT_EQ(drawn[0].Count(), 36u) << "a filled circle is one triangle per segment";
}

// The level is held between 0 and 1, so 3 reads back as 1 and -3 as 0.
TEST_F(DrawStateBuiltins, SwitchesAndTheirResults) {
  CallReal("draw_set_swf_aa_level", {3});
  EXPECT_EQ(CallReal("draw_get_swf_aa_level"), 1.0);
  CallReal("draw_set_swf_aa_level", {-3});
  EXPECT_EQ(CallReal("draw_get_swf_aa_level"), 0.0);
  // The setter answers -1 even though it took effect; the state shows only through the getter.
  EXPECT_EQ(CallReal("draw_enable_skeleton_blendmodes", {true}), -1.0);
  EXPECT_EQ(CallReal("draw_get_enable_skeleton_blendmodes"), 1.0);
  CallReal("draw_enable_drawevent", {false});
  EXPECT_FALSE(World_DrawEventsEnabled());
  CallReal("shader_enable_corner_id", {true});
  EXPECT_TRUE(g_ShaderCornerId);
  // Both switches were moved off their defaults above, so the reset has something to undo.
  Drawing_ResetState();
  EXPECT_TRUE(World_DrawEventsEnabled());
  EXPECT_FALSE(g_ShaderCornerId);
}

// A plain clear is opaque. With an alpha given, 0.5 becomes 127 / 255 by the same truncation as
// the draw alpha, and 9 is held at 1. Red sits in the low byte, so 0x0000FF clears to {1, 0, 0}.
TEST_F(DrawStateBuiltins, ClearsForceOrConvertTheAlpha) {
  CallReal("draw_clear", {0x00FF00});
  CallReal("draw_clear_alpha", {0x0000FF, 0.5});
  CallReal("draw_clear_alpha", {0xFF0000, 9});
  auto clears = rec.All(Rec::ClearTarget);
  ASSERT_EQ(clears.size(), 3u);
  const float expected[3][4] = {{0, 1, 0, 1}, {1, 0, 0, 127.0f / 255}, {0, 0, 1, 1}};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(clears[i]->rgba[k], expected[i][k], 1e-6) << i << " " << k;
}

TEST_F(DrawStateBuiltins, ShapesTakeTheirColoursWithTheDrawAlpha) {
  CallReal("draw_set_alpha", {0.5});
  CallReal("draw_line_width_colour", {0, 0, 10, 0, 2, 0x0000FF, 0x00FF00});
  CallReal("draw_healthbar", {0, 0, 100, 10, 50, 0, 0x0000FF, 0x00FF00, 0, false, false});
  auto drawn = Drawn();
  // The shapes may arrive in either vertex format, so both are gathered in drawing order. The
  // indices below count on the line having been drawn before the bar.
  std::vector<uint32_t> colours;
  for (const DrawnBatch& b : drawn) {
    for (const Vertex16& v : b.v16) colours.push_back(v.colour);
    for (const Vertex24& v : b.v24) colours.push_back(v.colour);
  }
  // Each shape is a quad of two triangles: vertices 0 to 5 belong to the line and 6 to 11 to the
  // bar.
  ASSERT_EQ(colours.size(), 12u);
  EXPECT_EQ(colours[0], 0x7F0000FFu) << "a wide line's colours carry the draw alpha";
  EXPECT_EQ(colours[1], 0x7F00FF00u);
  // At half the bar's colour is the merge of the two ends: 127.5 goes to 128.
  for (size_t i = 6; i < 12; ++i) EXPECT_EQ(colours[i], 0x7F008080u);
}

TEST_F(DrawStateBuiltins, UserPrimitivesDrawWholePrimitivesAndRefuseBadTextures) {
  CallReal("draw_primitive_begin", {4});
  CallReal("draw_vertex", {0, 0});
  CallReal("draw_vertex", {10, 0});
  CallReal("draw_primitive_end");
  EXPECT_TRUE(Drawn().empty()) << "two vertices make no triangle";

  // Four vertices go in and three come out. The first carries its own alpha, 0.25 * 255 = 63.75,
  // truncated to 63 (0x3F).
  CallReal("draw_primitive_begin", {4});
  CallReal("draw_vertex_colour", {0, 0, 0x0000FF, 0.25});
  CallReal("draw_vertex", {10, 0});
  CallReal("draw_vertex", {0, 10});
  CallReal("draw_vertex", {10, 10});  // not a whole triangle: left out
  CallReal("draw_primitive_end");
  auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].v24.size(), 3u);
  EXPECT_EQ(drawn[0].v24[0].colour, 0x3F0000FFu);

  // Below 16385 only loadable texture ids are taken; above, only live texture-page entries (a
  // number that names none is never followed as a pointer).
  for (double texture : {5000.0, 16384.0, 123456789.0}) {
    // The vertices and the end still follow the refused begin, as they would in a game that
    // carries on after the error; they must not join an earlier primitive.
    EXPECT_EQ(CallAs(nullptr, "draw_primitive_begin_texture", {4, texture}), "Illegal texture supplied.");
    CallReal("draw_vertex", {0, 0});
    CallReal("draw_vertex", {10, 0});
    CallReal("draw_vertex", {0, 10});
    CallReal("draw_primitive_end");
    EXPECT_TRUE(Drawn().empty()) << "a refused primitive is not started";
  }
  // The fixture's page number serves as a valid texture id, and the empty text from CallAs means
  // that no error was raised.
  EXPECT_EQ(CallAs(nullptr, "draw_primitive_begin_texture", {5, page}), "");
  CallReal("draw_vertex_texture", {0, 0, 0, 0});
  CallReal("draw_vertex_texture", {10, 0, 1, 0});
  CallReal("draw_vertex_texture_colour", {0, 10, 0, 1, 0xFF0000, 1});
  CallReal("draw_primitive_end");
  drawn = Drawn();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].v24[2].colour, 0xFFFF0000u);
}

TEST_F(DrawStateBuiltins, DrawingAMissingPathIsAnError) {
  EXPECT_EQ(CallAs(nullptr, "draw_path", {3, 0, 0, true}), "Trying to drawn non-existing path.");
}

}  // namespace

namespace {

// The two input lists run in parallel: where a text is given it is the item, and where it is null
// the real of the same index is. Item 1 is therefore "two", and the 0 beside it is not used.
TEST_F(DrawStateBuiltins, ArrayRoutinesBuildAndGrowArrays) {
  Result mixed;
  const double reals[3] = {1.5, 0, -2};
  const char* const texts[3] = {nullptr, "two", nullptr};
  Array_CreateMixed(mixed.v, 3, reals, texts);
  ASSERT_EQ(Array_GetLengthOrMinusOne(mixed.v), 3);
  EXPECT_EQ(mixed.v.pArray->items[0].AsReal(), 1.5);
  EXPECT_STREQ(RValue::GetString(mixed.v.pArray->items[1]), "two");
  EXPECT_EQ(mixed.v.pArray->items[2].AsReal(), -2);

  Arg text("kept");
  Array_AppendValue(&mixed.v, text.v);
  ASSERT_EQ(Array_GetLengthOrMinusOne(mixed.v), 4);
  EXPECT_EQ(mixed.v.pArray->items[3].pString, text.v.pString) << "the string is shared, not copied";
  Result inner;
  Array_CreateReals(inner.v, 2, reals);
  Array_AppendValue(&mixed.v, inner.v);
  // An appended array becomes a single item that refers to the same array; its two reals are not
  // spread into the outer one.
  EXPECT_EQ(mixed.v.pArray->items[4].pArray, inner.v.pArray);

  Arg notAnArray(7);
  Array_AppendValue(&notAnArray.v, text.v);
  EXPECT_EQ(notAnArray.v.AsReal(), 7) << "only arrays grow";
  EXPECT_EQ(Array_GetLengthOrMinusOne(notAnArray.v), -1);
}

}  // namespace
