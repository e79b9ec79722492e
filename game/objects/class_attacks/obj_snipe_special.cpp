// A long, slow beam which nothing in the game fires: a line 70 times its
// sprite's width creeping at 8 px a step along its heading for 360 steps, which
// spends pierce on enemy contacts like the rifle's bullets. It carries no damage
// and is not of the sniper-bullet type, so the enemies' events with that type
// do not answer to it.
#include "game/objects/class_attacks/sniper_bullets.h"

using namespace game;
using namespace game::sniper_bullet;

namespace {
constexpr int32_t kBeamSprite = 572;
}  // namespace

void bdl_Object_obj_snipe_special_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_snipe_special_Create_0");
  SetMy(self, V::life, 360.0);
  SetMy(self, V::playerid, 0.0);
  SniperPierce(self);
  SetOwn(self, V::speed, 50.0);
  SniperShotSound(self, other);
}

void bdl_Object_obj_snipe_special_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_snipe_special_Step_0");
  SetOwn(self, V::image_xscale, 70.0);
  SetOwn(self, V::image_yscale, 1.0);
  SetOwn(self, V::speed, 8.0);
  SetOwn(self, V::sprite_index, Sprite(kBeamSprite));
  BDL_LINE(2);
  SniperAge(self, other, 1.0);
}

void bdl_Object_obj_snipe_special_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_snipe_special_Collision_obj_enemy");
  SniperContact(self, other);
}
