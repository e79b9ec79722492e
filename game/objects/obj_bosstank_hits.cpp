// The Boss Tank's hits by the players' attacks, through the hit rule of bosses and heavy vehicles:
// the nearest bullet's full damage (only while a bullet exists), S. Ravu's sword at 2.5 with its
// critical swings, and a tenth of a player explosion, which also resets its reload.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

void bdl_Object_obj_bosstank_Collision_obj_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bosstank_Collision_obj_bullet");
  ShotIntake(self, other, boss_asset::kBullet, V::i, AttackerGuard::kWholeHit, bdl::Value(10.0));
}

void bdl_Object_obj_bosstank_Collision_obj_sward_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bosstank_Collision_obj_sward_hitbox");
  SwordIntake(self, other, 2.5, true);
}

void bdl_Object_obj_bosstank_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bosstank_Collision_obj_player_explosion");
  ExplosionIntake(self, other, 10.0, 0.0);
}
