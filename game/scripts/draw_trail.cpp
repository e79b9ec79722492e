// draw_trail(length, width, colour, sprite, textured, alpha): STAND-IN until the effects' trail
// routine lands. It draws nothing: the bosses that leave a trail are drawn without it.
#include "game/scripts/boss/boss.h"

RValue& bdl_Script_draw_trail(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_draw_trail", 1);
  return result;
}

GAME_BINDER(draw_trail)
