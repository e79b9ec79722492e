// The downed body of a player (slot `forplayer`). It lies still for its first 59 steps, then its
// owner steers it, fires its weak EMP wave once the charge `sc` is full and revives it for one of
// the shared revives (the slot's scr_dead_N). It joins the camera, jumps to the room's centre when
// it touches water, and shows its charge bar above itself. While revives are left it shows on
// the GUI layer, over everything in the room, a tag that says which key or button revives it and
// how many revives are left: above the body where that is clear, else beside or under it, never
// over a player's stat panel, another body, another tag, the counters or the countdown.
#include <cmath>
#include <utility>
#include <vector>

#include "game/objects/downed_hud.h"
#include "game/scripts/player/player_control.h"
#include "game/scripts/stat_panel.h"

using namespace game;
using namespace game::downed_hud;

namespace {
constexpr int32_t kDownedSprite = 431, kReviveIcon = 168;
constexpr double kTagFill = 1315860, kTagRim = 65280;  // near black, green
// The body and its charge bar in the room, relative to the body: the sprite is 32 x 32 about its
// origin, the bar runs from (-20, -30) to (20, -20).
constexpr double kBodyLeft = -20, kBodyTop = -30, kBodyRight = 20, kBodyBottom = 16;
// Inside the tag: the icon (16 x 16 at 0.75), the gap after it and the margins; between tags and
// what they keep clear of, and from the GUI's edges.
constexpr double kIconScale = 0.75, kIconSize = 16 * kIconScale, kPad = 4, kGap = 3, kEdge = 2;

// Where view 0 shows the room on the GUI layer (the whole room when the views are off).
struct RoomOnGui {
  double viewX, viewY, scaleX, scaleY;
  GuiBox Box(double x1, double y1, double x2, double y2) const {
    return {(x1 - viewX) * scaleX, (y1 - viewY) * scaleY, (x2 - viewX) * scaleX, (y2 - viewY) * scaleY};
  }
};

RoomOnGui Mapping(const bdl::Ctx& c, CInstance* self, double guiW, double guiH) {
  double x = 0, y = 0, w = Own(self, V::room_width).AsReal(), h = Own(self, V::room_height).AsReal();
  if (bdl::Truth(Own(self, V::view_enabled)) && bdl::Truth(c.Call(F::view_get_visible, bdl::Value(0.0)))) {
    const bdl::Value camera = c.Call(F::view_get_camera, bdl::Value(0.0));
    x = c.Call(F::camera_get_view_x, camera).AsReal();
    y = c.Call(F::camera_get_view_y, camera).AsReal();
    w = c.Call(F::camera_get_view_width, camera).AsReal();
    h = c.Call(F::camera_get_view_height, camera).AsReal();
  }
  return {x, y, guiW / std::max(w, 1.0), guiH / std::max(h, 1.0)};
}

// The tag's words: the key of a keyboard player (slot 1 on the keyboard), the pad's button for a
// pad player, and the revives left. A body of no slot cannot be revived and only counts them.
bdl::Value TagText(const bdl::Ctx& c, const RValue& forplayer) {
  static const bdl::ConstString kEnter("Enter: revive ("), kStart("Start: revive ("), kLeft(" left)"),
      kCount("Revives left: ");
  const bdl::Value count = c.Call(F::string, GetGlobal(V::revives));
  bool slot = false;
  for (double k = 1; k <= 4; ++k) slot = slot || bdl::Equal(forplayer, k);
  if (!slot) return kCount + count;
  const bool keyboard = bdl::Equal(forplayer, 1.0) && bdl::Equal(GetGlobal(V::p1keyboard), 1.0);
  return (keyboard ? kEnter : kStart) + count + kLeft;
}

// The line that points a tag pushed away from its body back to it: from the tag's edge nearest
// the body's middle to the body's nearest side; none where the two nearly touch, nor for a body
// outside the GUI (while the camera catches up), whose tag waits at the edge it will come in by.
struct Leader {
  double fromX, fromY, toX, toY;
  bool shown;
  // What the line covers, less its last unit at the body, which it meets.
  GuiBox Box() const {
    const double length = std::hypot(toX - fromX, toY - fromY), back = length > 0 ? 1.5 / length : 0;
    const double endX = toX + (fromX - toX) * back, endY = toY + (fromY - toY) * back;
    return {std::min(fromX, endX) - 0.5, std::min(fromY, endY) - 0.5, std::max(fromX, endX) + 0.5,
            std::max(fromY, endY) + 0.5};
  }
};
Leader LeaderOf(const GuiBox& tag, const GuiBox& body, double guiW, double guiH) {
  const double midX = (body.left + body.right) / 2, midY = (body.top + body.bottom) / 2;
  const bool inside = midX >= 0 && midX <= guiW && midY >= 0 && midY <= guiH;
  const double fromX = std::clamp((body.left + body.right) / 2, tag.left, tag.right);
  const double fromY = std::clamp((body.top + body.bottom) / 2, tag.top, tag.bottom);
  const double toX = std::clamp(fromX, body.left, body.right), toY = std::clamp(fromY, body.top, body.bottom);
  return {fromX, fromY, toX, toY, inside && std::abs(toX - fromX) + std::abs(toY - fromY) > 2 * kGap};
}

struct Tag {
  GuiBox box, body;  // the tag and its body with the charge bar
  Leader leader;
  bdl::Value text;
};

// What every tag keeps clear of: the counters, the countdown, each player's stat panel (at its
// player in the world layout, at its slot's place in the GUI layouts), each player and each body.
std::vector<GuiBox> Obstacles(const bdl::Ctx& c, CInstance* self, CInstance* other, const RoomOnGui& m) {
  std::vector<GuiBox> out{CountersCorner(self, other)};
  if (CountdownShown(self, other)) out.push_back(CountdownLayout(self, other).box);
  const PanelExtent e = PanelBounds(GetGlobal(V::specialsMax).AsReal());
  const bdl::Value method = GetGlobal(V::drawguimethod);
  bdl::Value gx, gy;
  if (PanelGuiAnchor(method, 1, GetGlobal(V::RES_W), GetGlobal(V::RES_H), &gx, &gy)) {
    for (int slot = 1; slot <= 4; ++slot) {
      if (!(GetGlobal(V::players) >= double(slot))) break;
      PanelGuiAnchor(method, slot, GetGlobal(V::RES_W), GetGlobal(V::RES_H), &gx, &gy);
      const double x = gx.AsReal(), y = gy.AsReal();
      out.push_back({x + e.left, y + e.top, x + e.right, y + e.bottom});
    }
  }
  const bool panelAbove = bdl::Equal(method, 1.0);  // every player draws its panel 8 above itself
  const double players = c.Call(F::instance_number, Object(obj::kParent)).AsReal();
  for (double k = 0; k < players; ++k) {
    const bdl::Value p = c.Call(F::instance_find, Object(obj::kParent), bdl::Value(k));
    const double x = Get(self, other, p, V::x).AsReal(), y = Get(self, other, p, V::y).AsReal();
    if (panelAbove) out.push_back(m.Box(x + e.left, y - 8 + e.top, x + e.right, y - 8 + e.bottom));
    out.push_back(m.Box(x - 16, y - 16, x + 16, y + 16));  // the player itself
  }
  const double bodies = c.Call(F::instance_number, Object(obj::kPlayerDead)).AsReal();
  for (double k = 0; k < bodies; ++k) {
    const bdl::Value b = c.Call(F::instance_find, Object(obj::kPlayerDead), bdl::Value(k));
    const double x = Get(self, other, b, V::x).AsReal(), y = Get(self, other, b, V::y).AsReal();
    out.push_back(m.Box(x + kBodyLeft, y + kBodyTop, x + kBodyRight, y + kBodyBottom));
  }
  return out;
}

// The tag of this size for the body's box: the first of the places around it (above, under,
// right, left, then further above and under) that meets nothing placed, kept inside the GUI. Where
// the GUI's edges squeeze those together (a body at the edge of the view, or past it while the
// camera catches up), rows further up and down and a tag's width to either side are tried too;
// where nothing is clear, the place that covers least. A place whose leader line would cross
// something counts that too.
GuiBox PlaceTag(const GuiBox& body, double w, double h, double guiW, double guiH, const std::vector<GuiBox>& placed) {
  const double midX = (body.left + body.right) / 2 - w / 2, midY = (body.top + body.bottom) / 2 - h / 2;
  const double above = body.top - kGap - h, under = body.bottom + kGap, row = h + kGap, column = w + kGap;
  std::vector<std::pair<double, double>> spots = {{midX, above},       {midX, under},
                                                  {body.right + kGap, midY}, {body.left - kGap - w, midY},
                                                  {midX, above - row}, {midX, under + row},
                                                  {midX, above - 2 * row}, {midX, under + 2 * row}};
  const double leftMost = kEdge, rightMost = std::max(kEdge, guiW - kEdge - w);
  const double topMost = kEdge, footMost = std::max(kEdge, guiH - kEdge - h);
  const double x0 = std::clamp(midX, leftMost, rightMost), y0 = std::clamp(above, topMost, footMost);
  for (int k = 1; k <= 8; ++k)
    for (int side : {0, -1, 1})
      for (int way : {-1, 1}) spots.push_back({x0 + side * column, y0 + way * k * row});
  GuiBox best{};
  double bestCover = -1;
  for (const auto& [x, y] : spots) {
    const double left = std::clamp(x, leftMost, rightMost), top = std::clamp(y, topMost, footMost);
    const GuiBox tag{left, top, left + w, top + h};
    const GuiBox margin{tag.left - kGap, tag.top - kGap, tag.right + kGap, tag.bottom + kGap};
    const Leader leader = LeaderOf(tag, body, guiW, guiH);
    double cover = 0;
    for (const GuiBox& o : placed) cover += margin.Overlap(o) + (leader.shown ? leader.Box().Overlap(o) : 0);
    if (bestCover < 0 || cover < bestCover) best = tag, bestCover = cover;
    if (cover == 0) break;
  }
  return best;
}

// This body's tag. The bodies are placed in instance order, each clear of the tags and leader
// lines before it, so every body finds the same places whichever draws first.
Tag TagOf(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const double guiW = c.Call(F::display_get_gui_width).AsReal(), guiH = c.Call(F::display_get_gui_height).AsReal();
  const RoomOnGui m = Mapping(c, self, guiW, guiH);
  std::vector<GuiBox> placed = Obstacles(c, self, other, m);
  const double bodies = c.Call(F::instance_number, Object(obj::kPlayerDead)).AsReal();
  Tag tag{};
  for (double k = 0; k < bodies; ++k) {
    const bdl::Value b = c.Call(F::instance_find, Object(obj::kPlayerDead), bdl::Value(k));
    tag.text = TagText(c, GetOn(self, other, b, V::forplayer));
    const double w = kPad + kIconSize + kPad + c.Call(F::string_width, tag.text).AsReal() + kPad;
    const double h = std::max(kIconSize, c.Call(F::string_height, tag.text).AsReal()) + 2 * kPad;
    const double x = Get(self, other, b, V::x).AsReal(), y = Get(self, other, b, V::y).AsReal();
    tag.body = m.Box(x + kBodyLeft, y + kBodyTop, x + kBodyRight, y + kBodyBottom);
    tag.box = PlaceTag(tag.body, w, h, guiW, guiH, placed);
    tag.leader = LeaderOf(tag.box, tag.body, guiW, guiH);
    if (bdl::InstanceOf(self, other, b) == self) break;
    placed.push_back(tag.box);
    if (tag.leader.shown) placed.push_back(tag.leader.Box());
  }
  return tag;
}

}  // namespace

