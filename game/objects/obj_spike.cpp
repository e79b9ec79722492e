// The Sphere Boss's spike: a thorn that flies straight as its creator sent it, points along its
// flight, carries 2.5 x the difficulty as damage (refreshed every step, so a change of difficulty
// reaches it in flight) and is gone after its 60th step. Its creation restarts the shot sound, so
// a whole ring sounds once. It is a kind of enemy bullet: players and walls take it as they take
// one. A player (unless a guard has turned it) or a wall it touches uses up its one pierce, and it
// breaks at the end of that step, leaving nothing behind: broken in the contact itself it would
// be gone before a player's own event of the same contact looked for it.
#include "game/scripts/boss/boss.h"
#include "game/scripts/utilities/utilities.h"

using namespace game;
using namespace game::boss;

namespace {
void UsePierce(CInstance* self) { SubMy(self, V::pierce, 1.0); }
}  // namespace

void bdl_Object_obj_spike_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spike_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::life, 60.0);
  SetMy(self, V::pierce, 1.0);
  SetMy(self, V::f, false);
  SetMy(self, V::damage, 2.5 * GetGlobal(V::difficulty));
  SetOwn(self, V::image_xscale, 1.0);
  SetOwn(self, V::image_yscale, 1.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_hurtsound, Sound(boss_asset::kShotSound));
  SetMy(self, V::playerid, 0.0);
}

void bdl_Object_obj_spike_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spike_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::life, 1.0);
  SetOwn(self, V::image_angle, Own(self, V::direction));
  SetMy(self, V::damage, 2.5 * GetGlobal(V::difficulty));
  BDL_LINE(2);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_spike_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spike_Step_2");
  const bdl::Ctx c{self, other};
  if (My(self, V::pierce) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_spike_Collision_obj_parent(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spike_Collision_obj_parent");
  if (!bdl::Truth(My(self, V::f))) UsePierce(self);
}

void bdl_Object_obj_spike_Collision_obj_wallwood(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spike_Collision_obj_wallwood");
  UsePierce(self);
}

void bdl_Object_obj_spike_Collision_obj_mwall(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spike_Collision_obj_mwall");
  UsePierce(self);
}

// A boomerang shield ends a spike outright, without turning it or leaving a shot.
void bdl_Object_obj_spike_Collision_obj_boomerang_shield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spike_Collision_obj_boomerang_shield");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_action_kill_object);
}
