// The allied giant: a possessed giant's or Zomboss's replacement, the allied zombie at twice the
// size with ten times its hit points, 180 + 60 x attack level steps of life and no contact check
// of its own. When it dies it pays the allied rewards and breaks into ten allied zombies scattered
// up to 30 px around it, and one time in 51 a hostile big ghost appears.
#include "game/scripts/enemy/allied.h"

using namespace game;
using namespace game::enemy;

void bdl_Object_obj_good_big_enemy_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_big_enemy_Create_0");
  AlliedGroundCreate(self, 30, 180, 2);
}

void bdl_Object_obj_good_big_enemy_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_big_enemy_Step_0");
  AlliedStep(self, other, nullptr);
}

void bdl_Object_obj_good_big_enemy_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_big_enemy_Draw_0");
  AlliedStatus(self, other, true);
}

void bdl_Object_obj_good_big_enemy_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_big_enemy_Destroy_0");
  const bdl::Ctx c{self, other};
  AlliedDeathRewards(self, other);
  BDL_LINE(2);
  for (int zombie = 0; zombie < 10; ++zombie) {
    SetMy(self, V::i, CreateHere(self, other, allied_asset::kGoodEnemy));
    ScatterAround(self, other, My(self, V::i), 30);
  }
  BDL_LINE(3);
  if (c.Call(F::irandom, bdl::Value(50.0)) == 50.0) CreateHere(self, other, obj::kBigGhost);
}
