/*
 * Turns a player's stats into draw calls around one anchor point, and works out which portrait,
 * which anchor and how large a box a panel needs. Each piece adds its own offsets to the anchor,
 * then goes through the shared bar and sprite helpers, so moving the anchor moves the whole panel.
 * Nothing is cleared between pieces, so call order decides what lies on top. The portrait, bounds
 * and anchor functions draw nothing and keep no state.
 */
#include "game/scripts/stat_panel.h"

#include <algorithm>
#include <cmath>

#include "game/scripts/scripts.h"

namespace game {

namespace {

constexpr double kPanelWhite = 16777215;

// Class ids 1 to 11 (10 has no portrait of its own and keeps the first).
constexpr int32_t kAlivePortraits[12] = {-1, 367, 398, 386, 391, 407, 422, 433, 458, 464, 367, 480};
constexpr int32_t kDownedPortraits[12] = {-1, 378, 24, 650, 658, 677, 671, 595, 226, 297, 367, 480};

bdl::Value PanelPercent(const RValue& value, const RValue& max) { return bdl::Mul(bdl::Div(value, max), 100.0); }

}  // namespace

bdl::Value PanelPortrait(const RValue& character, bool alive) {
  // Id 10 and ids outside 0 to 11 fall through to the first alive portrait, even when alive is
  // false. Id 0 gives -1, which Portrait skips.
  for (int32_t c = 0; c < 12; ++c) {
    if (c == 10 || !bdl::Equal(character, double(c))) continue;
    if (c == 0) return bdl::Value(-1.0);
    return Sprite(alive ? kAlivePortraits[c] : kDownedPortraits[c]);
  }
  return Sprite(kAlivePortraits[1]);
}

PanelExtent PanelBounds(double specialsMax) {
  // The guard ring reaches 13 and its width from (-30.5, -24.75); the portrait (32 x 32 at 0.75) is
  // centred on (-30, -44); a number starts 6 - 7 per digit past one right of the anchor. The
  // charge cells run 16 apart from 24 to 36; more than fit the GUI are bounded by it anyway.
  const double cells = std::clamp(specialsMax, 0.0, 64.0);
  // Rounding up matches Charges, which outlines cell k while k is below the maximum: 2.5 gives
  // three cells, the last ending at 36 + 16 x 2 = 68, so the box ends at 69.
  const double right = cells >= 1 ? 36 + 16 * (std::ceil(cells) - 1) : 24;
  return {-48, -57, std::max(24.0, right) + 1, -7};
}

bool PanelGuiAnchor(const RValue& method, int slot, const bdl::Value& w, const bdl::Value& h, bdl::Value* x,
                    bdl::Value* y) {
  if (bdl::Equal(method, 2.0)) {
    *x = w - w / 9.0;
    *y = bdl::Value(60.0 * slot);
    return true;
  }
  // On false, x and y are left unwritten.
  if (!bdl::Equal(method, 3.0)) return false;
  // At 2/12, 4/12, 7/12 and 10/12 of the width.
  if (slot == 1) *x = w / 4.0 - w / 6.0;
  // With w = 1200, slot 2 lands at 600 - 200 = 400. Slots outside 1 to 4 leave x as the caller had
  // it.
  if (slot == 2) *x = w / 2.0 - w / 6.0;
  if (slot == 3) *x = w - w / 4.0 - w / 6.0;
  if (slot == 4) *x = w - w / 6.0;
  *y = h - h / 15.0;
  return true;
}

void StatPanel::Sprite(const RValue& sprite, double dx, double dy, double xscale, double yscale) {
  m_ctx.Call(F::draw_sprite_ext, sprite, bdl::Value(0.0), X(dx), Y(dy), bdl::Value(xscale), bdl::Value(yscale),
             bdl::Value(0.0), bdl::Value(kPanelWhite), bdl::Value(1.0));
}

void StatPanel::Bar(const bdl::Value& x1, const bdl::Value& y1, const bdl::Value& x2, const bdl::Value& y2,
                    const bdl::Value& amount, double colour, double direction) {
  // The same colour at both ends keeps the bar's hue constant as the amount changes.
  m_ctx.Call(F::draw_healthbar, x1, y1, x2, y2, amount, bdl::Value(0.0), bdl::Value(colour), bdl::Value(colour),
             bdl::Value(direction), Bool(false), Bool(false));
}

void StatPanel::Portrait(const RValue& sprite) {
  if (bdl::Equal(sprite, -1.0)) return;
  Sprite(sprite, -30, -44, 0.75, 0.75);
}

void StatPanel::Stamina(const PanelStats& s) {
  Bar(X(-18), Y(-35), X(17), Y(-45), PanelPercent(s.stam, s.maxstam), 65280, 0);
  // Inside the class, plain Sprite names the drawing method, so the asset lookup needs its
  // namespace.
  Sprite(game::Sprite(623), 0, -40, 0.2, 0.4);
}

void StatPanel::HealthBar(const PanelStats& s) {
  Bar(X(-17), Y(-20), X(17), Y(-30), PanelPercent(s.hp, s.maxhp), 255, 0);
}

void StatPanel::ShieldAndFrame(const PanelStats& s) {
  // Covers the upper half of the health bar (rows -25 to -30 of -20 to -30), so it must come after
  // HealthBar, with the frame last.
  if (bdl::Truth(s.hasShield)) Bar(X(-17), Y(-25), X(17), Y(-30), PanelPercent(s.shieldhp, s.shieldhpmax), 65535, 0);
  Sprite(game::Sprite(623), 0, -25, 0.2, 0.4);
}

void StatPanel::Gauge(const PanelStats& s, double foot) {
  Bar(X(-39), Y(-foot), X(-21), Y(-34), PanelPercent(s.hp, s.maxhp), 255, 2);
  Sprite(game::Sprite(625), -30, -24, 0.54, 0.5);
}

void StatPanel::Number(const RValue& value, double row) {
  // Digits are counted on the rounded value, so 9.6 shifts as 10 does; 250 shifts by 14 and starts
  // at x - 8.
  const bdl::Value n = m_ctx.Call(F::round, value);
  double shift = 0;
  for (double digits : {10.0, 100.0, 1000.0})
    if (n >= digits) shift += 7;
  const bdl::Value text = m_ctx.Call(F::string, m_ctx.Call(F::round, value));
  m_ctx.Run(bdl_Script_scr_outline_text_size, X(6 - shift), Y(row), text, bdl::Value(kPanelWhite), bdl::Value(0.9));
}

void StatPanel::ShieldIcon(const PanelStats& s) {
  if (bdl::Truth(s.hasShield) && bdl::Greater(s.shieldhp, 0.0)) Sprite(game::Sprite(169), -24, -38, 0.6, 0.6);
}

void StatPanel::Charges(const PanelStats& s, const RValue& specialsMax) {
  if (!bdl::Greater(specialsMax, 0.0)) return;
  // Cell k runs from x + 24 + 16k to x + 36 + 16k, between rows y - 25 and y
  // - 30.
  auto cell = [&](double k, auto&& draw) { draw(X(24 + 16 * k), Y(-25), X(36 + 16 * k), Y(-30)); };
  double i = 0;
  for (; bdl::Value(i) < s.charges; i += 1)
    cell(i, [&](auto x1, auto y1, auto x2, auto y2) { Bar(x1, y1, x2, y2, bdl::Value(100.0), 16776960, 0); });
  const bdl::Value rowEnd = bdl::Add(s.charges, 1.0);
  for (i = 0; bdl::Value(i) < rowEnd; i += 1) {
    // Skipping instead of breaking lets i run to the row's end, which the step back below depends
    // on.
    if (!(bdl::Value(i) < specialsMax)) continue;
    cell(i, [&](auto x1, auto y1, auto x2, auto y2) { m_ctx.Call(F::draw_rectangle, x1, y1, x2, y2, Bool(true)); });
  }
  // With 2 charges the loop stops at 3, so this gives cell 2, the one after the full cells, where
  // essence progress is drawn.
  i -= 1;
  SetMy(m_ctx.self, V::i, i);
  cell(i, [&](auto x1, auto y1, auto x2, auto y2) {
    Bar(x1, y1, x2, y2, PanelPercent(s.essence, s.essencePerCharge), 65535, 0);
  });
}

}  // namespace game