void bdl_Object_obj_playerdead_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdead_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::timer, 60.0);
  SetMy(self, V::forplayer, 1.0);
  SetMy(self, V::sc, 0.0);
  SetMy(self, V::color, 16777215.0);
  SetMy(self, V::maxsc, 240.0);
  SetMy(self, V::respawntier, 0.0);
  BDL_LINE(2);
  SetOwn(self, V::image_speed, 0.06);
  SetOwn(self, V::sprite_index, Sprite(kDownedSprite));
  BDL_LINE(3);
  c.Run(bdl_Script_scr_objectCam);
}

void bdl_Object_obj_playerdead_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdead_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SubMy(self, V::timer, 1.0);
  BDL_LINE(2);
  AddMy(self, V::sc, 1.0);
  BDL_LINE(3);
  if (!(My(self, V::timer) <= 0.0)) return;
  // four separate tests, each reading forplayer anew
  static const TScriptRoutine kSlotSteps[4] = {bdl_Script_scr_dead_1, bdl_Script_scr_dead_2, bdl_Script_scr_dead_3,
                                               bdl_Script_scr_dead_4};
  for (int slot = 1; slot <= 4; ++slot)
    if (My(self, V::forplayer) == double(slot)) c.Run(kSlotSteps[slot - 1]);
}

