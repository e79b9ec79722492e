// What the Camera paints. Draw marks the target and the centre in the room while the debug
// display is on. Draw GUI eases and paints the cinema bars and the full-screen flash every frame
// (they move only in drawn frames) and, in debug mode, the newest error reports, a panel of the
// camera's state (the rows of its mode, then the bars, shake, hit and flash blocks that are under
// way), the followed objects, the mode's name and an outline of the mode's borders.
#include <algorithm>
#include <string>
#include <vector>

#include "game/scripts/camera_interface.h"

using namespace game;

namespace {

constexpr double kPanelMargin = 20, kPanelPitch = 30, kShownErrors = 6, kShownFollowed = 10;
constexpr double kAlignRight = 2;

// One piece of a panel row: a label and, unless `shows` is false, the value of a Camera variable.
struct PanelPart {
  const char* label;
  V v;
  bool shows = true;
};
struct PanelRow {
  PanelPart first, second = {"", V::x, false};
};
constexpr PanelRow PanelTitle(const char* text) { return {{text, V::x, false}}; }

// The rows of each mode, from row 8 on.
const std::vector<PanelRow>& ModeRows(int32_t mode) {
  static const std::vector<PanelRow> kModes[6] = {
      {{{"Acceleration: ", V::cam_static_acceleration}}},
      {{{"Acceleration: ", V::cam_object_following_acceleration}}},
      {{{"Horizontal border: ", V::cam_object_borders_horizontal_size}},
       {{"Vertical border: ", V::cam_object_borders_vertical_size}},
       {{"Acceleration: ", V::cam_object_borders_acceleration}}},
      {{{"Borders size: ", V::cam_mouse_borders_size}},
       {{"Direction: ", V::cam_mouse_borders_movdir}},
       {{"Acceleration: ", V::cam_mouse_borders_acceleration}},
       {{"Max speed: ", V::cam_mouse_borders_maxspeed}},
       {{"Hspd: ", V::cam_mouse_borders_hspd}, {"    Vspd: ", V::cam_mouse_borders_vspd}}},
      {{{"Percentage: ", V::cam_mouse_shooter_percentage}}, {{"Acceleration: ", V::cam_mouse_shooter_acceleration}}},
      {{{"Window mouse_x: ", V::cam_mouse_drag_mx}, {"    mouse_y ", V::cam_mouse_drag_my}},
       {{"Camera on clic X: ", V::cam_mouse_drag_cx}, {"    Y ", V::cam_mouse_drag_cy}},
       {{"Acceleration: ", V::cam_mouse_drag_acceleration}},
       {{"Hspd: ", V::cam_mouse_drag_hspd}, {"    Vspd: ", V::cam_mouse_drag_vspd}}},
  };
  static const std::vector<PanelRow> kNone;
  return mode >= 0 && mode < 6 ? kModes[mode] : kNone;
}

// The blocks of the effects under way, each after an empty row.
struct EffectBlock {
  V shownWhile;          // the block is shown while this variable counts as true
  std::vector<PanelRow> rows;
};
const std::vector<EffectBlock>& EffectBlocks() {
  static const std::vector<EffectBlock> kBlocks = {
      {V::bars_enabled,
       {PanelTitle(""), PanelTitle("Bars information"), {{"Position: ", V::bars_position}},
        {{"Percentage: ", V::bars_percentage}}, {{"Acceleration: ", V::bars_acceleration}},
        {{"Color: ", V::bars_color}}}},
      {V::shake_current, {PanelTitle(""), PanelTitle("Shake information"), {{"Intensity: ", V::shake_current}}}},
      {V::hit_length,
       {PanelTitle(""), PanelTitle("Hit information"), {{"Length: ", V::hit_length}}, {{"Direction: ", V::hit_direction}},
        {{"Intensity: ", V::hit_intensity}}, {{"Recovery: ", V::hit_recovery}}}},
      {V::flash_enable,
       {PanelTitle(""), PanelTitle("Flash information"), {{"Alpha: ", V::flash_alpha}, {"    Max alpha: ", V::flash_max_alpha}},
        {{"In speed: ", V::flash_in_speed}, {"    Out speed: ", V::flash_out_speed}},
        {{"Color: ", V::flash_color}}}},
  };
  return kBlocks;
}

// The Camera's drawing (self): its variables, the builtins it calls and the easing.
struct CameraPainter {
  CInstance*& self;
  CInstance*& other;
  const bdl::Ctx c{self, other};

  double R(V v) const { return My(self, v).AsReal(); }
  bdl::Value Str(const RValue& v) const { return c.Call(F::string, v); }
  double Ease(double value, double goal, double amount) const { return cam::Ease(self, other, value, goal, amount); }
  void Alpha(double a) const { c.Call(F::draw_set_alpha, bdl::Value(a)); }
  void Text(double x, double y, const RValue& text) const { c.Call(F::draw_text, bdl::Value(x), bdl::Value(y), text); }
  void Box(double x1, double y1, double x2, double y2, const RValue& colour) const {
    c.Call(F::draw_rectangle_color, bdl::Value(x1), bdl::Value(y1), bdl::Value(x2), bdl::Value(y2), colour, colour,
           colour, colour, Bool(false));
  }

