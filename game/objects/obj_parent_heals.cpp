// The player parent's heals (healing rings every step, heal shots and health packs on the shared
// heal cooldown) and the play-area boundary, which puts the player back at the room centre for a
// quarter of its health. No heal caps hp at player_maxhp, and none uses up its partner.
#include "game/objects/player_events.h"

using namespace game;
using namespace game::player;

namespace {
constexpr int32_t kHealring = 20, kHealShot = 82, kHealthpack = 42;
}  // namespace

void bdl_Object_obj_parent_Collision_obj_player_bounds(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_player_bounds");
  SetOwn(self, V::x, Own(self, V::room_width) / 2.0);
  SetOwn(self, V::y, Own(self, V::room_height) / 2.0);
  BDL_LINE(1);
  SubMy(self, V::hp, My(self, V::player_maxhp) / 4.0);
  // s is left as it is: the throw aims by whatever it holds.
  ThrowBack(self, other, Slot(self));
}

void bdl_Object_obj_parent_Collision_obj_healring(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_healring");
  if (!Exists(self, other, kHealring)) return;
  SetMy(self, V::s, Nearest(self, other, kHealring));
  AddMy(self, V::hp, GetOn(self, other, My(self, V::s), V::heal));
}

void bdl_Object_obj_parent_Collision_obj_heal_shot(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_heal_shot");
  if (!(My(self, V::healcd) <= 0.0)) return;
  if (Exists(self, other, kHealShot)) SetMy(self, V::target, Nearest(self, other, kHealShot));
  AddMy(self, V::hp, GetOn(self, other, My(self, V::target), V::heal));
  SetMy(self, V::healcd, 5.0);
}

void bdl_Object_obj_parent_Collision_obj_healthpack(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_Collision_obj_healthpack");
  if (!Exists(self, other, kHealthpack)) return;
  SetMy(self, V::s, Nearest(self, other, kHealthpack));
  BDL_LINE(1);  // a pack never heals the player who threw it
  if (My(self, V::healcd) <= 0.0 && GetOn(self, other, My(self, V::s), V::playerid) != My(self, V::playerid)) {
    SetMy(self, V::target, Nearest(self, other, kHealthpack));
    AddMy(self, V::hp, GetOn(self, other, My(self, V::target), V::heal));
    SetMy(self, V::healcd, 20.0);
  }
}
