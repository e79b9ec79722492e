// The party's counters in the top-left corner of the GUI: money and gold beside
// their icons (the sandbox marker in place of the amounts), and, while the
// experience anchor exists, the experience bar, the level, the round and, in
// the arenas, the round's progress. Its texts are drawn in the HUD's own font, the small bold face
// its lines are spaced for, whatever font the drawing before it left current (a shop's lock
// numbers, the letter grid), and the font it found is given back after them. What the corner
// covers (CountersCorner) is measured from the same texts, for the words that keep clear of it.
#include "game/common/access.h"
#include "game/objects/downed_hud.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {

constexpr int32_t kMoneyIcon = 170, kGoldIcon = 350, kSandboxMarker = 591, kExpAnchor = 234;
using downed_hud::kHudFont;  // the 15 pixels between the lines fit it
// Where the amounts start, and the foot of the progress bar, the corner's lowest line.
constexpr double kMoneyX = 40, kGoldX = 45, kLabelX = 5, kCornerFoot = 167;
const RValue& LevelLabel() {
  static const bdl::ConstString kLevel("Level: ");
  return kLevel;
}
const RValue& RoundLabel() {
  static const bdl::ConstString kRound("Round:");
  return kRound;
}
constexpr double kCounterWhite = 16777215;
// The arenas, in the order the event tests them.
constexpr int32_t kProgressRooms[6] = {room::kSurvival,  room::kSurvival2, room::kSurvival3,
                                       room::kSurvival4, room::kSurvival5, room::kSurvival6};

void CounterText(CInstance* self, CInstance* other, double x, double y, const RValue& text) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_outline_text, bdl::Value(x), bdl::Value(y), text, bdl::Value(kCounterWhite));
}

// An amount as the counters show it: rounded, its thousands separated.
bdl::Value AmountText(CInstance* self, CInstance* other, const RValue& amount) {
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kComma(",");
  return c.Run(bdl_Script_scr_addcommas, c.Call(F::round, amount), kComma, bdl::Value(3.0));
}

// An amount with its thousands separated, or the sandbox marker.
void CounterAmount(CInstance* self, CInstance* other, const RValue& amount, double x, double y, double markerY) {
  const bdl::Ctx c{self, other};
  if (bdl::Truth(GetGlobal(V::sandbox))) {
    c.Call(F::draw_sprite, Sprite(kSandboxMarker), bdl::Value(0.0), bdl::Value(75.0), bdl::Value(markerY));
    return;
  }
  CounterText(self, other, x, y, AmountText(self, other, amount));
}

void CounterIcon(CInstance* self, CInstance* other, int32_t sprite, double y) {
  const bdl::Ctx c{self, other};
  c.Call(F::draw_sprite_ext, Sprite(sprite), bdl::Value(1.0), bdl::Value(20.0), bdl::Value(y), bdl::Value(0.75),
         bdl::Value(0.75), bdl::Value(0.0), bdl::Value(kCounterWhite), bdl::Value(1.0));
}

void CounterBar(CInstance* self, CInstance* other, double x1, double y1, double x2, double y2, const bdl::Value& amount,
                const RValue& colour) {
  const bdl::Ctx c{self, other};
  c.Call(F::draw_healthbar, bdl::Value(x1), bdl::Value(y1), bdl::Value(x2), bdl::Value(y2), amount, bdl::Value(0.0),
         colour, colour, bdl::Value(0.0), Bool(true), Bool(true));
}

bdl::Value CounterLabel(CInstance* self, CInstance* other, const RValue& label, V v) {
  const bdl::Ctx c{self, other};
  return label + c.Call(F::string, GetGlobal(v));
}

}  // namespace

void bdl_Object_obj_disp_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_disp_Draw_64");
  const bdl::Ctx c{self, other};
  const bdl::Value foundFont = c.Call(F::draw_get_font);
  c.Call(F::draw_set_font, AssetRef(kHudFont, REFTYPE_FONT));
  const auto counters = [&] {
    BDL_LINE(1);
    CounterIcon(self, other, kMoneyIcon, 20);
    CounterAmount(self, other, GetGlobal(V::money), kMoneyX, 15, 30);
    BDL_LINE(2);
    CounterIcon(self, other, kGoldIcon, 65);
    CounterAmount(self, other, GetGlobal(V::gold), kGoldX, 57, 75);
    BDL_LINE(3);
    if (!bdl::Truth(c.Call(F::instance_exists, Object(kExpAnchor)))) return;
    BDL_LINE(4);
    CounterBar(self, other, 20, 125, 60, 115, GetGlobal(V::xp) / GetGlobal(V::maxxp) * 100.0, bdl::Value(16711680.0));
    CounterText(self, other, kLabelX, 95, CounterLabel(self, other, LevelLabel(), V::playerlvl));
    CounterText(self, other, kLabelX, 80, CounterLabel(self, other, RoundLabel(), V::rnd));
    BDL_LINE(5);
    const bdl::Value room = Own(self, V::room);
    bool arena = false;
    for (int32_t r : kProgressRooms) {
      if (room == RoomRef(r)) {
        arena = true;
        break;
      }
    }
    if (!arena) return;
    BDL_LINE(6);
    const bdl::Value req = GetGlobal(V::req);
    SetMy(self, V::c, GetGlobal(V::spawned) / req <= 1.0 ? 32768.0 : 65535.0);
    static const bdl::ConstString kProgress("Progress: ");
    CounterText(self, other, 5, 135, kProgress);
    CounterBar(self, other, 10, 155, 90, 167, GetGlobal(V::kills) / req * 100.0, My(self, V::c));
  };
  counters();
  c.Call(F::draw_set_font, foundFont);
}

namespace game::downed_hud {

GuiBox CountersCorner(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value foundFont = c.Call(F::draw_get_font);
  c.Call(F::draw_set_font, AssetRef(kHudFont, REFTYPE_FONT));
  auto width = [&](const RValue& text) { return c.Call(F::string_width, text).AsReal(); };
  // "Progress:", the bars and the sandbox marker end before 100; an amount, the round and the
  // level end where their texts do, one more for the outline.
  double right = 100;
  right = std::max(right, kMoneyX + width(AmountText(self, other, GetGlobal(V::money))) + 1);
  right = std::max(right, kGoldX + width(AmountText(self, other, GetGlobal(V::gold))) + 1);
  right = std::max(right, kLabelX + width(CounterLabel(self, other, RoundLabel(), V::rnd)) + 1);
  right = std::max(right, kLabelX + width(CounterLabel(self, other, LevelLabel(), V::playerlvl)) + 1);
  c.Call(F::draw_set_font, foundFont);
  return {0, 0, right, kCornerFoot + 1};
}

}  // namespace game::downed_hud