  void Marks() const {
    const double r = 6;
    c.Call(F::draw_set_colour, My(self, V::debug_color));
    Alpha(0.5);
    double px, py;
    if (c.Run(bdl_Script_uc_get_mode) == 3.0) {
      px = Own(self, V::x).AsReal() + R(V::cam_mouse_borders_hspd);
      py = Own(self, V::y).AsReal() + R(V::cam_mouse_borders_vspd);
    } else {
      px = c.Run(bdl_Script_uc_get_target_x).AsReal();
      py = c.Run(bdl_Script_uc_get_target_y).AsReal();
    }
    for (int i = 0; i < 5; ++i)
      c.Call(F::draw_circle, bdl::Value(px), bdl::Value(py), bdl::Value(r - 0.2 * i), Bool(true));
    const bdl::Value one(1.0);
    c.Call(F::draw_line_width, bdl::Value(px - r + 1), bdl::Value(py), bdl::Value(px + r - 1), bdl::Value(py), one);
    c.Call(F::draw_line_width, bdl::Value(px), bdl::Value(py - r + 1), bdl::Value(px), bdl::Value(py + r - 1), one);
    Alpha(1);
    const bdl::Value white(colour::kWhite);
    c.Call(F::draw_set_colour, white);
    c.Call(F::draw_circle_colour, Own(self, V::x), Own(self, V::y), bdl::Value(3.0), white, white, Bool(false));
  }

  void Bars(double gw, double gh) const {
    const double goal = R(V::bars_enabled) * gh * R(V::bars_percentage);
    SetMy(self, V::bars_position, Ease(R(V::bars_position), goal, R(V::bars_acceleration)));
    const double half = R(V::bars_position) / 2;
    const bdl::Value colour = My(self, V::bars_color);
    // A rectangle covers its far edge's row too, so a bar of no height would still lay a line
    // of one GUI pixel across the top of the screen; bars under half a pixel are not drawn.
    if (half < 0.5) return;
    Box(0, 0, gw, half, colour);
    Box(0, gh - half, gw, gh, colour);
  }

  void Flash(double gw, double gh) const {
    const bool rising = bdl::Truth(My(self, V::flash_enable));
    const double goal = R(V::flash_max_alpha) * R(V::flash_enable);
    SetMy(self, V::flash_alpha,
          Ease(R(V::flash_alpha), goal, rising ? R(V::flash_in_speed) : R(V::flash_out_speed)));
    if (My(self, V::flash_alpha) > R(V::flash_max_alpha) - R(V::flash_threshold)) SetMy(self, V::flash_enable, false);
    Alpha(R(V::flash_alpha));
    Box(0, 0, gw, gh, My(self, V::flash_color));
    Alpha(1);
  }

  // The newest reports lowest, each older one fainter.
  void Errors(double gh) const {
    const bdl::Value list = My(self, V::error_list);
    const int32_t m = c.Call(F::array_length_1d, list).AsInt32();
    for (int32_t i = 0; i < std::min<int32_t>(int32_t(kShownErrors), m); ++i) {
      Alpha(1 - i / kShownErrors);
      bdl::Value line;
      bdl::GetElement(list, m - 1 - i, line);
      Text(kPanelMargin, gh - kPanelMargin - kPanelPitch * i, line);
    }
    Alpha(1);
  }

  bdl::Value RowText(const PanelRow& row) const {
    bdl::Value text = cam::Text(row.first.label);
    if (row.first.shows) text = text + Str(My(self, row.first.v));
    if (row.second.shows) text = text + cam::Text(row.second.label) + Str(My(self, row.second.v));
    return text;
  }

  // The mode as 0..5, or -1 for a value outside them (written directly), which the panel shows
  // by its code and without mode rows.
  int32_t ModeCode() const {
    const bdl::Value mode = My(self, V::cam_mode);
    for (int32_t m = 0; m < 6; ++m)
      if (mode == double(m)) return m;
    return -1;
  }

  std::vector<bdl::Value> PanelRows(int32_t code) const {
    bdl::Value modeName;
    if (code >= 0)
      bdl::GetElement(My(self, V::cam_mode_string_list), code, modeName);
    else
      modeName = Str(My(self, V::cam_mode));
    std::vector<bdl::Value> rows;
    rows.push_back(cam::Text("FPS: ") + Str(Own(self, V::fps)) + cam::Text("/") + Str(Own(self, V::room_speed)));
    rows.push_back(cam::Text("X: ") + Str(Own(self, V::x)) + cam::Text("    Y: ") + Str(Own(self, V::y)));
    rows.push_back(RowText({{"View - width: ", V::view_width}, {"    Height: ", V::view_height}}));
    rows.push_back(RowText({{"Port - width: ", V::port_width}, {"    Height: ", V::port_height}}));
    rows.push_back(RowText({{"Scale: ", V::view_scale}, {"    Auto scale: ", V::view_auto_scale}}) +
                   cam::Text("    Inclination: ") + Str(My(self, V::view_inclination)));
    rows.push_back(cam::Text(""));
    rows.push_back(cam::Text("Camera ") + modeName + cam::Text(" mode variables"));
    rows.push_back(RowText({{"Target - X: ", V::target_x}, {"    Y: ", V::target_y}}));
    for (const PanelRow& row : ModeRows(code)) rows.push_back(RowText(row));
    for (const EffectBlock& block : EffectBlocks()) {
      if (!bdl::Truth(My(self, block.shownWhile))) continue;
      for (const PanelRow& row : block.rows) rows.push_back(RowText(row));
    }
    return rows;
  }

