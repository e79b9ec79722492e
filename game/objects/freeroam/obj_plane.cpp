// The plane: two seats for the free-roam player and an engine that turns the propeller. Create
// gives it its flight figures (which nothing reads: it never moves or burns fuel), a still sprite
// at 1.25 scale, propeller frame 1, the engine off and nobody seated. Draw advances the propeller
// by a frame per drawn frame while the engine runs, then draws the body and the propeller over it
// at the same place and scale (turned by `direction`), on whatever frame it stopped.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

void bdl_Object_obj_plane_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_plane_Create_0");
  BDL_LINE(1);
  SetMy(self, V::propellor, true);
  SetMy(self, V::wings, true);
  SetMy(self, V::tail, true);
  BDL_LINE(2);
  SetMy(self, V::spd, 0.0);
  SetMy(self, V::idlespd, 0.05);
  SetMy(self, V::maxspd, 12.0);
  SetMy(self, V::accel, 0.25);
  SetMy(self, V::turnrate, 2.0);
  SetMy(self, V::altitude, 0.0);
  BDL_LINE(3);
  SetOwn(self, V::image_speed, 0.0);
  SetOwn(self, V::image_xscale, 1.25);
  SetOwn(self, V::image_yscale, 1.25);
  SetMy(self, V::prop, 1.0);
  BDL_LINE(4);
  SetMy(self, V::fuel, 100.0);
  SetMy(self, V::fuelmax, 100.0);
  SetMy(self, V::consumerate, 0.05);
  BDL_LINE(5);
  SetMy(self, V::enginerunning, false);
  SetMy(self, V::occu, 0.0);
  SetMy(self, V::maxoccu, 2.0);
}

void bdl_Object_obj_plane_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_plane_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (bdl::Truth(My(self, V::enginerunning))) AddMy(self, V::prop, 1.0);
  BDL_LINE(2);
  c.Call(F::draw_self);
  BDL_LINE(3);
  c.Call(F::draw_sprite_ext, Sprite(freeroam_asset::kPropeller), My(self, V::prop), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::direction), bdl::Value(colour::kWhite),
         Own(self, V::image_alpha));
}
