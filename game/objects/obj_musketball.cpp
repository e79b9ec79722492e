// The flintlock's ball, a member of the player-bullet family: enemies (and players in team
// attack) take its damage in their collisions with obj_bullet, and its enemy and wall contacts and
// its burst on going are the basic bullet's. It flies as the flintlock sets it, shows two flares
// from the muzzle in its second step and a puff of black smoke in its fourth, grows from a speck
// over seven steps, loses one pierce by age in its tenth step and one per step of enemy contact,
// homes while the homing perk is owned, and ends with its life, its pierce, or on a map wall.
#include "game/scripts/attacks/vavu_ridudor.h"

using namespace game;
using namespace game::pirate;

namespace {
constexpr double kMuzzleFlare = 8, kMuzzleSmoke = 5, kMuzzleSize = 0.25, kFlareYellow = 65535,
                 kFlareOrange = 4235519, kSmokeBlack = 0;

// A flare at the ball, both axes offset by one draw of -2 to 2.
void MusketFlare(CInstance* self, CInstance* other, double colour) {
  const bdl::Ctx c{self, other};
  const bdl::Value s = PirateRange(self, other, -2, 2);
  c.Call(F::effect_create_above, bdl::Value(kMuzzleFlare), Own(self, V::x) + s, Own(self, V::y) + s,
         bdl::Value(kMuzzleSize), bdl::Value(colour));
}
}  // namespace

void bdl_Object_obj_musketball_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_musketball_Create_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_angle, Own(self, V::direction));
  SetMy(self, V::home, false);
  SetMy(self, V::life, 60.0);
  SetMy(self, V::pierce, 1.0 + GetGlobal(V::penlvl));
  SetMy(self, V::piercelife, 6.0);
  SetMy(self, V::damage, 1.0);
  SetMy(self, V::functionGun, false);
  SetOwn(self, V::sprite_index, Sprite(pirate_asset::kBallSprite));
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::timealive, 0.0);
  SetMy(self, V::df_factor, 6.0);
  SetMy(self, V::df_growtime, My(self, V::df_factor));
  SetMy(self, V::playshootsound, false);
  // The initialiser adds the pierce level once more and sets the growth to seven steps.
  c.Run(bdl_Script_scr_bulletini, My(self, V::damage), My(self, V::life), My(self, V::playerid), My(self, V::home),
        Own(self, V::sprite_index), My(self, V::pierce), bdl::Value(0.25), bdl::Value(0.25),
        My(self, V::playshootsound));
}

void bdl_Object_obj_musketball_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_musketball_Step_0");
  const bdl::Ctx c{self, other};
  AddMy(self, V::timealive, 1.0);
  if (My(self, V::timealive) == 2.0) MusketFlare(self, other, kFlareYellow);
  if (My(self, V::timealive) == 2.0) MusketFlare(self, other, kFlareOrange);
  if (My(self, V::timealive) == 4.0)
    c.Call(F::effect_create_above, bdl::Value(kMuzzleSmoke), Own(self, V::x), Own(self, V::y),
           bdl::Value(kMuzzleSize), bdl::Value(kSmokeBlack));
  // The rest of the step is the basic bullet's: pierce by age, life, growth, heading and homing.
  BDL_LINE(5);
  c.Call(F::event_inherited);
}
