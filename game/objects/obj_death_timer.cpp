// The countdown to game over while every player is down. A timer ends itself on any step on which
// a player instance exists; otherwise every timer takes one step off the shared deathtime and the
// first to find it run out, with no game over yet, starts the game over from death. Its bar shows
// what is left of 600 steps (revives left start the count at twice that), under the counters'
// corner with the downed portrait and the words that say what it is.
#include "game/objects/downed_hud.h"
#include "game/scripts/player/player_control.h"

using namespace game;
using namespace game::downed_hud;

namespace {
constexpr int32_t kGameOver = 296, kDownedIcon = 429;
constexpr double kTitleRed = 5263615;  // a light red that reads on the dark floor
// The portrait's size and the bar's (the sprite is 32 x 32, centred on its origin).
constexpr double kPortrait = 32, kBarWidth = 60, kBarHeight = 10, kGap = 6;

const RValue& Title(bool party) {
  static const bdl::ConstString kDown("DOWN"), kAllDown("ALL DOWN");
  return party ? kAllDown : kDown;
}
const RValue& Label() {
  static const bdl::ConstString kTimeLeft("Time left");
  return kTimeLeft;
}
}  // namespace

namespace game::downed_hud {

bool CountdownShown(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  return !bdl::Truth(GetGlobal(V::edit)) && bdl::Truth(c.Call(F::instance_exists, Object(obj::kDeathTimer)));
}

Countdown CountdownLayout(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value foundFont = c.Call(F::draw_get_font);
  c.Call(F::draw_set_font, AssetRef(kHudFont, REFTYPE_FONT));
  Countdown d{};
  d.party = GetGlobal(V::players) > 1.0;
  const double titleW = c.Call(F::string_width, Title(d.party)).AsReal();
  const double labelW = c.Call(F::string_width, Label()).AsReal();
  const double lineH = c.Call(F::string_height, Label()).AsReal();
  c.Call(F::draw_set_font, foundFont);
  // Ten under the corner's foot, whatever the amounts' widths, and never past the GUI's foot.
  const double guiH = c.Call(F::display_get_gui_height).AsReal();
  const double left = 5, top = std::max(1.0, std::min(CountersCorner(self, other).bottom + 10, guiH - kPortrait - 1));
  d.portraitX = left + kPortrait / 2;
  d.portraitY = top + kPortrait / 2;
  d.textX = left + kPortrait + kGap;
  d.titleY = top;
  d.labelY = top + kPortrait - lineH;
  const double barLeft = d.textX + labelW + kGap, barTop = d.labelY + (lineH - kBarHeight) / 2;
  d.bar = {barLeft, barTop, barLeft + kBarWidth, barTop + kBarHeight};
  // One more on each side of the words for their outline.
  d.box = {left, top - 1, std::max(d.bar.right, d.textX + titleW + 1), top + kPortrait + 1};
  return d;
}

}  // namespace game::downed_hud

void bdl_Object_obj_death_timer_Create_0(CInstance* self, CInstance*) {
  BDL_EVENT("bdl_Object_obj_death_timer_Create_0");
  BDL_LINE(1);
  SetMy(self, V::deathtimemax, 600.0);
  BDL_LINE(2);
  if (GetGlobal(V::revives) != 0.0) {
    SetGlobal(V::deathtime, My(self, V::deathtimemax) * 2.0);
  } else {
    SetGlobal(V::deathtime, My(self, V::deathtimemax));
  }
}

void bdl_Object_obj_death_timer_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_death_timer_Step_0");
  const bdl::Ctx c{self, other};
  // While the base is being arranged nobody is in play and nothing counts.
  if (bdl::Truth(GetGlobal(V::edit))) return;
  BDL_LINE(1);
  if (bdl::Truth(c.Call(F::instance_exists, Object(obj::kParent)))) {
    c.Call(F::instance_destroy);
    return;
  }
  BDL_LINE(2);
  SetGlobal(V::deathtime, GetGlobal(V::deathtime) - 1.0);
  BDL_LINE(3);
  if (GetGlobal(V::deathtime) <= 0.0 && !bdl::Truth(c.Call(F::instance_exists, Object(kGameOver)))) {
    const bdl::Value gameOver =
        c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kGameOver));
    SetOn(self, other, gameOver, V::fromdeath, Bool(true));
  }
}

void bdl_Object_obj_death_timer_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_death_timer_Draw_64");
  const bdl::Ctx c{self, other};
  // Nor is a countdown shown while the base is arranged: nobody is down, and nothing counts (a
  // tower replaced by its upgrade as the edit room starts leaves a timer behind).
  if (bdl::Truth(GetGlobal(V::edit))) return;
  BDL_LINE(1);
  const Countdown d = CountdownLayout(self, other);
  BDL_LINE(2);
  c.Call(F::draw_sprite, Sprite(kDownedIcon), bdl::Value(0.0), bdl::Value(d.portraitX), bdl::Value(d.portraitY));
  const bdl::Value foundFont = c.Call(F::draw_get_font);
  c.Call(F::draw_set_font, AssetRef(kHudFont, REFTYPE_FONT));
  c.Run(bdl_Script_scr_outline_text_size_rainbow, bdl::Value(d.textX), bdl::Value(d.titleY), Title(d.party),
        bdl::Value(0.0), bdl::Value(1.0), bdl::Value(kTitleRed));
  c.Run(bdl_Script_scr_outline_text, bdl::Value(d.textX), bdl::Value(d.labelY), Label(), bdl::Value(colour::kWhite));
  c.Call(F::draw_set_font, foundFont);
  BDL_LINE(3);
  c.Call(F::draw_healthbar, bdl::Value(d.bar.left), bdl::Value(d.bar.top), bdl::Value(d.bar.right),
         bdl::Value(d.bar.bottom), GetGlobal(V::deathtime) / My(self, V::deathtimemax) * 100.0, bdl::Value(0.0),
         bdl::Value(32768.0), bdl::Value(255.0), bdl::Value(0.0), Bool(true), Bool(true));
}
