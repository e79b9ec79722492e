// The parent of every gib and corpse: drawn under the units (depth 100), it
// slows by a fifteenth a step, spins down by a quarter degree a step, fades
// from a life of 30 and is gone at 0; it turns back off the base walls while it
// moves, and goes at once when fallen body parts are hidden. The two corpse
// objects also turn back once off a wall at rest, and draw themselves tinted,
// frame 0 always, puffing smoke while `smoke` is on.
#include "game/objects/effects/effects.h"

using namespace game;

void bdl_Object_obj_bodypart_PreCreate_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bodypart_PreCreate_0");
  const bdl::Ctx c{self, other};
  c.Call(F::event_inherited);
  SetOwn(self, V::depth, 100.0);
}

void bdl_Object_obj_bodypart_Step_1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bodypart_Step_1");
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(GetGlobal(V::Option_showbodyparts))) c.Call(F::instance_destroy);
}

void bdl_Object_obj_bodypart_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bodypart_Step_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::speed, Own(self, V::speed) - Own(self, V::speed) / 15.0);
  if (Own(self, V::speed) <= 0.0) SetOwn(self, V::speed, 0.0);
  BDL_LINE(2);
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + My(self, V::spin));
  SubMy(self, V::spin, 0.25);
  if (My(self, V::spin) <= 0.0) SetMy(self, V::spin, 0.0);
  BDL_LINE(3);
  if (My(self, V::life) <= 30.0) SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.0125);
  SubMy(self, V::life, 0.2);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_bodypart_Collision_obj_wallwood(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bodypart_Collision_obj_wallwood");
  if (Own(self, V::speed) != 0.0) effects::TurnBack(self);
}

// obj_player_body keeps the frame it was given: no animation, whatever the
// sprite.
void bdl_Object_obj_player_body_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_body_Step_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_speed, 0.0);
  c.Call(F::event_inherited);
}

void bdl_Object_obj_player_body_Collision_obj_wallwood(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_body_Collision_obj_wallwood");
  effects::CorpseBounce(self);
}
void bdl_Object_obj_zuvudo_body_Collision_obj_wallwood(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_zuvudo_body_Collision_obj_wallwood");
  effects::CorpseBounce(self);
}

void bdl_Object_obj_player_body_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_body_Draw_0");
  effects::DrawCorpse(self, other);
}
void bdl_Object_obj_zuvudo_body_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_zuvudo_body_Draw_0");
  effects::DrawCorpse(self, other);
}
