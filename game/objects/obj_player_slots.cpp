// The player objects of slots 2 to 4 (obj_player2, obj_player3, obj_player4),
// copies of one design that differ only by their slot. The Create fills the
// record of the slot's class (with the revive pause and the edit-mode start
// marker) and removes a slot that the run has no player for; the Step, after
// the revive pause, keeps the stamina and a timed shield in bounds and hands
// the step to the class step script of the slot's class; the Destroy leaves the
// downed body of a slot in play. Cars and the play-area bounds hurt and throw them,
// and they draw themselves and their stat panel. Their other events are obj_parent's.
#include "game/objects/slot_one.h"
#include "game/scripts/stat_panel.h"

using namespace game;
using namespace game::player;

namespace {

struct ExtraSlot {
  int slot;
  V classId, reviveRequest;
  int32_t editMarker;
  TScriptRoutine classSteps[9];  // by class id 1-9; Quest and Polter have none here
};

const ExtraSlot kExtraSlot2 = {2,
                               V::p2char,
                               V::p2revive,
                               asset::kPlayerDummy2,
                               {bdl_Script_scr_sharp_2, bdl_Script_scr_rad_2, bdl_Script_scr_demo_2,
                                bdl_Script_scr_marks_2, bdl_Script_scr_medic_2, bdl_Script_scr_sniper_2,
                                bdl_Script_scr_swordfighter_2, bdl_Script_scr_magicboi_2, bdl_Script_scr_sparrow_2}};
const ExtraSlot kExtraSlot3 = {3,
                               V::p3char,
                               V::p3revive,
                               asset::kPlayerDummy3,
                               {bdl_Script_scr_sharp_3, bdl_Script_scr_rad_3, bdl_Script_scr_demo_3,
                                bdl_Script_scr_marks_3, bdl_Script_scr_medic_3, bdl_Script_scr_sniper_3,
                                bdl_Script_scr_swordfighter_3, bdl_Script_scr_magicboi_3, bdl_Script_scr_sparrow_3}};
const ExtraSlot kExtraSlot4 = {4,
                               V::p4char,
                               V::p4revive,
                               asset::kPlayerDummy4,
                               {bdl_Script_scr_sharp_4, bdl_Script_scr_rad_4, bdl_Script_scr_demo_4,
                                bdl_Script_scr_marks_4, bdl_Script_scr_medic_4, bdl_Script_scr_sniper_4,
                                bdl_Script_scr_swordfighter_4, bdl_Script_scr_magicboi_4, bdl_Script_scr_sparrow_4}};

void ExtraSlotCreate(CInstance* self, CInstance* other, const ExtraSlot& s) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::charge, 0.0);
  SetMy(self, V::chargelvl, 1.0);
  SetOwn(self, V::sprite_index, Sprite(asset::kStartSprite));
  SetMy(self, V::changespeed, 6.0);
  SetMy(self, V::change, 0.0);
  SetMy(self, V::playerid, double(s.slot));
  SetMy(self, V::shockcd, 0.0);
  SetMy(self, V::lightningtimer, 0.0);
  SetMy(self, V::crit, false);
  SetMy(self, V::maxswingtime, 10.0);
  SetMy(self, V::swingtime, 0.0);
  SetMy(self, V::dfspd, 1.5);
  SetMy(self, V::ronrange, 130.0 + 10.0 * GetGlobal(V::gunlvl));
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  // a revived player pauses before it acts
  if (GetGlobal(s.reviveRequest) == Bool(true)) {
    SetMy(self, V::revivetime, 30.0);
    CreateHere(self, other, asset::kRevivewave);
    SetGlobal(s.reviveRequest, false);
  } else {
    SetMy(self, V::revivetime, 0.0);
  }
  SetMy(self, V::healcd, 60.0);
  SetMy(self, V::dfdelay, 50.0);
  SetMy(self, V::s, false);
  SetMy(self, V::character, GetGlobal(s.classId));
  if (GetGlobal(V::edit) != Bool(false)) {
    // Nobody is in play while the base is arranged: the marker takes the player's place, and the
    // player goes without its Destroy, so no downed body or death timer is left behind.
    CreateHere(self, other, s.editMarker);
    c.Call(F::instance_destroy, Own(self, V::id), Bool(false));
  } else {
    c.Run(bdl_Script_scr_player_initialize);
    SetMy(self, V::regen_cooldown, 0.0);
    // A slot the run has no player for removes itself; its Destroy leaves
    // nothing.
    if (GetGlobal(V::players) < double(s.slot)) c.Call(F::instance_destroy);
    SetMy(self, V::cooldown, 0.0);
    if (GetGlobal(V::checkpointR) == Own(self, V::room)) {
      SetOwn(self, V::x, GetGlobal(V::checkpointx));
      SetOwn(self, V::y, GetGlobal(V::checkpointy));
    }
  }
  SetMy(self, V::character, GetGlobal(s.classId));
}