void bdl_Object_obj_playerdead_Collision_obj_water(CInstance* self, CInstance*) {
  BDL_EVENT("bdl_Object_obj_playerdead_Collision_obj_water");
  SetOwn(self, V::x, Own(self, V::room_width) / 2.0);
  SetOwn(self, V::y, Own(self, V::room_height) / 2.0);
}

void bdl_Object_obj_playerdead_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdead_Draw_0");
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  BDL_LINE(2);  // always the first frame, whatever image_speed has advanced
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), bdl::Value(0.0), x, y, Own(self, V::image_xscale),
         Own(self, V::image_yscale), bdl::Value(0.0), My(self, V::color), Own(self, V::image_alpha));
  BDL_LINE(3);  // the shot's charge, always magenta
  c.Call(F::draw_healthbar, x - 20.0, y - 20.0, x + 20.0, y - 30.0, My(self, V::sc) / My(self, V::maxsc) * 100.0,
         bdl::Value(0.0), bdl::Value(16711935.0), bdl::Value(16711935.0), bdl::Value(0.0), Bool(true), Bool(true));
}

void bdl_Object_obj_playerdead_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdead_Draw_64");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);  // the revives all players share
  if (!(GetGlobal(V::revives) > 0.0)) return;
  const bdl::Value foundFont = c.Call(F::draw_get_font);
  c.Call(F::draw_set_font, AssetRef(kHudFont, REFTYPE_FONT));
  const Tag tag = TagOf(self, other);
  const GuiBox& b = tag.box;
  c.Call(F::draw_set_colour, bdl::Value(kTagFill));
  c.Call(F::draw_rectangle, bdl::Value(b.left), bdl::Value(b.top), bdl::Value(b.right), bdl::Value(b.bottom),
         Bool(false));
  c.Call(F::draw_set_colour, bdl::Value(kTagRim));
  c.Call(F::draw_rectangle, bdl::Value(b.left), bdl::Value(b.top), bdl::Value(b.right), bdl::Value(b.bottom),
         Bool(true));
  const Leader& l = tag.leader;
  if (l.shown)
    c.Call(F::draw_line_width, bdl::Value(l.fromX), bdl::Value(l.fromY), bdl::Value(l.toX), bdl::Value(l.toY),
           bdl::Value(1.0));
  const double midY = (b.top + b.bottom) / 2;
  c.Call(F::draw_sprite_ext, Sprite(kReviveIcon), bdl::Value(1.0), bdl::Value(b.left + kPad + kIconSize / 2),
         bdl::Value(midY), bdl::Value(kIconScale), bdl::Value(kIconScale), bdl::Value(0.0),
         bdl::Value(colour::kWhite), bdl::Value(1.0));
  const double textH = c.Call(F::string_height, tag.text).AsReal();
  c.Run(bdl_Script_scr_outline_text, bdl::Value(b.left + kPad + kIconSize + kPad), bdl::Value(midY - textH / 2),
        tag.text, bdl::Value(colour::kWhite));
  c.Call(F::draw_set_font, foundFont);
}
