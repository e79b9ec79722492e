// The Create events of the gib pieces: each picks its sprite (one of two at
// random for arms and legs) and the defaults that its throwing script then
// overrides. The pieces with a single sprite take it from their object.
#include "game/objects/effects/effects.h"

using namespace game;
using namespace game::effects;

void bdl_Object_obj_player_body_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_body_Create_0");
  CorpseDefaults(self);
}

// The player's pieces share CorpseDefaults with the two whole bodies, while the other units'
// pieces use GibDefaults, so a change to either helper reaches a different group. This arm, unlike
// the others, picks no random sprite.
void bdl_Object_obj_player_arm_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_arm_Create_0");
  CorpseDefaults(self);
}

void bdl_Object_obj_player_torso_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_torso_Create_0");
  CorpseDefaults(self);
}

void bdl_Object_obj_player_leg_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_leg_Create_0");
  CorpseDefaults(self);
}

void bdl_Object_obj_player_head_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_head_Create_0");
  CorpseDefaults(self);
  // irandom_range includes both ends, so the head shows one of five frames, 0 to 4. The choice
  // follows CorpseDefaults so that nothing set there can replace it.
  SetOwn(self, V::image_index, bdl::Ctx{self, other}.Call(F::irandom_range, bdl::Value(0.0), bdl::Value(4.0)));
}

void bdl_Object_obj_zuvudo_body_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_zuvudo_body_Create_0");
  CorpseDefaults(self);
  // A corpse made overlapping a base wall starts at rest. Create ends before the creator gets the
  // instance back, so a speed set by the creator afterwards still wins over this 0.
  if (bdl::Truth(bdl::Ctx{self, other}.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), Object(effects::kWallWood))))
    SetOwn(self, V::speed, 0.0);
}

void bdl_Object_obj_zuvudo_arm_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_zuvudo_arm_Create_0");
  GibDefaults(self);
  // The pick comes after the defaults, so it has the last word within this event.
  EitherSprite(self, other, spr::kZuvudoArm1, spr::kZuvudoArm2);
}

void bdl_Object_obj_zuvudo_leg_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_zuvudo_leg_Create_0");
  GibDefaults(self);
  EitherSprite(self, other, spr::kZuvudoLeg1, spr::kZuvudoLeg2);
}

void bdl_Object_obj_zuvudo_head_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_zuvudo_head_Create_0");
  GibDefaults(self);
}

void bdl_Object_obj_zuvudo_torso_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_zuvudo_torso_Create_0");
  GibDefaults(self);
}

void bdl_Object_obj_bomber_arm_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bomber_arm_Create_0");
  GibDefaults(self);
  EitherSprite(self, other, spr::kBomberArm1, spr::kBomberArm2);
}

void bdl_Object_obj_bomber_leg_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bomber_leg_Create_0");
  GibDefaults(self);
  EitherSprite(self, other, spr::kBomberLeg1, spr::kBomberLeg2);
}

void bdl_Object_obj_bomber_head_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bomber_head_Create_0");
  GibDefaults(self);
}

void bdl_Object_obj_bomber_torso_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bomber_torso_Create_0");
  GibDefaults(self);
}

void bdl_Object_obj_bomber_bag_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bomber_bag_Create_0");
  GibDefaults(self);
}

void bdl_Object_obj_archer_arm_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_archer_arm_Create_0");
  GibDefaults(self);
  EitherSprite(self, other, spr::kArcherArm1, spr::kArcherArm2);
}

void bdl_Object_obj_archer_leg_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_archer_leg_Create_0");
  GibDefaults(self);
  EitherSprite(self, other, spr::kArcherLeg1, spr::kArcherLeg2);
}

void bdl_Object_obj_archer_head_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_archer_head_Create_0");
  GibDefaults(self);
  // This head names its sprite here instead of relying on the object's, then picks frame 0 or 1,
  // both ends being included.
  SetOwn(self, V::sprite_index, Sprite(spr::kArcherHead));
  SetOwn(self, V::image_index, bdl::Ctx{self, other}.Call(F::irandom_range, bdl::Value(0.0), bdl::Value(1.0)));
}

void bdl_Object_obj_archer_torso_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_archer_torso_Create_0");
  GibDefaults(self);
}

// A machine's scrap: one of three pieces, still, thrown hard at a random angle,
// spinning fast, for a life of 240.
void bdl_Object_obj_scraps_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_scraps_Create_0");
  const bdl::Ctx c{self, other};
  // irandom includes its upper bound, giving 0, 1 or 2; with image_speed at 0 the chosen frame
  // stays.
  SetOwn(self, V::image_index, c.Call(F::irandom, bdl::Value(2.0)));
  SetOwn(self, V::image_speed, 0.0);
  BDL_LINE(2);
  // One draw serves both image_angle and direction, so the piece starts out turned the way it
  // flies; two draws would let them differ. The range includes 360, the same heading as 0.
  SetMy(self, V::f, c.Call(F::irandom, bdl::Value(360.0)));
  // At the quarter degree a step that obj_bodypart takes off, a spin of 10 lasts 40 steps and
  // turns the piece 205 degrees in all.
  SetMy(self, V::spin, 10.0);
  SetOwn(self, V::image_angle, My(self, V::f));
  SetOwn(self, V::direction, My(self, V::f));
  SetOwn(self, V::speed, 20.0);
  // Life is not a count of steps under obj_bodypart's Step, which takes 0.2 each time: 240 then
  // lasts about 1200 steps, with the fade from 30 starting after about 1050.
  SetMy(self, V::life, 240.0);
}
