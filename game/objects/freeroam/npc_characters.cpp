// The two non-player characters, the follower and the shop keeper. Both start idle with 30 health
// and 100 stamina, show a health bar 20 to 30 pixels above them with their rounded health to its
// left (then their own sprite over both), and are gone at once when they touch the play area's
// edge. The follower moves by the characters' movement step every step, so it stands until an
// enemy comes near and then flees (in the controls room it also holds one grenade, as the players
// do); the shop keeper moves only in `ai_state` 1, and it starts in 4, standing.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

namespace {

void CharacterStart(CInstance* self) {
  for (V flag : {V::ls, V::rs, V::us, V::ds}) SetMy(self, flag, false);
  SetMy(self, V::cd, 0.0);
  SetMy(self, V::runs, false);
  SetMy(self, V::hp, 30.0);
  SetMy(self, V::maxhp, 30.0);
  SetMy(self, V::stam, 100.0);
  SetMy(self, V::maxstam, 100.0);
  SetMy(self, V::regen_cooldown, 0.0);
  SetMy(self, V::healcd, 60.0);
  SetMy(self, V::r, 0.0);
}

void CharacterDraw(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y), hp = My(self, V::hp);
  c.Call(F::draw_healthbar, x - 20.0, y - 20.0, x + 20.0, y - 30.0, hp / My(self, V::maxhp) * 100.0,
         bdl::Value(colour::kBlack), bdl::Value(32768.0), bdl::Value(255.0), bdl::Value(0.0), Bool(true), Bool(true));
  c.Run(bdl_Script_scr_outline_text, x - 45.0, y - 30.0, c.Call(F::string, c.Call(F::round, hp)),
        bdl::Value(colour::kWhite));
  c.Call(F::draw_self);
}

void LeavesThePlayArea(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

}  // namespace

void bdl_Object_obj_follower_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_follower_Create_0");
  CharacterStart(self);
}

void bdl_Object_obj_follower_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_follower_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (Own(self, V::room) == double(freeroam_asset::kControlsRoom)) SetMy(self, V::grenades, 1.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_ai1);
}

void bdl_Object_obj_follower_Collision_obj_player_bounds(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_follower_Collision_obj_player_bounds");
  LeavesThePlayArea(self, other);
}

void bdl_Object_obj_follower_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_follower_Draw_0");
  CharacterDraw(self, other);
}

void bdl_Object_obj_shop_keeper_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shop_keeper_Create_0");
  CharacterStart(self);
  SetMy(self, V::ai_state, 4.0);
}

void bdl_Object_obj_shop_keeper_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shop_keeper_Step_0");
  const bdl::Ctx c{self, other};
  if (My(self, V::ai_state) == 1.0) c.Run(bdl_Script_scr_ai1);
}

void bdl_Object_obj_shop_keeper_Collision_obj_player_bounds(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shop_keeper_Collision_obj_player_bounds");
  LeavesThePlayArea(self, other);
}

void bdl_Object_obj_shop_keeper_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shop_keeper_Draw_0");
  CharacterDraw(self, other);
}
