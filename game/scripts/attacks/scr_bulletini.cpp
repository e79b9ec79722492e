// scr_bulletini(damage, life, playerid, home, sprite, pierce, xscale, yscale,
// playshootsound): the shared start of a player projectile. Fills the
// projectile record (pierce gains the global penlvl, piercelife 10, a
// seven-step grow-in from a seventh of the default scale) and plays the shot
// sound.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kShotSound = 12;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_bulletini, 9) {
  BDL_SCRIPT("bdl_Script_scr_bulletini", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::damage, bdl::Value(bdl::Arg(argc, argv, 0)));
  SetMy(self, V::life, bdl::Value(bdl::Arg(argc, argv, 1)));
  SetMy(self, V::playerid, bdl::Value(bdl::Arg(argc, argv, 2)));
  SetMy(self, V::home, bdl::Value(bdl::Arg(argc, argv, 3)));
  SetOwn(self, V::sprite_index, bdl::Arg(argc, argv, 4));
  SetMy(self, V::pierce, bdl::Arg(argc, argv, 5) + GetGlobal(V::penlvl));
  SetMy(self, V::piercelife, 10.0);
  SetMy(self, V::dfxscale, bdl::Value(bdl::Arg(argc, argv, 6)));
  SetMy(self, V::dfyscale, bdl::Value(bdl::Arg(argc, argv, 7)));
  SetMy(self, V::df_factor, 7.0);
  SetMy(self, V::df_growtime, My(self, V::df_factor));
  SetMy(self, V::playshootsound, bdl::Value(bdl::Arg(argc, argv, 8)));
  SetOwn(self, V::image_angle, Own(self, V::direction));
  SetOwn(self, V::image_xscale, My(self, V::dfxscale) / My(self, V::df_factor));
  SetOwn(self, V::image_yscale, My(self, V::dfyscale) / My(self, V::df_factor));
  if (bdl::Truth(My(self, V::playshootsound))) {
    c.Run(bdl_Script_scr_hurtsound, Sound(kShotSound));
  }
  return result;
}

GAME_BINDER(scr_bulletini)
