#include "runtime/graphics/light_table.h"

#include <cmath>
#include <cstring>

#include "runtime/core/game_resets.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/state_manager.h"

namespace {
LightTable g_lightTable = [] {
  LightTable t{};
  t.ambient = 0xFFFFFFFFu;
  return t;
}();

void SplitColour(uint32_t c, float out[4]) {
  for (int k = 0; k < 4; ++k) out[k] = float((c >> (8 * k)) & 0xFF) * (1.0f / 255.0f);
}
}  // namespace

const LightTable& LightTable_Get() { return g_lightTable; }
void LightTable_Reset() {
  g_lightTable = LightTable{};
  g_lightTable.ambient = 0xFFFFFFFFu;
  // The default shading's lights start over with it (zero ambient, every slot empty and off).
  static const float kNoAmbient[4] = {};
  StateManager_SetAmbient(kNoAmbient);
  for (int i = 0; i < 8; ++i) StateManager_SetLight(i, GraphicsLight{});
}

namespace {
// The lights, the ambient colour and lighting on or off are the game's: the next game starts
// unlit with every slot empty.
const GameReset kNoLights("lights", LightTable_Reset);
}  // namespace

void LightTable_Set(const LightTable& table) { g_lightTable = table; }

void LightTable_DefineDirection(int32_t index, float dx, float dy, float dz, uint32_t colour) {
  if (index < 0 || index > 7) return;
  // A zero direction divides by zero, as the default shading would: the values are then not finite.
  const float inv = 1.0f / std::sqrt(dx * dx + dy * dy + dz * dz);
  const float nx = dx * inv, ny = dy * inv, nz = dz * inv;
  LightTable& t = g_lightTable;
  const uint32_t c = colour | 0xFF000000u;
  t.kind[index] = 0;
  t.direction[index][0] = -nx, t.direction[index][1] = -ny, t.direction[index][2] = -nz;
  t.direction[index][3] = 1.0f;
  memset(t.position[index], 0, sizeof t.position[index]);
  SplitColour(c, t.colour[index]);
  Light_DefineDirection(index, nx, ny, nz, c);
}

void LightTable_DefinePoint(int32_t index, float x, float y, float z, float range, uint32_t colour) {
  if (index < 0 || index > 7) return;
  LightTable& t = g_lightTable;
  const uint32_t c = colour | 0xFF000000u;
  t.kind[index] = 1;
  memset(t.direction[index], 0, sizeof t.direction[index]);
  t.position[index][0] = x, t.position[index][1] = y, t.position[index][2] = z, t.position[index][3] = range;
  SplitColour(c, t.colour[index]);
  Light_DefinePoint(index, x, y, z, range, c);
}

void LightTable_Enable(int32_t index, bool enable) {
  if (index < 0 || index > 7) return;
  g_lightTable.enabled[index] = enable ? 1.0f : 0.0f;
  Light_Enable(index, enable);
}

void LightTable_SetAmbient(uint32_t colour) {
  g_lightTable.ambient = colour;
  Light_SetAmbient(colour);
}

void LightTable_SetLighting(bool enable) {
  g_lightTable.lightingEnabled = enable ? 1 : 0;
  Graphics_SetLighting(enable);
}

void LightTable_UniformColours(float out[32]) {
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 4; ++k) out[4 * i + k] = g_lightTable.colour[i][k] * g_lightTable.enabled[i];
}
void LightTable_UniformAmbient(float out[4]) { SplitColour(g_lightTable.ambient, out); }
