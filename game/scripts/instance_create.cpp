// instance_create(x, y, object): the three-argument creation the game's code uses everywhere,
// over instance_create_depth at the object's table depth (object_get_depth).
#include "game/names.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_instance_create, 3) {
  BDL_SCRIPT("bdl_Script_instance_create", 1);
  const bdl::Ctx c{self, other};
  bdl::Value depth = c.Run(bdl_Script_object_get_depth, bdl::Arg(argc, argv, 2));
  BDL_LINE(2);
  // Arguments pass on unchanged, undefined ones included.
  return bdl::Return(result, c.Call(F::instance_create_depth, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1), depth,
                                    bdl::Arg(argc, argv, 2)));
}

RValue& bdl_GlobalScript_instance_create(CInstance* self, CInstance* other, RValue& result, int argc,
                                         RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_instance_create", 0);
  bdl::BindGlobalScript(self, Var(V::instance_create), bdl_Script_instance_create);
  return result;
}
