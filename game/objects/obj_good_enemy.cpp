// The allied zombie: a possessed enemy's replacement, which walks toward the nearest enemy for
// 300 + 60 x attack level steps with 3 x difficulty x attack level hit points. Enemies pressed
// against it lose hit points in their own collision event; its own first contact with an enemy
// costs it 1 hit point, once in its life. Its death pays the allied rewards and, one time in 101,
// leaves a hostile ghost.
#include "game/scripts/enemy/allied.h"

using namespace game;
using namespace game::enemy;

namespace {

// The contact check: an enemy within 1 px (boxes) costs 1 hit point while `i` allows it, and
// nothing lowers `i` again.
void FirstContact(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::enemy, Nearest(self, other, obj::kEnemy));
  if (!(c.Call(F::distance_to_object, My(self, V::enemy)) <= 1.0)) return;
  if (!(My(self, V::i) <= 0.0)) return;
  SetMy(self, V::i, 30.0);
  SubMy(self, V::hp, 1.0);
  SetMy(self, V::d, 0.0);
}

}  // namespace

void bdl_Object_obj_good_enemy_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_enemy_Create_0");
  AlliedGroundCreate(self, 3, 300, 1);
}

void bdl_Object_obj_good_enemy_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_enemy_Step_0");
  AlliedStep(self, other, FirstContact);
}

void bdl_Object_obj_good_enemy_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_enemy_Draw_0");
  AlliedStatus(self, other, true);
}

void bdl_Object_obj_good_enemy_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_enemy_Destroy_0");
  const bdl::Ctx c{self, other};
  AlliedDeathRewards(self, other);
  BDL_LINE(2);
  if (c.Call(F::irandom, bdl::Value(100.0)) == 100.0) CreateHere(self, other, obj::kGhost);
}
