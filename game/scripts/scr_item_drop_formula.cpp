// scr_item_drop_formula(tier). PLACEHOLDER until the free-roam items land: does nothing. The real
// script gives the players a random inventory item with a chance set by the dying enemy's tier.
#include "game/names.h"
#include "game/scripts/scripts.h"

RValue& bdl_Script_scr_item_drop_formula(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_item_drop_formula", 1);
  return result;
}

GAME_BINDER(scr_item_drop_formula)
