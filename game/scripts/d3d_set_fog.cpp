// d3d_set_fog(enable, colour, start, end): the older name of gpu_set_fog, its four arguments
// passed on unchanged (undefined for any missing).
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_d3d_set_fog, 4) {
  BDL_SCRIPT("bdl_Script_d3d_set_fog", 1);
  const bdl::Ctx c{self, other};
  c.Call(F::gpu_set_fog, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1), bdl::Arg(argc, argv, 2),
         bdl::Arg(argc, argv, 3));
  return result;
}

GAME_BINDER(d3d_set_fog)
