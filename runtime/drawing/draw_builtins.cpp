// The draw-state builtins, the clears, the shapes, the user primitives and pixel reading. Positions, sizes,
// amounts and alphas are read as reals, colours as int32, outlines as booleans (the rounded
// rectangle with radii and the triangle take "greater than 0"); the shapes themselves are the
// graphics area's.
#include <cmath>

#include "runtime/code/arguments.h"
#include "runtime/core/error_report.h"
#include "runtime/drawing/draw_state.h"
#include "runtime/drawing/drawing_builtins.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/sprites/draw_switches.h"
#include "runtime/world/cameras/view_mapping.h"
#include "runtime/world/dispatch/draw_switch.h"
#include "runtime/world/paths/path.h"

namespace {

// Gives each handler the signature the builtin table expects. The instances and the argument count
// are left unnamed, so a body sees only the result and the arguments; one that needs the count
// must spell out its own signature. A (void)r marks a handler that leaves the result untouched.
#define DRAW_FN(name) void name(RValue& r, CInstance*, CInstance*, int, RValue* a)

// Keeps the bits of the signed value, so a script's -1 becomes 0xFFFFFFFF. The top byte is not
// masked here; callers that care about it mask or set it themselves.
uint32_t Col(RValue* a, int i) { return uint32_t(TdGI32(a, i)); }

// ---- draw state ----

DRAW_FN(F_SetColour) {
  (void)r;
  Graphics_SetColour(Col(a, 0));
}
DRAW_FN(F_GetColour) {
  (void)a;
  // Drops the top byte, so a stored 0x80FF0000 is reported as 0xFF0000.
  r.SetReal(Graphics_GetColour() & 0xFFFFFF);
}
DRAW_FN(F_SetAlpha) {
  (void)r;
  Graphics_SetAlpha(TdGR(a, 0));
}
DRAW_FN(F_GetAlpha) {
  (void)a;
  r.SetReal(Graphics_GetAlpha());
}
DRAW_FN(F_SetCirclePrecision) {
  (void)r;
  Graphics_SetCirclePrecision(TdGI32(a, 0));
}
DRAW_FN(F_GetCirclePrecision) {
  (void)a;
  r.SetReal(Graphics_GetCirclePrecision());
}
DRAW_FN(F_EnableDrawEvent) {
  (void)r;
  // This switch outlasts the call: it holds until it is set again, Drawing_ResetState turns it
  // back on, or a kept state is restored.
  World_SetDrawEventsEnabled(TdGB(a, 0));
}
DRAW_FN(F_EnableSwfAA) {
  (void)r;
  // Writes straight into the shared switches structure, which Drawing_KeepState copies and puts
  // back as a whole.
  Sprite_DrawSwitches().vectorFringe = TdGB(a, 0);
}
DRAW_FN(F_SetSwfAALevel) {
  (void)r;
  const float level = TdGF(a, 0);
  // Clamps the level to 0..1: -0.2 is stored as 0, 1.5 as 1, and 0.4 stays as it is.
  Sprite_DrawSwitches().vectorFringeLevel = level < 0 ? 0 : level > 1 ? 1 : level;
}
DRAW_FN(F_GetSwfAALevel) {
  (void)a;
  r.SetReal(Sprite_DrawSwitches().vectorFringeLevel);
}
DRAW_FN(F_EnableSkeletonBlendModes) {
  // The result is -1 whichever way the switch is set; a script reads the switch itself through
  // F_GetSkeletonBlendModes.
  r.SetReal(-1);
  Sprite_DrawSwitches().skeletonBlendModes = TdGB(a, 0);
}
DRAW_FN(F_GetSkeletonBlendModes) {
  (void)a;
  r.SetReal(Sprite_DrawSwitches().skeletonBlendModes ? 1 : 0);
}
DRAW_FN(F_EnableCornerId) {
  (void)r;
  g_ShaderCornerId = TdGB(a, 0);
}

// ---- clears ----

DRAW_FN(F_Clear) {
  (void)r;
  // Forces the top byte to 255, so the clear is opaque whatever the script passed there: 0x0000FF
  // becomes 0xFF0000FF.
  Graphics_Clear(Col(a, 0) | 0xFF000000u);
}
DRAW_FN(F_ClearAlpha) {
  (void)r;
  // The colour is read in its own statement so that it is converted before the alpha. Its top byte
  // is passed on unchanged, with the alpha as a separate real.
  const uint32_t colour = Col(a, 0);
  Graphics_ClearAlpha(colour, TdGR(a, 1));
}

// ---- shapes ----

DRAW_FN(F_Point) {
  (void)r;
  Graphics_DrawPoint(TdGF(a, 0), TdGF(a, 1));
}
DRAW_FN(F_PointColour) {
  (void)r;
  Graphics_DrawPointColour(TdGF(a, 0), TdGF(a, 1), Col(a, 2));
}
DRAW_FN(F_Line) {
  (void)r;
  Graphics_DrawLine(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3));
}
DRAW_FN(F_LineColour) {
  (void)r;
  Graphics_DrawLineColour(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), Col(a, 4), Col(a, 5));
}
DRAW_FN(F_LineWidth) {
  (void)r;
  Graphics_DrawLineWidth(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4));
}
DRAW_FN(F_LineWidthColour) {
  (void)r;
  Graphics_DrawLineWidthColour(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4), Col(a, 5), Col(a, 6));
}
DRAW_FN(F_Arrow) {
  (void)r;
  Graphics_DrawArrow(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4));
}
DRAW_FN(F_Rectangle) {
  (void)r;
  Graphics_DrawRectangle(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGB(a, 4));
}
DRAW_FN(F_RectangleColour) {
  (void)r;
  // The four colours sit between the coordinates and the flag, so the flag is argument 8 here but
  // argument 4 in the plain form.
  Graphics_DrawRectangleColour(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), Col(a, 4), Col(a, 5), Col(a, 6),
                               Col(a, 7), TdGB(a, 8));
}
DRAW_FN(F_RoundRect) {
  (void)r;
  // Both radii are fixed at 10 in the forms without radii; the Ext forms take them from arguments
  // 4 and 5, which moves every later argument up by two.
  Graphics_DrawRoundRect(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), 10, 10, TdGB(a, 4));
}
DRAW_FN(F_RoundRectExt) {
  (void)r;
  // The flag is compared as a real, so 0.3 counts as true and -1 as false.
  Graphics_DrawRoundRect(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4), TdGF(a, 5), TdGR(a, 6) > 0);
}
DRAW_FN(F_RoundRectColour) {
  (void)r;
  Graphics_DrawRoundRectColour(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), 10, 10, Col(a, 4), Col(a, 5),
                               TdGB(a, 6));
}
DRAW_FN(F_RoundRectColourExt) {
  (void)r;
  Graphics_DrawRoundRectColour(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4), TdGF(a, 5), Col(a, 6),
                               Col(a, 7), TdGB(a, 8));
}
DRAW_FN(F_Circle) {
  (void)r;
  Graphics_DrawCircle(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGB(a, 3));
}
DRAW_FN(F_CircleColour) {
  (void)r;
  Graphics_DrawCircleColour(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), Col(a, 3), Col(a, 4), TdGB(a, 5));
}
DRAW_FN(F_Ellipse) {
  (void)r;
  Graphics_DrawEllipse(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGB(a, 4));
}
DRAW_FN(F_EllipseColour) {
  (void)r;
  Graphics_DrawEllipseColour(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), Col(a, 4), Col(a, 5), TdGB(a, 6));
}
DRAW_FN(F_Triangle) {
  (void)r;
  // Here too the flag is compared with 0 as a real, while the coloured triangle below reads its
  // flag through TdGB. Keep the difference in mind before sharing code between them.
  Graphics_DrawTriangle(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4), TdGF(a, 5), TdGR(a, 6) > 0);
}
DRAW_FN(F_TriangleColour) {
  (void)r;
  Graphics_DrawTriangleColour(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4), TdGF(a, 5), Col(a, 6),
                              Col(a, 7), Col(a, 8), TdGB(a, 9));
}
DRAW_FN(F_Button) {
  (void)r;
  Graphics_DrawButton(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGB(a, 4));
}
DRAW_FN(F_HealthBar) {
  (void)r;
  // The arguments are read into locals in script order, which a single long call would not
  // guarantee, and low and high are each needed twice below.
  const float x1 = TdGF(a, 0), y1 = TdGF(a, 1), x2 = TdGF(a, 2), y2 = TdGF(a, 3), amount = TdGF(a, 4);
  const uint32_t back = Col(a, 5), low = Col(a, 6), high = Col(a, 7);
  const int32_t direction = TdGI32(a, 8);
  const bool showBack = TdGB(a, 9), showBorder = TdGB(a, 10);
  // The script gives no middle colour: it is the halfway blend of low and high, passed between
  // them. With equal low and high, the two ends of the scale match.
  Graphics_DrawHealthBar(x1, y1, x2, y2, amount, back, low, Colour_Merge(low, high, 0.5f), high, direction,
                         showBack, showBorder);
}
DRAW_FN(F_Path) {
  (void)r;
  // All four arguments are converted before the path is looked up, so the conversions happen even
  // when the path turns out not to exist.
  const int32_t index = Arg_GetAssetIndexChecked(a, 0, REFTYPE_PATH, nullptr, true);
  const float x = TdGF(a, 1), y = TdGF(a, 2);
  const bool absolute = TdGB(a, 3);
  const CPath* path = Path_Get(index);
  // A missing path is reported and nothing is drawn; the return keeps the null pointer from
  // reaching Draw.
  if (!path) {
    Error_Report("Trying to drawn non-existing path.");
    return;
  }
  // There is no colour argument, so the path takes the current draw colour, with the top byte left
  // in, unlike what F_GetColour hands to scripts.
  path->Draw(x, y, absolute, Graphics_GetColour());
}

