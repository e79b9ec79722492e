// The drawing area's builtin variables (and the audio bus it hands over).
#include "runtime/drawing/drawing_variables.h"

#include "runtime/code/arguments.h"
#include "runtime/code/game_state.h"
#include "runtime/code/variable_conventions.h"
#include "runtime/core/error_report.h"
#include "runtime/audio/interface/audio_structs.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/world/rooms/running_room.h"

namespace {
using namespace bv;

bool GV_ViewCurrent(CInstance*, int32_t, RValue* out) {
  return Real(out, g_RunRoom ? FrameDraw_State().viewCurrent : -1);
}

bool GV_ApplicationSurface(CInstance*, int32_t, RValue* out) {
  return Ref(out, FrameDraw_State().appSurfaceId, REFTYPE_SURFACE);
}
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
bool GV_AudioBusMain(CInstance*, int32_t, RValue* out) {
  TdObjectBase* bus = AudioBus_GetMain();
  if (!bus) return Undefined(out);
  RValue v;
  v.v64 = 0;
  v.ConstructFromObject(bus);
  v.flags = 0;
  RValue::Assign(*out, v);
  return true;
}

// No anti-aliasing levels are offered.
bool GV_DisplayAA(CInstance*, int32_t, RValue* out) { return Real(out, 0); }
bool GV_WebGLEnabled(CInstance*, int32_t, RValue* out) { return Real(out, 1); }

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
