// object_get_depth(object): the object's depth from the start-up depth table, 0 for anything the
// table does not hold (another object, a negative number, an index past the table, undefined).
#include "game/names.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_object_get_depth, 1) {
  BDL_SCRIPT("bdl_Script_object_get_depth", 1);
  const bdl::Ctx c{self, other};
  const RValue& object = bdl::Arg(argc, argv, 0);
  bdl::Value depth = 0.0;
  BDL_LINE(2);
  if (bdl::GreaterEq(object, 0.0)) {
    const bdl::Value length = c.Call(F::array_length_1d, GetGlobal(V::__objectID2Depth));
    if (object < length) {
      BDL_LINE(3);
      bdl::GetVarElement(Global(), Var(V::__objectID2Depth), object.AsInt32(), depth);
    }
  }
  BDL_LINE(4);
  return bdl::Return(result, depth);
}

RValue& bdl_GlobalScript_object_get_depth(CInstance* self, CInstance* other, RValue& result, int argc,
                                          RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_object_get_depth", 0);
  bdl::BindGlobalScript(self, Var(V::object_get_depth), bdl_Script_object_get_depth);
  return result;
}
