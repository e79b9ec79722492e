// The free-roam player: a player (an obj_parent) of class 1 whose hands do what the item in hand
// of the global inventory does. Create fills its record (a revived start pauses it for 59 steps
// with a revive ring, smoke each step; the shared player set-up; the checkpoint of this room), or
// in edit mode leaves the dummy in its place and is destroyed at once, Destroy included; the HUD
// object is made either way. Step runs the free-roam step once the revive pause is over. End Step
// levels up while the experience suffices, fills the purse in sandbox mode, holds stamina within
// 0 ... maximum and counts the ability's wait down. Destroy leaves the corpse of how it died, the
// run-over countdown and its whole inventory thrown out. Numpad plus leaves for the shop room,
// numpad minus throws a boomerang shield.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;
namespace fa = game::freeroam::freeroam_asset;

void bdl_Object_obj_customplayer_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_customplayer_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::crit, false);
  SetOwn(self, V::sprite_index, Sprite(fa::kPlayerStart));
  BDL_LINE(2);
  SetMy(self, V::playerid, 1.0);
  SetMy(self, V::charge, 0.0);
  SetMy(self, V::character, 1.0);
  SetMy(self, V::chargelvl, 1.0);
  SetMy(self, V::changespeed, 6.0);
  SetMy(self, V::change, 0.0);
  SetMy(self, V::drawdirx, 1.0);
  SetMy(self, V::drawdiry, 1.0);
  BDL_LINE(3);
  SetMy(self, V::dropItems, true);
  SetMy(self, V::maxswingtime, 10.0);
  SetMy(self, V::swingtime, 0.0);
  SetMy(self, V::invehicle, false);
  SetMy(self, V::lightningtimer, 0.0);
  SetMy(self, V::dfspd, 1.5);
  BDL_LINE(4);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  BDL_LINE(5);  // a revived start pauses before it plays
  if (GetGlobal(V::p1revive) == Bool(true)) {
    SetMy(self, V::revivetime, 60.0);
    CreateHere(self, other, fa::kRevivewave);
    SetGlobal(V::p1revive, false);
  } else {
    SetMy(self, V::revivetime, 0.0);
  }
  BDL_LINE(6);
  SetMy(self, V::s, false);
  BDL_LINE(7);
  SetMy(self, V::healcd, 60.0);
  SetMy(self, V::maxstam, GetGlobal(V::global_maxstam));
  SetMy(self, V::stam, My(self, V::maxstam));
  BDL_LINE(8);
  SetMy(self, V::player_maxhp, GetGlobal(V::global_maxhp));
  SetMy(self, V::hp, My(self, V::player_maxhp));
  BDL_LINE(9);
  SetMy(self, V::makesDeathTimer, true);
  SetMy(self, V::killedby, 1.0);
  BDL_LINE(10);
  if (GetGlobal(V::edit) == Bool(false)) {
    c.Run(bdl_Script_scr_player_initialize);
    SetMy(self, V::grenades, GetGlobal(V::p1grenades));
    SetMy(self, V::regen_cooldown, 0.0);
    SetMy(self, V::cooldown, 0.0);
    if (Own(self, V::room) == GetGlobal(V::checkpointR)) {
      SetOwn(self, V::x, GetGlobal(V::checkpointx));
      SetOwn(self, V::y, GetGlobal(V::checkpointy));
    }
  } else {
    // While the base is arranged the dummy stands in; the player goes with its Destroy (corpse,
    // countdown and dropped inventory), and the rest of Create still runs.
    CreateHere(self, other, fa::kPlayerDummy);
    c.Call(F::instance_destroy);
  }
  BDL_LINE(12);
  CreateHere(self, other, fa::kDisp);
  BDL_LINE(13);
  SetMy(self, V::r, 0.0);
}

void bdl_Object_obj_customplayer_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_customplayer_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (Own(self, V::room) == double(fa::kControlsRoom)) SetMy(self, V::grenades, 1.0);
  BDL_LINE(2);
  SubMy(self, V::revivetime, 1.0);
  BDL_LINE(3);
  if (My(self, V::revivetime) > 0.0) {
    c.Call(F::effect_create_above, bdl::Value(4.0), Own(self, V::x), Own(self, V::y), bdl::Value(1.0),
           bdl::Value(colour::kWhite));
    return;
  }
  BDL_LINE(4);
  c.Run(bdl_Script_scr_custom1);
}

void bdl_Object_obj_customplayer_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_customplayer_Step_2");
  BDL_LINE(1);
  if (GetGlobal(V::xp) >= GetGlobal(V::maxxp)) CreateHere(self, other, fa::kLevelUp);
  BDL_LINE(2);
  if (bdl::Truth(GetGlobal(V::sandbox))) {
    SetGlobal(V::money, 999999999.0);
    SetGlobal(V::gold, 999999999.0);
    SetGlobal(V::playerlvl, 100.0);
  }
  BDL_LINE(3);
  if (My(self, V::stam) >= My(self, V::maxstam)) SetMy(self, V::stam, My(self, V::maxstam));
  if (My(self, V::stam) <= 0.0) SetMy(self, V::stam, 0.0);
  BDL_LINE(4);
  SubMy(self, V::abilitycooldown, 1.0);
}

void bdl_Object_obj_customplayer_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_customplayer_Destroy_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const bdl::Value killedby = My(self, V::killedby);
  if (killedby == 1.0) c.Run(bdl_Script_scr_zuvudo_body);
  BDL_LINE(2);
  if (killedby == 2.0) {
    SetMy(self, V::f, CreateHere(self, other, fa::kDeathAnimation2));
    const bdl::Value corpse = My(self, V::f);
    SetOn(self, other, corpse, V::spin, 7.0);
    Set(self, other, corpse, V::speed, 16.0);
    Set(self, other, corpse, V::sprite_index, Own(self, V::sprite_index));
    Set(self, other, corpse, V::direction, c.Call(F::random, bdl::Value(360.0)));
  }
  BDL_LINE(3);
  if (killedby == 3.0) c.Run(bdl_Script_scr_player_bodyparts);
  BDL_LINE(4);
  if (killedby == 4.0) c.Run(bdl_Script_scr_dust);
  BDL_LINE(5);
  if (bdl::Truth(My(self, V::makesDeathTimer))) CreateHere(self, other, fa::kDeathTimer);
  BDL_LINE(6);
  if (bdl::Truth(My(self, V::dropItems))) c.Run(bdl_Script_scr_item_drop_all);
}

void bdl_Object_obj_customplayer_KeyPress_107(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_customplayer_KeyPress_107");
  const bdl::Ctx c{self, other};
  c.Call(F::room_goto, RoomRef(fa::kShopRoom));
}

void bdl_Object_obj_customplayer_KeyPress_109(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_customplayer_KeyPress_109");
  CreateHere(self, other, fa::kBoomerangShield);
}
