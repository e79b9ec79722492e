// A small contact hitbox: five steps of life, used up by two steps of enemy
// contact.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

void bdl_Object_obj_explosion_hitbox_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_explosion_hitbox_Create_0");
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::life, 5.0);
  SetMy(self, V::damage, 1.0);
  SetMy(self, V::pierce, 2.0);
  SetOwn(self, V::image_speed, 0.15);
  SetOwn(self, V::image_xscale, 0.6);
  SetOwn(self, V::image_yscale, 0.6);
}

// Life and pierce run down separately and whichever reaches 0 first removes the hitbox. Untouched,
// it goes in its fifth step.
void bdl_Object_obj_explosion_hitbox_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_explosion_hitbox_Step_0");
  const bdl::Ctx c{self, other};
  AddMy(self, V::life, -1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_explosion_hitbox_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_explosion_hitbox_Collision_obj_enemy");
  const bdl::Ctx c{self, other};
  // Spent per contact event, not per enemy: one enemy staying in it for two steps uses up both,
  // and so do two enemies touching it in the same step.
  AddMy(self, V::pierce, -1.0);
  if (My(self, V::pierce) <= 0.0) c.Call(F::instance_destroy);
}
