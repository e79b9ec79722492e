// scr_vaz_1(): the step of a player-one Vaz. Its hold runs out ten times as fast as a class's
// (`delay` falls by 10 a step), so a shot's hold of 1 never costs a step. While free it keeps the
// camera on, regenerates, walks, turns its picture away from its heading, shoots and checks its
// death, with its health capped. Whatever the hold, touching an enemy costs 1 health and touching
// an enemy bullet that bullet's damage, the two at most once in 30 steps together (the enemy
// first); in the shop room health is kept full.
// scr_vaz_sprite_control(): the picture turned 180 degrees from the heading.
#include "game/scripts/player/player_control.h"
#include "game/scripts/skills/vaz.h"

using namespace game;
using namespace game::vaz;

namespace {
// A touch of the nearest instance of the object (edge to edge within 1 px) while no other touch
// holds the player: 30 steps of immunity, regeneration held off by 10 more, and `d` back to 0.
// The nearest is kept in `holder` (noone when there is none, which is never within reach).
bool VazTouched(CInstance* self, CInstance* other, V holder, int32_t object) {
  const bdl::Ctx c{self, other};
  SetMy(self, holder, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(object)));
  if (!(c.Call(F::distance_to_object, My(self, holder)) <= 1.0 && My(self, V::inv) <= 0.0)) return false;
  SetMy(self, V::inv, 30.0);
  SetMy(self, V::d, 0.0);
  SetMy(self, V::regen_cooldown, My(self, V::regen_cooldown) + 10.0);
  return true;
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_vaz_1, 1) {
  BDL_SCRIPT("bdl_Script_scr_vaz_1", 1);
  const bdl::Ctx c{self, other};
  SubMy(self, V::delay, 10.0);
  SubMy(self, V::inv, 1.0);
  SetOwn(self, V::sprite_index, Sprite(kVazSprite));
  BDL_LINE(2);
  if (My(self, V::delay) <= 0.0) {
    SetGlobal(V::camera, 1.0);
    c.Run(bdl_Script_scr_regen, GetGlobal(V::regenlvl));
    c.Run(bdl_Script_scr_movement);
    c.Run(bdl_Script_scr_vaz_sprite_control);
    c.Run(bdl_Script_scr_playernoe_shoot);
    c.Run(bdl_Script_scr_checkdeath);
    if (My(self, V::hp) > My(self, V::player_maxhp)) SetMy(self, V::hp, My(self, V::player_maxhp));
  }
  BDL_LINE(3);
  if (VazTouched(self, other, V::enemy, obj::kEnemy)) SubMy(self, V::hp, 1.0);
  BDL_LINE(4);
  if (VazTouched(self, other, V::target, kEnemyBullet)) SubMy(self, V::hp, GetOn(self, other, My(self, V::target), V::damage));
  BDL_LINE(5);
  KitShopRefill(self);
  return result;
}

GAME_BINDER(scr_vaz_1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_vaz_sprite_control, 1) {
  BDL_SCRIPT("bdl_Script_scr_vaz_sprite_control", 1);
  SetOwn(self, V::image_angle, Own(self, V::direction) + 180.0);
  return result;
}

GAME_BINDER(scr_vaz_sprite_control)