void ExtraSlotStep(CInstance* self, CInstance* other, const ExtraSlot& s) {
  const bdl::Ctx c{self, other};
  SubMy(self, V::revivetime, 1.0);
  if (My(self, V::revivetime) > 0.0) {
    c.Call(F::effect_create_above, bdl::Value(4.0), Own(self, V::x), Own(self, V::y), bdl::Value(1.0),
           bdl::Value(16777215.0));
    return;
  }
  if (Own(self, V::room) == double(asset::kControlsRoom)) SetMy(self, V::grenades, 1.0);
  if (My(self, V::stam) >= My(self, V::maxstam)) SetMy(self, V::stam, My(self, V::maxstam));
  if (My(self, V::stam) <= 0.0) SetMy(self, V::stam, 0.0);
  // a timed shield is held full until its time runs out
  if (bdl::Truth(My(self, V::shieldOnTimer))) {
    SubMy(self, V::shieldTimer, 1.0);
    SetMy(self, V::shieldhp, My(self, V::shieldhpmax));
    if (My(self, V::shieldTimer) <= 0.0) SetMy(self, V::hasShield, false);
  }
  // the class's step script, by the slot's chosen class: nine tests, each
  // reading the class anew
  for (int id = 1; id <= 9; ++id)
    if (GetGlobal(s.classId) == double(id)) c.Run(s.classSteps[id - 1]);
}

void ExtraSlotDestroy(CInstance* self, CInstance* other, const ExtraSlot& s) {
  const bdl::Ctx c{self, other};
  if (!(GetGlobal(V::players) > double(s.slot - 1))) return;
  SetMy(self, V::i, CreateHere(self, other, obj::kPlayerDead));
  SetOn(self, other, My(self, V::i), V::forplayer, double(s.slot));
  c.Run(bdl_Script_scr_playerDeathLogic, bdl::Value(double(s.slot)), Bool(true));
}

// The body over Doz's trail and the world panel; drawn a second time over what the held item drew,
// so Vavu & Ridudor's weapon lies behind the body when facing up and in front of it otherwise.
void ExtraSlotDraw(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (SlotOneRevivePause(self)) return;
  if (My(self, V::character) == 8.0) c.Run(bdl_Script_scr_ronTrail);
  if (GetGlobal(V::drawguimethod) == 1.0) {
    c.Run(bdl_Script_scr_draw_playerstatsOLD, Own(self, V::x), Own(self, V::y) - 8.0);
  }
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), Own(self, V::image_index), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle), bdl::Value(16777215.0),
         Own(self, V::image_alpha));
  SlotOneDrawBody(self, other);
}

