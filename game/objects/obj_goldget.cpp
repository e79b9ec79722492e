// The gold pickup: bobs 10 pixels below its drop point and back every 20 steps and pays its gold
// (round(amount * moneybonus)) when a player, a downed player or a drone touches it, or when it
// leaves the room.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {

// The collecting events: sound, spark, gold, gone.
void Collect(CInstance* self, CInstance* other, double sparkSize) {
  const bdl::Ctx c{self, other};
  c.Call(F::audio_play_sound, Sound(snd::kGoldPickup), bdl::Value(1.0), Bool(false));
  c.Call(F::effect_create_above, bdl::Value(7.0), Own(self, V::x), Own(self, V::y), bdl::Value(sparkSize),
         bdl::Value(65535.0));
  // The bare amount is passed, without moneybonus; Draw has to apply the bonus itself for its
  // label.
  c.Run(bdl_Script_scr_getGold, My(self, V::amount));
  // Comes last, once the position and the amount have been read.
  c.Call(F::instance_destroy);
}
}  // namespace

void bdl_Object_obj_goldget_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_goldget_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::life, 480.0);
  // Step lowers this count before testing it, so starting at 0 makes the first step flip f from 1
  // to 2 and begin the downward half.
  SetMy(self, V::i, 0.0);
  SetMy(self, V::f, 1.0);
  // The default for a plain drop; a larger amount has to be set after creation, since this line
  // would overwrite it.
  SetMy(self, V::amount, 1.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_objectCam);
}

void bdl_Object_obj_goldget_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_goldget_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::i, My(self, V::i) - 1.0);
  BDL_LINE(2);
  // Here f is the direction, 1 up and 2 down, and i counts the steps left in it. Steps 1 to 10 add
  // 10 to y; on step 11 the count reaches 0, f flips back, and steps 11 to 20 take the 10 off
  // again.
  if (My(self, V::i) <= 0.0) {
    SetMy(self, V::f, My(self, V::f) == 1.0 ? 2.0 : 1.0);
    SetMy(self, V::i, 10.0);
  }
  BDL_LINE(3);
  // Read after the flip, so the step that turns already moves the new way.
  const double step = My(self, V::f) == 1.0 ? -1.0 : 1.0;
  SetOwn(self, V::y, Own(self, V::y) + step);
  BDL_LINE(4);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_goldget_Collision_obj_parent(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_goldget_Collision_obj_parent");
  BDL_LINE(1);
  Collect(self, other, 3);
}

void bdl_Object_obj_goldget_Collision_obj_playerdead(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_goldget_Collision_obj_playerdead");
  BDL_LINE(1);
  // A downed player collects the same amount; just the spark is smaller.
  Collect(self, other, 2);
}

void bdl_Object_obj_goldget_Collision_obj_drone(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_goldget_Collision_obj_drone");
  BDL_LINE(1);
  Collect(self, other, 3);
}

void bdl_Object_obj_goldget_Other_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_goldget_Other_0");
  BDL_LINE(1);
  Collect(self, other, 3);
}

void bdl_Object_obj_goldget_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_goldget_Draw_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kPrefix("X");
  BDL_LINE(1);
  c.Call(F::draw_self);
  BDL_LINE(2);
  // An amount of 3 with a bonus of 1.2 gives 3.6, shown as X4; an amount of 1 with the same bonus
  // rounds to 1 and gets no label.
  bdl::Value value = c.Call(F::round, My(self, V::amount) * GetGlobal(V::moneybonus));
  if (value > 1.0) {
    bdl::Value text = kPrefix + c.Call(F::string, value);
    c.Run(bdl_Script_scr_outline_text_size_rainbow, Own(self, V::x), Own(self, V::y), text, bdl::Value(0.0),
          bdl::Value(1.5), bdl::Value(65535.0));
  }
}
