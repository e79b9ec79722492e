// scr_player_ghost_1(): the ghost's step. Its timers run down; Rez's special fires while `loops`
// holds a charge; while `delay` lets it act it attacks, regenerates, moves, picks its sprite and
// may die. Then, acting or not, its health is capped, it faces its motion, and the nearest enemy
// and enemy bullet within a pixel of it hurt it once its immunity has run out (the enemy first,
// whose hit restarts the immunity before the bullet is looked at). In the room the level-up
// parade ends in its health stays full.
#include "game/scripts/player/ghost/ghost.h"

using namespace game;
using namespace game::ghost;

namespace {

// The instance of the object nearest the ghost, kept in `slot`, when it lies within a pixel and
// the immunity is over; contact then restarts the immunity and holds regeneration off.
bool GhostContact(CInstance* self, CInstance* other, V slot, int32_t object) {
  const bdl::Ctx c{self, other};
  SetMy(self, slot, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(object)));
  if (!(c.Call(F::distance_to_object, My(self, slot)) <= 1.0) || !(My(self, V::inv) <= 0.0)) return false;
  SetMy(self, V::inv, 30.0);
  SetMy(self, V::d, 0.0);
  AddMy(self, V::regen_cooldown, 10.0);
  return true;
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_player_ghost_1, 1) {
  BDL_SCRIPT("bdl_Script_scr_player_ghost_1", 1);
  const bdl::Ctx c{self, other};
  SubMy(self, V::delay, 1.0);
  SubMy(self, V::inv, 1.0);
  BDL_LINE(2);
  if (My(self, V::loops) >= 1.0) c.Run(bdl_Script_scr_demo_special);
  BDL_LINE(3);
  if (My(self, V::delay) <= 0.0) {
    c.Run(bdl_Script_scr_ghost_shoot);
    c.Run(bdl_Script_scr_regen, GetGlobal(V::regenlvl));
    c.Run(bdl_Script_scr_ghost_movement);
    c.Run(bdl_Script_scr_ghost_sprite_control);
    c.Run(bdl_Script_scr_checkdeath);
  }
  BDL_LINE(4);
  if (My(self, V::hp) > My(self, V::player_maxhp)) SetMy(self, V::hp, My(self, V::player_maxhp));
  FaceMovement(self);
  BDL_LINE(6);
  if (GhostContact(self, other, V::enemy, obj::kEnemy)) SubMy(self, V::hp, 1.0);
  BDL_LINE(7);
  if (GhostContact(self, other, V::target, ghost_asset::kEnemyBullet))
    SubMy(self, V::hp, GetOn(self, other, My(self, V::target), V::damage));
  BDL_LINE(8);
  if (Own(self, V::room) == double(ghost_asset::kFullHealthRoom)) SetMy(self, V::hp, My(self, V::player_maxhp));
  return result;
}

GAME_BINDER(scr_player_ghost_1)
