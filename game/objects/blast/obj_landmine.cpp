// Rez's land mine. It arms over 180 steps (no sprite, so nothing can touch it
// meanwhile) and shows only as a player comes near. Once armed, the first
// enemy, enemy base, player explosion or player to touch it starts a 60-step
// countdown with three beeps; then it blows up into five explosions: player
// explosions, or enemy explosions if a player set it off. A traffic car spends
// its pierce and blows it up at once when none is left.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

namespace {
void MineTrigger(CInstance* self, bool byPlayer) {
  // The first touch decides. Later ones neither restart the countdown nor change who set it off,
  // so a player stepping on a mine an enemy has triggered still gets player explosions.
  if (bdl::Truth(My(self, V::triggered))) return;
  SetMy(self, V::triggered, true);
  if (byPlayer) SetMy(self, V::steppedonbyplayer, true);
}
}  // namespace

void bdl_Object_obj_landmine_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_landmine_Create_0");
  SetMy(self, V::startup, 180.0);
  // Kept apart from sprite_index, which Draw clears while the mine arms; the picture is drawn from
  // this field instead.
  SetMy(self, V::sprite, Sprite(blast_asset::kMineSprite));
  SetMy(self, V::triggered, false);
  SetMy(self, V::maxtriggertime, 60.0);
  SetMy(self, V::triggertime, My(self, V::maxtriggertime));
  SetMy(self, V::obj, Object(blast_asset::kPlayerExplosion));
  SetMy(self, V::steppedonbyplayer, false);
  // Only traffic cars spend this; the other contacts go through MineTrigger.
  SetMy(self, V::pierce, 1.0 * GetGlobal(V::penlvl));
  SetMy(self, V::playerid, 0.0);
  SetOwn(self, V::image_index, 0.0);
  SetOwn(self, V::image_xscale, 0.5);
  SetOwn(self, V::image_yscale, 0.5);
}

void bdl_Object_obj_landmine_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_landmine_Step_0");
  const bdl::Ctx c{self, other};
  AddMy(self, V::startup, -1.0);
  BDL_LINE(2);
  if (bdl::Truth(My(self, V::triggered))) {
    const bdl::Value left = My(self, V::triggertime), full = My(self, V::maxtriggertime);
    // With a full time of 60 the beeps fall at 60, 60 - 20 = 40 and 20. Rounding keeps the marks
    // whole, since the countdown moves by 1 and is compared for equality.
    const bdl::Value beeps[3] = {full, c.Call(F::round, bdl::Sub(full, bdl::Div(full, 3.0))),
                                 c.Call(F::round, bdl::Div(full, 3.0))};
    for (const bdl::Value& at : beeps)
      if (left == at) BlHurtSound(self, other, blast_asset::kMineBeep);
  }
  BDL_LINE(3);
  // The countdown must come after the beep test. Lowered first, the time would already be 59 at
  // the first test and the opening beep would be lost.
  if (bdl::Truth(My(self, V::triggered))) {
    AddMy(self, V::triggertime, -1.0);
    if (My(self, V::triggertime) <= 0.0) c.Call(F::instance_destroy);
  }
}

void bdl_Object_obj_landmine_Collision_obj_enemy_base(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_landmine_Collision_obj_enemy_base");
  MineTrigger(self, false);
}

void bdl_Object_obj_landmine_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_landmine_Collision_obj_enemy");
  MineTrigger(self, false);
}

void bdl_Object_obj_landmine_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_landmine_Collision_obj_player_explosion");
  MineTrigger(self, false);
}

void bdl_Object_obj_landmine_Collision_obj_parent(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_landmine_Collision_obj_parent");
  MineTrigger(self, true);
}