// ---- user primitives ----

DRAW_FN(F_PrimitiveBegin) {
  (void)r;
  // The -1 fills the texture parameter for a primitive without one. The begin, vertex and end
  // handlers pass nothing to each other; what links them is kept by the graphics routines.
  Graphics_PrimitiveBegin(TdGI32(a, 0), -1);
}
DRAW_FN(F_PrimitiveBeginTexture) {
  (void)r;
  const int32_t kind = TdGI32(a, 0);
  // The texture may arrive as a number or a pointer and travels as a double either way. A double
  // holds whole numbers exactly up to 2 to the power 53.
  Graphics_PrimitiveBegin(kind, double(Arg_GetNumberOrPointer(a, 1)));
}
DRAW_FN(F_Vertex) {
  (void)r;
  Graphics_PrimitiveVertex(TdGF(a, 0), TdGF(a, 1));
}
DRAW_FN(F_VertexColour) {
  (void)r;
  // The colour and the alpha are separate arguments here, and the alpha is read as a double like
  // the one in F_SetAlpha.
  Graphics_PrimitiveVertexColour(TdGF(a, 0), TdGF(a, 1), Col(a, 2), TdGR(a, 3));
}
DRAW_FN(F_VertexTexture) {
  (void)r;
  Graphics_PrimitiveVertexTexture(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3));
}
DRAW_FN(F_VertexTextureColour) {
  (void)r;
  Graphics_PrimitiveVertexTextureColour(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), Col(a, 4), TdGR(a, 5));
}
DRAW_FN(F_PrimitiveEnd) {
  (void)r, (void)a;
  Graphics_PrimitiveEnd();
}
// ---- pixel reading ----

