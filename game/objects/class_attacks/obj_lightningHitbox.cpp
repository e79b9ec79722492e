// The stationary bolt a strike at a distance leaves: larger than the drifting
// one, drawn with a sprite of its own and with a mask of its own on its open
// steps, without a trail; its life, fade, depth and burst are the bolt's. It
// never moves, whatever its creator does.
#include "game/objects/class_attacks/bolt.h"

using namespace game;
using namespace game::bolt;

void bdl_Object_obj_lightningHitbox_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_lightningHitbox_Create_0");
  BoltStart(self, 3.0);
  SetOwn(self, V::speed, 0.0);
}

void bdl_Object_obj_lightningHitbox_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_lightningHitbox_Step_0");
  BoltAnimate(self);
  BDL_LINE(2);
  BoltAge(self, other);
}

void bdl_Object_obj_lightningHitbox_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_lightningHitbox_Draw_0");
  BoltDraw(self, other, kStrikeMask, kStrikeSprite);
}

void bdl_Object_obj_lightningHitbox_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_lightningHitbox_Destroy_0");
  BoltBurst(self, other);
}
