// The script-visible light table: eight lights (directional or point), the ambient colour word
// and the lighting switch, as the light builtins define them. Every change is also handed to the
// default shading (Light_* of primitives.h, which fill the state manager's lighting buffer);
// user shaders get their built-in light uniforms from this table when a shader is committed.
// Process-wide, main thread only; lights keep their definitions across rooms.
#pragma once
#include <cstdint>

struct LightTable {
  float enabled[8];       // 1.0 on, 0.0 off
  int32_t kind[8];        // 0 directional, 1 point
  float direction[8][4];  // directional: the negated, normalised direction and w = 1; else zero
  float position[8][4];   // point: x, y, z, range; else zero
  float colour[8][4];     // channel bytes / 255, alpha 1
  uint8_t lightingEnabled;
  uint32_t ambient;  // 0xAABBGGRR exactly as the script gave it; 0xFFFFFFFF at start
};
const LightTable& LightTable_Get();
// Back to the start values (all lights off and zero, ambient 0xFFFFFFFF, lighting off), the
// default shading's lights with them.
void LightTable_Reset();
// The table as it was copied (its lights' default shading is the state manager's to put back).
void LightTable_Set(const LightTable& table);

// Indices outside 0-7 change nothing (the builtins report them first). Light colours are
// 0x00BBGGRR and are taken with an opaque alpha byte.
void LightTable_DefineDirection(int32_t index, float dx, float dy, float dz, uint32_t colour);
void LightTable_DefinePoint(int32_t index, float x, float y, float z, float range, uint32_t colour);
void LightTable_Enable(int32_t index, bool enable);
void LightTable_SetAmbient(uint32_t colour);
// The lighting switch and render state 21 with it.
void LightTable_SetLighting(bool enable);

// The uniform forms: directions and positions as 8 float4 each, colours multiplied by their
// enabled value (an off light is black), the ambient word as four channels / 255 (its alpha byte
// included).
void LightTable_UniformColours(float out[32]);
void LightTable_UniformAmbient(float out[4]);