// The back buffer's pixel under a room position seen through the current view: 0xAABBGGRR, 0
// when it cannot be read. The position goes to window-port pixels through that view's record
// (rounded to the nearest); without an active record it is only rounded.
double BackBufferPixel(RValue* a) {
  const double x = TdGR(a, 0), y = TdGR(a, 1);
  // The test is written as a negated "both in range" because comparisons with NaN are false, so
  // NaN is turned away together with infinities and huge values. A position that is only rounded
  // then fits an int32, whose limit is about 2.147e9.
  if (!(std::fabs(x) < 1e9 && std::fabs(y) < 1e9)) return 0;
  int32_t px = 0, py = 0;
  View_RoomToWindow(FrameDraw_State().viewCurrent, float(x), float(y), &px, &py);
  // Graphics_GetPixel's outcome is not checked here, so the starting 0 is what a read that stores
  // nothing returns.
  double pixel = 0;
  Graphics_GetPixel(px, py, &pixel);
  return pixel;
}
DRAW_FN(F_GetPixelExt) {
  // The result is already a real 0 while the arguments are converted and the pixel is fetched.
  r.SetReal(0);
  // All 32 bits are returned as a positive real: 0xFF0000FF gives 4278190335, which would turn
  // negative in an int32.
  r.SetReal(BackBufferPixel(a));
}
DRAW_FN(F_GetPixel) {
  r.SetReal(0);
  // Masks off the alpha byte, so 0xFF336699 comes back as 0x336699. The pixel is converted to an
  // unsigned integer first because a double has no bit operations.
  r.SetReal(double(uint32_t(BackBufferPixel(a)) & 0xFFFFFF));
}
#undef DRAW_FN

