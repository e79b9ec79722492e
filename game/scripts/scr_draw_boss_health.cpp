// scr_draw_boss_health(icon, frame): the calling boss's red health bar at the
// top of the GUI, its frame and the boss's icon; every position is a fraction
// of RES_W and RES_H plus an offset.
#include "game/common/access.h"
#include "game/scripts/boss/boss.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_draw_boss_health, 2) {
  BDL_SCRIPT("bdl_Script_scr_draw_boss_health", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value w = GetGlobal(V::RES_W);
  const bdl::Value top = GetGlobal(V::RES_H) / 20.0;
  const bdl::Value frameX = w - w / 3.0;
  const bdl::Value red(255.0), white(16777215.0), none(0.0);
  BDL_LINE(2);
  c.Call(F::draw_healthbar, w / 2.0 + 2.0, top, w / 1.5, top - 16.0, My(self, V::hp) / My(self, V::maxhp) * 100.0, none,
         red, red, none, Bool(false), Bool(false));
  BDL_LINE(3);
  c.Call(F::draw_sprite_ext, Sprite(623), none, frameX - 55.0, top - 10.0, bdl::Value(0.6), bdl::Value(0.52), none,
         white, bdl::Value(1.0));
  BDL_LINE(4);
  c.Call(F::draw_sprite_ext, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1), w / 2.0 - 8.0, top - 3.0,
         bdl::Value(0.5), bdl::Value(0.5), none, white, bdl::Value(1.0));
  return result;
}

GAME_BINDER(scr_draw_boss_health)
