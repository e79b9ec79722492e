// One segment of the sphere boss's laser beam: it flies as the boss aimed it, fades over its last
// ten steps and ends when its life runs out or it touches a base wall; however it ends, it breaks
// into four fragments. It flies on through players: its own event with them does nothing.
#include "game/scripts/enemy/shooter.h"
#include "game/scripts/enemy/turned_shots.h"

using namespace game;
using namespace game::enemy;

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

// A standing counter field sends it back once, as a player bullet of 50 with its look.
void bdl_Object_obj_enemy_lazer_Collision_obj_counterold(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_lazer_Collision_obj_counterold");
  TurnShotOnce(self, other, 50.0);
}
