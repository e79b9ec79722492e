// scr_draw_playerstats(x, y, player): one player's stat panel anchored at (x,
// y): stamina, health, shield and special-attack charges, with the class
// portrait in the GUI layouts. Players 1 to 4 read their stats from the first
// instance of their own player object; a player without one is drawn down (its
// downed portrait) over the initial values, as is any other player number.
#include "game/scripts/scripts.h"
#include "game/scripts/stat_panel.h"

using namespace game;

namespace {

constexpr int32_t kPanelPlayerObjects[4] = {obj::kPlayer, 105, 106, 107};
const V kPanelChars[4] = {V::p1char, V::p2char, V::p3char, V::p4char};

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_draw_playerstats, 3) {
  BDL_SCRIPT("bdl_Script_scr_draw_playerstats", 1);
  const bdl::Ctx c{self, other};
  const RValue& player = bdl::Arg(argc, argv, 2);
  PanelStats s{bdl::Value(1.0), bdl::Value(1.0), bdl::Value(1.0), bdl::Value(1.0), bdl::Value(0.0),
               bdl::Value(1.0), bdl::Value(1.0), bdl::Value(0.0), bdl::Value(0.0), bdl::Value(0.0)};
  bool found = false, alive = true;
  BDL_LINE(2);
  int slot = -1;
  for (int k = 0; k < 4 && slot < 0; ++k)
    if (bdl::Equal(player, double(k + 1))) slot = k;
  if (slot < 0) {
    SetMy(self, V::character, 1.0);
  } else {
    const bdl::Value object = Object(kPanelPlayerObjects[slot]);
    if (bdl::Truth(c.Call(F::instance_exists, object))) {
      SetMy(self, V::pStatToDisp, object);
      found = true;
    } else {
      alive = false;
    }
    SetMy(self, V::character, GetGlobal(kPanelChars[slot]));
  }
  BDL_LINE(3);
  if (found) {
    const bdl::Value source = My(self, V::pStatToDisp);
    auto read = [&](V v) { return GetOn(self, other, source, v); };
    s = PanelStats{read(V::stam),         read(V::maxstam),         read(V::hp),
                   read(V::player_maxhp), read(V::hasShield),       read(V::shieldhp),
                   read(V::shieldhpmax),  read(V::essenceObtained), read(V::specialEarnNumber),
                   read(V::grenades)};
  }
  BDL_LINE(4);
  const bdl::Value portrait = PanelPortrait(My(self, V::character), alive);
  BDL_LINE(6);
  StatPanel panel(self, other, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1));
  const bdl::Value method = GetGlobal(V::drawguimethod);
  if (method == 2.0 || method == 3.0) panel.Portrait(portrait);
  panel.Stamina(s);
  panel.HealthBar(s);
  panel.ShieldAndFrame(s);
  panel.Gauge(s, 14);
  panel.Number(s.hp, -25);
  panel.Number(s.stam, -40);
  panel.ShieldIcon(s);
  BDL_LINE(9);
  panel.Charges(s, GetGlobal(V::specialsMax));
  return result;
}

GAME_BINDER(scr_draw_playerstats)
