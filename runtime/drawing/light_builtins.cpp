// The draw_light_* builtins and the lighting switch, over the light table of the graphics core.
#include <cmath>

#include "runtime/code/arguments.h"
#include "runtime/core/error_report.h"
#include "runtime/drawing/array_routines.h"
#include "runtime/drawing/graphics3d_builtins.h"
#include "runtime/graphics/light_table.h"

namespace {

// Every builtin here shares this signature: the result goes into r, the arguments come from a, and
// the two instance parameters stay unnamed because no light function uses them.
#define LIGHT_FN(name) void name(RValue& r, CInstance*, CInstance*, int argc, RValue* a)

constexpr const char* kLightRange = "Light index out of range - must be between 0 and 7 (inclusive)";

// Reports the error itself, so a caller only has to return when this gives false.
bool LightIndex(int32_t index) {
  if (index >= 0 && index <= 7) return true;
  Error_Report("%s", kLightRange);
  return false;
}

LIGHT_FN(F_LightDefineAmbient) { LightTable_SetAmbient(uint32_t(TdGI32(a, 0))); }
LIGHT_FN(F_LightDefineDirection) {
  const int32_t index = TdGI32(a, 0);
  // The index is checked before the other arguments are read, so a bad one leaves the light table
  // unchanged.
  if (!LightIndex(index)) return;
  const float dx = TdGF(a, 1), dy = TdGF(a, 2), dz = TdGF(a, 3);
  LightTable_DefineDirection(index, dx, dy, dz, uint32_t(TdGI32(a, 4)));
}
LIGHT_FN(F_LightDefinePoint) {
  const int32_t index = TdGI32(a, 0);
  if (!LightIndex(index)) return;
  const float x = TdGF(a, 1), y = TdGF(a, 2), z = TdGF(a, 3), range = TdGF(a, 4);
  LightTable_DefinePoint(index, x, y, z, range, uint32_t(TdGI32(a, 5)));
}
LIGHT_FN(F_LightEnable) {
  const int32_t index = TdGI32(a, 0);
  if (LightIndex(index)) LightTable_Enable(index, TdGB(a, 1));
}
LIGHT_FN(F_SetLighting) { LightTable_SetLighting(TdGB(a, 0)); }
LIGHT_FN(F_LightGetAmbient) { r = double(LightTable_Get().ambient); }

LIGHT_FN(F_LightGet) {
  if (argc != 1) return Error_Report("draw_light_get() - wrong number of arguments - should take light index");
  const int32_t i = TdGI32(a, 0);
  if (i < 0 || i > 7) return Error_Report("draw_light_get() - light index out of range");
  const LightTable& t = LightTable_Get();
  // Kind 1 takes its four floats from the position row, any other kind from the direction row.
  const float* v = t.kind[i] == 1 ? t.position[i] : t.direction[i];
  // The colour word is rebuilt from the channels, so it carries the alpha byte 0xFF.
  const float* c = t.colour[i];
  // Channel 0 lands in the low byte and channel 3 in the high one, each cut down to a whole
  // number. Channels {1, 0.5, 0, 1} give 255, 127, 0 and 255, so the word is 0xFF007FFF.
  const uint32_t word = uint32_t(int32_t(c[3] * 255.0f)) << 24 | uint32_t(int32_t(c[2] * 255.0f)) << 16 |
                        uint32_t(int32_t(c[1] * 255.0f)) << 8 | uint32_t(int32_t(c[0] * 255.0f));
  // Scripts rely on this order: enabled, kind, the four vector values, colour. A double holds any
  // 32-bit word exactly.
  const double out[7] = {double(t.enabled[i]), double(t.kind[i]), v[0], v[1], v[2], v[3], double(word)};
  Array_CreateReals(r, 7, out);
}
LIGHT_FN(F_GetLighting) { r = LightTable_Get().lightingEnabled != 0 ? 1.0 : 0.0; }

// The number in a row equals how many arguments its function reads: draw_light_define_point uses
// a[0] to a[5] and has 6.
const BuiltinFunctionEntry kLights[] = {
    {"draw_light_define_ambient", F_LightDefineAmbient, 1},
    {"draw_light_define_direction", F_LightDefineDirection, 5},
    {"draw_light_define_point", F_LightDefinePoint, 6},
    {"draw_light_enable", F_LightEnable, 2},
    {"draw_set_lighting", F_SetLighting, 1},
    {"draw_light_get_ambient", F_LightGetAmbient, 0},
    {"draw_light_get", F_LightGet, 1},
    {"draw_get_lighting", F_GetLighting, 0},
};

}  // namespace

BuiltinTable Graphics3D_LightBuiltins() { return BuiltinTable_Of(kLights); }
