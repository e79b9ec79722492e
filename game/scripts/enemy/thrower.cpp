// The first-step replacement and the death shared by the archer and the bomber.
#include "game/scripts/enemy/thrower.h"

namespace game::enemy {

void StartWindup(CInstance* self, CInstance* other, int32_t sprite, double imageSpeed) {
  SetOwn(self, V::sprite_index, Sprite(sprite));
  SetOwn(self, V::image_index, 0.0);
  SetOwn(self, V::image_speed, imageSpeed);
  SetMy(self, V::windup, 4.0);
  SetMy(self, V::delay, 50.0);
  SetMy(self, V::cooldown, 240.0 - GetGlobal(V::rnd) / 2.0);
  if (My(self, V::cooldown) <= 60.0) SetMy(self, V::cooldown, 60.0);
}

void FlingCorpse(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::f, CreateHere(self, other, enemy_asset::kDeathAnimation2));
  const bdl::Value f = My(self, V::f);
  SetOn(self, other, f, V::player, 2.0);
  SetOn(self, other, f, V::spin, 7.0);
  Set(self, other, f, V::speed, 16.0);
  Set(self, other, f, V::sprite_index, Own(self, V::sprite_index));
  Set(self, other, f, V::direction, c.Call(F::random, bdl::Value(360.0)));
}

void ReplaceOnFirstStep(CInstance* self, CInstance* other, double n, int32_t replacement) {
  const bdl::Ctx c{self, other};
  if (GetGlobal(V::difficulty) >= 2.0 && c.Call(F::irandom_range, bdl::Value(0.0), bdl::Value(n)) == 0.0) {
    CreateHere(self, other, replacement);
    SetMy(self, V::makebody, false);
    SetMy(self, V::countsaskill, false);
    c.Call(F::instance_destroy);
  }
  SetMy(self, V::checked, true);
}

void RangedUnitDeath(CInstance* self, CInstance* other, double goldOdds, TScriptRoutine gibs) {
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(My(self, V::makebody))) return;
  if (bdl::Truth(My(self, V::countsaskill))) SetGlobal(V::kills, GetGlobal(V::kills) + 1.0);
  c.Run(bdl_Script_scr_money_drop, My(self, V::df_money));
  c.Run(bdl_Script_scr_deathdamage);
  c.Run(bdl_Script_scr_xpfromenemy, My(self, V::enemy_id));
  c.Run(bdl_Script_scr_essenceFromEnemy, My(self, V::enemy_id));
  c.Run(bdl_Script_scr_addEnemyDeathCount);
  if (bdl::Truth(GetGlobal(V::enemies_drop_items))) c.Run(bdl_Script_scr_item_drop_formula, My(self, V::enemy_id));
  if (c.Call(F::irandom, bdl::Value(goldOdds)) == goldOdds) {
    SetMy(self, V::g, CreateHere(self, other, obj::kGoldGet));
    SetOn(self, other, My(self, V::g), V::amount, 1.0);
  }
  const bool corpse = c.Call(F::irandom, bdl::Value(1.0)) == 1.0;
  const bdl::Value cause = My(self, V::killedby);
  if (corpse && cause == 1.0) c.Run(bdl_Script_scr_zuvudo_body);
  if (cause == 2.0) FlingCorpse(self, other);
  if (cause == 3.0) c.Run(gibs);
  if (cause == 4.0) c.Run(bdl_Script_scr_dust);
}

}  // namespace game::enemy
