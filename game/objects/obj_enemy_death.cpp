// The enemy parent's settling of a step and its death. End Step sorts the enemy against the
// nearest solid, shows the hit points lost since Begin Step as one number, starts the hit flash,
// re-sets the per-step fields, brakes the motion hits gave it, ends it when hp is spent, counts
// the lightning spark spacing down and then applies poison. Destroy counts the kill, pays
// experience, essence and money, shows the killing blow, counts the kind, may give an item, leaves
// the remains the cause of death calls for and, one time in 151, a gold piece.
#include "game/scripts/enemy/thrower.h"

using namespace game;
using namespace game::enemy;

void bdl_Object_obj_enemy_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Step_2");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_sprite_layering, Object(enemy_asset::kSolid), bdl::Value(4.0));
  BDL_LINE(2);
  const bool hurt = My(self, V::prevhp) > My(self, V::hp);
  if (hurt && bdl::Truth(GetGlobal(V::Option_showdamage))) {
    SetMy(self, V::a, CreateHere(self, other, enemy_asset::kDamageDisplay));
    const bdl::Value a = My(self, V::a);
    SetOn(self, other, a, V::damage, My(self, V::prevhp) - My(self, V::hp));
    SetOn(self, other, a, V::iscrit, Bool(false));
    SetOn(self, other, a, V::combineId, -4.0);
  }
  if (hurt) SetMy(self, V::invulnTime, My(self, V::invulnTimeMax));
  BDL_LINE(3);
  c.Run(bdl_Script_scr_offset);
  BDL_LINE(4);
  if (Own(self, V::speed) > 0.0) SetOwn(self, V::speed, Own(self, V::speed) - 0.1);
  if (Own(self, V::speed) <= 0.0) SetOwn(self, V::speed, 0.0);
  if (Exists(self, other, enemy_asset::kSolid)) {
    SetMy(self, V::f, Nearest(self, other, enemy_asset::kSolid));
    if (c.Call(F::distance_to_object, My(self, V::f)) <= 3.0) SetOwn(self, V::speed, 0.0);
  }
  BDL_LINE(5);
  if (c.Call(F::round, My(self, V::hp)) == 0.0) SetMy(self, V::hp, 0.0);
  DieIfSpent(self, other);
  // The spark spacing of the old lightning shot; the kinds whose own Create gives them none keep
  // none.
  if (My(self, V::shockcd).Kind() != VALUE_UNDEFINED) SubMy(self, V::shockcd, 1.0);
  BDL_LINE(6);
  SubMy(self, V::poison, 1.0);
  if (My(self, V::poison) >= 1.0) {
    SetMy(self, V::killedby, 1.0);
    SubMy(self, V::hp, (2.0 + GetGlobal(V::gunlvl)) / 40.0);
  }
}

void bdl_Object_obj_enemy_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Destroy_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetGlobal(V::kills, GetGlobal(V::kills) + 1.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_xpfromenemy, My(self, V::enemy_id));
  c.Run(bdl_Script_scr_essenceFromEnemy, My(self, V::enemy_id));
  c.Run(bdl_Script_scr_money_drop, My(self, V::df_money));
  c.Run(bdl_Script_scr_deathdamage);
  c.Run(bdl_Script_scr_addEnemyDeathCount);
  if (bdl::Truth(GetGlobal(V::enemies_drop_items))) c.Run(bdl_Script_scr_item_drop_formula, My(self, V::enemy_id));
  BDL_LINE(3);
  const bdl::Value cause = My(self, V::killedby);
  if (cause == 1.0) c.Run(bdl_Script_scr_zuvudo_body);
  if (cause == 2.0) FlingCorpse(self, other);
  if (cause == 3.0) c.Run(bdl_Script_scr_zuvudo_bodyparts);
  if (cause == 4.0) c.Run(bdl_Script_scr_dust);
  BDL_LINE(4);
  if (c.Call(F::irandom, bdl::Value(150.0)) == 150.0) {
    SetMy(self, V::g, CreateHere(self, other, obj::kGoldGet));
    SetOn(self, other, My(self, V::g), V::amount, 1.0);
  }
}
