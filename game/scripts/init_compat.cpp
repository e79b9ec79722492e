// The compatibility start-up: __init_action (runner 2) turns the action emulation's relative mode
// off; __init_global (runner 3) forces every layer's drawing depth to 0 and makes the draw colour
// black.
#include "game/names.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script___init_action, 1) {
  BDL_SCRIPT("bdl_Script___init_action", 1);
  SetGlobal(V::__argument_relative, false);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script___init_global, 1) {
  BDL_SCRIPT("bdl_Script___init_global", 1);
  const bdl::Ctx c{self, other};
  // True switches the forcing on and 0 is the depth used, so layers no longer draw by their own
  // depths.
  c.Call(F::layer_force_draw_depth, Bool(true), bdl::Num(0));
  BDL_LINE(2);
  // Colour 0 has no red, green or blue. It is shared draw state that lasts until the next
  // draw_set_colour, so text drawn later without setting a colour comes out black.
  c.Call(F::draw_set_colour, bdl::Num(0));
  return result;
}

RValue& bdl_GlobalScript___init_action(CInstance* self, CInstance* other, RValue& result, int argc,
                                       RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript___init_action", 0);
  // Binding only makes the script reachable by name; its effect waits for the runner below.
  bdl::BindGlobalScript(self, Var(V::__init_action), bdl_Script___init_action);
  return result;
}

RValue& bdl_GlobalScript___init_global(CInstance* self, CInstance* other, RValue& result, int argc,
                                       RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript___init_global", 0);
  bdl::BindGlobalScript(self, Var(V::__init_global), bdl_Script___init_global);
  return result;
}

// Start-up runners 2 and 3.
RValue& bdl_GlobalScript_2(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_2", 0);
  const bdl::Ctx c{self, other};
  // Runs the script through its function directly, so this does not rely on the name bound above.
  c.Run(bdl_Script___init_action);
  return result;
}

RValue& bdl_GlobalScript_3(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_3", 0);
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script___init_global);
  return result;
}
