// Rur's thrown health pack: a projectile of the shared family whose heal is
// three quarters of its damage. It flies as its thrower set it and counts its
// life down by one a step; from a life of 20 it fades by 0.05 a step and it is
// removed when its life runs out. (Nothing else ends a pack, so without the
// count-down every pack thrown would stay in the room, healing, for good.)
// Players and enemies that touch it react in their own collision events.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kPackSprite = 165, kPackShotSound = 12;
}  // namespace

void bdl_Object_obj_healthpack_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_healthpack_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::home, false);
  SetMy(self, V::life, 60.0);
  SetMy(self, V::pierce, 3.0 + GetGlobal(V::penlvl) * 2.0);
  SetMy(self, V::damage, 2.0 + GetGlobal(V::gunlvl) * 3.0);
  SetOwn(self, V::image_xscale, 2.0);
  SetOwn(self, V::image_yscale, 2.0);
  SetOwn(self, V::sprite_index, Sprite(kPackSprite));
  SetOwn(self, V::depth, -2000.0);
  c.Run(bdl_Script_scr_hurtsound, Sound(kPackShotSound));
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::heal, My(self, V::damage) * 0.75);
  SetMy(self, V::playshootsound, true);
  c.Run(bdl_Script_scr_bulletini, My(self, V::damage), My(self, V::life), My(self, V::playerid), My(self, V::home),
        Own(self, V::sprite_index), My(self, V::pierce), Own(self, V::image_xscale), Own(self, V::image_yscale),
        My(self, V::playshootsound));
}

void bdl_Object_obj_healthpack_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_healthpack_Step_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::life, My(self, V::life) - 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_healthpack_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_healthpack_Step_2");
  if (My(self, V::life) <= 20.0) SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.05);
}
