// The device back end of the render state manager: the device state block (every render and
// sampler state in the form the device needs), the dirty word saying which device state objects
// and constant buffers must be rebuilt, and their rebuild and binding at each draw.
#pragma once
#include <cstdint>

// Dirty bits.
enum : uint32_t {
  SM_DIRTY_TRANSFORMS = 0x1,
  SM_DIRTY_BLEND = 0x2,
  SM_DIRTY_DEPTHSTENCIL = 0x4,
  SM_DIRTY_RASTERIZER = 0x8,
  SM_DIRTY_SAMPLER0 = 0x10,      // 0x10 << stage
  SM_DIRTY_SAMPLERS = 0xff0,
  SM_DIRTY_PIXEL_MATERIAL = 0x1000,
  SM_DIRTY_VERTEX_MATERIAL = 0x2000,
  SM_DIRTY_LIGHTING = 0x4000,
  SM_DIRTY_ALL_BUT_TRANSFORMS_AND_LIGHTING = 0x3ffe,
};

struct StateBlock {
  int32_t srcBlend, destBlend, srcBlendAlpha, destBlendAlpha;
  int32_t colourWriteMask;
  uint8_t blendEnable;
  uint8_t depthEnable;
  int32_t depthFunc;
  uint8_t depthWrite;
  uint8_t lightingEnable;
  int32_t cullMode;
  int32_t fillMode;
  int32_t magFilter[8], minFilter[8], mipFilter[8], addressU[8], addressV[8];
  float minLod[8], maxLod[8], lodBias[8];
  int32_t maxAniso[8];
  uint8_t alphaTestEnable;
  int32_t alphaRef;
  uint8_t fogEnable;
  uint32_t fogColour;  // bytes R, G, B; the fourth is ignored
  float fogStart, fogEnd;
  uint8_t stencilEnable;
  int32_t stencilRef, stencilReadMask, stencilWriteMask, stencilFunc;
  int32_t stencilFail, stencilDepthFail, stencilPass;
};

// One light as the lighting builtins keep it: kind 0 directional, 1 point.
struct GraphicsLight {
  bool enabled;
  int32_t kind;
  float vec[3];
  float range;
  float colour[4];
};

void StateBlock_SetRenderState(int index, int32_t value);
void StateBlock_SetSamplerState(int stage, int index, int32_t value);
void StateBlock_Reset();
void StateBlock_Save();
void StateBlock_Restore();
const StateBlock& StateBlock_Get();

void StateManager_Apply(bool withBuiltinBuffers);
int StateManager_BuildSamplers();
void StateManager_Release();
uint32_t StateManager_GetDirty();
void StateManager_SetDirty(uint32_t bits);        // raises bits
void StateManager_MarkAllDirty();                 // the dirty word := all ones
// The device back end's view of which stages have a texture bound (Graphics_SetTexture keeps
// it): a sampler change marks a stage dirty only while it has one.
void StateManager_SetStageHasTexture(int stage, bool bound);

// Lighting values that fill the lighting constant buffer (the lighting builtins write them).
void StateManager_SetAmbient(const float rgba[4]);
void StateManager_GetAmbient(float rgba[4]);
void StateManager_SetLight(int index, const GraphicsLight& light);
// The light of a slot (0..7) as last set; slots out of range read as a disabled light.
GraphicsLight StateManager_GetLight(int index);

// Constant-buffer contents as uploaded, for tests and the shader back end.
struct VertexMaterialConstants {
  uint32_t lightingenable, fogenable;
  float fogstart, rcpfogrange;
};
struct PixelMaterialConstants {
  uint32_t fogenable;
  float fogcol[3];
  uint32_t alphatestenable;
  float alpharef;
  uint32_t pad[2];
};
void StateManager_BuildVertexMaterial(VertexMaterialConstants* out);
void StateManager_BuildPixelMaterial(PixelMaterialConstants* out);
