// One segment of the sphere boss's laser beam: it flies as the boss aimed it, fades over its last
// ten steps and ends when its life runs out or it touches a base wall; however it ends, it breaks
// into four fragments. It flies on through players: its own event with them does nothing.
// A boomerang shield, the old counter, a sword swing or a deflecting guard shield sends it back as
// a player bullet with its look, for 180 steps and 50 damage; a guard shield that only blocks
// ends it.
#include "game/scripts/enemy/deflection.h"
#include "game/scripts/enemy/shooter.h"

using namespace game;
using namespace game::enemy;

namespace {
constexpr ShotBack kLazerSentBack{deflect_asset::kBullet, ShotBack::Once::kUntilReflected, ShotBack::Look::kProjectiles,
                                  ShotBack::Damage::kFixed, 50};
}  // namespace

void bdl_Object_obj_enemy_lazer_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_lazer_Create_0");
  EnemyShotDefaults(self, other);
  SetOwn(self, V::sprite_index, Sprite(shooter_asset::kLaserBeam));
  SetOwn(self, V::image_index, 0.0);
}

void bdl_Object_obj_enemy_lazer_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_lazer_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 10.0) SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.1);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_enemy_lazer_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_lazer_Destroy_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_proj_disperse);
}

// What the wall loses is the wall's own affair.
void bdl_Object_obj_enemy_lazer_Collision_obj_wallwood(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_lazer_Collision_obj_wallwood");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

// Turned or not, a segment passes through players; this event stands in the place of any a parent
// object would give it for them.
void bdl_Object_obj_enemy_lazer_Collision_obj_parent(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_lazer_Collision_obj_parent");
}

// ---- the guards (a segment a guard ends breaks into fragments too) ------------------------------

void bdl_Object_obj_enemy_lazer_Collision_obj_boomerang_shield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_lazer_Collision_obj_boomerang_shield");
  SendBack(self, other, kLazerSentBack);
}

void bdl_Object_obj_enemy_lazer_Collision_obj_counterold(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_lazer_Collision_obj_counterold");
  SendBack(self, other, kLazerSentBack);
}

void bdl_Object_obj_enemy_lazer_Collision_obj_sward_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_lazer_Collision_obj_sward_hitbox");
  SendBack(self, other, kLazerSentBack);
}

void bdl_Object_obj_enemy_lazer_Collision_obj_playershield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_lazer_Collision_obj_playershield");
  SendBackOrEnd(self, other, kLazerSentBack);
}
