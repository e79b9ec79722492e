// The teleporter: a pad in the base that a player sets off by touching it once the teleport
// cooldown, shared by every pad through globals, has run out; it then starts the teleport effect
// on itself and restarts that cooldown. Every pad counts the cooldown down in its own Step, with
// no floor, so a player arriving after a quiet spell sets it off at once. It neither fights nor
// takes damage, draws its ring (Tab) and sprite, and leaves a turret wreck if something destroys
// it. scr_teleport starts the effect: a 30-step sparkle with the shot sound that moves no one.
#include "game/scripts/defense/heavy_defense.h"

using namespace game;
using namespace game::defense;
using namespace game::defense::heavy_asset;

void bdl_Object_obj_teleporter_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_teleporter_Create_0");
  const bdl::Ctx c{self, other};
  SetGlobal(V::canselect, true);
  SetMy(self, V::selected, false);
  SetMy(self, V::inv, 1.0);
  SetMy(self, V::atck_spd, 30.0);
  SetMy(self, V::pierce, 1.0);
  SetMy(self, V::level, 1.0);
  SetMy(self, V::maxcooldown, 420.0 - 60.0 * GetGlobal(V::teleporterlvl));
  SetMy(self, V::CoolDown, My(self, V::maxcooldown));
  SetMy(self, V::regen_cooldown, 0.0);
  BDL_LINE(2);
  SetMy(self, V::atck_distance, 1.0);
  SetMy(self, V::hp, 1.0);
  SetMy(self, V::maxhp, 1.0);
  BDL_LINE(3);
  if (GetGlobal(V::teleporter) == Bool(false)) c.Call(F::instance_destroy);
}

void bdl_Object_obj_teleporter_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_teleporter_Step_0");
  const bdl::Ctx c{self, other};
  SetGlobal(V::telecooldown, GetGlobal(V::telecooldown) - 1.0);
  BDL_LINE(2);
  if (c.Call(F::distance_to_object, Object(obj::kParent)) < My(self, V::atck_distance) &&
      GetGlobal(V::telecooldown) <= 0.0) {
    c.Run(bdl_Script_scr_teleport);
    SetGlobal(V::telecooldown, GetGlobal(V::maxtelecooldown));
  }
  BDL_LINE(3);
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_teleporter_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_teleporter_Draw_0");
  const bdl::Ctx c{self, other};
  DrawRangeRing(self, other);
  c.Call(F::draw_self);
}

void bdl_Object_obj_teleporter_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_teleporter_Destroy_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(def_asset::kMachineDead));
}

// The effect on the calling pad, with the position of the pad nearest to it (itself) kept on the
// effect; nothing reads that position, and no one is moved.
BDL_DIRECT_SCRIPT(bdl_Script_scr_teleport, 1) {
  BDL_SCRIPT("bdl_Script_scr_teleport", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value effect =
      c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kTeleport));
  BDL_LINE(2);
  const bdl::Value pad = c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(kTeleporter));
  SetOn(self, other, effect, V::telex, Get(self, other, pad, V::x));
  SetOn(self, other, effect, V::teley, Get(self, other, pad, V::y));
  return result;
}

GAME_BINDER(scr_teleport)
