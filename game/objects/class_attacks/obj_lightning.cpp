// The caster's bolt: it leaves slowly, slows to a halt in its 60th step and
// drifts back while it fades out from its 50th, dragging a cyan trail, and
// bursts into four fragments once it is clear. It deals nothing itself: the
// enemies overlapping it take their hit in their own collision event, in the
// steps after a Draw that opened its collision shape (every tenth step).
#include "game/objects/class_attacks/bolt.h"

using namespace game;
using namespace game::bolt;

void bdl_Object_obj_lightning_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_lightning_Create_0");
  BoltStart(self, 2.0);
  SetOwn(self, V::speed, My(self, V::maxspeed));
}

void bdl_Object_obj_lightning_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_lightning_Step_0");
  BoltAnimate(self);
  BDL_LINE(2);
  // No lower bound: past 0 the bolt moves backwards.
  SetOwn(self, V::speed, Own(self, V::speed) - My(self, V::maxspeed) / 60.0);
  BDL_LINE(3);
  BoltAge(self, other);
}

void bdl_Object_obj_lightning_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_lightning_Draw_0");
  BoltDraw(self, other, kBoltSprite, kBoltSprite);
  BDL_LINE(4);
  // Textured with the bolt in the frames whose gate is open, plain cyan in the others.
  bdl::Ctx{self, other}.Run(bdl_Script_draw_trail, bdl::Value(32.0), bdl::Value(32.0), bdl::Value(kCyan),
                            Own(self, V::sprite_index), Bool(true), bdl::Value(0.5));
}

void bdl_Object_obj_lightning_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_lightning_Destroy_0");
  BoltBurst(self, other);
}
