// The zombie, parent of the foot enemies: its Destroy event counts the kill and pays the rewards
// of its kind, and one zombie in 151 drops a gold pickup worth 1. (Its other events, and the
// enemies' statistics set up by their Create events, come with the enemy units.)
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_enemy_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Destroy_0");
  BDL_LINE(1);
  SetGlobal(V::kills, bdl::Add(GetGlobal(V::kills), 1.0));
  BDL_LINE(2);
  bdl::Value ignored;
  bdl::CallScript(bdl_Script_scr_xpfromenemy, self, other, ignored, My(self, V::enemy_id));
  bdl::CallScript(bdl_Script_scr_essenceFromEnemy, self, other, ignored, My(self, V::enemy_id));
  bdl::CallScript(bdl_Script_scr_money_drop, self, other, ignored, My(self, V::df_money));
  bdl::CallScript(bdl_Script_scr_addEnemyDeathCount, self, other, ignored);
  BDL_LINE(3);
  if (bdl::Equal(Call(F::irandom, self, other, bdl::Value(150.0)), 150.0)) {
    bdl::Value gold;
    bdl::CallScript(bdl_Script_instance_create, self, other, gold, Get(self, other, SelfTarget(), V::x),
                    Get(self, other, SelfTarget(), V::y), Object(obj::kGoldGet));
    SetOn(self, other, gold, V::amount, 1.0);
  }
}
