// A standing tree. It starts with 10 hit points and falls to the right. Each step, while a player
// is in the room, it is drawn in order by its height on the screen and will fall away from the
// nearest player (to the left when the player stands to its left, else to the right). An
// explosion overlapping it takes the damage of the explosion nearest to the tree, every step of
// the overlap. The step after its hit points run out, a trunk and a falling crown take its place.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;
namespace fa = game::freeroam::freeroam_asset;

void bdl_Object_obj_tree_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tree_Create_0");
  SetMy(self, V::hp, 10.0);
  SetMy(self, V::falldir, 1.0);
}

void bdl_Object_obj_tree_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tree_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (Exists(self, other, obj::kParent)) {
    SetMy(self, V::f, Nearest(self, other, obj::kParent));
    SetOwn(self, V::depth, 0.0 - Own(self, V::y));
    SetMy(self, V::falldir, Get(self, other, My(self, V::f), V::x) < Own(self, V::x) ? -1.0 : 1.0);
  }
  BDL_LINE(2);
  if (!(My(self, V::hp) <= 0.0)) return;
  SetMy(self, V::s, CreateHere(self, other, fa::kTrunk));
  SetMy(self, V::s, CreateHere(self, other, fa::kBranches));
  SetOn(self, other, My(self, V::s), V::falldir, My(self, V::falldir));
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_tree_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tree_Collision_obj_player_explosion");
  SetMy(self, V::i, Nearest(self, other, fa::kPlayerExplosion));
  SubMy(self, V::hp, GetOn(self, other, My(self, V::i), V::damage));
}
