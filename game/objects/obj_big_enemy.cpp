// The giant (kind 6): a zombie twice the size, slow and with fourteen times the hit points, that
// walks and bites through the zombie's own events. Destroy pays its rewards, sometimes a gold
// piece, and releases ten zombies sliding outward; a possession shot turns it into an allied
// giant, and since that destroys it, the ten zombies come out then too.
#include "game/scripts/enemy/shooter.h"

using namespace game;
using namespace game::enemy;

void bdl_Object_obj_big_enemy_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_big_enemy_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::killedby, 1.0);
  SetMy(self, V::cooldown, 1.0);
  SetMy(self, V::df_money, 30.0);
  SetMy(self, V::i, 0.0);
  SetMy(self, V::spd, 0.5);
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::dfscale, 2.0);
  SetOwn(self, V::image_xscale, 2.0);
  SetOwn(self, V::image_yscale, 2.0);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  SetMy(self, V::enemy_id, 6.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_enemy_ini);
  SetMy(self, V::poison, 0.0);
  SetMy(self, V::delay, 0.0);
}

void bdl_Object_obj_big_enemy_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_big_enemy_Destroy_0");
  const bdl::Ctx c{self, other};
  PayDeathRewards(self, other, true);
  BDL_LINE(2);
  MaybeGold(self, other, 100, V::g);
  BDL_LINE(3);
  for (int zombie = 0; zombie < 10; ++zombie) {
    SetMy(self, V::i, CreateHere(self, other, obj::kEnemy));
    const bdl::Value made = My(self, V::i);
    Set(self, other, made, V::direction, c.Call(F::irandom, bdl::Value(360.0)));
    Set(self, other, made, V::speed, c.Call(F::irandom_range, bdl::Value(1.0), bdl::Value(3.0)));
  }
}

void bdl_Object_obj_big_enemy_Collision_obj_possession(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_big_enemy_Collision_obj_possession");
  const bdl::Ctx c{self, other};
  CreateHere(self, other, shooter_asset::kBlood);
  HurtSoundCopy(self, other);
  CreateHere(self, other, shooter_asset::kGoodBigEnemy);
  c.Call(F::instance_destroy);
}
