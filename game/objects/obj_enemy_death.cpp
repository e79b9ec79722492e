// The enemy parent's settling of a step and its death. End Step sorts the enemy against the
// nearest solid, shows the hit points lost since Begin Step as one number, starts the hit flash,
// re-sets the per-step fields, brakes the motion hits gave it, ends it when hp is spent and then
// applies poison. Destroy counts the kill, pays experience, essence and money, shows the killing
// blow, counts the kind, may give an item, leaves the remains the cause of death calls for and,
// one time in 151, a gold piece.
#include "game/scripts/enemy/thrower.h"

using namespace game;
using namespace game::enemy;

void bdl_Object_obj_enemy_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Step_2");
  bdl::Value ignored;
  bdl::CallScript(bdl_Script_scr_sprite_layering, self, other, ignored, Object(enemy_asset::kSolid), bdl::Value(4.0));
  BDL_LINE(2);
  const bool hurt = bdl::Greater(My(self, V::prevhp), My(self, V::hp));
  if (hurt && bdl::Truth(GetGlobal(V::Option_showdamage))) {
    SetMy(self, V::a, CreateHere(self, other, enemy_asset::kDamageDisplay));
    const bdl::Value a = My(self, V::a);
    SetOn(self, other, a, V::damage, bdl::Sub(My(self, V::prevhp), My(self, V::hp)));
    SetOn(self, other, a, V::iscrit, Bool(false));
    SetOn(self, other, a, V::combineId, -4.0);
  }
  if (hurt) SetMy(self, V::invulnTime, My(self, V::invulnTimeMax));
  BDL_LINE(3);
  Run(bdl_Script_scr_offset, self, other);
  BDL_LINE(4);
  if (bdl::Greater(Own(self, V::speed), 0.0)) SetOwn(self, V::speed, bdl::Sub(Own(self, V::speed), 0.1));
  if (bdl::LessEq(Own(self, V::speed), 0.0)) SetOwn(self, V::speed, 0.0);
  if (Exists(self, other, enemy_asset::kSolid)) {
    SetMy(self, V::f, Nearest(self, other, enemy_asset::kSolid));
    if (bdl::LessEq(Call(F::distance_to_object, self, other, My(self, V::f)), 3.0)) SetOwn(self, V::speed, 0.0);
  }
  BDL_LINE(5);
  if (bdl::Equal(Call(F::round, self, other, My(self, V::hp)), 0.0)) SetMy(self, V::hp, 0.0);
  DieIfSpent(self, other);
  BDL_LINE(6);
  SubMy(self, V::poison, 1.0);
  if (bdl::GreaterEq(My(self, V::poison), 1.0)) {
    SetMy(self, V::killedby, 1.0);
    SubMy(self, V::hp, bdl::Div(bdl::Add(2.0, GetGlobal(V::gunlvl)), 40.0));
  }
}

void bdl_Object_obj_enemy_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Destroy_0");
  BDL_LINE(1);
  SetGlobal(V::kills, bdl::Add(GetGlobal(V::kills), 1.0));
  BDL_LINE(2);
  bdl::Value ignored;
  bdl::CallScript(bdl_Script_scr_xpfromenemy, self, other, ignored, My(self, V::enemy_id));
  bdl::CallScript(bdl_Script_scr_essenceFromEnemy, self, other, ignored, My(self, V::enemy_id));
  bdl::CallScript(bdl_Script_scr_money_drop, self, other, ignored, My(self, V::df_money));
  Run(bdl_Script_scr_deathdamage, self, other);
  Run(bdl_Script_scr_addEnemyDeathCount, self, other);
  if (bdl::Truth(GetGlobal(V::enemies_drop_items)))
    bdl::CallScript(bdl_Script_scr_item_drop_formula, self, other, ignored, My(self, V::enemy_id));
  BDL_LINE(3);
  const bdl::Value cause = My(self, V::killedby);
  if (bdl::Equal(cause, 1.0)) Run(bdl_Script_scr_zuvudo_body, self, other);
  if (bdl::Equal(cause, 2.0)) FlingCorpse(self, other);
  if (bdl::Equal(cause, 3.0)) Run(bdl_Script_scr_zuvudo_bodyparts, self, other);
  if (bdl::Equal(cause, 4.0)) Run(bdl_Script_scr_dust, self, other);
  BDL_LINE(4);
  if (bdl::Equal(Call(F::irandom, self, other, bdl::Value(150.0)), 150.0)) {
    SetMy(self, V::g, CreateHere(self, other, obj::kGoldGet));
    SetOn(self, other, My(self, V::g), V::amount, 1.0);
  }
}