  // The followed objects' names, right-aligned at the GUI's right margin, each fainter.
  void Followed(double gw) const {
    const double k = c.Call(F::ds_list_size, My(self, V::cam_following_list)).AsReal();
    const bdl::Value align = c.Call(F::draw_get_halign);
    c.Call(F::draw_set_halign, bdl::Value(kAlignRight));
    for (int32_t i = 0; i < std::min(kShownFollowed, k); ++i) {
      const bdl::Value entry = c.Run(bdl_Script_uc_get_instance_following_list, bdl::Value(double(i)));
      if (entry == -1.0 || !bdl::Truth(c.Call(F::instance_exists, entry))) continue;
      const bdl::Value name = c.Call(F::object_get_name, Get(self, other, entry, V::object_index));
      if (i == 0) {
        Text(gw - kPanelMargin, kPanelMargin, cam::Text("Following:  ") + name);
      } else {
        Alpha(1 - i / kShownFollowed);
        Text(gw - kPanelMargin, kPanelMargin + kPanelPitch * i, name);
      }
    }
    Alpha(1);
    c.Call(F::draw_set_halign, align);
  }

  // The mode's borders, in window pixels: the dead-zone box with the followed instance's offset
  // along each axis, or the band in which the mouse scrolls.
  void Borders() const {
    const double ww = c.Call(F::window_get_width).AsReal(), wh = c.Call(F::window_get_height).AsReal();
    const bdl::Value mode = My(self, V::cam_mode);
    if (mode == 2.0) {
      const double cx = ww / 2, cy = wh / 2, k = ww / R(V::view_width);
      const double bw = R(V::cam_object_borders_horizontal_size) * k, bh = R(V::cam_object_borders_vertical_size) * k;
      c.Call(F::draw_rectangle, bdl::Value(cx - bw), bdl::Value(cy - bh), bdl::Value(cx + bw), bdl::Value(cy + bh),
             Bool(true));
      const double scale = R(V::view_total_scale), three = 3;
      c.Call(F::draw_line_width, bdl::Value(cx), bdl::Value(cy), bdl::Value(cx + R(V::cam_object_borders_rx) * k / scale),
             bdl::Value(cy), bdl::Value(three));
      c.Call(F::draw_line_width, bdl::Value(cx), bdl::Value(cy), bdl::Value(cx),
             bdl::Value(cy + R(V::cam_object_borders_ry) * k / scale), bdl::Value(three));
    }
    if (mode == 3.0) {
      const double b = R(V::cam_mouse_borders_size);
      c.Call(F::draw_rectangle, bdl::Value(b), bdl::Value(b), bdl::Value(ww - b), bdl::Value(wh - b), Bool(true));
    }
  }

  void Debug(double gw, double gh) const {
    Errors(gh);
    const int32_t code = ModeCode();
    const std::vector<bdl::Value> rows = PanelRows(code);
    for (size_t i = 0; i < rows.size(); ++i) Text(kPanelMargin, kPanelMargin + kPanelPitch * double(i), rows[i]);
    Followed(gw);
    const bdl::Value name = code >= 0 ? c.Run(bdl_Script_uc_get_mode_name) : Str(My(self, V::cam_mode));
    Text(gw / 2, kPanelMargin, cam::Text("CMOD: ") + name);
    Borders();
    c.Call(F::draw_set_colour, bdl::Value(colour::kWhite));
  }
};

}  // namespace

void bdl_Object_Camera_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_Camera_Draw_0");
  const CameraPainter paint{self, other};
  BDL_LINE(1);
  SetOwn(self, V::depth, -9999.0);
  BDL_LINE(2);
  if (bdl::Truth(My(self, V::camera_debug_mode))) paint.Marks();
}

void bdl_Object_Camera_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_Camera_Draw_64");
  const bdl::Ctx c{self, other};
  const CameraPainter paint{self, other};
  const double gw = c.Call(F::display_get_gui_width).AsReal(), gh = c.Call(F::display_get_gui_height).AsReal();
  BDL_LINE(1);
  paint.Bars(gw, gh);
  BDL_LINE(2);
  paint.Flash(gw, gh);
  BDL_LINE(3);
  if (bdl::Truth(My(self, V::camera_debug_mode))) paint.Debug(gw, gh);
}
