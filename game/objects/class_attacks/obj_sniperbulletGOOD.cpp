// The rifle's bullet: a straight shot whose damage is the rifle's for the
// attack level it was fired at and whose sprite follows the attack level as it
// flies. It loses a quarter of its life a step (a rifle shot, given 20, lasts
// 80 steps), spends one pierce per enemy per step of contact and vanishes
// without an effect. The enemies and players take its damage in their events
// with the sniper-bullet type.
#include "game/objects/class_attacks/sniper_bullets.h"

using namespace game;
using namespace game::sniper_bullet;

namespace {
constexpr int32_t kRifleLooks[4] = {553, 554, 555, 556};
}  // namespace

void bdl_Object_obj_sniperbulletGOOD_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sniperbulletGOOD_Create_0");
  SniperStart(self, other);
  SetOwn(self, V::sprite_index, Sprite(kRifleLooks[0]));
  SetOwn(self, V::image_speed, 0.0);
}

void bdl_Object_obj_sniperbulletGOOD_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sniperbulletGOOD_Step_0");
  const int band = SniperBand();
  if (band >= 0) SetOwn(self, V::sprite_index, Sprite(kRifleLooks[band]));
  BDL_LINE(2);
  SniperAge(self, other, 0.25);
}

void bdl_Object_obj_sniperbulletGOOD_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sniperbulletGOOD_Collision_obj_enemy");
  SniperContact(self, other);
}