// The stat panel in the right-hand column (60 pixels apart by slot) or in the bottom row.
void ExtraSlotDrawGui(CInstance* self, CInstance* other, const ExtraSlot& s) {
  const bdl::Ctx c{self, other};
  bdl::Value x, y;
  if (PanelGuiAnchor(GetGlobal(V::drawguimethod), s.slot, GetGlobal(V::RES_W), GetGlobal(V::RES_H), &x, &y))
    c.Run(bdl_Script_scr_draw_playerstatsOLD, x, y);
}

}  // namespace

void bdl_Object_obj_player2_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player2_Create_0");
  ExtraSlotCreate(self, other, kExtraSlot2);
}

void bdl_Object_obj_player2_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player2_Step_0");
  ExtraSlotStep(self, other, kExtraSlot2);
}

void bdl_Object_obj_player2_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player2_Destroy_0");
  ExtraSlotDestroy(self, other, kExtraSlot2);
}

void bdl_Object_obj_player3_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player3_Create_0");
  ExtraSlotCreate(self, other, kExtraSlot3);
}

void bdl_Object_obj_player3_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player3_Step_0");
  ExtraSlotStep(self, other, kExtraSlot3);
}

void bdl_Object_obj_player3_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player3_Destroy_0");
  ExtraSlotDestroy(self, other, kExtraSlot3);
}

void bdl_Object_obj_player4_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player4_Create_0");
  ExtraSlotCreate(self, other, kExtraSlot4);
}

void bdl_Object_obj_player4_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player4_Step_0");
  ExtraSlotStep(self, other, kExtraSlot4);
}

void bdl_Object_obj_player4_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player4_Destroy_0");
  ExtraSlotDestroy(self, other, kExtraSlot4);
}

void bdl_Object_obj_player2_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player2_Collision_obj_spawned_car");
  CarHit(self, other, 2);
}

void bdl_Object_obj_player2_Collision_obj_player_bounds(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player2_Collision_obj_player_bounds");
  BoundsHit(self, other, 2);
}

void bdl_Object_obj_player2_Collision_obj_key(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player2_Collision_obj_key");
  SlotOneKeys(self, other);
}

void bdl_Object_obj_player2_Collision_obj_spread_up(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player2_Collision_obj_spread_up");
}

void bdl_Object_obj_player2_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player2_Draw_0");
  ExtraSlotDraw(self, other);
}

void bdl_Object_obj_player2_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player2_Draw_64");
  ExtraSlotDrawGui(self, other, kExtraSlot2);
}

void bdl_Object_obj_player3_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player3_Collision_obj_spawned_car");
  CarHit(self, other, 3);
}

void bdl_Object_obj_player3_Collision_obj_player_bounds(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player3_Collision_obj_player_bounds");
  BoundsHit(self, other, 3);
}

void bdl_Object_obj_player3_Collision_obj_key(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player3_Collision_obj_key");
  SlotOneKeys(self, other);
}

void bdl_Object_obj_player3_Collision_obj_spread_up(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player3_Collision_obj_spread_up");
}

void bdl_Object_obj_player3_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player3_Draw_0");
  ExtraSlotDraw(self, other);
}

void bdl_Object_obj_player3_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player3_Draw_64");
  ExtraSlotDrawGui(self, other, kExtraSlot3);
}

void bdl_Object_obj_player4_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player4_Collision_obj_spawned_car");
  CarHit(self, other, 4);
}

void bdl_Object_obj_player4_Collision_obj_player_bounds(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player4_Collision_obj_player_bounds");
  BoundsHit(self, other, 4);
}

void bdl_Object_obj_player4_Collision_obj_key(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player4_Collision_obj_key");
  SlotOneKeys(self, other);
}

void bdl_Object_obj_player4_Collision_obj_spread_up(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player4_Collision_obj_spread_up");
}

void bdl_Object_obj_player4_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player4_Draw_0");
  ExtraSlotDraw(self, other);
}

void bdl_Object_obj_player4_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player4_Draw_64");
  ExtraSlotDrawGui(self, other, kExtraSlot4);
}
