// mouse_x and mouse_y: device 0's window position mapped to the room when read.
#include <cmath>

#include "runtime/code/variable_conventions.h"
#include "runtime/world/cameras/view_mapping.h"

namespace {
using namespace bv;

bool GV_MouseX(CInstance*, int32_t, RValue* out) { return Real(out, std::trunc(View_DeviceMouseX(0))); }
bool GV_MouseY(CInstance*, int32_t, RValue* out) { return Real(out, std::trunc(View_DeviceMouseY(0))); }

const BuiltinVariableDef kViewMouseVariables[] = {
    {"mouse_x", GV_MouseX, nullptr},
    {"mouse_y", GV_MouseY, nullptr},
};

}  // namespace

BuiltinVariableTable View_MouseBuiltinVariables() { return BuiltinVariable_Table(kViewMouseVariables); }
