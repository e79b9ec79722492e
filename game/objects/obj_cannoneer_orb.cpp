// The cannoneer's orb: a slow-spinning shot that flies as its creator sends it, for as long as it
// meets nothing, and bursts on the first solid or player it touches. However it ends, it leaves a
// plasma ring of 90 steps where it was. A boomerang shield turns it back on every step of the touch
// and it stays an enemy orb: turned, it still bursts on players.
#include "game/scripts/enemy/deflection.h"

using namespace game;
using namespace game::enemy;

namespace {
constexpr int32_t kOrbPlasmaRing = 53;
}  // namespace

void bdl_Object_obj_cannoneer_orb_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannoneer_orb_Create_0");
  SetOwn(self, V::image_xscale, 0.8);
  SetOwn(self, V::image_yscale, 0.8);
  SetMy(self, V::f, false);
}

void bdl_Object_obj_cannoneer_orb_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannoneer_orb_Step_0");
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + 2.0);
}

void bdl_Object_obj_cannoneer_orb_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannoneer_orb_Destroy_0");
  SetMy(self, V::i, CreateHere(self, other, kOrbPlasmaRing));
  SetOn(self, other, My(self, V::i), V::life, 90.0);
}

void bdl_Object_obj_cannoneer_orb_Collision_obj_solid(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannoneer_orb_Collision_obj_solid");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_cannoneer_orb_Collision_obj_parent(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannoneer_orb_Collision_obj_parent");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

// `f` is never set, so the turn comes again on every step inside the shield.
void bdl_Object_obj_cannoneer_orb_Collision_obj_boomerang_shield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannoneer_orb_Collision_obj_boomerang_shield");
  if (!bdl::Truth(My(self, V::f))) ReflectionTurn(self, other);
}