void bdl_Object_obj_landmine_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_landmine_Collision_obj_spawned_car");
  const bdl::Ctx c{self, other};
  // Each step of contact costs one, so a single car resting on a mine with 3 pierce blows it up in
  // its third step. No countdown is started, and the explosions stay the player kind unless a
  // player had already triggered the mine.
  AddMy(self, V::pierce, -1.0);
  if (My(self, V::pierce) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_landmine_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_landmine_Destroy_0");
  const bdl::Ctx c{self, other};
  // Chosen here rather than at the touch, so it holds whether the countdown or a car ended the
  // mine.
  if (bdl::Truth(My(self, V::steppedonbyplayer))) SetMy(self, V::obj, Object(blast_asset::kEnemyExplosion));
  BDL_LINE(2);
  c.Run(bdl_Script_uc_shake);
  c.Run(bdl_Script_uc_flash);
  BDL_LINE(3);
  for (int n = 0; n < 5; ++n) {
    // Drawn into locals so that x always takes its random number before y; the order of evaluating
    // call arguments is not fixed in C++.
    const bdl::Value dx = BlIrandomRange(self, other, -30.0, 30.0);
    const bdl::Value dy = BlIrandomRange(self, other, -30.0, 30.0);
    bdl::Value made = c.Run(bdl_Script_instance_create, Own(self, V::x) + dx, Own(self, V::y) + dy, My(self, V::obj));
    SetMy(self, V::i, made);
    Set(self, other, made, V::image_xscale, 2.0);
    Set(self, other, made, V::image_yscale, 2.0);
    // Set after creation, because a player explosion's Create writes its own damage and scale. At
    // attack level 3 each of the five carries 150 instead of 12.
    SetOn(self, other, made, V::damage, GetGlobal(V::gunlvl) * 50.0);
  }
  BDL_LINE(4);
  c.Call(F::audio_play_sound, Sound(blast_asset::kExplosionSound), bdl::Value(1.0), Bool(false));
}

void bdl_Object_obj_landmine_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_landmine_Draw_0");
  const bdl::Ctx c{self, other};
  const bdl::Value players = Object(obj::kParent);
  // With no player left there is no distance to measure, and the last alpha stays.
  if (bdl::Truth(c.Call(F::instance_exists, players))) {
    SetMy(self, V::f, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), players));
    const bdl::Value distance = c.Call(F::distance_to_object, My(self, V::f));
    double n = 0;
    // Counts the marks 150, 135, down to 15 that the distance is within. At 140 one mark gives
    // alpha 0.25, at 105 four give 1.0, and beyond 150 the mine is invisible. Closer in, the count
    // goes on to 10 and only pushes alpha past full.
    for (double t = 150; t >= 15; t -= 15)
      if (distance <= t) n += 1;
    SetOwn(self, V::image_alpha, n * 0.25);
    // Must follow the distance rule to override it: a triggered mine shows fully however far the
    // player is.
    if (bdl::Truth(My(self, V::triggered))) SetOwn(self, V::image_alpha, 1.0);
  }
  BDL_LINE(2);
  if (My(self, V::startup) <= 0.0) {
    SetOwn(self, V::sprite_index, Sprite(blast_asset::kMineSprite));
    SetOwn(self, V::image_speed, 0.5);
  } else {
    // A sprite index of -1 leaves the mine without a collision shape, which is what holds off the
    // contact events while it arms.
    SetOwn(self, V::sprite_index, -1.0);
    SetOwn(self, V::image_speed, 0.0);
  }
  BDL_LINE(3);
  // The swelling warns of the blast: ten draws, at 10 down to 1, take the scale from 0.5 to 1.0.
  // Before the trigger the time stays at its full 60, so an idle mine keeps its size.
  if (My(self, V::triggertime) <= 10.0) {
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + 0.05);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + 0.05);
  }
  BDL_LINE(4);
  c.Call(F::draw_sprite_ext, My(self, V::sprite), Own(self, V::image_index), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), bdl::Value(0.0), bdl::Value(16777215.0),
         Own(self, V::image_alpha));
}
