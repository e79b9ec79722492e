// The test walker without the kit: it steps straight for its goal point (`a`, `b`, its own place
// when it is made) at up to 5 pixels a step, turning aside from solid instances, drawn in aqua.
// Making one switches the debug drawing off. It draws itself, and while debugging the path it
// holds (it has none of its own unless one is given to it).
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

void bdl_Object_AI_test_2_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_AI_test_2_Create_0");
  SetGlobal(V::debug, false);
  SetOwn(self, V::image_blend, 16776960.0);
  BDL_LINE(2);
  SetMy(self, V::a, Own(self, V::x));
  SetMy(self, V::b, Own(self, V::y));
}

void bdl_Object_AI_test_2_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_AI_test_2_Step_0");
  const bdl::Ctx c{self, other};
  c.Call(F::mp_potential_step, My(self, V::a), My(self, V::b), bdl::Value(5.0), Bool(false));
}

void bdl_Object_AI_test_2_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_AI_test_2_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
  BDL_LINE(2);
  const bdl::Value path = My(self, V::_path);
  if (bdl::Truth(GetGlobal(V::debug)) && path.Kind() != VALUE_UNDEFINED)
    c.Call(F::draw_path, path, Own(self, V::x), Own(self, V::y), Bool(true));
}
