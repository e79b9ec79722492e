// Player one's live object. It repeats obj_playerParent's events (slot_one.h) with its own
// differences: the revive pause from revivetimemax, no grenades carried over, Quest in the class
// dispatch, the shared death logic on destruction, Doz's trail and bolt and the older stat panel.
#include "game/objects/slot_one.h"

using namespace game;
using namespace game::player;

namespace {
// These flags make SlotOneCreate store revivetimemax and leave p1grenades alone, and let
// SlotOneStep look through ten class scripts instead of nine, so a p1char of 10 gets a step here.
constexpr SlotOneKind kPlayerKind{true, false, true};
}  // namespace

void bdl_Object_obj_player_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_Create_0");
  SlotOneCreate(self, other, kPlayerKind);
}

// Runs inside the instance_destroy call, so whatever the death code reads from this instance must
// be written before that call.
void bdl_Object_obj_player_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_Destroy_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const bdl::Value body = CreateHere(self, other, obj::kPlayerDead);
  SetOn(self, other, body, V::forplayer, 1.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_playerDeathLogic, bdl::Value(1.0), Bool(true), Bool(false));
}

void bdl_Object_obj_player_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_Step_0");
  SlotOneStep(self, other, kPlayerKind);
}

void bdl_Object_obj_player_Collision_obj_key(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_Collision_obj_key");
  SlotOneKeys(self, other);
}

void bdl_Object_obj_player_Collision_obj_spread_up(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_Collision_obj_spread_up");
}

void bdl_Object_obj_player_Collision_obj_player_bounds(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_Collision_obj_player_bounds");
  SlotOneBounds(self, other);
}

void bdl_Object_obj_player_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_Draw_0");
  const bdl::Ctx c{self, other};
  // Returning this early also freezes lightningDrawTime, because its countdown sits below.
  if (SlotOneRevivePause(self)) return;
  BDL_LINE(1);
  // Runs ahead of SlotOneDrawBody, so anything it draws lies beneath the body.
  if (My(self, V::character) == 8.0) c.Run(bdl_Script_scr_ronTrail);
  BDL_LINE(2);  // Doz's bolt stays drawn for lightningDrawTime frames
  if (My(self, V::lightningDrawTime) > 0.0) {
    // Counted down before drawing, yet no frame is lost: a value of 3 draws at 3, 2 and 1, and the
    // test fails at 0.
    SubMy(self, V::lightningDrawTime, 1.0);
    c.Run(bdl_Script_scr_draw_lightning, Own(self, V::x), Own(self, V::y) + 4.0, My(self, V::lightningDrawX),
          My(self, V::lightningDrawY), Bool(true), bdl::Value(2.0), bdl::Value(16776960.0));
  }
  BDL_LINE(3);
  // Method 1 puts the panel in the room, 8 px above the player: at y 200 it is drawn from 192.
  // SlotOneDrawGui deals with the GUI layer in its own event.
  if (GetGlobal(V::drawguimethod) == 1.0) {
    c.Run(bdl_Script_scr_draw_playerstatsOLD, Own(self, V::x), Own(self, V::y) - 8.0);
  }
  BDL_LINE(4);
  SlotOneDrawBody(self, other);
}

void bdl_Object_obj_player_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_Draw_64");
  SlotOneDrawGui(self, other, bdl_Script_scr_draw_playerstatsOLD);
}

void bdl_Object_obj_player_KeyPress_107(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_KeyPress_107");
  SlotOneGotoShop(self, other);
}

void bdl_Object_obj_player_KeyPress_109(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_KeyPress_109");
  SlotOneBoomerangShield(self, other);
}
