// The pieces of a player's stat panel, shared by scr_draw_playerstats and the
// older scr_draw_playerstatsOLD. Every position is relative to the panel's
// anchor (x, y); bars are draw_healthbar calls without back or border whose
// amount is 100 x value / maximum in real division (a zero maximum reports
// nothing), sprites draw frame 0 unrotated, white, opaque.
#pragma once
#include "game/common/access.h"

namespace game {

// The values a panel shows, in the order the panel reads them.
struct PanelStats {
  bdl::Value stam, maxstam, hp, maxhp, hasShield, shieldhp, shieldhpmax, essence, essencePerCharge, charges;
};

class StatPanel {
 public:
  // Draws through the routine's own self and other.
  StatPanel(CInstance*& self, CInstance*& other, const RValue& x, const RValue& y) : m_ctx{self, other} {
    m_x = x;
    m_y = y;
  }
  // The class portrait (the GUI layouts only); a sprite of -1 draws nothing.
  void Portrait(const RValue& sprite);
  // The stamina bar and its frame.
  void Stamina(const PanelStats& s);
  // The health bar.
  void HealthBar(const PanelStats& s);
  // The shield bar (while the shield is up) and the health bar's frame.
  void ShieldAndFrame(const PanelStats& s);
  // The vertical health gauge from y - foot up to y - 34, and its frame.
  void Gauge(const PanelStats& s, double foot);
  // The health (row y - 25) or stamina (row y - 40) number, shifted left by 7
  // per digit past one.
  void Number(const RValue& value, double row);
  // The shield icon while the shield is up with health left.
  void ShieldIcon(const PanelStats& s);
  // The row of special-attack charges, when specialsMax > 0; leaves the
  // caller's `i` at the charges.
  void Charges(const PanelStats& s, const RValue& specialsMax);

  // A sprite at (x + dx, y + dy) with the scales.
  void Sprite(const RValue& sprite, double dx, double dy, double xscale, double yscale);
  bdl::Value X(double d) const { return bdl::Add(m_x, d); }
  bdl::Value Y(double d) const { return bdl::Add(m_y, d); }

 private:
  void Bar(const bdl::Value& x1, const bdl::Value& y1, const bdl::Value& x2, const bdl::Value& y2,
           const bdl::Value& amount, double colour, double direction);
  const bdl::Ctx m_ctx;
  bdl::Value m_x, m_y;
};

// The portrait of a class id (`character`): the alive column, or the downed
// one.
bdl::Value PanelPortrait(const RValue& character, bool alive);

// The box, relative to the anchor, that every piece of a panel stays inside: the portrait of the
// GUI layouts, the guard ring at its widest, numbers of up to four digits and `specialsMax`
// charge cells. What keeps clear of a panel keeps clear of this.
struct PanelExtent {
  double left, top, right, bottom;
};
PanelExtent PanelBounds(double specialsMax);

// Where a slot's panel is anchored on the GUI layer in the GUI layouts (drawguimethod 2: the
// right-hand column, 60 apart by slot; 3: the bottom row), for GUI width w and height h (RES_W,
// RES_H); false for the world layout (1), which anchors a panel at its player.
bool PanelGuiAnchor(const RValue& method, int slot, const bdl::Value& w, const bdl::Value& h, bdl::Value* x,
                    bdl::Value* y);

}  // namespace game
