// The Zomboss's decision step (the model zombie's, under the boss's name), and a boss chase and
// bite that the game defines but never calls: the chase caps its speed at 1 and animates at 2,
// the bite plays at 3 without restarting the animation and recovers in 20 steps.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

BDL_DIRECT_SCRIPT(bdl_Script_scr_enemyboss_ai, 1) {
  BDL_SCRIPT("bdl_Script_scr_enemyboss_ai", 1);
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_enemy_ai);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_enemyboss_chase, 1) {
  BDL_SCRIPT("bdl_Script_scr_enemyboss_chase", 1);
  if (My(self, V::spd) >= 1.0) SetMy(self, V::spd, 1.0);
  BDL_LINE(2);
  SetOwn(self, V::sprite_index, Sprite(boss_asset::kZombieWalk));
  SetOwn(self, V::image_speed, 2.0);
  BDL_LINE(3);
  if (!enemy::Exists(self, other, obj::kParent)) return result;
  SetMy(self, V::target, enemy::Nearest(self, other, obj::kParent));
  const bdl::Value target = My(self, V::target);
  if (Get(self, other, target, V::x) > Own(self, V::x)) {
    SetMy(self, V::dir, 1.0);
    SetOwn(self, V::image_xscale, My(self, V::dfscale) * -1.0);
  }
  if (My(self, V::dir) == 1.0) enemy::StepUnlessSolid(self, other, 1, 0);
  if (Get(self, other, target, V::x) < Own(self, V::x)) {
    SetMy(self, V::dir, 2.0);
    SetOwn(self, V::image_xscale, My(self, V::dfscale));
  }
  if (My(self, V::dir) == 2.0) enemy::StepUnlessSolid(self, other, -1, 0);
  if (Get(self, other, target, V::y) > Own(self, V::y)) SetMy(self, V::dir, 3.0);
  if (My(self, V::dir) == 3.0) enemy::StepUnlessSolid(self, other, 0, 1);
  if (Get(self, other, target, V::y) < Own(self, V::y)) SetMy(self, V::dir, 4.0);
  if (My(self, V::dir) == 4.0) enemy::StepUnlessSolid(self, other, 0, -1);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_bossbite, 1) {
  BDL_SCRIPT("bdl_Script_scr_bossbite", 1);
  SetOwn(self, V::sprite_index, Sprite(boss_asset::kZombieBite));
  SetOwn(self, V::image_speed, 3.0);
  SetMy(self, V::delay, 20.0);
  SetMy(self, V::cooldown, 60.0);
  return result;
}

GAME_BINDER(scr_enemyboss_ai)
GAME_BINDER(scr_enemyboss_chase)
GAME_BINDER(scr_bossbite)
