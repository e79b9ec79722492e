// scr_draw_playerstatsOLD(x, y): the calling player's own stat panel anchored
// at (x, y), with the low-health blink (health at or below a tenth of its
// maximum) and the guard ring around the health gauge. The blink and the ring's
// pulse advance one step per call, on the caller's own timers.
#include "game/scripts/scripts.h"
#include "game/scripts/stat_panel.h"

using namespace game;

namespace {

// The low-health blink: true when the health bar shows on this call.
bool LowHealthBarShown(CInstance* self, bool low) {
  if (!low) return true;
  bdl::Value time = My(self, V::hpFlashTime) - 1.0;
  SetMy(self, V::hpFlashTime, time);
  if (time <= 0.0) {
    SetMy(self, V::hpIsFlash, !bdl::Truth(My(self, V::hpIsFlash)));
    SetMy(self, V::hpFlashTime, My(self, V::hpFlashTimeMax));
  }
  return !bdl::Truth(My(self, V::hpIsFlash));
}

// The ring's pulse: grows while guardDispGrowTime runs, then shrinks for
// guardDispShrinkTimeMax calls.
void AdvanceGuardPulse(CInstance* self) {
  if (My(self, V::guardDispGrowTime) > 0.0) {
    SetMy(self, V::guardDispGrowTime, My(self, V::guardDispGrowTime) - 1.0);
    SetMy(self, V::guardDispGrowThickness, My(self, V::guardDispGrowThickness) + My(self, V::guardDispGrowRate));
    if (My(self, V::guardDispGrowTime) == 0.0) SetMy(self, V::guardDispShrinkTime, My(self, V::guardDispShrinkTimeMax));
  } else if (My(self, V::guardDispShrinkTime) > 0.0) {
    SetMy(self, V::guardDispShrinkTime, My(self, V::guardDispShrinkTime) - 1.0);
    SetMy(self, V::guardDispGrowThickness, My(self, V::guardDispGrowThickness) - My(self, V::guardDispShrinkRate));
  } else {
    SetMy(self, V::guardDispGrowThickness, 0.0);
  }
}

void DrawGuardRing(CInstance* self, CInstance* other, StatPanel& panel) {
  const bdl::Ctx c{self, other};
  AdvanceGuardPulse(self);
  const bdl::Value end = 90.0 + My(self, V::guardHp) / My(self, V::guardHpMax) * 360.0;
  const bdl::Value width = 2.5 + My(self, V::guardDispGrowThickness);
  auto ring = [&](double colour) {
    c.Run(bdl_Script_draw_partial_circle_outline, panel.X(-30.5), panel.Y(-24.75), bdl::Value(13.0), bdl::Value(90.0),
          end, bdl::Value(colour), width);
  };
  if (!bdl::Truth(My(self, V::guardBroken))) {
    ring(8388608);
  } else {
    const bdl::Value timer = My(self, V::guardFlashTimer) + 1.0;
    SetMy(self, V::guardFlashTimer, timer);
    if (timer % My(self, V::guardFlashRate) != 0.0) ring(255);
  }
  if (My(self, V::guardFlashTimer) >= My(self, V::guardFlashRate)) SetMy(self, V::guardFlashTimer, 0.0);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_draw_playerstatsOLD, 2) {
  BDL_SCRIPT("bdl_Script_scr_draw_playerstatsOLD", 1);
  const bdl::Value method = GetGlobal(V::drawguimethod);
  const bdl::Value specialsMax = GetGlobal(V::specialsMax);
  const bdl::Value threshold = My(self, V::player_maxhp) * 0.1;
  BDL_LINE(2);
  const PanelStats s{My(self, V::stam),         My(self, V::maxstam),         My(self, V::hp),
                     My(self, V::player_maxhp), My(self, V::hasShield),       My(self, V::shieldhp),
                     My(self, V::shieldhpmax),  My(self, V::essenceObtained), My(self, V::specialEarnNumber),
                     My(self, V::grenades)};
  StatPanel panel(self, other, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1));
  BDL_LINE(3);
  if (method == 2.0 || method == 3.0) panel.Portrait(PanelPortrait(My(self, V::character), true));
  panel.Stamina(s);
  const bool low = s.hp <= threshold;
  if (LowHealthBarShown(self, low)) panel.HealthBar(s);
  panel.ShieldAndFrame(s);
  panel.Gauge(s, 15.75);
  panel.Number(s.hp, -25);
  BDL_LINE(4);
  if (low && !bdl::Truth(My(self, V::hpIsFlash))) panel.Sprite(Sprite(655), -30, -24, 0.6, 0.6);
  DrawGuardRing(self, other, panel);
  BDL_LINE(5);
  panel.Number(s.stam, -40);
  panel.ShieldIcon(s);
  panel.Charges(s, specialsMax);
  return result;
}

GAME_BINDER(scr_draw_playerstatsOLD)
