// The drawing area's builtin variables (and the audio bus it hands over) over its stand-in
// services (drawing_services.h) until frame drawing lands.
#include "runtime/drawing/drawing_variables.h"

#include "runtime/code/arguments.h"
#include "runtime/code/game_state.h"
#include "runtime/code/variable_conventions.h"
#include "runtime/core/error_report.h"
#include "runtime/drawing/drawing_services.h"
#include "runtime/world/rooms/running_room.h"

namespace {
using namespace bv;

// Outside a running room the answer is -1. Inside one it is the service's view, or 0 while no
// service is installed.
bool GV_ViewCurrent(CInstance*, int32_t, RValue* out) {
  auto f = Drawing_Services().viewCurrent;
  return Real(out, g_RunRoom ? (f ? f() : 0) : -1);
}

// Without the service the reference still has the surface type but holds -1.
bool GV_ApplicationSurface(CInstance*, int32_t, RValue* out) {
  auto f = Drawing_Services().applicationSurface;
  return Ref(out, f ? f() : -1, REFTYPE_SURFACE);
}
// The old value of out is released before the 64-bit integer is written over it.
bool GV_FontTexturePageSize(CInstance*, int32_t, RValue* out) {
  RValue::FreeIfOwning(*out);
  out->ConstructFromInt64(g_FontTexturePageSize);
  out->flags = 0;
  return true;
}
bool SV_FontTexturePageSize(CInstance*, int32_t, RValue* value) {
  g_FontTexturePageSize = TdGI32(value, 0);
  return true;
}
// A service that is not installed and a service that returns null both read as undefined.
bool GV_AudioBusMain(CInstance*, int32_t, RValue* out) {
  auto f = Drawing_Services().audioMainBus;
  TdObjectBase* bus = f ? f() : nullptr;
  if (!bus) return Undefined(out);
  RValue v;
  v.v64 = 0;
  v.ConstructFromObject(bus);
  v.flags = 0;
  RValue::Assign(*out, v);
  return true;
}

// A mask of levels, so the 0 given without the service means that no level is on offer.
bool GV_DisplayAA(CInstance*, int32_t, RValue* out) {
  auto f = Drawing_Services().displayAALevels;
  return Real(out, f ? f() : 0);
}
bool GV_WebGLEnabled(CInstance*, int32_t, RValue* out) { return Real(out, 1); }

// Each row is a name, a getter and a setter. Only font_texture_page_size has a setter, the others
// pass null.
const BuiltinVariableDef kDrawingVariables[] = {
    {"view_current", GV_ViewCurrent, nullptr},
    {"application_surface", GV_ApplicationSurface, nullptr},
    {"font_texture_page_size", GV_FontTexturePageSize, SV_FontTexturePageSize},
    {"audio_bus_main", GV_AudioBusMain, nullptr},
    {"display_aa", GV_DisplayAA, nullptr},
    {"webgl_enabled", GV_WebGLEnabled, nullptr},
};

}  // namespace

BuiltinVariableTable Drawing_BuiltinVariables() { return BuiltinVariable_Table(kDrawingVariables); }
