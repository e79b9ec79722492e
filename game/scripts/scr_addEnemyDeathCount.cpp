// scr_addEnemyDeathCount(): counts one kill of the caller's kind in the statistics array.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_addEnemyDeathCount, 1) {
  BDL_SCRIPT("bdl_Script_scr_addEnemyDeathCount", 1);
  const int32_t index = My(self, V::enemy_id).AsInt32();
  BDL_LINE(2);
  bdl::Value count;
  bdl::GetVarElement(Global(), Var(V::enenmyKilledAmount), index, count);
  bdl::SetVarElement(Global(), Var(V::enenmyKilledAmount), index, count + 1.0);
  return result;
}

GAME_BINDER(scr_addEnemyDeathCount)