// Each count is one more than the highest argument index its handler reads: F_HealthBar reads up
// to a[10] and is listed with 11. The handlers never see the real count, so a new argument must be
// added here as well.
const BuiltinFunctionEntry kShapes[] = {
    {"draw_set_colour", F_SetColour, 1},
    {"draw_set_color", F_SetColour, 1},
    {"draw_get_colour", F_GetColour, 0},
    {"draw_get_color", F_GetColour, 0},
    {"draw_set_alpha", F_SetAlpha, 1},
    {"draw_get_alpha", F_GetAlpha, 0},
    {"draw_set_circle_precision", F_SetCirclePrecision, 1},
    {"draw_get_circle_precision", F_GetCirclePrecision, 0},
    {"draw_enable_drawevent", F_EnableDrawEvent, 1},
    {"draw_enable_swf_aa", F_EnableSwfAA, 1},
    {"draw_set_swf_aa_level", F_SetSwfAALevel, 1},
    {"draw_get_swf_aa_level", F_GetSwfAALevel, 0},
    {"draw_enable_skeleton_blendmodes", F_EnableSkeletonBlendModes, 1},
    {"draw_get_enable_skeleton_blendmodes", F_GetSkeletonBlendModes, 0},
    {"shader_enable_corner_id", F_EnableCornerId, 1},
    {"draw_clear", F_Clear, 1},
    {"draw_clear_alpha", F_ClearAlpha, 2},
    {"draw_point", F_Point, 2},
    {"draw_point_colour", F_PointColour, 3},
    {"draw_point_color", F_PointColour, 3},
    {"draw_line", F_Line, 4},
    {"draw_line_colour", F_LineColour, 6},
    {"draw_line_color", F_LineColour, 6},
    {"draw_line_width", F_LineWidth, 5},
    {"draw_line_width_colour", F_LineWidthColour, 7},
    {"draw_line_width_color", F_LineWidthColour, 7},
    {"draw_arrow", F_Arrow, 5},
    {"draw_rectangle", F_Rectangle, 5},
    {"draw_rectangle_colour", F_RectangleColour, 9},
    {"draw_rectangle_color", F_RectangleColour, 9},
    {"draw_roundrect", F_RoundRect, 5},
    {"draw_roundrect_ext", F_RoundRectExt, 7},
    {"draw_roundrect_colour", F_RoundRectColour, 7},
    {"draw_roundrect_color", F_RoundRectColour, 7},
    {"draw_roundrect_colour_ext", F_RoundRectColourExt, 9},
    {"draw_roundrect_color_ext", F_RoundRectColourExt, 9},
    {"draw_circle", F_Circle, 4},
    {"draw_circle_colour", F_CircleColour, 6},
    {"draw_circle_color", F_CircleColour, 6},
    {"draw_ellipse", F_Ellipse, 5},
    {"draw_ellipse_colour", F_EllipseColour, 7},
    {"draw_ellipse_color", F_EllipseColour, 7},
    {"draw_triangle", F_Triangle, 7},
    {"draw_triangle_colour", F_TriangleColour, 10},
    {"draw_triangle_color", F_TriangleColour, 10},
    {"draw_button", F_Button, 5},
    {"draw_healthbar", F_HealthBar, 11},
    {"draw_path", F_Path, 4},
    {"draw_primitive_begin", F_PrimitiveBegin, 1},
    {"draw_primitive_begin_texture", F_PrimitiveBeginTexture, 2},
    {"draw_vertex", F_Vertex, 2},
    {"draw_vertex_colour", F_VertexColour, 4},
    {"draw_vertex_color", F_VertexColour, 4},
    {"draw_vertex_texture", F_VertexTexture, 4},
    {"draw_vertex_texture_colour", F_VertexTextureColour, 6},
    {"draw_vertex_texture_color", F_VertexTextureColour, 6},
    {"draw_primitive_end", F_PrimitiveEnd, 0},
    {"draw_getpixel", F_GetPixel, 2},
    {"draw_getpixel_ext", F_GetPixelExt, 2},
};

}  // namespace

// The table is a namespace constant with static storage, so it stays valid for the whole run
// however long the caller keeps what is returned.
BuiltinTable Drawing_ShapeBuiltins() { return BuiltinTable_Of(kShapes); }
