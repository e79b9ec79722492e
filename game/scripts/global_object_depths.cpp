// __global_object_depths(): the object depth table, built once from the start-up list (runner
// 0). Seven rows, all at depth 0; a row whose name names no asset is skipped.
#include "game/names.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
const bdl::ConstString kDepthRowNames[] = {bdl::ConstString("AI_avoid"), bdl::ConstString("sleepobj"),
                                      bdl::ConstString("goal"),     bdl::ConstString("AI_test_obj"),
                                      bdl::ConstString("AI_test_2"), bdl::ConstString("CHT"),
                                      bdl::ConstString("walltest")};
// Must match the number of names above: the fill loop indexes kDepthRowNames up to this bound, so
// a larger value would read past the array.
constexpr int kDepthRows = 7;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script___global_object_depths, 1) {
  BDL_SCRIPT("bdl_Script___global_object_depths", 1);
  const bdl::Ctx c{self, other};
  CInstance* global = Global();
  for (int row = 0; row < kDepthRows; ++row) bdl::SetVarElement(global, Var(V::__objectDepths), row, bdl::Num(0));
  BDL_LINE(2);
  for (int row = 0; row < kDepthRows; ++row) bdl::SetVarElement(global, Var(V::__objectNames), row, kDepthRowNames[row]);
  BDL_LINE(3);
  // Names and depths must have equally many rows, since the length of the depths bounds both reads
  // below.
  const bdl::Value count = c.Call(F::array_length_1d, GetGlobal(V::__objectDepths));
  BDL_LINE(4);
  // Starting from an empty array drops earlier entries; object_get_depth checks an object number
  // against this array's length before reading it.
  SetGlobal(V::__objectID2Depth, bdl::NewArray(0));
  BDL_LINE(5);
  for (bdl::Value i = 0.0; i < count; bdl::Inc(i)) {
    bdl::Value name;
    bdl::GetVarElement(global, Var(V::__objectNames), i.AsInt32(), name);
    const bdl::Value index = c.Call(F::asset_get_index, name);
    // asset_get_index gives -1 for an unknown name, which must not become an array position.
    if (index >= 0.0) {
      bdl::Value depth;
      bdl::GetVarElement(global, Var(V::__objectDepths), i.AsInt32(), depth);
      // Keyed by asset index, not by row: if row 2, goal, resolved to 40, element 40 would receive
      // the depth of row 2.
      bdl::SetVarElement(global, Var(V::__objectID2Depth), index.AsInt32(), depth);
    }
  }
  return result;
}

RValue& bdl_GlobalScript___global_object_depths(CInstance* self, CInstance* other, RValue& result, int argc,
                                                RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript___global_object_depths", 0);
  // Only ties the name to the script; the table is built when the runner below calls it.
  bdl::BindGlobalScript(self, Var(V::__global_object_depths), bdl_Script___global_object_depths);
  return result;
}

// Start-up runner 0.
RValue& bdl_GlobalScript_0(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_0", 0);
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script___global_object_depths);
  return result;
}
